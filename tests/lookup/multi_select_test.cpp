// TF_PesquisaGlobal5Report on the warehouses of company 1 (4 is inactive; the tests add a second
// inactive one, 5): single and multi-select results, marking, the active/inactive filter and its
// colours, the searches of the show sequence, and what Open refuses or swallows.

#include "data/statement_log.h"
#include "framework/clause_markers.h"
#include "lookup/pesquisa_global5_report.h"
#include "lookup_fixture.h"
#include "ui/popupmenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QToolButton>

using namespace balanco;
using namespace lktest;
using balanco::test::PgConnection;
using balanco::test::TestDatabase;

namespace {

// Three columns; the dialog lays them out from grid slot 1 (Código), with slot 0 the hidden mark
// column and the ativo flag hidden in slot 3, as the first test checks.
const QString Single = QStringLiteral(
    "select codigo_almoxarifado \"Código\", nome \"Nome\", ativo\n"
    "  from zelta_mat.almoxarifado where codigo_empresa = 1 order by codigo_almoxarifado");
// The leading constant SEL column becomes the check-box column 0, which is why a whole row
// returned from this statement starts with "0".
const QString Multi = QStringLiteral(
    "select 0 SEL, codigo_almoxarifado \"Código\", nome \"Nome\", ativo\n"
    "  from zelta_mat.almoxarifado where codigo_empresa = 1 order by codigo_almoxarifado");

// The foreground the dialog gives to the names of inactive rows, compared against
// Qt::ForegroundRole of the name column.
const QColor Red{255, 0, 0};

// Adds a second inactive warehouse, code 5, for the whole suite, records every statement each test
// runs, and drives one TF_PesquisaGlobal5Report through its modal Open.
class MultiSelectTest : public LookupTest {
protected:
    static void SetUpTestSuite()
    {
        LookupTest::SetUpTestSuite();
        // Goes through the admin connection because the fixture's connection is read only; "on
        // conflict do nothing" lets the suite start even if a row with code 5 is already there.
        admin().exec(QStringLiteral(
            "insert into zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo) "
            "values (5, 'ALMOXARIFADO ANTIGO (DESATIVADO)', 1, 0) on conflict do nothing"));
    }

    static void TearDownTestSuite()
    {
        // Deletes code 5 after the last test of the suite, even when the insert found it already
        // present.
        admin().exec(QStringLiteral("delete from zelta_mat.almoxarifado where codigo_almoxarifado = 5"));
    }

    static PgConnection& admin()
    {
        // A function-local static, so one admin connection is opened on first use and shared by
        // the suite's setup and teardown.
        static PgConnection connection = TestDatabase::shared().connectAsAdmin();
        return connection;
    }

    void SetUp() override
    {
        LookupTest::SetUp();
        // Cleared and enabled per test, so entries() holds only the statements of the running
        // test.
        StatementLog::instance().clear();
        StatementLog::instance().setEnabled(true);
    }

    void TearDown() override
    {
        // Logging stops before the base teardown puts the previous error handler back.
        StatementLog::instance().setEnabled(false);
        LookupTest::TearDown();
    }

    // The hook must be registered before Open, because Open blocks until the modal dialog closes;
    // the hook runs once the dialog is the active window. An empty optional means cancelled,
    // refused or failed.
    std::optional<QStringList> open(std::function<void()> hook)
    {
        onModal(std::move(hook));
        return dialog.Open();
    }

    // Finds the Código column by field name, so it reads the codes whether or not the SEL column
    // comes first.
    QStringList codes() const { return columnTexts(dialog.Query, dialog.Query->findField("Código")->index()); }
    QAbstractItemModel* model() const { return dialog.cxGrid1->model(); }

    // Ticks or unticks the check box of a row as the user does, on the box itself.
    void clickMark(int row)
    {
        // Works out where the style draws the check indicator in column 0 and clicks its centre,
        // so the click toggles the mark instead of only moving the current row.
        DataGrid* grid = dialog.cxGrid1;
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.rect = grid->visualRect(model()->index(row, 0));
        // Without HasCheckIndicator the style reserves no indicator, and subElementRect would not
        // give the box's rectangle.
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    }

    // The middle of a row's name (a click on the check-box column would tick it).
    QPoint nameCell(int row) const { return dialog.cxGrid1->visualRect(model()->index(row, 2)).center(); }
    void clickName(int row) { QTest::mouseClick(dialog.cxGrid1->viewport(), Qt::LeftButton, {}, nameCell(row)); }

    QList<bool> marks() const
    {
        QList<bool> marked;
        // A row counts as marked only when its check state is Qt::Checked; a partial state reads
        // as false.
        for (int row = 0; row < model()->rowCount(); ++row)
            marked << (model()->data(model()->index(row, 0), Qt::CheckStateRole).toInt() == Qt::Checked);
        return marked;
    }

    // An invalid QVariant means the model sets no colour, so the name is drawn in the default
    // black.
    QVariant colourOf(int row) const { return model()->data(model()->index(row, 2), Qt::ForegroundRole); }

    // The values every parameter returns to after Open, whether it returned a pick, was cancelled,
    // was refused or failed, as the tests below check after each kind of end.
    void expectReset() const
    {
        const TParametrosPesquisa& p = dialog.parametrosPesquisa;
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField, 1);
        EXPECT_EQ(p.DefaultField, 2);
        EXPECT_EQ(p.DefaultOperator, 3);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
        EXPECT_FALSE(p.EscondeCheckAtivoInativo);
    }

    TF_PesquisaGlobal5Report dialog;
};

TEST_F(MultiSelectTest, SingleSelectReturnsEveryColumnOfTheCurrentRow)
{
    dialog.parametrosPesquisa.Sql = Single;
    const std::optional<QStringList> chosen = open([&] {
        // The title keeps its trailing space.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisa "));
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        EXPECT_TRUE(dialog.chkAtivos->isChecked());
        EXPECT_FALSE(dialog.chkInativos->isChecked());
        EXPECT_FALSE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_TRUE(dialog.cxGrid1->isColumnHidden(0));
        EXPECT_EQ(model()->headerData(1, Qt::Horizontal), QVariant(QStringLiteral("Código")));
        EXPECT_EQ(model()->headerData(2, Qt::Horizontal), QVariant(QStringLiteral("Nome")));
        EXPECT_TRUE(dialog.cxGrid1->isColumnHidden(3));  // the flag
        EXPECT_EQ(dialog.ComboBox1->count(), 2);
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("Nome"));
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        // The caller's statement becomes subquery T between marker lines; the empty search gives
        // the pattern '%%', which matches every name; the active filter is the last line.
        EXPECT_EQ(dialog.Query->sql().lines(),
                  QStringList({"SELECT T.*  FROM (", Single, ") T ", clauses::WhereMarker,
                               "WHERE UPPER(\"Nome\") LIKE '%%' ", clauses::OrderByMarker, " AND ATIVO = 1 "}));
        // Company 1 also has codes 4 and 5, but both are inactive and filtered out.
        EXPECT_EQ(codes(), QStringList({"1", "2", "3"}));
        // Clicks the name of row 1 (code 2), which makes it the current row; in single-select mode
        // that row is the result.
        clickName(1);
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen.has_value());
    // A single pick returns every column of the row in column order, the flag "1" included.
    EXPECT_EQ(*chosen, QStringList({"2", "ALMOXARIFADO DE MANUTENÇÃO", "1"}));
    expectReset();
    EXPECT_FALSE(dialog.Query->isActive());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(MultiSelectTest, MarkedRowsGiveTheirKeysInRowOrderAndNeverReachTheDatabase)
{
    dialog.parametrosPesquisa.Sql = Multi;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    const std::optional<QStringList> chosen = open([&] {
        EXPECT_TRUE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(dialog.cxGrid1->isColumnHidden(0));
        EXPECT_TRUE(model()->headerData(0, Qt::Horizontal).toString().isEmpty());
        EXPECT_EQ(dialog.ComboBox1->count(), 2);  // neither SEL nor the flag is searchable
        ASSERT_EQ(codes(), QStringList({"1", "2", "3"}));

        // Trace: select all gives all true, invert gives all false, the clicks on rows 2 and 0
        // mark them and two clicks on row 1 leave it unmarked, so {true, false, true}; the two
        // inverts at the end cancel out.
        QTest::mouseClick(dialog.B_SelecionarTodos, Qt::LeftButton);
        EXPECT_EQ(marks(), QList<bool>({true, true, true}));
        QTest::mouseClick(dialog.B_InverterSelecao, Qt::LeftButton);
        EXPECT_EQ(marks(), QList<bool>({false, false, false}));
        clickMark(2);
        clickMark(0);
        clickMark(1);
        clickMark(1);
        EXPECT_EQ(marks(), QList<bool>({true, false, true}));
        QTest::mouseClick(dialog.B_InverterSelecao, Qt::LeftButton);
        QTest::mouseClick(dialog.B_InverterSelecao, Qt::LeftButton);
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen.has_value());
    // ResultField 1 is Código here, so rows 0 and 2 give their codes in row order.
    EXPECT_EQ(*chosen, QStringList({"1", "3"}));
    // Marking and inverting run no statement of their own: each logged statement is the dialog's
    // wrapped search.
    for (const StatementLogEntry& entry : StatementLog::instance().entries())
        EXPECT_TRUE(entry.original.startsWith(QLatin1String("SELECT T.*"))) << entry.original.toStdString();
}

TEST_F(MultiSelectTest, NoRowMarkedGivesAnEmptyList)
{
    dialog.parametrosPesquisa.Sql = Multi;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    const std::optional<QStringList> chosen = open([&] {
        QTest::mouseClick(dialog.B_SelecionarTodos, Qt::LeftButton);
        QTest::mouseClick(dialog.B_DesmarcarTodos, Qt::LeftButton);
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen.has_value());
    // The empty list still has a value, which tells "nothing marked" apart from a cancel.
    EXPECT_TRUE(chosen->isEmpty());
}

TEST_F(MultiSelectTest, DoubleClickMarksTheRowAndConfirms)
{
    dialog.parametrosPesquisa.Sql = Multi;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // ResultField 2 is the Nome column of Multi, so the result is the name of the row.
    dialog.parametrosPesquisa.ResultField = 2;
    const std::optional<QStringList> chosen = open([&] {
        clickName(1);
        // The double click marks row 1 and confirms in one step.
        QTest::mouseDClick(dialog.cxGrid1->viewport(), Qt::LeftButton, {}, nameCell(1));
    });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QStringList{"ALMOXARIFADO DE MANUTENÇÃO"});
}

TEST_F(MultiSelectTest, OneHitAfterOpeningClosesWithTheWholeUnmarkedRow)
{
    dialog.parametrosPesquisa.Sql = Multi;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    const std::optional<QStringList> chosen = open([&] {
        // "central" matches only code 1, so Return on the search leaves a single row and the
        // dialog closes at once.
        type(dialog.Word_Search, QStringLiteral("central"));
        press(Qt::Key_Return);
    });
    ASSERT_TRUE(chosen.has_value());
    // A one-hit close returns the whole row, unmarked SEL "0" first, not the list of marked keys.
    EXPECT_EQ(*chosen, QStringList({"0", "1", "ALMOXARIFADO CENTRAL", "1"}));
}

TEST_F(MultiSelectTest, OneHitDuringTheInitialSearchLeavesTheDialogOpen)
{
    dialog.parametrosPesquisa.Sql = Single;
    // Replacing the company condition leaves a statement that selects only code 2.
    dialog.parametrosPesquisa.Sql.replace(QStringLiteral("codigo_empresa = 1"), QStringLiteral("codigo_almoxarifado = 2"));
    bool stayedOpen = false;
    const std::optional<QStringList> chosen = open([&] {
        // Read inside the hook, so it shows the dialog was still on screen after its first search
        // found a single row.
        stayedOpen = dialog.isVisible();
        EXPECT_EQ(codes(), QStringList{"2"});
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(chosen.has_value());
}

TEST_F(MultiSelectTest, CancelGivesNothingAndTheNextOpenStartsFromTheDefaults)
{
    dialog.parametrosPesquisa.Sql = Multi;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.ResultField = 2;
    dialog.parametrosPesquisa.DefaultField = 1;
    dialog.parametrosPesquisa.EscondeCheckAtivoInativo = true;
    // The first Open ends with Esc, and the parameters set before it must not carry over into the
    // next Open.
    EXPECT_FALSE(open([&] { press(Qt::Key_Escape); }).has_value());
    expectReset();

    dialog.parametrosPesquisa.Sql = Single;
    // Only Sql is set now: multi-select, the hidden boxes, ResultField and DefaultField must all
    // have gone back to their defaults.
    const std::optional<QStringList> chosen = open([&] {
        EXPECT_FALSE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_TRUE(dialog.chkAtivos->isVisible());
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("Nome"));
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen.has_value());
    // With no other click, OK takes the current row, which is the first one, code 1.
    EXPECT_EQ(*chosen, QStringList({"1", "ALMOXARIFADO CENTRAL", "1"}));
}

TEST_F(MultiSelectTest, OnlyInactiveRowsAreListedInRed)
{
    dialog.parametrosPesquisa.Sql = Multi;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    open([&] {
        EXPECT_FALSE(colourOf(0).isValid());  // black
        // Ticking Inativos while Ativos stays ticked lists every row, so the filter line is
        // emptied rather than removed.
        QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);
        ASSERT_EQ(codes(), QStringList({"1", "2", "3", "4", "5"}));
        EXPECT_EQ(dialog.Query->sql().lines().last(), QString());
        EXPECT_FALSE(colourOf(0).isValid());
        // Row 3 is code 4, the first inactive warehouse.
        EXPECT_EQ(colourOf(3), QVariant(Red));
        clickMark(1);
        // Marks rows 1 and 4, codes 2 and 5, an active and an inactive row.
        clickMark(4);
        EXPECT_EQ(marks(), QList<bool>({false, true, false, false, true}));
        clickName(2);
        saveScreenshot(&dialog, QStringLiteral("/tmp/multi_select_marked_inactive.png"));

        QTest::mouseClick(dialog.chkAtivos, Qt::LeftButton);
        // Unticking Ativos leaves only Inativos, so the filter turns to ATIVO = 0 and lists just
        // codes 4 and 5, both in red.
        EXPECT_EQ(dialog.Query->sql().lines().last(), QStringLiteral(" AND ATIVO = 0 "));
        ASSERT_EQ(codes(), QStringList({"4", "5"}));
        EXPECT_EQ(colourOf(0), QVariant(Red));
        EXPECT_EQ(colourOf(1), QVariant(Red));
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    // Neither change of the boxes left both unticked, so no warning box was shown.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MultiSelectTest, NeitherBoxTickedAsksForOneAndKeepsTheRows)
{
    dialog.parametrosPesquisa.Sql = Single;
    // Scripts the answer to the message box this test expects before the dialog opens.
    dialogs.answer(Dialogs::Answer::Ok);
    open([&] {
        // Unticking Ativos while Inativos is unticked leaves neither box ticked; the dialog warns
        // instead of searching, so the rows stay those of the active filter.
        QTest::mouseClick(dialog.chkAtivos, Qt::LeftButton);
        EXPECT_EQ(codes(), QStringList({"1", "2", "3"}));
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
    for (const DialogRequest& request : dialogs.requests()) {
        if (request.kind == DialogRequest::Kind::Message)
            EXPECT_EQ(request.icon, Dialogs::Icon::Information);
    }
}

// With the boxes hidden the panel stays visible but cannot be changed, and the filter stays on
// active rows.
TEST_F(MultiSelectTest, HiddenBoxesListTheActiveRowsOnly)
{
    dialog.parametrosPesquisa.Sql = Single;
    dialog.parametrosPesquisa.EscondeCheckAtivoInativo = true;
    open([&] {
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        EXPECT_FALSE(dialog.chkAtivos->isVisible());
        EXPECT_FALSE(dialog.chkInativos->isVisible());
        EXPECT_EQ(codes(), QStringList({"1", "2", "3"}));
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
}

TEST_F(MultiSelectTest, WithoutAFlagEveryRowIsListedInBlack)
{
    // No ativo column: the panel is hidden and the statement lists all five rows of company 1,
    // inactive ones included.
    dialog.parametrosPesquisa.Sql = QStringLiteral(
        "select codigo_almoxarifado \"Código\", nome \"Nome\" from zelta_mat.almoxarifado where codigo_empresa = 1");
    open([&] {
        EXPECT_FALSE(dialog.pnlAtivo->isVisible());
        EXPECT_EQ(codes().size(), 5);
        EXPECT_FALSE(colourOf(3).isValid());
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
}

TEST_F(MultiSelectTest, FlagFoundInsideALongerWordFiltersOnAColumnNamedAtivo)
{
    // "Inativo" makes the dialog filter on ATIVO, which this statement does not have: the
    // failing search reaches the error dialog and the dialog opens all the same.
    dialog.parametrosPesquisa.Sql = QStringLiteral(
        "select codigo_almoxarifado \"Código\", nome \"Inativo\" from zelta_mat.almoxarifado");
    bool opened = false;
    open([&] {
        opened = true;
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        // The filter line is added although the statement has no ATIVO column.
        EXPECT_EQ(dialog.Query->sql().lines().last(), QStringLiteral(" AND ATIVO = 1 "));
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    EXPECT_TRUE(opened);
    // The failing search reaches the error handler exactly once.
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(MultiSelectTest, MoreThanNineDisplayColumnsAreRefused)
{
    // Ten display columns, c1 to c10, beside SEL and the flag: one more than the grid's nine
    // slots.
    dialog.parametrosPesquisa.Sql = QStringLiteral(
        "select 0 SEL, 1 c1, 2 c2, 3 c3, 4 c4, 5 c5, 6 c6, 7 c7, 8 c8, 9 c9, 10 c10, 1 ativo from dual");
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialogs.answer(Dialogs::Answer::Ok);
    EXPECT_FALSE(dialog.Open().has_value());
    ASSERT_EQ(messages().size(), 1);
    // The refusal message carries the column count, 10.
    EXPECT_TRUE(messages().at(0).contains(QLatin1String("10"))) << messages().at(0).toStdString();
    // The only dialog request is the refusal message, so the lookup itself was never shown.
    EXPECT_EQ(dialogs.requests().size(), 1);  // never shown
    expectReset();

    // Nine are shown.
    dialog.parametrosPesquisa.Sql = QStringLiteral(
        "select 0 SEL, 1 c1, 2 c2, 3 c3, 4 c4, 5 c5, 6 c6, 7 c7, 8 c8, 9 c9, 1 ativo from dual");
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    open([&] {
        for (int slot = 1; slot <= 9; ++slot)
            EXPECT_FALSE(dialog.cxGrid1->isColumnHidden(slot)) << slot;
        EXPECT_TRUE(dialog.cxGrid1->isColumnHidden(10));
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
}

TEST_F(MultiSelectTest, FailingOpenIsSwallowedWithTheParametersReset)
{
    // The column does not exist, so the statement fails when the dialog opens it.
    dialog.parametrosPesquisa.Sql = QStringLiteral("select nao_existe from zelta_mat.almoxarifado");
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    EXPECT_FALSE(dialog.Open().has_value());
    // Unlike a failing search on an open dialog, a failure inside Open reaches neither the error
    // handler nor any dialog, and Open returns no value.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(dialogs.requests().isEmpty());
    expectReset();
}

} // namespace
