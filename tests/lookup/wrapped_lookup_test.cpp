// TF_PesquisaGlobal2 and TF_PesquisaGlobal5 on the demo warehouses: the wrapped statement,
// the search line built from column, operator, value and letter case, the sort line of a
// title click, the keys; and the third dialog's first sort, single-hit confirmation and
// ROWID column.

#include "framework/clause_markers.h"
#include "lookup/pesquisa_global2.h"
#include "lookup/pesquisa_global5.h"
#include "lookup_fixture.h"
#include "ui/popupmenu.h"
#include "ui/toolbar.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace balanco;
using namespace lktest;
using clauses::OrderByMarker;
using clauses::WhereMarker;

namespace {

// The statement every test hands to Open. Its aliases "Nome" and "Código" are the texts the column
// combo box offers and the quoted names in the search and sort lines. The tests expect it to yield
// five warehouses.
const QString Warehouses = QStringLiteral(
    "select nome \"Nome\", codigo_almoxarifado \"Código\"\n"
    "  from zelta_mat.v_almoxarifado");

// Builds the statement lines the dialogs are expected to leave in their query: the statement
// wrapped as a subselect, then the where marker, then the given clauses. For example, wrapped(W,
// {"WHERE X ", "ORDER BY \"Nome\""}) gives "SELECT * FROM (", W, ")", WhereMarker, "WHERE X ",
// OrderByMarker, "ORDER BY \"Nome\"". That layout is why the tests read the search line as
// lines().at(4).
QStringList wrapped(const QString& sql, const QStringList& clauses = {})
{
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), WhereMarker};
    for (const QString& clause : clauses) {
        // A sort clause gets the order marker in front of it, so a where clause always sits
        // between the two markers and the sort after the second.
        if (clause.startsWith(QLatin1String("ORDER BY")))
            lines << OrderByMarker;
        lines << clause;
    }
    // With no sort clause the order marker still ends the list, so the expected statement always
    // carries both markers, even with no search and no sort.
    if (!lines.contains(OrderByMarker))
        lines << OrderByMarker;
    return lines;
}

// One fixture serves both dialog classes through the template. Both must have the members the
// helpers use: ComboBox1, ComboBox2, Word_Search, Query and DBGrid1.
template <typename Dialog>
class WrappedTest : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // The dialog is made only after the base fixture has set up, and each test gets a fresh
        // one.
        dialog = std::make_unique<Dialog>();
    }

    // Chooses column, operator and letter case, types the value and presses Enter in it.
    void search(const QString& column, const QString& operation, QRadioButton* letterCase, const QString& value)
    {
        dialog->ComboBox1->setCurrentText(column);
        dialog->ComboBox2->setCurrentText(operation);
        QTest::mouseClick(letterCase, Qt::LeftButton);
        type(dialog->Word_Search, value);
        press(Qt::Key_Return);
    }

    // These are the query's statement lines as the dialog last set them, compared whole against
    // wrapped().
    QStringList lines() const { return dialog->Query->sql().lines(); }
    // Cells are read as text in grid order, so the comparisons also check the order of rows, not
    // only which rows are there.
    QStringList names() const { return columnTexts(dialog->Query, 0); }
    QStringList codes() const { return columnTexts(dialog->Query, 1); }

    // Owned by the fixture and destroyed with it.
    std::unique_ptr<Dialog> dialog;
};

using PesquisaGlobal2Test = WrappedTest<TF_PesquisaGlobal2>;
using PesquisaGlobal5Test = WrappedTest<TF_PesquisaGlobal5>;

TEST_F(PesquisaGlobal2Test, OpenWrapsTheStatementAndPresetsTheSearch)
{
    // Text left in the field before Open must still be there once the dialog shows (checked
    // below). This dialog does not clear it on opening.
    dialog->Word_Search->setText(QStringLiteral("texto anterior"));
    onModal([&] {
        EXPECT_EQ(lines(), wrapped(Warehouses));
        EXPECT_EQ(dialog->Query->recordCount(), 5);
        EXPECT_EQ(dialog->ComboBox1->count(), 2);
        // The second argument of Open (2 here) picks "Código" as the search column. In
        // RowIdIsNeitherShownNorOffered, 2 and 3 pick "Nome" and "Código" when ROWID is the first
        // column, so the count runs over every field, starting at 1.
        EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("Código"));
        EXPECT_EQ(dialog->ComboBox2->currentText(), QStringLiteral("="));
        EXPECT_EQ(dialog->DBGrid1->model()->headerData(0, Qt::Horizontal), QVariant(QStringLiteral("Nome")));
        EXPECT_TRUE(dialog->Panel1->isVisible());
        EXPECT_TRUE(dialog->B_Pesquisa->isVisible());
        EXPECT_TRUE(dialog->SearchItem->isEnabled());
        EXPECT_EQ(dialog->Word_Search->text(), QStringLiteral("texto anterior"));
        // With the search panel shown (pgWordSearch), focus starts in the search field.
        EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
        // Selects the row whose code is 3. Enter in the grid then confirms it, and Open returns
        // that row's column 1, its name, because the first number given to Open is 1.
        clickRow(dialog->DBGrid1, rowWith(dialog->Query, 1, QStringLiteral("3")));
        press(Qt::Key_Return);
    });
    EXPECT_EQ(dialog->Open(Warehouses, 1, 2, 4, pgWordSearch), Value(QStringLiteral("DEPÓSITO DE OBRAS")));
    // Once Open has returned, the dialog has closed its query.
    EXPECT_FALSE(dialog->Query->isActive());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobal2Test, SearchesReplaceEachOtherAndKeepTheSort)
{
    onModal([&] {
        search("Nome", "Contendo", dialog->RadioButton1, "almox");
        EXPECT_EQ(lines(), wrapped(Warehouses, {"WHERE UPPER(\"Nome\") LIKE '%ALMOX%' "}));
        EXPECT_EQ(codes(), (QStringList{"1", "2", "10"}));
        // In this dialog a search with hits moves focus to the grid. TF_PesquisaGlobal5 keeps it
        // in the field instead when there are several hits.
        EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);

        search("Nome", "Iniciado", dialog->RadioButton1, "dep");
        EXPECT_EQ(lines(), wrapped(Warehouses, {"WHERE UPPER(\"Nome\") LIKE 'DEP%' "}));
        EXPECT_EQ(codes(), (QStringList{"3", "11"}));

        // A title click sorts ascending, always, and keeps the search.
        clickTitle(dialog->DBGrid1, 0);
        // Clicking the same title twice still gives the ascending ORDER BY. The order of codes 3,
        // 11 turns into 11, 3, which shows the sort took effect.
        clickTitle(dialog->DBGrid1, 0);
        EXPECT_EQ(lines(), wrapped(Warehouses, {"WHERE UPPER(\"Nome\") LIKE 'DEP%' ", "ORDER BY \"Nome\""}));
        EXPECT_EQ(codes(), (QStringList{"11", "3"}));

        // A search keeps the sort.
        search("Nome", "Contendo", dialog->RadioButton1, "almox");
        EXPECT_EQ(lines(), wrapped(Warehouses, {"WHERE UPPER(\"Nome\") LIKE '%ALMOX%' ", "ORDER BY \"Nome\""}));
        EXPECT_EQ(codes(), (QStringList{"1", "2", "10"}));

        // Clicking another title replaces the sort line rather than adding a second key.
        clickTitle(dialog->DBGrid1, 1);
        EXPECT_EQ(lines(), wrapped(Warehouses, {"WHERE UPPER(\"Nome\") LIKE '%ALMOX%' ", "ORDER BY \"Código\""}));
        press(Qt::Key_Escape);
    });
    // Escape cancels, and Open returns a null value.
    EXPECT_TRUE(values::isNull(dialog->Open(Warehouses, 2, 1, 1, pgWordSearch)));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobal2Test, LetterCaseAndOperatorMakeTheSearchLine)
{
    struct Case {
        QString column;
        QString operation;
        // A pointer to member, so each case picks one of the radio buttons of whichever dialog the
        // fixture holds.
        QRadioButton* TF_PesquisaGlobal2::*letterCase;
        QString typed;
        QString where;
        QStringList codes;
    };
    // From the cases: RadioButton1 wraps the column in UPPER and uppercases the value,
    // RadioButton2 uses LOWER and lowercases it, and RadioButton3 leaves both as typed. Every
    // value is trimmed, so " manut " becomes '%MANUT%'.
    const auto upper = &TF_PesquisaGlobal2::RadioButton1;
    const auto lower = &TF_PesquisaGlobal2::RadioButton2;
    // With exact case the stored upper-case name only matches "CENTRAL". "central" finds nothing.
    const auto exact = &TF_PesquisaGlobal2::RadioButton3;
    const QList<Case> cases{
        {"Nome", "Contendo", upper, " manut ", "WHERE UPPER(\"Nome\") LIKE '%MANUT%' ", {"2"}},
        {"Nome", "Iniciado", lower, "ALMOX", "WHERE LOWER(\"Nome\") LIKE 'almox%' ", {"1", "2", "10"}},
        {"Nome", "Finalizado", exact, "central", "WHERE \"Nome\" LIKE '%central' ", {}},
        {"Nome", "Finalizado", exact, "CENTRAL", "WHERE \"Nome\" LIKE '%CENTRAL' ", {"1"}},
        // Accented letters keep their case; the database's UPPER changes them too.
        {"Nome", "Contendo", upper, "ção", "WHERE UPPER(\"Nome\") LIKE '%çãO%' ", {}},
        {"Nome", "<>", exact, "DEPÓSITO DE OBRAS", "WHERE \"Nome\" <> 'DEPÓSITO DE OBRAS' ", {"1", "2", "10", "11"}},
        // Numbers are compared as numbers: the literal is converted by the database.
        {"Código", "=", exact, " 2 ", "WHERE \"Código\" = '2' ", {"2"}},
        {"Código", ">=", exact, "10", "WHERE \"Código\" >= '10' ", {"10", "11"}},
        {"Código", "<", upper, "3", "WHERE UPPER(\"Código\") < '3' ", {"1", "2", "10", "11"}},
    };
    // Each case scripts the modal session first, because Open blocks until the dialog closes.
    // Cancelling ends the case, and the next one reopens the same dialog.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where.toStdString());
        onModal([&] {
            // The search is run through the same helper a user-like test would use. Its result is
            // only read back after it finishes.
            search(c.column, c.operation, dialog.get()->*c.letterCase, c.typed);
            EXPECT_EQ(lines().at(4), c.where);
            EXPECT_EQ(codes(), c.codes);
            // Cancel ends the modal session so the Open below returns and the loop goes on.
            dialog->B_Cancela->click();
        });
        dialog->Open(Warehouses, 2, 1, 1, pgWordSearch);
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobal2Test, TheSearchedValueIsOnlyEverAStringLiteral)
{
    // A row is added whose name holds an apostrophe (doubled inside the SQL literal) and a colon
    // word. Only the first case may find it, and only as code 99.
    const QString withApostrophe =
        Warehouses + QStringLiteral("\n union all select 'CAIXA D''ÁGUA :codigo', 99 from dual");
    const QList<std::pair<QString, QStringList>> cases{
        {"CAIXA D'ÁGUA :codigo", {"99"}},
        {"x' or '1'='1", {}},
        {"x'; delete from zelta_mat.v_almoxarifado; --", {}},
        {"/* x */ 1", {}},
        {"x\\' or 1=1 --", {}},
    };
    for (const auto& [typed, codes] : cases) {
        SCOPED_TRACE(typed.toStdString());
        onModal([&] {
            search("Nome", "=", dialog->RadioButton3, typed);
            // The expected line differs from the typed text only by each apostrophe being doubled.
            QString doubled = typed;
            doubled.replace("'", "''");
            EXPECT_EQ(lines().at(4), "WHERE \"Nome\" = '" + doubled + "' ");
            // No bind parameters exist, so ":codigo" inside the literal reached the database as
            // plain text.
            EXPECT_EQ(dialog->Query->paramCount(), 0);
            EXPECT_EQ(this->codes(), codes);
            dialog->B_Cancela->click();
        });
        dialog->Open(withApostrophe, 2, 1, 1, pgWordSearch);
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobal2Test, PredicadoQuotesTheTrimmedValue)
{
    // Predicado trims the value (spaces, tabs, newlines) and doubles apostrophes. It then adds %
    // on both sides for Contendo, after the value for Iniciado, before it for Finalizado, and none
    // for comparison operators. A trailing space always follows. An empty value still gives the
    // literal ''.
    const QList<std::tuple<QString, QString, QString>> cases{
        {"Contendo", " O'Brien\t", "LIKE '%O''Brien%' "},
        {"Iniciado", "abc", "LIKE 'abc%' "},
        {"Finalizado", "\n abc", "LIKE '%abc' "},
        {"=", "12", "= '12' "},
        {"<>", "'", "<> '''' "},
        {">=", "", ">= '' "},
    };
    // Predicado is called directly, with no dialog shown and no query opened.
    for (const auto& [operation, value, predicate] : cases)
        EXPECT_EQ(dialog->Predicado(operation, value), predicate) << operation.toStdString();
}

TEST_F(PesquisaGlobal2Test, FailingSearchReachesTheErrorHandlerAndTheNextOneReplacesIt)
{
    onModal([&] {
        // "abc" compared with a numeric column fails in the database. The error goes once to the
        // error handler, the query stays closed, the dialog stays open, and the failing line is
        // kept.
        search("Código", "=", dialog->RadioButton3, "abc");
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(lines().at(4), "WHERE \"Código\" = 'abc' ");
        EXPECT_FALSE(dialog->Query->isActive());
        EXPECT_TRUE(dialog->isVisible());

        // The next search replaces the failing line with its own, and its query opens.
        search("Código", "=", dialog->RadioButton3, "10");
        EXPECT_EQ(lines(), wrapped(Warehouses, {"WHERE \"Código\" = '10' "}));
        press(Qt::Key_Return);
    });
    // Code 10 is the only hit, and column 1 returns its name.
    EXPECT_EQ(dialog->Open(Warehouses, 1, 1, 1, pgWordSearch), Value(WarehouseNames[3]));
}

TEST_F(PesquisaGlobal2Test, KeysActAnywhereExceptEnterInTheSearchPanel)
{
    onModal([&] {
        dialog->Word_Search->setText(QStringLiteral("obras"));
        // Enter in another control of the panel searches too.
        dialog->ComboBox2->setFocus();
        // Enter in the operator combo box searches with the field's text just as Enter in the
        // field does. The search then moves focus to the grid.
        press(Qt::Key_Return);
        EXPECT_EQ(codes(), QStringList{"3"});
        EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);
        // F3 searches from the grid.
        dialog->Word_Search->setText(QStringLiteral("dep"));
        // F3 searches even with focus in the grid, using the text now in the field.
        press(Qt::Key_F3);
        EXPECT_EQ(codes(), (QStringList{"3", "11"}));
        // Esc in the search field cancels.
        dialog->Word_Search->setFocus();
        press(Qt::Key_Escape);
    });
    EXPECT_TRUE(values::isNull(dialog->Open(Warehouses, 2, 1, 1, pgWordSearch)));

    onModal([&] {
        dialog->Word_Search->setText(QStringLiteral("obras"));
        dialog->DBGrid1->setFocus();
        // A double-click confirms without searching "obras". Row 0 of the unfiltered list is code
        // 1, and column 2 returns it.
        doubleClickRow(dialog->DBGrid1, 0);
    });
    EXPECT_EQ(dialog->Open(Warehouses, 2, 1, 1, pgWordSearch), Value(1));
}

TEST_F(PesquisaGlobal2Test, WithoutTheSearchPanelEnterConfirms)
{
    onModal([&] {
        EXPECT_FALSE(dialog->Panel1->isVisible());
        EXPECT_FALSE(dialog->B_Pesquisa->isVisible());
        EXPECT_FALSE(dialog->SearchItem->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);
        // Without the panel (pgSingle), F3 leaves the statement as it was. Enter in the grid
        // confirms the chosen row, and column 2 returns its code, 11.
        press(Qt::Key_F3);
        EXPECT_EQ(lines(), wrapped(Warehouses));
        clickRow(dialog->DBGrid1, rowWith(dialog->Query, 0, WarehouseNames[4]));
        press(Qt::Key_Return);
    });
    EXPECT_EQ(dialog->Open(Warehouses, 2, 1, 1, pgSingle), Value(11));
}

// --- The third dialog ---------------------------------------------------------------------

TEST_F(PesquisaGlobal5Test, SortsByTheOrderFieldFromTheStart)
{
    dialog->Word_Search->setText(QStringLiteral("anterior"));
    onModal([&] {
        // The last argument of Open, "  Nome ", is trimmed and sorts the first query by that
        // column before any title click.
        EXPECT_EQ(lines(), wrapped(Warehouses, {"ORDER BY \"Nome\""}));
        EXPECT_EQ(names().first(), WarehouseNames[0]);
        EXPECT_EQ(names().last(), WarehouseNames[2]);
        EXPECT_EQ(dialog->ComboBox2->currentText(), QStringLiteral("Iniciado"));
        EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
        // The earlier text is kept and fully selected, so typing replaces it.
        EXPECT_EQ(dialog->Word_Search->selectedText(), QStringLiteral("anterior"));
        EXPECT_TRUE(dialog->B_Localiza->isVisible());
        // A title click replaces the first sort.
        clickTitle(dialog->DBGrid1, 1);
        EXPECT_EQ(lines(), wrapped(Warehouses, {"ORDER BY \"Código\""}));
        press(Qt::Key_Escape);
    });
    dialog->Open(Warehouses, 2, 1, 1, pgWordSearch, QStringLiteral("  Nome "));
}

TEST_F(PesquisaGlobal5Test, OneHitConfirmsSeveralStayOnTheFirstNoneEmptiesTheGrid)
{
    onModal([&] {
        // Three hits keep the dialog open on the first row, and focus stays in the field for
        // another try.
        search("Nome", "Iniciado", dialog->RadioButton1, "almox");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->Query->recordCount(), 3);
        EXPECT_EQ(dialog->Query->currentRow(), 0);
        EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
        EXPECT_TRUE(errors.isEmpty());

        // No hit leaves an empty grid and moves focus to it.
        search("Nome", "Iniciado", dialog->RadioButton1, "xyz");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->Query->isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);

        // A single hit closes the dialog with that row, so Open returns its code, 2.
        search("Nome", "Contendo", dialog->RadioButton1, "manut");
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(dialog->Open(Warehouses, 2, 1, 1, pgWordSearch, QStringLiteral("Nome")), Value(2));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobal5Test, SearchButtonFollowsTheFieldButTheKeysAlwaysSearch)
{
    dialog->Word_Search->clear();
    onModal([&] {
        // The search button follows whether the field has text. Backspace back to empty disables
        // it again.
        EXPECT_FALSE(dialog->B_Localiza->isEnabled());
        type(dialog->Word_Search, QStringLiteral("a"));
        EXPECT_TRUE(dialog->B_Localiza->isEnabled());
        QTest::keyClick(dialog->Word_Search, Qt::Key_Backspace);
        EXPECT_FALSE(dialog->B_Localiza->isEnabled());

        // F3 still searches with an empty field. The default column and Iniciado give LIKE '%',
        // which matches all five rows.
        press(Qt::Key_F3);
        EXPECT_EQ(lines().at(4), "WHERE UPPER(\"Nome\") LIKE '%' ");
        EXPECT_EQ(dialog->Query->recordCount(), 5);

        dialog->ComboBox1->setCurrentText(QStringLiteral("Código"));
        dialog->ComboBox2->setCurrentText(QStringLiteral("="));
        dialog->Word_Search->setText(QStringLiteral("11"));
        // A single hit for code 11 confirms at once, and column 1 returns its name.
        dialog->B_Localiza->click();
    });
    EXPECT_EQ(dialog->Open(Warehouses, 1, 1, 1, pgWordSearch, {}), Value(WarehouseNames[4]));
}

TEST_F(PesquisaGlobal5Test, RowIdIsNeitherShownNorOffered)
{
    // A column named ROWID gets the same treatment as the pseudo-column (see rowid_test.cpp).
    const QString withRowId = QStringLiteral(
        "select codigo_almoxarifado \"ROWID\", nome \"Nome\", codigo_almoxarifado \"Código\"\n"
        "  from zelta_mat.v_almoxarifado");
    // The default field number counts the hidden ROWID column. 2 selects "Nome" and 3 selects
    // "Código".
    const QList<std::pair<int, QString>> defaults{{2, "Nome"}, {3, "Código"}};
    for (const auto& [defaultField, selected] : defaults) {
        SCOPED_TRACE(defaultField);
        onModal([&] {
            EXPECT_EQ(dialog->ComboBox1->count(), 2);
            EXPECT_EQ(dialog->ComboBox1->findText(QStringLiteral("ROWID")), -1);
            EXPECT_EQ(dialog->ComboBox1->currentText(), selected);
            EXPECT_TRUE(dialog->DBGrid1->isColumnHidden(0));
            EXPECT_FALSE(dialog->DBGrid1->isColumnHidden(1));

            search("Nome", "Iniciado", dialog->RadioButton1, "dep");
            EXPECT_EQ(dialog->Query->recordCount(), 2);
            // The column stays hidden after a search reopens the query.
            EXPECT_TRUE(dialog->DBGrid1->isColumnHidden(0));
            press(Qt::Key_Escape);
        });
        // Column 3 asks for the code as the returned value.
        dialog->Open(withRowId, 3, defaultField, 1, pgWordSearch, {});
    }
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
