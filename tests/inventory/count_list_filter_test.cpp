// The count list's filter on the demo counts: the filter builder shown by "&Filtro", its
// interplay with title clicks, a filter applied by program with an extra condition, a
// criterion that tries to run a second statement, and refreshing one row of a filtered list.

#include "count_list_fixture.h"
#include "framework/clause_markers.h"
#include "lookup/filtro_global.h"
#include "ui/datagrid.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace counttest;
using balanco::Abort;
using balanco::FilterBuilder;
namespace clauses = balanco::clauses;

namespace {

// Head of the message shown when a filter's trial fails, with "\r" as its line breaks; the tests
// check only that a message starts with it, because the text after it varies with the error.
const QString FilterErrorHead =
    QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r");

// Reads NUMERO_CONTAGEM row by row through value(row, column) in the order the query holds the
// rows, so a test can check sorting by comparing the result directly.
QList<int> listedNumbers(Query* counts)
{
    QList<int> numbers;
    for (int row = 0; row < counts->recordCount(); ++row)
        numbers << balanco::values::asInteger(counts->value(row, counts->fieldByName("NUMERO_CONTAGEM")->index()));
    return numbers;
}

// Takes the list by value, so the caller's order is left as it was; used where only which counts
// are listed matters, not their order.
QList<int> sortedNumbers(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

class CountListFilterTest : public CountScreenTest {
protected:
    // The builder is registered after the base fixture is set up, so "&Filtro" can open it in
    // every test of this fixture.
    void SetUp() override
    {
        CountScreenTest::SetUp();
        balanco::registerFilterBuilder();
    }

    void TearDown() override
    {
        // The empty maker unregisters the builder, so no later test finds it;
        // FilterButtonWithoutTheBuilderReachesTheErrorDialog uses the same call to test the button
        // with no builder.
        FilterBuilder::setMaker({});
        CountScreenTest::TearDown();
    }

    // Clicks "&Filtro" and runs `hook` inside the filter builder.
    void filter(std::function<void(TF_FiltroGlobal&)> hook)
    {
        // The modal hook is set before the click because the click opens the builder modally and
        // returns only after the builder closes.
        onModal([hook = std::move(hook)](QWidget* screen) { hook(*qobject_cast<TF_FiltroGlobal*>(screen)); });
        QTest::mouseClick(list->B_Filtro, Qt::LeftButton);
    }

    static void clickItem(QListWidget* items, const QString& text)
    {
        // Exactly one item must carry the text; the click lands at the centre of its rectangle in
        // the viewport, so the list's own mouse handling picks it.
        const QList<QListWidgetItem*> found = items->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(found.first()).center());
    }

    // Finds the column by its title and clicks 5 pixels inside the left edge of its section, at
    // half the header's height. For a section starting at 120 the click lands at (125, height/2).
    // The test fails when no column has that title.
    void clickTitle(const QString& title)
    {
        balanco::DataGrid* grid = list->DBGrid1;
        for (int column = 0; column < grid->columns().size(); ++column) {
            if (grid->columns().at(column)->title() == title) {
                QHeaderView* titles = grid->horizontalHeader();
                QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                                  QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
                return;
            }
        }
        FAIL() << "no column titled " << title.toStdString();
    }

    // Expected statements are built as this plus " where (" + criterion + ")", the way the filter
    // wraps the list's initial statement.
    QString base() const { return clauses::wrapForFilter(list->SQL_INICIAL_Filtro); }
    QString text() const { return counts()->sql().text(); }
};

TEST_F(CountListFilterTest, FilterThenTitleClickThenFilterAgain)
{
    openList();
    // Kept to show that filtering leaves SQL_INICIAL_Filtro unchanged.
    const QString initial = text();

    // Warehouse 1's counts, picked with the "=" button.
    dialogs.answerText(QStringLiteral("1"));
    // The "=" button asks for the value, and the text queued just above answers it with 1; the
    // criterion below is what results, quoted as text.
    filter([&](TF_FiltroGlobal& builder) {
        clickItem(builder.ListFieldWhere, QStringLiteral("CODIGO_ALMOXARIFADO"));
        QTest::mouseClick(builder.B_Igual, Qt::LeftButton);
        QTest::mouseClick(builder.B_OK, Qt::LeftButton);
    });
    const QString criterion = QStringLiteral(" \"CODIGO_ALMOXARIFADO\" = '1'");
    EXPECT_EQ(text(), base() + " where (" + criterion + ")");
    EXPECT_TRUE(counts()->isActive());
    // Counts 1, 3, 4 and 8 are the demo counts of warehouse 1.
    EXPECT_EQ(sortedNumbers(listedNumbers(counts())), (QList<int>{1, 3, 4, 8}));
    EXPECT_EQ(list->ULTIMO_CRITERIO_Filtro, criterion);
    EXPECT_EQ(list->SQL_INICIAL_Filtro, initial);

    // The title click sorts the filtered rows.
    clickTitle(QStringLiteral("Nº Contagem"));
    // Compared without sorting: after the title click the rows come back ascending.
    EXPECT_EQ(listedNumbers(counts()), (QList<int>{1, 3, 4, 8}));
    EXPECT_TRUE(text().contains(criterion));
    EXPECT_EQ(list->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NUMERO_CONTAGEM\""));
    saveShot(list.get(), QStringLiteral("count_list_filtered_sorted"));

    // The next filter starts with the criterion and with that column as its order.
    filter([&](TF_FiltroGlobal& builder) {
        EXPECT_EQ(builder.MemoWhere->toPlainText(), criterion);
        // The column of the title click becomes the builder's starting order, and it is offered
        // only on the selected side.
        ASSERT_EQ(builder.ListFieldOrderSelect->count(), 1);
        EXPECT_EQ(builder.ListFieldOrderSelect->item(0)->text(), QStringLiteral("NUMERO_CONTAGEM"));
        EXPECT_TRUE(builder.ListFieldOrder->findItems(QStringLiteral("NUMERO_CONTAGEM"), Qt::MatchExactly).isEmpty());
        // The second page holds the order lists. The column is removed and added again with ckDesc
        // checked, so the order becomes descending.
        builder.PageControl1->setCurrentIndex(1);
        clickItem(builder.ListFieldOrderSelect, QStringLiteral("NUMERO_CONTAGEM"));
        QTest::mouseClick(builder.B_Remove, Qt::LeftButton);
        builder.ckDesc->setChecked(true);
        clickItem(builder.ListFieldOrder, QStringLiteral("NUMERO_CONTAGEM"));
        QTest::mouseClick(builder.B_adiciona, Qt::LeftButton);
        QTest::mouseClick(builder.B_OK, Qt::LeftButton);
    });
    EXPECT_EQ(text(), base() + " where (" + criterion + ")" + clauses::OrderByMarker
                          + " order by \"NUMERO_CONTAGEM\" desc");
    EXPECT_EQ(listedNumbers(counts()), (QList<int>{8, 4, 3, 1}));
    EXPECT_EQ(list->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NUMERO_CONTAGEM desc\""));

    // A title click after it drops the filter's order and keeps its WHERE.
    clickTitle(QStringLiteral("Data"));
    // A title click replaces everything after OrderByMarker with its own ORDER BY on new lines and
    // keeps the filter's WHERE.
    EXPECT_EQ(text(), base() + " where (" + criterion + ")\n" + clauses::OrderByMarker
                          + "\nORDER BY \"DATA\" ASC /* ORDER ASC */");
    EXPECT_EQ(sortedNumbers(listedNumbers(counts())), (QList<int>{1, 3, 4, 8}));
    EXPECT_EQ(listedNumbers(counts()).first(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountListFilterTest, CancelledFilterLeavesTheListAndForgetsTheEdits)
{
    openList();
    const QString before = text();
    filter([&](TF_FiltroGlobal& builder) {
        builder.MemoWhere->setPlainText(QStringLiteral("NUMERO_CONTAGEM = 1"));
        QTest::mouseClick(builder.B_Cancela, Qt::LeftButton);
    });
    EXPECT_EQ(text(), before);
    EXPECT_TRUE(counts()->isActive());
    // With no filter applied, all 8 demo counts are listed.
    EXPECT_EQ(counts()->recordCount(), 8);
    EXPECT_TRUE(list->ULTIMO_CRITERIO_Filtro.isEmpty());

    // The builder opens empty again, so the criterion typed before the cancel was not kept.
    filter([&](TF_FiltroGlobal& builder) {
        EXPECT_TRUE(builder.MemoWhere->toPlainText().isEmpty());
        QTest::mouseClick(builder.B_Cancela, Qt::LeftButton);
    });
}

TEST_F(CountListFilterTest, AplicaFiltroAddsAnExtraConditionToTheUsersCriterion)
{
    openList();
    filter([&](TF_FiltroGlobal& builder) {
        builder.MemoWhere->setPlainText(QStringLiteral("CODIGO_ALMOXARIFADO = 1"));
        QTest::mouseClick(builder.B_OK, Qt::LeftButton);
    });
    // Cleared so that the check below sees only what AplicaFiltro shows.
    dialogs.clearRequests();

    list->AplicaFiltro(QStringLiteral("SITUACAO = 0"));

    EXPECT_TRUE(dialogs.requests().isEmpty());  // nothing shown
    // The extra condition is ANDed after the user's criterion, each in its own parentheses.
    EXPECT_EQ(text(), base() + " where (CODIGO_ALMOXARIFADO = 1) AND (SITUACAO = 0)");
    // The expected counts are read from the database with the same conditions instead of being
    // fixed in the test.
    const QString expected = scalar(QStringLiteral(
        "select string_agg(numero_contagem::text, ',' order by numero_contagem) from zelta_mat.balanco "
        "where codigo_almoxarifado = 1 and situacao = 0"));
    QStringList listed;
    for (int number : sortedNumbers(listedNumbers(counts())))
        listed << QString::number(number);
    EXPECT_EQ(listed.join(u','), expected);
    EXPECT_EQ(list->ULTIMA_CONDICAO_EXTRA, QStringLiteral("SITUACAO = 0"));
    EXPECT_EQ(list->ULTIMO_CRITERIO_Filtro, QStringLiteral("CODIGO_ALMOXARIFADO = 1"));

    // The filter button goes on with the extra condition of the program.
    filter([&](TF_FiltroGlobal& builder) {
        // The builder receives the program's extra condition, and a new criterion is still ANDed
        // with it.
        EXPECT_EQ(builder.CONDICAO_EXTRA, QStringLiteral("SITUACAO = 0"));
        builder.MemoWhere->setPlainText(QStringLiteral("CODIGO_ALMOXARIFADO = 2"));
        QTest::mouseClick(builder.B_OK, Qt::LeftButton);
    });
    EXPECT_EQ(text(), base() + " where (CODIGO_ALMOXARIFADO = 2) AND (SITUACAO = 0)");
}

TEST_F(CountListFilterTest, AplicaFiltroWhoseTrialFailsLeavesTheListAsItWas)
{
    openList();
    const QString before = text();
    // Answers the error box. After that AplicaFiltro throws Abort, the statement stays as it was
    // and the extra condition is not remembered.
    dialogs.answer(Answer::Ok);

    EXPECT_THROW(list->AplicaFiltro(QStringLiteral("NAO_EXISTE = 1")), Abort);

    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).startsWith(FilterErrorHead));
    EXPECT_EQ(text(), before);
    EXPECT_TRUE(counts()->isActive());
    EXPECT_TRUE(list->ULTIMA_CONDICAO_EXTRA.isEmpty());
}

TEST_F(CountListFilterTest, CriterionWithASecondStatementFailsTheTrialAndChangesNothing)
{
    openList();
    const QString before = text();
    const QString items = scalar(QStringLiteral("select count(*) from zelta_mat.item_balanco"));
    ASSERT_NE(items, QStringLiteral("0"));
    // One Ok for each refused criterion. After each refusal the builder stays open, and the cancel
    // at the end closes it.
    dialogs.answer(Answer::Ok);
    dialogs.answer(Answer::Ok);
    filter([&](TF_FiltroGlobal& builder) {
        builder.MemoWhere->setPlainText(QStringLiteral("1 = 1; delete from zelta_mat.item_balanco"));
        QTest::mouseClick(builder.B_OK, Qt::LeftButton);
        EXPECT_TRUE(builder.isVisible());
        // The criterion closes the wrapping parenthesis itself to slip a statement in between, so
        // its check differs from the first message's ";" check.
        builder.MemoWhere->setPlainText(QStringLiteral("1 = 1); delete from zelta_mat.item_balanco where (1 = 1"));
        QTest::mouseClick(builder.B_OK, Qt::LeftButton);
        EXPECT_TRUE(builder.isVisible());
        QTest::mouseClick(builder.B_Cancela, Qt::LeftButton);
    });

    ASSERT_EQ(messages().size(), 2);
    for (const QString& message : messages())
        EXPECT_TRUE(message.startsWith(FilterErrorHead)) << message.toStdString();
    // Refused before the database sees it.
    EXPECT_TRUE(messages().at(0).endsWith(QStringLiteral("sem \";\"."))) << messages().at(0).toStdString();
    // The unchanged item count shows that neither delete ran.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zelta_mat.item_balanco")), items);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(counts()->recordCount(), 8);
}

TEST_F(CountListFilterTest, RefreshingARowOfAFilteredListReadsTheBaseStatement)
{
    openList();
    filter([&](TF_FiltroGlobal& builder) {
        builder.MemoWhere->setPlainText(QStringLiteral("NUMERO_CONTAGEM IN (4, 6)"));
        QTest::mouseClick(builder.B_OK, Qt::LeftButton);
    });
    selectCount(6);
    // The row is changed outside the list, so only a refresh can show the new user.
    admin().exec(QStringLiteral("update zelta_mat.balanco set codigo_usuario = 'almoxarife' where numero_contagem = 6"));
    // Cleared so that sentContaining sees only the statements the refresh sends.
    balanco::StatementLog::instance().clear();

    list->AtualizaValueFields(QStringLiteral("SEQUENCIAL_BALANCO"));

    EXPECT_EQ(counts()->fieldByName(QStringLiteral("CODIGO_USUARIO"))->asString(), QStringLiteral("almoxarife"));
    EXPECT_FALSE(counts()->updatesPending());
    // The refresh reads one row by its key through SQL_INICIAL_Filtro, not through the filtered
    // text, and the filter still holds afterwards.
    EXPECT_EQ(sentContaining(QStringLiteral("pChaveUnica")),
              QStringList{"SELECT * FROM ( " + list->SQL_INICIAL_Filtro + " )\n WHERE SEQUENCIAL_BALANCO = :pChaveUnica"});
    EXPECT_EQ(sortedNumbers(listedNumbers(counts())), (QList<int>{4, 6}));
}

TEST_F(CountListFilterTest, FilterThatFailsOnlyWhenItReadsRowsLeavesTheQueryClosedWithItsText)
{
    openList();
    // The trial reads no row ("and 1 = 0"), so it passes; reading the rows divides by zero.
    const QString criterion = QStringLiteral("1 / (NUMERO_CONTAGEM - NUMERO_CONTAGEM) = 1");
    filter([&](TF_FiltroGlobal& builder) {
        builder.MemoWhere->setPlainText(criterion);
        QTest::mouseClick(builder.B_OK, Qt::LeftButton);
    });
    // Exactly one error is reported. The query is left closed, still holding the filtered text and
    // the remembered criterion, and the override cursor is restored.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(counts()->isActive());
    EXPECT_EQ(text(), base() + " where (" + criterion + ")");
    EXPECT_EQ(list->ULTIMO_CRITERIO_Filtro, criterion);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CountListFilterTest, FilterButtonWithoutTheBuilderReachesTheErrorDialog)
{
    // The maker is cleared before the list opens. "&Filtro" then has no builder to show, so one
    // error reaches the error dialog and the list stays open.
    FilterBuilder::setMaker({});
    openList();
    QTest::mouseClick(list->B_Filtro, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(counts()->isActive());
}

} // namespace
