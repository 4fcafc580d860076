/*
 * Builds a top-level window over every recorded accounting inconsistency, sorted by date and then
 * by species, and opens that query as soon as the window is built. Before the query opens,
 * FormCreate stores the current company's name and a period made of the server's current day
 * twice, joined by " a ".
 */
#include "session/inconsistency_screen.h"

#include "data/query.h"
#include "session/helpers.h"
#include "ui/displayformat.h"

using namespace balanco;

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(885, 560);

    Q_Inconsistencia = new Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // Besides every column, the query adds descricao, which holds the first 250 characters of the
    // error description.
    Q_Inconsistencia->sql().setLines({
        QStringLiteral("select i.*,"),
        QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("  from zelta_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("         i.especie"),
        QStringLiteral(" "),
    });
    FormCreate();
    Q_Inconsistencia->open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = GetCompanyName(values::asFloat(GetCurrentCompany()));
    sPeriodoContabil = DisplayFormat::formatDateTime(ServerDateTime(), DisplayFormat::shortDateFormat())
                       + QStringLiteral(" a ")
                       + DisplayFormat::formatDateTime(ServerDateTime(), DisplayFormat::shortDateFormat());
}
