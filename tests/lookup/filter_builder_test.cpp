// TF_FiltroGlobal over the demo counts: the criterion buttons and the literals they write, the
// sort order page, the statement a confirmation builds and the trial that the database runs
// first, the hidden run, and a criterion that tries to be more than one condition.

#include "data/statement_log.h"
#include "framework/clause_markers.h"
#include "lookup/filtro_global.h"
#include "lookup/short_date.h"
#include "lookup_fixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace balanco;
using namespace lktest;
using balanco::test::PgConnection;

namespace {

// Counts of the demo data, without those of warehouse :excluido (bound to 10, company 2's).
const QString CountsSql = QStringLiteral(
    "select numero_contagem, data, nome_almoxarifado, descricao_situacao, situacao\n"
    "  from zelta_mat.v_balanco\n"
    " where codigo_almoxarifado <> :excluido\n"
    " order by numero_contagem");

// The builder leaves the caller's statement as it is: it wraps SQL_MAINTABLE as the derived table
// X and adds its where and order by after that. Every expected result below therefore starts with
// Base, and criteria name the output columns in capitals.
const QString Base = QStringLiteral("SELECT * FROM ( ") + CountsSql + QStringLiteral(") X");

// Only the start of the refusal message is fixed; the database's own text follows it, so the tests
// compare with startsWith.
const QString FilterErrorHead =
    QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r");

class FilterBuilderTest : public LookupTest {
protected:
    // The counts query is opened with warehouse 10 excluded before each test, because the builder
    // reads its columns and its one parameter from the query it is given. SQL_MAINTABLE gets the
    // same statement so that Base matches. The statement log is cleared after that open, so it
    // holds only what the builder sends.
    void SetUp() override
    {
        LookupTest::SetUp();
        counts.sql().setText(CountsSql);
        counts.setParamAsFloat(QStringLiteral("excluido"), 10);
        counts.open();
        builder.SQL_MAINTABLE = CountsSql;
        StatementLog::instance().clear();
        StatementLog::instance().setEnabled(true);
    }

    void TearDown() override
    {
        // The log is one shared instance, so it is switched off again before another test runs.
        StatementLog::instance().setEnabled(false);
        LookupTest::TearDown();
    }

    // Shows the builder on the counts, runs `hook` inside it, and gives what Filtro returned.
    QString filterShown(std::function<void()> hook)
    {
        // The hook must be queued before Filtro. With false as the second argument, Filtro shows
        // the dialog and returns only once the dialog is closed; with true it runs hidden, as
        // later tests show.
        onModal(std::move(hook));
        return builder.Filtro(&counts, false);
    }

    static void clickItem(QListWidget* list, const QString& text)
    {
        // Exactly one exact match is required, so a wrong column name fails here instead of
        // clicking elsewhere. The click goes to the viewport at the item's centre, so the list
        // selects the item as it would for a user.
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }

    void confirm() { QTest::mouseClick(builder.B_OK, Qt::LeftButton); }
    void cancel() { QTest::mouseClick(builder.B_Cancela, Qt::LeftButton); }

    // The numbers of the counts a statement lists, with the parameter of the counts.
    QStringList numbersOf(const QString& statement)
    {
        // A fresh query binds excluido to 10 like counts, so a result statement lists the same
        // counts the caller would see; column 0 is numero_contagem.
        Query query;
        query.sql().setText(statement);
        query.setParamAsFloat(QStringLiteral("excluido"), 10);
        query.open();
        return columnTexts(&query, 0);
    }

    // The builder first tries each statement with a condition 1 = 0. That returns no rows but
    // still makes the database check the statement. The log entries holding that text are the
    // trials, in the order they were sent.
    static QStringList trials()
    {
        QStringList sent;
        for (const StatementLogEntry& entry : StatementLog::instance().entries()) {
            if (entry.original.contains(QLatin1String("1 = 0")))
                sent << entry.original;
        }
        return sent;
    }

    Query counts;
    // The dialog under test; gtest builds a fresh fixture, and so a fresh builder, for each test.
    TF_FiltroGlobal builder;
};

// ---- the dialog -----------------------------------------------------------------------------

TEST_F(FilterBuilderTest, ShowsTheColumnsAndTheSortOrderItWasGiven)
{
    builder.setCriterion(QStringLiteral("NUMERO_CONTAGEM > 2"));
    // The sort order text quotes an entry that holds a space, so "NUMERO_CONTAGEM desc" stays one
    // entry next to DATA.
    builder.setSortOrderCommaText(QStringLiteral("DATA,\"NUMERO_CONTAGEM desc\""));
    filterShown([&] {
        EXPECT_EQ(builder.windowTitle(), QStringLiteral("Filtro"));
        EXPECT_EQ(builder.size(), QSize(477, 348));
        EXPECT_EQ(builder.PageControl1->tabText(0), QStringLiteral("Critério de Seleção"));
        EXPECT_EQ(builder.PageControl1->tabText(1), QStringLiteral("Classificação"));
        QStringList where;
        for (int row = 0; row < builder.ListFieldWhere->count(); ++row)
            where << builder.ListFieldWhere->item(row)->text();
        // The five columns of the counts statement come in alphabetical order and in capitals, not
        // in the order the select names them.
        EXPECT_EQ(where, QStringList({"DATA", "DESCRICAO_SITUACAO", "NOME_ALMOXARIFADO", "NUMERO_CONTAGEM", "SITUACAO"}));
        // Columns already in the sort order, either way, are not offered again.
        QStringList order;
        for (int row = 0; row < builder.ListFieldOrder->count(); ++row)
            order << builder.ListFieldOrder->item(row)->text();
        EXPECT_EQ(order, QStringList({"DESCRICAO_SITUACAO", "NOME_ALMOXARIFADO", "SITUACAO"}));
        // The builder keeps the counts query's one parameter, with its name and the Float type
        // that setParamAsFloat gave it, so it can bind it again on the trial.
        EXPECT_EQ(builder.ParametersCount, 1);
        ASSERT_EQ(builder.ParametersValues.size(), 1);
        EXPECT_EQ(builder.ParametersValues.at(0).name, QStringLiteral("excluido"));
        EXPECT_EQ(builder.ParametersValues.at(0).type, DataType::Float);

        // The clicks only select a column on each page for the two pictures; cancel then closes
        // the dialog.
        clickItem(builder.ListFieldWhere, QStringLiteral("NOME_ALMOXARIFADO"));
        saveScreenshot(&builder, QStringLiteral("/tmp/filter_builder_criterion.png"));
        builder.PageControl1->setCurrentIndex(1);
        clickItem(builder.ListFieldOrder, QStringLiteral("NOME_ALMOXARIFADO"));
        saveScreenshot(&builder, QStringLiteral("/tmp/filter_builder_order.png"));
        cancel();
    });
}

TEST_F(FilterBuilderTest, CancelReturnsTheCurrentTextAndForgetsTheEdits)
{
    const QString result = filterShown([&] {
        builder.MemoWhere->setPlainText(QStringLiteral("NUMERO_CONTAGEM = 1"));
        cancel();
    });
    // Cancel gives back the caller's statement unchanged, not one built from the typed criterion,
    // and nothing is tried.
    EXPECT_EQ(result, counts.sql().text());
    EXPECT_TRUE(trials().isEmpty());
}

TEST_F(FilterBuilderTest, EmptyConfirmationGivesTheBaseAloneAfterAnEmptyTrial)
{
    // With no criterion and no sort order the result is Base alone, yet a trial is still sent,
    // with a where holding only 1 = 0.
    const QString result = filterShown([&] { confirm(); });
    EXPECT_EQ(result, Base);
    EXPECT_EQ(builder.ResultCommand, Base);
    EXPECT_EQ(trials(), QStringList{Base + QStringLiteral(" where 1 = 0")});
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FilterBuilderTest, CriterionAndExtraConditionAreBothParenthesised)
{
    // CONDICAO_EXTRA is joined with AND after the criterion. The criterion is wrapped as typed, so
    // its own spaces show inside the parentheses: " NUMERO_CONTAGEM < 5 " gives "( NUMERO_CONTAGEM
    // < 5 )".
    builder.CONDICAO_EXTRA = QStringLiteral("NUMERO_CONTAGEM <> 3");
    const QString result = filterShown([&] {
        builder.MemoWhere->setPlainText(QStringLiteral(" NUMERO_CONTAGEM < 5 "));
        confirm();
    });
    EXPECT_EQ(result, Base + QStringLiteral(" where ( NUMERO_CONTAGEM < 5 ) AND (NUMERO_CONTAGEM <> 3)"));
    // When a where is already there, the trial adds " and 1 = 0" to it.
    EXPECT_EQ(trials(), QStringList{Base + " where ( NUMERO_CONTAGEM < 5 ) AND (NUMERO_CONTAGEM <> 3) and 1 = 0"});
    // Counts under 5 without number 3, among those the statement lists with warehouse 10 excluded,
    // leave 1, 2 and 4.
    EXPECT_EQ(numbersOf(result), QStringList({"1", "2", "4"}));
}

// ---- the criterion buttons ------------------------------------------------------------------

struct ButtonCase {
    const char* name;
    const char* column;              // selected before the click; empty for none
    const char* button;              // object name
    QList<const char*> answers;      // the input boxes, in order; nullptr cancels one
    const char* appended;            // what the criterion gains
    const char* message;             // the message box shown, if any
};

// Gives gtest the case name to print on failure instead of the struct's bytes.
void PrintTo(const ButtonCase& c, std::ostream* out)
{
    *out << c.name;
}

// AppendToTheCriterion runs once for each ButtonCase below, each time in a fresh fixture.
class FilterButtons : public FilterBuilderTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(FilterButtons, AppendToTheCriterion)
{
    const ButtonCase& c = GetParam();
    // The answers are queued before the dialog opens and go to the input boxes in the order those
    // ask; a nullptr answer cancels its box.
    for (const char* answer : c.answers) {
        if (answer)
            dialogs.answerText(QString::fromUtf8(answer));
        else
            dialogs.cancelText();
    }
    // A case that expects a message box queues one Ok to close it.
    if (c.message)
        dialogs.answer(Dialogs::Answer::Ok);
    // The criterion ends with AND so that each case shows a button adding to the end of the text
    // and keeping what was there.
    const QString before = QStringLiteral("DATA IS NOT NULL AND");
    builder.setCriterion(before);
    filterShown([&] {
        if (*c.column)
            clickItem(builder.ListFieldWhere, QLatin1String(c.column));
        // Buttons are found by object name, which the cases give as strings.
        QTest::mouseClick(builder.findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
        EXPECT_EQ(builder.MemoWhere->toPlainText(), before + QString::fromUtf8(c.appended));
        cancel();
    });
    EXPECT_EQ(messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Typed values go in single quotes with each apostrophe doubled, so "CAIXA D'ÁGUA'; --" and "1 or
// 1=1" each stay one literal, and numbers are quoted as typed. Dates go through TO_DATE with day
// and month padded and a four-digit year, so "1/1/26" becomes '01/01/2026'. A refused date or a
// missing column shows a message and adds nothing; period messages name the first value, the last
// or both. Pattern buttons trim, so " 1 " gives '1%'. On a text column a cancelled box gives ''.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterButtons,
    ::testing::Values(
        ButtonCase{"EqualText", "NOME_ALMOXARIFADO", "B_Igual", {"ALMOXARIFADO CENTRAL"},
                   " \"NOME_ALMOXARIFADO\" = 'ALMOXARIFADO CENTRAL'", nullptr},
        ButtonCase{"TextWithApostropheIsOneLiteral", "NOME_ALMOXARIFADO", "B_Diferente", {"CAIXA D'ÁGUA'; --"},
                   " \"NOME_ALMOXARIFADO\" <> 'CAIXA D''ÁGUA''; --'", nullptr},
        ButtonCase{"NumberAsTyped", "NUMERO_CONTAGEM", "B_MaiorIgual", {"10.5"}, " \"NUMERO_CONTAGEM\" >= '10.5'",
                   nullptr},
        ButtonCase{"NumberTypedWithCode", "NUMERO_CONTAGEM", "B_Menor", {"1 or 1=1"},
                   " \"NUMERO_CONTAGEM\" < '1 or 1=1'", nullptr},
        ButtonCase{"Date", "DATA", "B_MenorIgual", {"31/12/2024"},
                   " \"DATA\" <= TO_DATE('31/12/2024', 'DD-MM-YYYY')", nullptr},
        ButtonCase{"ImpossibleDate", "DATA", "B_Igual", {"31/02/2024"}, "",
                   "Data Inválida!\n\rEstilo válido : DD/MM/AAAA"},
        ButtonCase{"DateWithTwoDigitYear", "DATA", "B_MenorIgual", {"31/12/24"},
                   " \"DATA\" <= TO_DATE('31/12/2024', 'DD-MM-YYYY')", nullptr},
        ButtonCase{"ImpossibleDateWithTwoDigitYear", "DATA", "B_Igual", {"29/02/25"}, "",
                   "Data Inválida!\n\rEstilo válido : DD/MM/AAAA"},
        ButtonCase{"ComparisonWithoutColumn", "", "B_Maior", {"5"}, "", "Selecione um campo disponível!"},
        ButtonCase{"ComparisonCancelled", "NUMERO_CONTAGEM", "B_Igual", {nullptr}, "", nullptr},
        ButtonCase{"StartingWith", "NUMERO_CONTAGEM", "B_IniciadoPor", {" 1 "}, " \"NUMERO_CONTAGEM\" like '1%'",
                   nullptr},
        ButtonCase{"Containing", "NOME_ALMOXARIFADO", "B_Contendo", {"d'á"},
                   " \"NOME_ALMOXARIFADO\" like '%d''á%'", nullptr},
        ButtonCase{"EndingWith", "DESCRICAO_SITUACAO", "B_FinalizadoPor", {"ado"},
                   " \"DESCRICAO_SITUACAO\" like '%ado'", nullptr},
        ButtonCase{"PeriodOfEmptyTexts", "NOME_ALMOXARIFADO", "B_Periodo", {"", nullptr},
                   " \"NOME_ALMOXARIFADO\" BETWEEN '' AND ''", nullptr},
        ButtonCase{"PeriodOfDates", "DATA", "B_Periodo", {"1/1/2026", "30/06/2026"},
                   " \"DATA\" BETWEEN TO_DATE('01/01/2026', 'DD-MM-YYYY') AND TO_DATE('30/06/2026', 'DD-MM-YYYY')",
                   nullptr},
        ButtonCase{"PeriodOfTwoDigitYears", "DATA", "B_Periodo", {"1/1/26", "30/6/26"},
                   " \"DATA\" BETWEEN TO_DATE('01/01/2026', 'DD-MM-YYYY') AND TO_DATE('30/06/2026', 'DD-MM-YYYY')",
                   nullptr},
        ButtonCase{"PeriodEndingOnAnImpossibleDate", "DATA", "B_Periodo", {"1/1/2026", "31/02/2026"}, "",
                   "Data Inválida!\n\rEstilo válido : DD/MM/AAAA\n\rValor Final: \"31/02/2026\""},
        ButtonCase{"PeriodStartingWithNoDate", "DATA", "B_Periodo", {"1/13/2026", "31/12/2026"}, "",
                   "Data Inválida!\n\rEstilo válido : DD/MM/AAAA\n\rValor Inicial: \"1/13/2026\""},
        ButtonCase{"PeriodOfTwoUnreadableDates", "DATA", "B_Periodo", {"hoje", ""}, "",
                   "Data Inválida!\n\rEstilo válido : DD/MM/AAAA\n\rValor Inicial: \"hoje\"\n\rValor Final: \"\""},
        ButtonCase{"PeriodWithoutColumn", "", "B_Periodo", {}, "", "Selecione um campo disponível!"},
        ButtonCase{"And", "", "B_E", {}, " AND ", nullptr},
        ButtonCase{"Or", "", "B_OU", {}, " OR ", nullptr},
        ButtonCase{"Open", "", "B_AbreParenteses", {}, " ( ", nullptr},
        ButtonCase{"Close", "", "B_FechaParenteses", {}, " ) ", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterBuilderTest, PatternWithoutColumnReachesTheErrorDialog)
{
    // A pattern button without a column reports through the error dialog, while a comparison
    // button shows a message; the memo stays empty.
    filterShown([&] {
        QTest::mouseClick(builder.B_Contendo, Qt::LeftButton);
        EXPECT_TRUE(builder.MemoWhere->toPlainText().isEmpty());
        cancel();
    });
    EXPECT_EQ(errors, QStringList{QStringLiteral("Nenhum campo foi selecionado !")});
    EXPECT_TRUE(dialogs.requests().size() == 1);  // the dialog itself: no input box was asked
}

TEST_F(FilterBuilderTest, ClearAndRestoreTheCriterion)
{
    builder.setCriterion(QStringLiteral("NUMERO_CONTAGEM = 4"));
    filterShown([&] {
        builder.MemoWhere->setPlainText(QStringLiteral("outra coisa"));
        // Limpar empties the memo; Restaurar brings back the criterion set before showing, not the
        // text typed since.
        QTest::mouseClick(builder.B_Limpar, Qt::LeftButton);
        EXPECT_TRUE(builder.MemoWhere->toPlainText().isEmpty());
        QTest::mouseClick(builder.B_Restaurar, Qt::LeftButton);
        EXPECT_EQ(builder.MemoWhere->toPlainText(), QStringLiteral("NUMERO_CONTAGEM = 4"));
        cancel();
    });
}

// ---- values as the database reads them ------------------------------------------------------

struct TrialCase {
    const char* name;
    const char* column;
    const char* button;
    const char* value;
    bool accepted;             // false: the trial fails and the dialog stays open
    QList<const char*> rows;   // the counts the result lists
};

void PrintTo(const TrialCase& c, std::ostream* out)
{
    *out << c.name;
}

class FilterValues : public FilterBuilderTest, public ::testing::WithParamInterface<TrialCase> {};

TEST_P(FilterValues, AreTriedByTheDatabase)
{
    const TrialCase& c = GetParam();
    // The one value answers the input box the button asks for; a refused case also queues an Ok
    // for the database's error message.
    dialogs.answerText(QString::fromUtf8(c.value));
    if (!c.accepted)
        dialogs.answer(Dialogs::Answer::Ok);
    const QString result = filterShown([&] {
        clickItem(builder.ListFieldWhere, QLatin1String(c.column));
        QTest::mouseClick(builder.findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
        confirm();
        // A confirmation whose trial fails leaves the dialog open; the dialog is then cancelled so
        // that Filtro returns.
        EXPECT_EQ(builder.isVisible(), !c.accepted);
        if (builder.isVisible())
            cancel();
    });
    if (!c.accepted) {
        // After the cancel, Filtro gives back the caller's statement unchanged, and the only
        // message shown is the refusal.
        EXPECT_EQ(result, counts.sql().text());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().at(0).startsWith(FilterErrorHead)) << messages().at(0).toStdString();
        return;
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    QStringList expected;
    for (const char* row : c.rows)
        expected << QLatin1String(row);
    EXPECT_EQ(numbersOf(result), expected);
}

// The value is passed quoted as typed, and the database converts it: "1.5" compares with SITUACAO,
// but "1,5" is refused. DATA up to 30/06/2026 keeps counts 1, 2 and 3, while 31/12/2024 keeps
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterValues,
    ::testing::Values(TrialCase{"DecimalPoint", "SITUACAO", "B_Maior", "1.5", true, {"1", "2", "3"}},
                      TrialCase{"DecimalComma", "SITUACAO", "B_Maior", "1,5", false, {}},
                      TrialCase{"WholeNumberForAKey", "NUMERO_CONTAGEM", "B_Maior", "5", true, {"6", "8"}},
                      // A count number is an integer: a number with decimals for it is refused
                      // by the database with its message, and the filter stays to be corrected.
                      TrialCase{"DecimalsForAKey", "NUMERO_CONTAGEM", "B_Maior", "5.5", false, {}},
                      TrialCase{"Date", "DATA", "B_MenorIgual", "30/06/2026", true, {"1", "2", "3"}},
                      TrialCase{"DateBeforeAll", "DATA", "B_MenorIgual", "31/12/2024", true, {}},
                      TrialCase{"TextStartingWith", "NOME_ALMOXARIFADO", "B_IniciadoPor", "DEP", true, {"5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterBuilderTest, ValueWithApostropheIsMatchedLiterally)
{
    // A table other than the counts is used here. SQL_MAINTABLE is set to its statement so that
    // the wrapped base matches the query Filtro reads.
    const QString layouts = QStringLiteral(
        "select id_layout_imp_registro, criterio_atualizacao from zelta_ven.layout_imp_registro");
    Query query;
    query.sql().setText(layouts);
    query.open();
    builder.SQL_MAINTABLE = layouts;
    // The answer is itself written like a condition, and it must reach the database as one text to
    // compare.
    dialogs.answerText(QStringLiteral("TIPO_REGISTRO = '2'"));
    onModal([&] {
        clickItem(builder.ListFieldWhere, QStringLiteral("CRITERIO_ATUALIZACAO"));
        QTest::mouseClick(builder.B_Igual, Qt::LeftButton);
        confirm();
    });
    const QString result = builder.Filtro(&query, false);

    // Apostrophes in the value are doubled, and the criterion closes with ")" right after the
    // literal, because the memo is wrapped as it stands.
    EXPECT_TRUE(result.endsWith(QStringLiteral("where ( \"CRITERIO_ATUALIZACAO\" = 'TIPO_REGISTRO = ''2''')")));
    query.sql().setText(result);
    query.open();
    // Only the rows whose criterio_atualizacao equals that whole text come back: 11 and 41.
    EXPECT_EQ(columnTexts(&query, 0), QStringList({"11", "41"}));
}

// ---- the sort order -------------------------------------------------------------------------

TEST_F(FilterBuilderTest, SortOrderOfAnAscendingAndADescendingColumn)
{
    const QString result = filterShown([&] {
        // NOME_ALMOXARIFADO is added ascending. ckDesc is checked before the second add, so
        // NUMERO_CONTAGEM goes in as "NUMERO_CONTAGEM desc".
        builder.PageControl1->setCurrentIndex(1);
        clickItem(builder.ListFieldOrder, QStringLiteral("NOME_ALMOXARIFADO"));
        QTest::mouseClick(builder.B_adiciona, Qt::LeftButton);
        builder.ckDesc->setChecked(true);
        clickItem(builder.ListFieldOrder, QStringLiteral("NUMERO_CONTAGEM"));
        QTest::mouseClick(builder.B_adiciona, Qt::LeftButton);
        // Three of the five columns remain to be offered.
        EXPECT_EQ(builder.ListFieldOrder->count(), 3);
        // Nothing selected: nothing happens.
        builder.ListFieldOrder->clearSelection();
        QTest::mouseClick(builder.B_adiciona, Qt::LeftButton);
        EXPECT_EQ(builder.ListFieldOrderSelect->count(), 2);
        confirm();
    });
    // The order clause follows OrderByMarker; an ascending column is written bare, and a
    // descending one is quoted with desc outside the quotes.
    const QString order = clauses::OrderByMarker + QStringLiteral(" order by NOME_ALMOXARIFADO,\"NUMERO_CONTAGEM\" desc");
    EXPECT_EQ(result, Base + order);
    // The trial puts its where before the marker, so the order by still ends the statement.
    EXPECT_EQ(trials(), QStringList{Base + " where 1 = 0" + order});
    // The comma text keeps the descending entry as one quoted item, in the same form
    // setSortOrderCommaText reads.
    EXPECT_EQ(builder.sortOrderCommaText(), QStringLiteral("NOME_ALMOXARIFADO,\"NUMERO_CONTAGEM desc\""));
    // Counts come by warehouse name, then by number from highest within each warehouse.
    EXPECT_EQ(numbersOf(result), QStringList({"8", "4", "3", "1", "6", "2", "5"}));
}

TEST_F(FilterBuilderTest, RemovingADescendingEntryOffersTheBareColumnAgain)
{
    builder.setSortOrderCommaText(QStringLiteral("DATA,\"NUMERO_CONTAGEM desc\""));
    filterShown([&] {
        builder.PageControl1->setCurrentIndex(1);
        // Removing the descending entry puts the bare column name back in the available list, not
        // "NUMERO_CONTAGEM desc".
        clickItem(builder.ListFieldOrderSelect, QStringLiteral("NUMERO_CONTAGEM desc"));
        QTest::mouseClick(builder.B_Remove, Qt::LeftButton);
        EXPECT_EQ(builder.ListFieldOrder->findItems(QStringLiteral("NUMERO_CONTAGEM"), Qt::MatchExactly).size(), 1);
        // A double click moves an entry as the buttons do.
        QListWidget* chosen = builder.ListFieldOrderSelect;
        QApplication::processEvents();  // the list lays out its remaining entry
        const QPoint data = chosen->visualItemRect(chosen->item(0)).center();
        // The single click selects DATA before the double click moves it. That leaves the chosen
        // list empty and all five columns available.
        QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, data);
        QTest::mouseDClick(chosen->viewport(), Qt::LeftButton, {}, data);
        EXPECT_EQ(builder.ListFieldOrderSelect->count(), 0);
        EXPECT_EQ(builder.ListFieldOrder->count(), 5);
        cancel();
    });
    // The removals made in the dialog stay in the builder's sort order after Cancel, so that order
    // is now empty.
    EXPECT_TRUE(builder.sortOrderCommaText().isEmpty());
}

// ---- the trial ------------------------------------------------------------------------------

TEST_F(FilterBuilderTest, RejectedTrialKeepsTheDialogOpenForCorrection)
{
    // One Ok is queued for the single refusal message of the first confirmation.
    dialogs.answer(Dialogs::Answer::Ok);
    const QString result = filterShown([&] {
        builder.MemoWhere->setPlainText(QStringLiteral("NAO_EXISTE = 1"));
        confirm();
        ASSERT_TRUE(builder.isVisible());
        // The refused text stays in the memo for correction; the second confirmation succeeds and
        // closes the dialog.
        EXPECT_EQ(builder.MemoWhere->toPlainText(), QStringLiteral("NAO_EXISTE = 1"));
        builder.MemoWhere->setPlainText(QStringLiteral("NUMERO_CONTAGEM = 2"));
        confirm();
    });
    // The result holds only the corrected criterion.
    EXPECT_EQ(result, Base + QStringLiteral(" where (NUMERO_CONTAGEM = 2)"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).startsWith(FilterErrorHead));
    EXPECT_GT(messages().at(0).size(), FilterErrorHead.size());  // the database's own text follows
}

TEST_F(FilterBuilderTest, TrialBindsTheSavedParametersByName)
{
    filterShown([&] {
        builder.MemoWhere->setPlainText(QStringLiteral("NUMERO_CONTAGEM > 6"));
        confirm();
    });
    const QList<StatementLogEntry> sent = StatementLog::instance().entries();
    // The trial is the only statement sent during Filtro. It carries excluido as a Float 10 taken
    // from the counts query and bound by name.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.at(0).error.isEmpty());
    ASSERT_EQ(sent.at(0).params.size(), 1);
    EXPECT_EQ(sent.at(0).params.at(0).name, QStringLiteral("excluido"));
    EXPECT_EQ(sent.at(0).params.at(0).type, DataType::Float);
    EXPECT_EQ(sent.at(0).params.at(0).value, QVariant(10.0));
}

TEST_F(FilterBuilderTest, ParameterTheStatementNoLongerHasFailsTheTrial)
{
    // SQL_MAINTABLE no longer uses :excluido while the counts query still has it. Binding the
    // saved parameter by name then fails the trial, and a hidden run ends that with the message
    // and Abort.
    builder.SQL_MAINTABLE = QStringLiteral("select numero_contagem from zelta_mat.v_balanco");
    builder.setCriterion(QStringLiteral("NUMERO_CONTAGEM = 1"));
    dialogs.answer(Dialogs::Answer::Ok);
    EXPECT_THROW(builder.Filtro(&counts, true), Abort);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).startsWith(FilterErrorHead));
}

TEST_F(FilterBuilderTest, HiddenRunAppliesTheCriterionWithoutShowing)
{
    builder.setCriterion(QStringLiteral("NUMERO_CONTAGEM = 3"));
    builder.setSortOrderCommaText(QStringLiteral("DATA"));
    // Filtro with true shows no dialog and asks nothing; it builds the statement from the
    // criterion and sort order already set.
    const QString result = builder.Filtro(&counts, true);
    EXPECT_EQ(result, Base + " where (NUMERO_CONTAGEM = 3)" + clauses::OrderByMarker + " order by DATA");
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST_F(FilterBuilderTest, HiddenRunWhoseTrialFailsTellsTheUserAndEndsSilently)
{
    builder.setCriterion(QStringLiteral("NAO_EXISTE = 1"));
    dialogs.answer(Dialogs::Answer::Ok);
    // A hidden run whose trial is refused shows the database's message with the error icon and
    // then throws Abort instead of returning a statement.
    EXPECT_THROW(builder.Filtro(&counts, true), Abort);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).startsWith(FilterErrorHead));
    EXPECT_EQ(dialogs.requests().at(0).icon, Dialogs::Icon::Error);
}

// ---- after a filter whose rows could not be read ----------------------------------------------

TEST_F(FilterBuilderTest, ListWhoseRowsFailedStillOffersItsColumns)
{
    // The trial (no rows) accepted this criterion; reading the rows divides by zero.
    const QString failing = QStringLiteral("1 / (NUMERO_CONTAGEM - NUMERO_CONTAGEM) = 1");
    // The counts query is reopened on the failing criterion so that it is closed and inactive when
    // the builder is shown, as it would be after such a filter.
    counts.close();
    counts.sql().setText(Base + QStringLiteral(" where (") + failing + QLatin1Char(')'));
    counts.setParamAsFloat(QStringLiteral("excluido"), 10);
    EXPECT_THROW(counts.open(), DatabaseError);
    ASSERT_FALSE(counts.isActive());
    builder.setCriterion(failing);
    builder.setSortOrderCommaText(QStringLiteral("\"NUMERO_CONTAGEM desc\""));
    // The date box gets a two-digit year, which is read as 2026.
    dialogs.answerText(QStringLiteral("30/06/26"));

    const QString result = filterShown([&] {
        QStringList where;
        for (int row = 0; row < builder.ListFieldWhere->count(); ++row)
            where << builder.ListFieldWhere->item(row)->text();
        EXPECT_EQ(where, QStringList({"DATA", "DESCRICAO_SITUACAO", "NOME_ALMOXARIFADO", "NUMERO_CONTAGEM", "SITUACAO"}));
        // Four sort columns are offered, because NUMERO_CONTAGEM is already in the sort order as
        // desc.
        EXPECT_EQ(builder.ListFieldOrder->count(), 4);
        QTest::mouseClick(builder.B_Limpar, Qt::LeftButton);
        clickItem(builder.ListFieldWhere, QStringLiteral("DATA"));
        QTest::mouseClick(builder.B_MenorIgual, Qt::LeftButton);  // a date column: TO_DATE
        confirm();
    });
    // The new criterion replaces the cleared one, while the sort order given before showing is
    // kept.
    EXPECT_EQ(result, Base + QStringLiteral(" where ( \"DATA\" <= TO_DATE('30/06/2026', 'DD-MM-YYYY'))")
                          + clauses::OrderByMarker + QStringLiteral(" order by \"NUMERO_CONTAGEM\" desc"));
    EXPECT_EQ(numbersOf(result), QStringList({"3", "2", "1"}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// ---- dates typed in the short date format ---------------------------------------------------

struct ShortDateCase {
    const char* typed;
    QDate read;  // invalid: refused
};

void PrintTo(const ShortDateCase& c, std::ostream* out)
{
    *out << '"' << c.typed << '"';
}

// Date reading needs no database or dialog, so these cases use a plain parameterised test.
class ShortDates : public ::testing::TestWithParam<ShortDateCase> {};

TEST_P(ShortDates, AreReadWithTheCenturyWindowOfTheYear)
{
    // today is fixed so that the century window does not move with the date of the run: with 2026
    // it spans 1976 to 2075.
    const QDate today(2026, 6, 15);
    EXPECT_EQ(lookup::readShortDate(QString::fromUtf8(GetParam().typed), today), GetParam().read);
}

// Spaces around a date are allowed. A one- or two-digit day and month and a two- or four-digit
// year are read. Another separator, a sign, a letter, an extra part or an impossible day such as
// 29/02/25 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortDates,
    ::testing::Values(ShortDateCase{"31/12/2024", QDate(2024, 12, 31)}, ShortDateCase{"31/12/24", QDate(2024, 12, 31)},
                      ShortDateCase{" 1/2/26 ", QDate(2026, 2, 1)}, ShortDateCase{"01/01/76", QDate(1976, 1, 1)},
                      ShortDateCase{"31/12/75", QDate(2075, 12, 31)}, ShortDateCase{"1/1/00", QDate(2000, 1, 1)},
                      ShortDateCase{"29/02/24", QDate(2024, 2, 29)}, ShortDateCase{"29/02/25", QDate()},
                      ShortDateCase{"31/04/2026", QDate()}, ShortDateCase{"0/1/2026", QDate()},
                      ShortDateCase{"1/13/2026", QDate()}, ShortDateCase{"31/12/024", QDate()},
                      ShortDateCase{"31/12/2", QDate()}, ShortDateCase{"31/12", QDate()},
                      ShortDateCase{"31-12-2024", QDate()}, ShortDateCase{"31/12/2024/1", QDate()},
                      ShortDateCase{"+1/12/2024", QDate()}, ShortDateCase{"1/1/2O24", QDate()},
                      ShortDateCase{"", QDate()}));

TEST(CenturyWindow, TakesTheHundredYearsFromFiftyBefore)
{
    // The window is the hundred years starting fifty before the given year: 2026 gives 1976 to
    // 2075, so 76 is 1976 and 75 is 2075; 2100 gives 2050 to 2149.
    EXPECT_EQ(lookup::yearInCenturyWindow(76, 2026), 1976);
    EXPECT_EQ(lookup::yearInCenturyWindow(75, 2026), 2075);
    EXPECT_EQ(lookup::yearInCenturyWindow(50, 2100), 2050);
    EXPECT_EQ(lookup::yearInCenturyWindow(49, 2100), 2149);
}

// ---- one condition only ---------------------------------------------------------------------

struct CriterionCase {
    const char* name;
    const char* criterion;
    bool accepted;
};

void PrintTo(const CriterionCase& c, std::ostream* out)
{
    *out << c.name;
}

class CriterionSafety : public FilterBuilderTest, public ::testing::WithParamInterface<CriterionCase> {};

TEST_P(CriterionSafety, StaysOneConditionInsideItsParentheses)
{
    const CriterionCase& c = GetParam();
    // An admin connection counts the rows of a table outside the builder, before and after. A
    // statement that changed that table would show as a different count, whatever the builder
    // reports.
    PgConnection admin = balanco::test::TestDatabase::shared().connectAsAdmin();
    const QString before = admin.scalar(QStringLiteral("select count(*) from zelta_mat.balanco_contagem_material"));
    builder.setCriterion(QString::fromUtf8(c.criterion));
    if (!c.accepted)
        dialogs.answer(Dialogs::Answer::Ok);

    // An accepted criterion runs hidden without a message; a refused one shows the refusal message
    // and throws Abort.
    if (c.accepted) {
        EXPECT_NO_THROW(builder.Filtro(&counts, true));
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    } else {
        EXPECT_THROW(builder.Filtro(&counts, true), Abort);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().at(0).startsWith(FilterErrorHead)) << messages().at(0).toStdString();
    }
    EXPECT_EQ(admin.scalar(QStringLiteral("select count(*) from zelta_mat.balanco_contagem_material")), before);
}

// Criteria that add a statement, leave the parentheses, or leave a parenthesis or literal open are
// refused. A semicolon inside a literal, nested conditions and a subquery are accepted. The
// multi-line case ends in a newline, so its -- comment ends before the closing parenthesis the
// builder adds.
INSTANTIATE_TEST_SUITE_P(
    Cases, CriterionSafety,
    ::testing::Values(
        CriterionCase{"SecondStatement", "NUMERO_CONTAGEM = 1; delete from zelta_mat.balanco_contagem_material",
                      false},
        CriterionCase{"SecondStatementOutsideTheParentheses",
                      "1 = 1); delete from zelta_mat.balanco_contagem_material where (1 = 1", false},
        CriterionCase{"LeavesTheWhere", "1 = 1) union select * from zelta_mat.v_balanco where (1 = 1", false},
        CriterionCase{"OpensWithoutClosing", "(NUMERO_CONTAGEM = 1", false},
        CriterionCase{"UnterminatedLiteral", "NOME_ALMOXARIFADO = 'CENTRAL", false},
        CriterionCase{"SemicolonInsideALiteral", "NOME_ALMOXARIFADO <> 'A;B'", true},
        CriterionCase{"NestedConditions", "(NUMERO_CONTAGEM = 1) OR (NUMERO_CONTAGEM IN (SELECT 2 FROM DUAL))", true},
        CriterionCase{"MultiLineCriterion", "NUMERO_CONTAGEM = 1\nOR NUMERO_CONTAGEM = 2 -- duas contagens\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
