/*
 * Picks the collector layout for an import or export run. It reads the current company's layouts
 * of that direction from Data_Base. With none it tells the user and returns nothing; with one it
 * returns that key. With several it opens the global search on descriptions and codes so the user
 * picks one. The two directions differ only in table, key column and ORIGEM/DESTINO filter, held
 * in LayoutStatements.
 */
#include "inventory/collector/layout_choice.h"

#include "data/query.h"
#include "data/value.h"
#include "inventory/message_titles.h"
#include "lookup/lookup_dialogs.h"
#include "session/helpers.h"
#include "ui/dialogs.h"

#include <QStringList>

namespace balanco::inventory {

namespace {

// The statements of one direction: the layouts of the company, the chooser's statement
// (completed with the company's number) and the message when there is none.
struct LayoutStatements {
    // The lines of the query that counts the company's layouts; the company is bound through
    // :EMPRESA.
    QStringList layouts;
    // Ends in "CODIGO_EMPRESA = " because the company number is appended as text when the chooser
    // opens, not bound as a parameter.
    QString chooser;
    QString noneFound;
};

LayoutStatements importStatements()
{
    return {{QStringLiteral(" SELECT /*PRG #1562*/ ID_LAYOUT_IMP"), QStringLiteral("   FROM ZELTA_VEN.LAYOUT_IMP"),
             QStringLiteral("  WHERE ORIGEM = 'CO'"), QStringLiteral("    AND CODIGO_EMPRESA = :EMPRESA")},
            QStringLiteral(" SELECT /*PRG #1562*/ DESCRICAO \"Descrição\"") + QStringLiteral("      , ID_LAYOUT_IMP \"Código\"")
                + QStringLiteral("   FROM ZELTA_VEN.LAYOUT_IMP") + QStringLiteral("  WHERE ORIGEM = 'CO'")
                + QStringLiteral("    AND CODIGO_EMPRESA = "),
            QStringLiteral("Lay-Out de Importação não foi encontrado!")};
}

LayoutStatements exportStatements()
{
    return {{QStringLiteral(" SELECT /*PRG #1562*/ ID_LAYOUT_EXP"), QStringLiteral("   FROM ZELTA_VEN.LAYOUT_EXP"),
             QStringLiteral("  WHERE DESTINO = 'CO'"), QStringLiteral("    AND CODIGO_EMPRESA = :EMPRESA")},
            QStringLiteral(" SELECT /*PRG #1562*/ DESCRICAO \"Descrição\"") + QStringLiteral("      , ID_LAYOUT_EXP \"Código\"")
                + QStringLiteral("   FROM ZELTA_VEN.LAYOUT_EXP") + QStringLiteral("  WHERE DESTINO = 'CO'")
                + QStringLiteral("    AND CODIGO_EMPRESA = "),
            QStringLiteral("Lay-Out de Exportação não foi encontrado!")};
}

} // namespace

std::optional<double> chooseCollectorLayout(CollectorDirection direction)
{
    const LayoutStatements statements =
        direction == CollectorDirection::Import ? importStatements() : exportStatements();
    const double company = values::asFloat(GetCurrentCompany());

    Query layouts;
    layouts.setDatabaseName(QStringLiteral("Data_Base"));
    layouts.sql().setLines(statements.layouts);
    layouts.setParamAsFloat(QStringLiteral("EMPRESA"), company);
    layouts.open();

    // The error message is shown here, so a caller only has to stop on nullopt.
    if (layouts.isEmpty()) {
        Dialogs::message(statements.noneFound, ErrorTitle, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return std::nullopt;
    }
    // With exactly one layout the chooser is skipped and its key, the query's first column, is
    // returned.
    if (layouts.recordCount() == 1)
        return layouts.field(0)->asFloat();

    // The company is appended as an integer, so a key of 12.0 becomes "…CODIGO_EMPRESA = 12".
    const Value chosen = F_PesquisaGlobal2->Open(statements.chooser + QString::number(qint64(company)), 2, 1, 1,
                                                 pgWordSearch);
    // A null value from the chooser is taken as a cancelled choice.
    if (values::isNull(chosen))
        return std::nullopt;
    return values::asFloat(chosen);
}

} // namespace balanco::inventory
