// The list screen base on a small list of warehouses: permissions, title clicks, refreshing
// one row, and what the base does on its own.

#include "framework/clause_markers.h"
#include "framework/entry_grid.h"
#include "framework/permissions.h"
#include "screen_fixture.h"
#include "ui/popupmenu.h"
#include "ui/scripteddialogs.h"
#include "ui/toolbar.h"

#include <QCursor>
#include <QScopeGuard>
#include <algorithm>

using namespace balanco;
using namespace fwtest;

namespace {

// A minimal list screen on the warehouse query. It sets MainTable, enables B_Print and counts
// deletes so the base's own behaviour can be tested without a grid or a detail screen.
class TF_Lista_Almoxarifado : public TF_EntryGrid2 {
public:
    TF_Lista_Almoxarifado()
    {
        setWindowTitle(QStringLiteral("Almoxarifados"));
        Q_Almoxarifado = makeWarehouseQuery(this);
        // MainTable is what the base shows, sorts, refreshes and closes, so it must be set before
        // showActive. Every test here relies on it pointing at Q_Almoxarifado.
        MainTable = Q_Almoxarifado;
        // Enabled so that PrintWithoutAGridDoesNothing really reaches the print handler; a
        // disabled button would ignore the click and the test would prove nothing.
        B_Print->setEnabled(true);
    }

    void B_ExcluiClick() override
    {
        // The base handler runs first and only then is the count raised, so a count of 1 shows
        // that the call reached this override and returned normally.
        TF_EntryGrid2::B_ExcluiClick();
        ++deletes;
    }

    Query* Q_Almoxarifado;
    int deletes = 0;
};

// Reads NOME from every row by row number and field index, in the query's present order; an empty
// result gives an empty list.
QStringList namesIn(Query& query)
{
    QStringList names;
    for (int row = 0; row < query.recordCount(); ++row)
        names << values::asString(query.value(row, query.fieldByName(QStringLiteral("NOME"))->index()));
    return names;
}

// Takes the list by value, so the caller's order is untouched. Descending is the ascending sort
// reversed; for "Zona Leste" and "Armazém Beira" that gives Zona Leste first.
QStringList sorted(QStringList names, Qt::SortOrder order)
{
    // The cluster's collation orders these plain names as a byte comparison does.
    std::sort(names.begin(), names.end());
    if (order == Qt::DescendingOrder)
        std::reverse(names.begin(), names.end());
    return names;
}

// ---- permissions ---------------------------------------------------------------------------

struct PermissionCase {
    // Text of the no-insert flag handed to setPermissions; the other two flag fields work the same
    // way.
    const char* noInsert;
    const char* noUpdate;
    const char* noDelete;
    // Expected enabled state of both B_Novo and Novo1.
    bool newEnabled;
    // Expected caption of B_Altera; Altera1 is checked separately against a fixed caption.
    const char* changeCaption;
    bool deleteEnabled;
};

// Makes gtest name each case by its three flags, for example 1/0/0, instead of raw bytes.
void PrintTo(const PermissionCase& c, std::ostream* os)
{
    *os << c.noInsert << "/" << c.noUpdate << "/" << c.noDelete;
}

class ListPermissions : public ScreenTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(ListPermissions, EnableTheButtonsAndTheirMenuItems)
{
    const PermissionCase& c = GetParam();
    // Permissions are set before the list is built and shown, because the base reads them when the
    // screen is shown.
    setPermissions(QLatin1String(c.noInsert), QLatin1String(c.noUpdate), QLatin1String(c.noDelete));
    TF_Lista_Almoxarifado list;

    showActive(&list);

    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    EXPECT_EQ(list.B_Novo->isEnabled(), c.newEnabled);
    EXPECT_EQ(list.Novo1->isEnabled(), c.newEnabled);
    // Only the button caption follows the update flag. The menu item keeps &Altera, and the button
    // stays enabled in every case.
    EXPECT_EQ(list.B_Altera->text(), QLatin1String(c.changeCaption));
    EXPECT_TRUE(list.B_Altera->isEnabled());  // the detail screen opens the record read-only
    EXPECT_EQ(list.Altera1->text(), QStringLiteral("&Altera"));
    EXPECT_EQ(list.B_Exclui->isEnabled(), c.deleteEnabled);
    EXPECT_EQ(list.Exclui1->isEnabled(), c.deleteEnabled);
    EXPECT_TRUE(list.Q_Almoxarifado->isActive());
    // The permission query must be the first statement sent, ahead of the list's own select.
    EXPECT_EQ(sentStatements().first(), PermissionsSql);
}

// A "1" in the insert flag disables New, a "1" in the update flag turns the caption into
// &Visualiza, and a "1" in the delete flag disables Delete. The values "2" and "null" behave like
// "0".
INSTANTIATE_TEST_SUITE_P(
    Flags, ListPermissions,
    ::testing::Values(PermissionCase{"1", "0", "0", false, "&Altera", true},
                      PermissionCase{"0", "1", "1", true, "&Visualiza", false},
                      PermissionCase{"2", "null", "2", true, "&Altera", true},
                      PermissionCase{"null", "2", "null", true, "&Altera", true}));

TEST_F(ScreenTest, FailingPermissionQueryLeavesTheListClosed)
{
    // Renaming the function makes the permission query fail.
    admin().exec(QStringLiteral("alter function zelta.pkg_zelta__get_no_update() rename to fw_sem_funcao"));
    // The guard renames the function back even when an ASSERT leaves the test early, so later
    // tests still find it.
    const auto restore = qScopeGuard([] {
        admin().exec(QStringLiteral("alter function zelta.fw_sem_funcao() rename to pkg_zelta__get_no_update"));
    });
    TF_Lista_Almoxarifado list;

    showActive(&list);

    // Exactly one error is reported, and the base then leaves the main query closed instead of
    // opening it without permissions.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(list.Q_Almoxarifado->isActive());
}

TEST_F(ScreenTest, ShowingAgainReadsThePermissionsButKeepsTheFirstText)
{
    TF_Lista_Almoxarifado list;
    showActive(&list);
    EXPECT_TRUE(list.B_Exclui->isEnabled());
    // SQL_INICIAL_Filtro is captured on the first show.
    const QString first = list.SQL_INICIAL_Filtro;
    // The title click rewrites the query's SQL, so capturing the text again on the second show
    // would give a different result.
    list.OnCliqueTitulo(list.Q_Almoxarifado, QStringLiteral("NOME"));
    list.hide();

    // Showing again must read the permissions anew, since the delete flag now disables both the
    // button and its menu item.
    setPermissions(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"));
    showActive(&list);
    EXPECT_FALSE(list.B_Exclui->isEnabled());
    EXPECT_FALSE(list.Exclui1->isEnabled());
    EXPECT_EQ(list.SQL_INICIAL_Filtro, first);
    EXPECT_EQ(list.SQL_INICIAL_Filtro, WarehouseSql);
}

// ---- title clicks --------------------------------------------------------------------------

TEST_F(ScreenTest, TitleClicksSortAscendingDescendingAscending)
{
    // One name starts with Z and one with A, so the ascending and descending orders both differ
    // from the query's own order.
    addWarehouse(kFirstOwnWarehouse, QStringLiteral("Zona Leste"));
    addWarehouse(kFirstOwnWarehouse + 1, QStringLiteral("Armazém Beira"));
    TF_Lista_Almoxarifado list;
    showActive(&list);
    Query& query = *list.Q_Almoxarifado;
    const QStringList names = namesIn(query);
    const QString original = query.sql().text();

    // The first click wraps the original text in SELECT * FROM (...) X, adds the ORDER BY marker
    // and sorts ascending. ULTIMO_ORDER_BY_Filtro records the quoted column.
    list.OnCliqueTitulo(&query, QStringLiteral("NOME"));
    EXPECT_EQ(query.sql().text(), "SELECT * FROM (" + original + ") X\n/* Clausula ORDER BY */\n"
                                  "ORDER BY \"NOME\" ASC /* ORDER ASC */");
    EXPECT_EQ(namesIn(query), sorted(names, Qt::AscendingOrder));
    EXPECT_EQ(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\""));

    // A second click on the same column flips the order to DESC; a third flips it back to ASC.
    list.OnCliqueTitulo(&query, QStringLiteral("NOME"));
    EXPECT_TRUE(query.sql().text().endsWith("ORDER BY \"NOME\" DESC /* ORDER DESC */"));
    EXPECT_EQ(namesIn(query), sorted(names, Qt::DescendingOrder));

    list.OnCliqueTitulo(&query, QStringLiteral("NOME"));
    EXPECT_TRUE(query.sql().text().endsWith("ORDER BY \"NOME\" ASC /* ORDER ASC */"));
    EXPECT_EQ(namesIn(query), sorted(names, Qt::AscendingOrder));
    // Wrapped once only, and the company parameter is still bound: only company 1's rows.
    EXPECT_EQ(query.sql().text().count(QStringLiteral("SELECT * FROM (")), 1);
    EXPECT_EQ(query.recordCount(), names.size());
    EXPECT_EQ(list.SQL_INICIAL_Filtro, original);
}

TEST_F(ScreenTest, TitleClickAfterAFilterKeepsItsWhereAndDropsItsOrder)
{
    TF_Lista_Almoxarifado list;
    showActive(&list);
    Query& query = *list.Q_Almoxarifado;
    // As the filter builder leaves the text: its WHERE, then its ORDER BY inline.
    const QString filtered = clauses::wrapForFilter(list.SQL_INICIAL_Filtro) + " where CODIGO_ALMOXARIFADO <= 3";
    query.sql().setText(filtered + " /* Clausula ORDER BY */ order by \"CODIGO_ALMOXARIFADO\" ");
    query.open();

    // The click must keep everything before the marker, WHERE included, and replace only the old
    // ordering after it.
    list.OnCliqueTitulo(&query, QStringLiteral("NOME"));

    // The space that stood before the old marker stays, and the new marker and clause follow it on
    // their own lines.
    EXPECT_EQ(query.sql().text(), filtered + " \n/* Clausula ORDER BY */\nORDER BY \"NOME\" ASC /* ORDER ASC */");
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    const QStringList names = namesIn(query);
    // The WHERE still applies after the click; the test expects three rows.
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(names, sorted(names, Qt::AscendingOrder));
}

TEST_F(ScreenTest, TitleClickOnAnotherQueryLeavesTheFilterOrderingAlone)
{
    TF_Lista_Almoxarifado list;
    showActive(&list);
    Query other;
    other.sql().setText(QStringLiteral("select codigo_empresa from zelta_fis.empresa"));

    // This query is not MainTable. It is still opened, but ULTIMO_ORDER_BY_Filtro is left empty.
    list.OnCliqueTitulo(&other, QStringLiteral("CODIGO_EMPRESA"));

    EXPECT_TRUE(other.isActive());
    EXPECT_TRUE(list.ULTIMO_ORDER_BY_Filtro.isEmpty());
}

TEST_F(ScreenTest, FailingTitleClickRestoresTheCursor)
{
    TF_Lista_Almoxarifado list;
    showActive(&list);

    // A column the query does not have makes the click throw Error.
    EXPECT_THROW(list.OnCliqueTitulo(list.Q_Almoxarifado, QStringLiteral("NAO_EXISTE")), Error);

    // Even when the click throws, no override cursor may be left behind, and the query stays
    // closed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(list.Q_Almoxarifado->isActive());
}

// ---- refreshing one row --------------------------------------------------------------------

bool moveToWarehouse(Query& query, int code)
{
    for (query.first(); !query.eof(); query.next()) {
        if (query.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO"))->asInteger() == code)
            return true;
    }
    return false;
}

TEST_F(ScreenTest, RefreshingARowShowsTheDatabasesValuesAsUnchanged)
{
    addWarehouse(kFirstOwnWarehouse, QStringLiteral("Antigo"));
    TF_Lista_Almoxarifado list;
    showActive(&list);
    Query& query = *list.Q_Almoxarifado;
    ASSERT_TRUE(moveToWarehouse(query, kFirstOwnWarehouse));
    // The row is changed behind the list's back, so only a refresh can show the new name.
    admin().exec(QStringLiteral("update zelta_mat.almoxarifado set nome = 'Renovado' where codigo_almoxarifado = %1")
                     .arg(kFirstOwnWarehouse));
    // A snapshot of the modify SQL, to show that refreshing does not touch it.
    const QStringList modify = query.updateSql()->modifySql().lines();

    // The refresh finds the current row by its key column and stores the database values as both
    // the current and the old values. That leaves no pending update and the query in Browse.
    list.AtualizaValueFields(QStringLiteral("CODIGO_ALMOXARIFADO"));

    EXPECT_EQ(query.fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Renovado"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("NOME"))->oldAsString(), QStringLiteral("Renovado"));
    EXPECT_FALSE(query.updatesPending());
    EXPECT_EQ(query.state(), Query::State::Browse);
    EXPECT_EQ(query.updateSql()->modifySql().lines(), modify);
    // The refresh reads the row with the list's own statement and parameter, by its key.
    EXPECT_TRUE(sentStatements().contains("SELECT * FROM ( " + list.SQL_INICIAL_Filtro + " )\n"
                                          " WHERE CODIGO_ALMOXARIFADO = :pChaveUnica"));
}

// Once the row is deleted, the refresh finds nothing. The stale values stay, and no edit or
// pending update is left.
TEST_F(ScreenTest, RefreshingARowThatIsGoneChangesNothing)
{
    addWarehouse(kFirstOwnWarehouse, QStringLiteral("Antigo"));
    TF_Lista_Almoxarifado list;
    showActive(&list);
    Query& query = *list.Q_Almoxarifado;
    ASSERT_TRUE(moveToWarehouse(query, kFirstOwnWarehouse));
    admin().exec(QStringLiteral("delete from zelta_mat.almoxarifado where codigo_almoxarifado = %1")
                     .arg(kFirstOwnWarehouse));

    list.AtualizaValueFields(QStringLiteral("CODIGO_ALMOXARIFADO"));

    EXPECT_EQ(query.fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Antigo"));
    EXPECT_EQ(query.state(), Query::State::Browse);
    EXPECT_FALSE(query.updatesPending());
}

// ---- what the base does on its own ---------------------------------------------------------

TEST_F(ScreenTest, PrintWithoutAGridDoesNothing)
{
    // ScriptedDialogs records every dialog request, so an empty record shows that nothing was
    // asked.
    ScriptedDialogs dialogs;  // any dialog would be a failure
    TF_Lista_Almoxarifado list;
    showActive(&list);

    // Neither the button nor its menu item may do anything here, because this list never sets
    // Grid.
    list.B_Print->click();
    list.Imprime1->trigger();

    EXPECT_TRUE(dialogs.requests().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ScreenTest, MenuItemsClickTheirButtons)
{
    TF_Lista_Almoxarifado list;
    showActive(&list);

    // The menu item goes through its button and reaches the overridden B_ExcluiClick, which raises
    // the count.
    list.Exclui1->trigger();
    EXPECT_EQ(list.deletes, 1);

    // Sair1 hides the list through the exit button.
    list.Sair1->trigger();
    EXPECT_FALSE(list.isVisible());
}

TEST_F(ScreenTest, DestroyingTheListClosesItsQuery)
{
    // The query is declared outside the block so that it outlives the list and can be checked
    // after the destructor runs.
    Query query;
    query.sql().setText(QStringLiteral("select 1 X from dual"));
    {
        // A bare base with only MainTable set is enough for the destructor to close that query.
        TF_EntryGrid2 list;
        list.MainTable = &query;
        showActive(&list);
        EXPECT_TRUE(query.isActive());
    }
    EXPECT_FALSE(query.isActive());
}

} // namespace
