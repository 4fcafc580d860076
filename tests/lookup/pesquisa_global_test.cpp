// TF_PesquisaGlobal on the demo warehouses: the caller's statement and parameters, the pick
// and its whole row, the search pattern bound to "WordSearch", the keys, and the title-click
// sort that rewrites the caller's statement.

#include "lookup/pesquisa_global.h"
#include "lookup_fixture.h"
#include "ui/popupmenu.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace balanco;
using namespace lktest;

namespace {

// The count detail screen's warehouse lookup.
const QStringList WarehouseLookup{
    QStringLiteral("select /*PRG #1562*/ Nome \"Nome\", codigo_almoxarifado \"Código\" from zelta_mat.v_almoxarifado "),
    QStringLiteral(" WHERE Nome like :wordsearch  ")};

// Each test gets a new dialog from SetUp, so nothing set by one test carries into the next.
class PesquisaGlobalTest : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        dialog = std::make_unique<TF_PesquisaGlobal>();
    }

    // Gives the dialog a statement as the calling screens do.
    void setStatement(const QStringList& lines, int resultField, bool wordSearch)
    {
        // Cleared first and refilled line by line, as the calling screens do; ResultField counts
        // columns from 1, so 2 is the second column.
        dialog->Query->sql().clear();
        for (const QString& line : lines)
            dialog->Query->sql().append(line);
        dialog->ResultField = resultField;
        dialog->WordSearch = wordSearch;
    }

    QStringList names() const { return columnTexts(dialog->Query, 0); }
    // Looked up as "WordSearch" while the statement spells it :wordsearch; the test relies on the
    // parameter matching in spite of the case.
    Value searchParam() const { return dialog->Query->paramByName(QStringLiteral("WordSearch")).value; }

    std::unique_ptr<TF_PesquisaGlobal> dialog;
};

TEST_F(PesquisaGlobalTest, PickReturnsTheResultColumnAndCancelKeepsTheLastRow)
{
    setStatement(WarehouseLookup, 2, true);
    onModal([&] {
        // The view lists all five demo warehouses of both companies.
        ASSERT_EQ(dialog->Query->recordCount(), 5);
        doubleClickRow(dialog->DBGrid1, rowWith(dialog->Query, 0, WarehouseNames[1]));
    });
    // Open returns column 2 of the double-clicked row: the code of the maintenance warehouse.
    EXPECT_EQ(dialog->Open(), Value(2));
    EXPECT_EQ(dialog->GetResults(1), Value(WarehouseNames[1]));
    EXPECT_EQ(dialog->GetResults(2), Value(2));
    // GetResults counts from 1, so 3 is past the last of the two columns and throws.
    EXPECT_THROW(dialog->GetResults(3), Error);
    EXPECT_FALSE(dialog->Query->isActive());

    onModal([&] {
        clickRow(dialog->DBGrid1, rowWith(dialog->Query, 0, WarehouseNames[0]));
        dialog->B_Cancela->click();
    });
    // Cancel returns null, and the row clicked just before it does not replace the row of the
    // earlier pick.
    EXPECT_TRUE(values::isNull(dialog->Open()));
    EXPECT_EQ(dialog->GetResults(1), Value(WarehouseNames[1]));
    EXPECT_FALSE(dialog->Query->isActive());
    EXPECT_TRUE(errors.isEmpty());
}

// The columns fill the dialog: the last one takes the width the others leave.
TEST_F(PesquisaGlobalTest, LastColumnTakesTheRemainingWidth)
{
    setStatement(WarehouseLookup, 2, true);
    onModal([&] {
        DataGrid* grid = dialog->DBGrid1;
        const QHeaderView* titles = grid->horizontalHeader();
        // logicalIndex turns the last visual position into a column, so the check holds even if
        // columns were moved.
        const int last = titles->logicalIndex(titles->count() - 1);
        // The right edge of the last column meets the right edge of the viewport.
        EXPECT_EQ(titles->sectionViewportPosition(last) + titles->sectionSize(last), grid->viewport()->width());
        dialog->grab().save(QDir::tempPath() + QStringLiteral("/balanco_lookup_widths.png"));
        dialog->B_Cancela->click();
    });
    dialog->Open();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobalTest, KeysOfTheGridConfirmCancelAndSearch)
{
    struct Case {
        const char* name;
        std::function<void(TF_PesquisaGlobal*)> act;
        Value result;
    };
    // Each case reopens the dialog on row 1 (code 2): confirming gives 2, cancelling gives a null
    // Value.
    const QList<Case> cases{
        {"Enter in the grid confirms", [](TF_PesquisaGlobal*) { press(Qt::Key_Return); }, Value(2)},
        {"the OK menu item confirms", [](TF_PesquisaGlobal* d) { d->findChild<QAction*>("OK1")->trigger(); }, Value(2)},
        {"Esc in the grid cancels", [](TF_PesquisaGlobal*) { press(Qt::Key_Escape); }, Value()},
        {"Esc in the search field does nothing, in the grid it cancels",
         [](TF_PesquisaGlobal* d) {
             // Esc in the search field must leave the dialog open; only the second Esc, in the
             // grid, closes it.
             d->Word_Search->setFocus();
             press(Qt::Key_Escape);
             EXPECT_TRUE(d->isVisible());
             d->DBGrid1->setFocus();
             press(Qt::Key_Escape);
         },
         Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStatement(WarehouseLookup, 2, true);
        onModal([&] {
            clickRow(dialog->DBGrid1, rowWith(dialog->Query, 0, WarehouseNames[1]));
            // The row click must have put the focus in the grid, or the keys pressed next would
            // reach another control.
            ASSERT_EQ(QApplication::focusWidget(), dialog->DBGrid1);
            c.act(dialog.get());
        });
        EXPECT_EQ(dialog->Open(), c.result);
    }
}

TEST_F(PesquisaGlobalTest, F3InTheGridSearchesWithTheTypedWord)
{
    setStatement(WarehouseLookup, 2, true);
    onModal([&] {
        dialog->Word_Search->setText(QStringLiteral("obras"));
        dialog->DBGrid1->setFocus();
        // F3 with the focus in the grid runs the search with the text already in the field; the
        // default mode puts % on both sides.
        press(Qt::Key_F3);
        EXPECT_EQ(searchParam(), Value(QStringLiteral("%OBRAS%")));
        EXPECT_EQ(names(), QStringList{WarehouseNames[2]});
        press(Qt::Key_Return);
    });
    EXPECT_EQ(dialog->Open(), Value(3));
}

TEST_F(PesquisaGlobalTest, ShowingEmptiesTheSearchFieldAndMatchesEverything)
{
    // The mode of each radio button, checked before the dialog is shown, with the pattern an empty
    // word gives in that mode: either way every name matches.
    const QList<std::pair<QRadioButton* TF_PesquisaGlobal::*, QString>> modes{
        {&TF_PesquisaGlobal::RadioButton1, QStringLiteral("%%")},
        {&TF_PesquisaGlobal::RadioButton2, QStringLiteral("%")},
        {&TF_PesquisaGlobal::RadioButton3, QStringLiteral("%")}};
    for (const auto& [mode, pattern] : modes) {
        SCOPED_TRACE(pattern.toStdString());
        (dialog.get()->*mode)->setChecked(true);
        // Text left over from an earlier search, which showing the dialog must clear.
        dialog->Word_Search->setText(QStringLiteral("texto da pesquisa anterior"));
        setStatement(WarehouseLookup, 2, true);
        onModal([&] {
            EXPECT_TRUE(dialog->Panel1->isVisible());
            EXPECT_TRUE(dialog->Pesquisar1->isEnabled());
            EXPECT_EQ(dialog->Word_Search->text(), QString());
            EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
            EXPECT_EQ(searchParam(), Value(pattern));
            EXPECT_EQ(dialog->Query->recordCount(), 5);
            // The search field swallows Esc, so the Cancel button is clicked to close.
            press(Qt::Key_Escape);  // the search field keeps Esc
            dialog->B_Cancela->click();
        });
        dialog->Open();
    }
}

TEST_F(PesquisaGlobalTest, PatternIsTrimmedCapitalisedAndPlacedByTheMode)
{
    struct Case {
        QRadioButton* TF_PesquisaGlobal::*mode;
        QString typed;
        QString pattern;
        QStringList rows;
    };
    // Each case: the mode chosen, the text as pasted, the pattern bound and the names found.
    // RadioButton1 puts % on both sides, RadioButton2 after the word and RadioButton3 before it.
    const QList<Case> cases{
        {&TF_PesquisaGlobal::RadioButton1, QStringLiteral("  manut\t "), QStringLiteral("%MANUT%"), {WarehouseNames[1]}},
        {&TF_PesquisaGlobal::RadioButton2, QStringLiteral(" almoxarifado c"), QStringLiteral("ALMOXARIFADO C%"), {WarehouseNames[0]}},
        {&TF_PesquisaGlobal::RadioButton3, QStringLiteral("obras  "), QStringLiteral("%OBRAS"), {WarehouseNames[2]}},
        // Only a to z become capitals: accented letters stay as typed.
        {&TF_PesquisaGlobal::RadioButton3, QStringLiteral("ção"), QStringLiteral("%çãO"), {}},
        {&TF_PesquisaGlobal::RadioButton2, QStringLiteral("depó"), QStringLiteral("DEPó%"), {}},
        {&TF_PesquisaGlobal::RadioButton3, QStringLiteral("NUTENÇÃO"), QStringLiteral("%NUTENÇÃO"), {WarehouseNames[1]}},
        // The word is a value of the parameter, never a part of the statement.
        {&TF_PesquisaGlobal::RadioButton1, QStringLiteral("x' or '1'='1"), QStringLiteral("%X' OR '1'='1%"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        setStatement(WarehouseLookup, 2, true);
        onModal([&] {
            QTest::mouseClick(dialog.get()->*c.mode, Qt::LeftButton);
            dialog->Word_Search->setText(c.typed);  // pasted: tabs and line breaks included
            dialog->Word_Search->setFocus();
            // Return in the search field runs the search and moves the focus to the grid.
            press(Qt::Key_Return);
            EXPECT_EQ(searchParam(), Value(c.pattern));
            EXPECT_EQ(names(), c.rows);
            // The search only rebinds the parameter; the statement's lines stay as the caller set
            // them.
            EXPECT_EQ(dialog->Query->sql().lines(), WarehouseLookup);
            EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);
            dialog->B_Cancela->click();
        });
        dialog->Open();
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobalTest, WithoutWordSearchTheStatementOpensAsGiven)
{
    const QStringList units{
        QStringLiteral("select descricao \"Descrição\", codigo_unidade_medida \"Código\""),
        QStringLiteral("  from zelta_mat.unidade_medida where codigo_unidade_medida in (:um1, :um2)")};
    // With WordSearch off the dialog runs the statement as given and keeps the caller's own
    // parameters.
    setStatement(units, 2, false);
    dialog->Query->setParamAsString(QStringLiteral("um1"), QStringLiteral("CX"));
    dialog->Query->setParamAsString(QStringLiteral("um2"), QStringLiteral("UN"));
    onModal([&] {
        EXPECT_FALSE(dialog->Panel1->isVisible());
        EXPECT_FALSE(dialog->Pesquisar1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);
        // F3 runs no search here: the statement stays exactly as the caller gave it.
        press(Qt::Key_F3);
        EXPECT_EQ(dialog->Query->sql().lines(), units);
        EXPECT_EQ(columnTexts(dialog->Query, 1).size(), 2);
        clickRow(dialog->DBGrid1, rowWith(dialog->Query, 1, QStringLiteral("UN")));
        press(Qt::Key_Return);
    });
    // ResultField 2 returns the code, while GetResults(1) gives the description of the same row.
    EXPECT_EQ(dialog->Open(), Value(QStringLiteral("UN")));
    EXPECT_EQ(dialog->GetResults(1), Value(QStringLiteral("Unidade")));
}

// --- Title clicks (OrdenaPorColuna) ---------------------------------------------------------

const QString NameAndCode = QStringLiteral("select nome \"Nome\", codigo_almoxarifado \"Código\"");
const QString FromWarehouses = QStringLiteral("  from zelta_mat.v_almoxarifado");
// Appended after the column name of each title-click sort; the comment inside the text names the
// direction.
const QString Asc = QStringLiteral(" ASC /* ORDER ASC */");
const QString Desc = QStringLiteral(" DESC /* ORDER DESC */");

TEST_F(PesquisaGlobalTest, TitleClicksAlternateTheDirectionOfAColumn)
{
    setStatement({NameAndCode, FromWarehouses}, 2, false);
    onModal([&] {
        const QString statement = NameAndCode + "\n" + FromWarehouses;
        clickTitle(dialog->DBGrid1, 0);
        // The first click sorts ascending and joins the lines into one with a line break; each
        // later rewrite leaves one more space before order by, where the dropped clause was.
        EXPECT_EQ(dialog->Query->sql().lines(), QStringList{statement + " order by \"Nome\"" + Asc});
        EXPECT_EQ(names().first(), WarehouseNames[0]);

        clickTitle(dialog->DBGrid1, 0);
        EXPECT_EQ(dialog->Query->sql().lines(), QStringList{statement + "  order by \"Nome\"" + Desc});
        EXPECT_EQ(names().first(), WarehouseNames[2]);

        // Another column starts over in ascending order; codes sort as numbers, so 10 and 11 come
        // after 3.
        clickTitle(dialog->DBGrid1, 1);
        EXPECT_EQ(dialog->Query->sql().lines(), QStringList{statement + "   order by \"Código\"" + Asc});
        EXPECT_EQ(columnTexts(dialog->Query, 1), (QStringList{"1", "2", "3", "10", "11"}));

        clickTitle(dialog->DBGrid1, 1);
        EXPECT_EQ(columnTexts(dialog->Query, 1), (QStringList{"11", "10", "3", "2", "1"}));
        dialog->B_Cancela->click();
    });
    dialog->Open();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PesquisaGlobalTest, TitleClickRebuildsAStatementWhoseFirstWhereIsInASubquery)
{
    const QString from = QStringLiteral(
        "  from (select nome, codigo_almoxarifado codigo from zelta_mat.v_almoxarifado where codigo_empresa = 1) a");
    setStatement({QStringLiteral("select a.nome \"Nome\", a.codigo \"Código\""), from}, 2, false);
    onModal([&] {
        clickTitle(dialog->DBGrid1, 1);
        // The order by goes to the end of the whole statement, and the rewritten text has an extra
        // space before the subquery's where.
        EXPECT_EQ(dialog->Query->sql().text(),
                  "select a.nome \"Nome\", a.codigo \"Código\"\n"
                  "  from (select nome, codigo_almoxarifado codigo from zelta_mat.v_almoxarifado  where "
                  "codigo_empresa = 1) a order by \"Código\"" + Asc);
        EXPECT_EQ(columnTexts(dialog->Query, 1), (QStringList{"1", "2", "3"}));

        clickTitle(dialog->DBGrid1, 1);
        EXPECT_EQ(columnTexts(dialog->Query, 1), (QStringList{"3", "2", "1"}));
        dialog->B_Cancela->click();
    });
    dialog->Open();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobalTest, TitleClickOnTheColumnTheStatementEndsSortedByDropsTheOrderBy)
{
    setStatement({NameAndCode, FromWarehouses, QStringLiteral(" order by \"Nome\"")}, 2, false);
    onModal([&] {
        clickTitle(dialog->DBGrid1, 0);
        // The statement ended sorted by this same column, so the click drops that clause and
        // leaves a line with one space instead of adding a new one.
        EXPECT_EQ(dialog->Query->sql().lines(), QStringList{NameAndCode + "\n" + FromWarehouses + "\n "});
        EXPECT_EQ(dialog->Query->recordCount(), 5);
        dialog->B_Cancela->click();
    });
    dialog->Open();
}

TEST_F(PesquisaGlobalTest, TitleClickKeepsTheSearchAndItsParameter)
{
    setStatement(WarehouseLookup, 2, true);
    onModal([&] {
        type(dialog->Word_Search, QStringLiteral("almox"));
        press(Qt::Key_Return);
        clickTitle(dialog->DBGrid1, 1);
        // Two clicks on Código sort it descending; "%ALMOX%" matches codes 1, 2 and 10, so the
        // list reads 10, 2, 1.
        clickTitle(dialog->DBGrid1, 1);
        EXPECT_EQ(searchParam(), Value(QStringLiteral("%ALMOX%")));
        EXPECT_EQ(columnTexts(dialog->Query, 1), (QStringList{"10", "2", "1"}));
        // The rewrite lower-cases the caller's WHERE and keeps :wordsearch bound to the same
        // pattern.
        EXPECT_TRUE(dialog->Query->sql().text().endsWith(" where Nome like :wordsearch order by \"Código\"" + Desc));
        press(Qt::Key_Return);
    });
    // Return takes the first row of the descending list, code 10.
    EXPECT_EQ(dialog->Open(), Value(10));
}

TEST_F(PesquisaGlobalTest, RejectedSortSaysSoAndBringsBackTheStatementAndItsRows)
{
    // Two columns of one name: the database refuses to sort by that name.
    const QStringList statement{QStringLiteral("select nome \"Nome\", codigo_almoxarifado \"Código\", codigo_empresa \"Nome\""),
                                FromWarehouses, QStringLiteral(" order by codigo_almoxarifado desc")};
    setStatement(statement, 2, false);
    onModal([&] {
        dialogs.answer(Dialogs::Answer::Ok);
        clickTitle(dialog->DBGrid1, 0);
        // The refused sort shows one message box with the error icon; the answer Ok was scripted
        // just before the click.
        EXPECT_EQ(messages(), QStringList{"Erro no filtro!"});
        EXPECT_EQ(dialogs.requests().last().icon, Dialogs::Icon::Error);
        // The caller's statement comes back line by line and is opened again, so the rows keep
        // their original descending order.
        EXPECT_EQ(dialog->Query->sql().lines(), statement);
        EXPECT_TRUE(dialog->Query->isActive());
        EXPECT_EQ(columnTexts(dialog->Query, 1), (QStringList{"11", "10", "3", "2", "1"}));
        dialog->B_Cancela->click();
    });
    dialog->Open();
    EXPECT_TRUE(errors.isEmpty());  // silent after the message
}

} // namespace
