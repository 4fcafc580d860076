/*
 * Lists the accounting inconsistencies in a grid and prints them for the error dialog. The
 * constructor adds a print button to the base screen's toolbar. It then builds a query, a data
 * source and a grid over that query, and a report over the same query, before filling the header
 * strings and opening the query. registerInconsistencyScreen gives the error dialog a maker that
 * builds this screen under a given owner, records it in the global pointer and returns the window
 * with its query.
 */
#include "session/screens/inconsistency_screen.h"

#include "data/query.h"
#include "framework/pictures.h"
#include "session/error_dialog.h"
#include "report/report_output.h"
#include "session/helpers.h"
#include "session/screens/inconsistency_report.h"
#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/displayformat.h"
#include "ui/enterkeyrule.h"
#include "ui/gridfooter.h"
#include "ui/guard.h"
#include "ui/toolbar.h"

#include <QHeaderView>
#include <QVBoxLayout>

using namespace balanco;

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// The description takes whatever width the others leave.
const DataGrid::DesignedColumn kColumns[] = {
    {"CODIGO_EMPRESA", "Empresa", 76, "cxGrid1DBTableView1CODIGO_EMPRESA"},
    {"DATA", "Data", 74, "cxGrid1DBTableView1DATA"},
    {"CHAVE", "Chave", 69, "cxGrid1DBTableView1CHAVE"},
    {"ESPECIE", "Espécie", 126, "cxGrid1DBTableView1ESPECIE"},
    {"DOCUMENTO", "Documento", 146, "cxGrid1DBTableView1DOCUMENTO"},
    {"DESCRICAO", "Descrição", GridColumn::kDefaultWidth, "cxGrid1DBTableView1DESCRICAO"},
};

QString shortDate(const QDateTime& moment)
{
    return DisplayFormat::formatDateTime(moment, DisplayFormat::shortDateFormat());
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    Divider_Imprime = toolBarBand()->addDivider(QStringLiteral("Divider_Imprime"));
    B_Imprime = toolBarBand()->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                         QStringLiteral("Imprimir o relatório"));
    // A picture above the caption, as B_Sair has, keeps the captions on one line.
    B_Imprime->setPicture(pictures::printer());
    // Copying B_Sair's icon size keeps the two toolbar buttons the same size.
    B_Imprime->setIconSize(B_Sair->iconSize());
    connect(B_Imprime, &QAbstractButton::clicked, this,
            guarded(this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick));

    Q_Inconsistencia = new Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->sql().setLines({
        QStringLiteral("select i.*,"),
        QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("  from zelta_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("         i.especie"),
        QStringLiteral(" "),
    });
    DS_Inconsistencia = new DataSource(QStringLiteral("DS_Inconsistencia"), this);
    DS_Inconsistencia->setDataSet(Q_Inconsistencia);
    createGrid();
    Relatorio = new InconsistencyReport(Q_Inconsistencia, this);
    // The hook calls RelatorioBeforePrint, so the header labels take the strings that FormCreate
    // stored.
    Relatorio->beforePrint = [this] { RelatorioBeforePrint(); };

    FormCreate();
    Q_Inconsistencia->open();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The pointer is cleared only when it still names this screen, so destroying an older screen
    // leaves a newer one registered.
    if (F_ProcessarContabilizacaoInconsistencia == this)
        F_ProcessarContabilizacaoInconsistencia = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::createGrid()
{
    cxGrid1 = new DataGrid(QStringLiteral("cxGrid1"), clientArea());
    cxGrid1->setDataSource(DS_Inconsistencia);
    cxGrid1->addCenteredColumns(kColumns);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    // A rich grid handles Enter itself: the key is not turned into a move to the next column.
    EnterKeyRule::markAsInnerGrid(cxGrid1);

    cxGrid1Footer = new GridFooter(cxGrid1, clientArea());
    // The footer counts rows through CODIGO_EMPRESA and shows "Total:" followed by the count.
    cxGrid1Footer->addCountSummary(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Total:,0"));

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The grid takes all spare height (stretch 1), the footer sits fixed below it, and there are
    // no margins or spacing.
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(cxGrid1Footer);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = GetCompanyName(values::asFloat(GetCurrentCompany()));
    // The period is the current day, from and to, each read from the server.
    const QString from = shortDate(ServerDateTime());
    const QString to = shortDate(ServerDateTime());
    sPeriodoContabil = from + QStringLiteral(" a ") + to;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // This screen never previews: the list goes to the printer (where there is none, the
    // user is told so and the screen stays as it was).
    report::printOnDefaultPrinter(*Relatorio);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    // Both labels start as "-", so a print without this hook would show dashes.
    Relatorio->pplbEmpresa->text = sEmpresaContabil;
    Relatorio->pplbPeriodo->text = sPeriodoContabil;
}

void balanco::registerInconsistencyScreen()
{
    TF_Erro::setInconsistencyScreenMaker([](QWidget* owner) {
        auto* screen = new TF_ProcessarContabilizacaoInconsistencia(owner);
        // The global is set before the maker returns, so code that reads
        // F_ProcessarContabilizacaoInconsistencia finds this screen while the dialog uses it.
        F_ProcessarContabilizacaoInconsistencia = screen;
        // The owner that the dialog passed in owns the window; the dialog also receives the query.
        return TF_Erro::InconsistencyScreen{screen, screen->Q_Inconsistencia};
    });
}
