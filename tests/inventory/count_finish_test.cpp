// Finishing and undoing a count from the count detail screen: the order among the counts of a
// warehouse, counts without items, the questions and their answers, a procedure that fails,
// and the stock movements that the database really posts and removes.

#include "count_item_fixture.h"
#include "ui/datagrid.h"
#include "ui/dbcheckbox.h"
#include "ui/dbdateedit.h"

#include <vector>

using namespace counttest;
using balanco::DialogRequest;
using balanco::Dialogs;

namespace {

// Captions of the finish button and texts of the boxes, compared whole against what the screen
// shows; the ampersand marks the button's mnemonic letter, so the caption read back keeps it.
const QString Finish = QStringLiteral("&Finalizar");
const QString Undo = QStringLiteral("&Desfazer");
const QString FinishQuestion = QStringLiteral("Deseja finalizar a contagem de Materiais?");
const QString FinishedMessage =
    QStringLiteral("Finalizado com sucesso o processo de Contagem de estoque para este Inventário!");
// The undo question must match to the character, including the two carriage returns that separate
// the question from its note.
const QString UndoQuestion = QStringLiteral(
    "Deseja desfazer a finalização da contagem de Materiais?\r\rObs: \"Os lançamentos de estoque serão excluídos e o "
    "saldo voltará ao que era antes\".");
const QString UndoneMessage = QStringLiteral(
    "Desfeito com sucesso o processo de Finalização de Contagem de estoque para este Inventário!");

// Question expected when the count being finished has an earlier count of the same warehouse; the
// number given is that earlier count's, e.g. finishing 102 while 101 is pending asks with 101.
QString earlierQuestion(int number)
{
    return QStringLiteral("Existe um inventario anterior a este com o numero %1\r\rDeseja continuar assim mesmo?")
        .arg(number);
}

// Refusal expected when a later count of the same warehouse is finished; operation is "Finalizar"
// or "Desfazer", and the number is the highest among the later finished counts, e.g. 105 rather
// than 104 in the third order case.
QString laterFinished(const QString& operation, int number)
{
    return QStringLiteral("Não é possível %1 a operação. Existe um inventário com o numero %2, posterior a este, com o "
                          "mesmo almoxarifado")
        .arg(operation)
        .arg(number);
}

// A warehouse of the tests' own, with a ledger account, so that the demo counts play no part.
constexpr int Warehouse = 900;

// A count written as the administrator: key, number, day of December 2026, warehouse, state.
struct CountRow {
    int key;
    int number;
    // Day is zero-padded to two digits in the timestamp, so 5 becomes '2026-12-05' and 20 becomes
    // '2026-12-20'.
    int day;
    int warehouse;
    // 0 is pending, 1 started and 2 finished, as the case names and the screen texts "Iniciado"
    // and "Finalizado" in the other tests show; a finish goes to 2 and an undo back to 1.
    int situacao;
};

// Fixture for clicking the finish button of a count and checking the boxes shown and the count's
// state and stock movements in the database afterwards.
class CountFinishTest : public ItemEntryTest {
protected:
    // The base setup runs first; the warehouse row then gives warehouse 900 the ledger account
    // that count 5's warehouse lacks, so finishes in warehouse 900 are not refused by the
    // accounting.
    void SetUp() override
    {
        ItemEntryTest::SetUp();
        admin().exec(QStringLiteral("insert into zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, "
                                    "conta_contabil) values (%1, 'ALMOXARIFADO DE TESTE', 1, '1.1.4.09.900')")
                         .arg(Warehouse));
    }

    // Each count gets one typed item of material 1, counted as one box.
    void addCounts(const std::vector<CountRow>& rows) const
    {
        // Two statements in one exec: the header, with atualiza_estoque 1 so a finish posts stock,
        // then its single item keyed key * 100 (key 101 gives item 10100). Key and number are
        // separate so a case can give numbers out of key order, such as key 102 with number 105.
        for (const CountRow& row : rows) {
            admin().exec(QStringLiteral(
                             "insert into zelta_mat.balanco (sequencial_balanco, numero_contagem, data, "
                             "codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao) "
                             "values (%1, %2, timestamp '2026-12-%3', %4, 'almoxarife', 1, %5);"
                             "insert into zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, "
                             "codigo_material, quantidade_digitada, codigo_unidade_medida, quantidade, valor_unitario, "
                             "origem) values (%1 * 100, %1, 1, 1, 'CX', 1, 10, 'M')")
                             .arg(row.key)
                             .arg(row.number)
                             .arg(row.day, 2, 10, QLatin1Char('0'))
                             .arg(row.warehouse)
                             .arg(row.situacao));
        }
    }

    // Opens the count of that number, clicks the finish button with the answers queued and
    // closes the screen again. Returns the caption the button had.
    QString clickFinishButton(int number, const QList<Answer>& answers, std::function<void()> before = {})
    {
        // The caption is read after before() has run, so it is the caption the click acts under.
        QString caption;
        openCount(number, [&] {
            if (before)
                before();
            caption = detail()->B_Finaliza->text();
            for (Answer answer : answers)
                dialogs.answer(answer);
            // Answers are queued before the requests are cleared, so only the boxes raised by this
            // click end up in shownAfterClick, taken before B_Sair closes the screen.
            dialogs.clearRequests();
            detail()->B_Finaliza->click();
            shownAfterClick = dialogs.requests();
            detail()->B_Sair->click();
        });
        return caption;
    }

    // Texts in the order the boxes were raised; empty until clickFinishButton has run.
    QStringList textsShown() const
    {
        QStringList texts;
        for (const DialogRequest& request : shownAfterClick)
            texts << request.text;
        return texts;
    }

    // The state comes back as text, so the tests compare it with QString::number of the expected
    // value.
    QString state(int number) const { return countColumn(number, QStringLiteral("situacao")); }
    // Counts the movements of every balanco row with that number, joined through
    // sequencial_balanco; zero means nothing was posted or all was taken back.
    int movementsOf(int number) const
    {
        return scalar(QStringLiteral("select count(*) from zelta_mat.movimento_estoque m join zelta_mat.balanco b "
                                     "using (sequencial_balanco) where b.numero_contagem = %1")
                          .arg(number))
            .toInt();
    }

    // Dialog requests raised by the last clickFinishButton only; each call overwrites them.
    QList<DialogRequest> shownAfterClick;
};

// --- Order among the counts of a warehouse -----------------------------------------------------

struct OrderCase {
    const char* name;
    std::vector<CountRow> counts;
    int target;                // number of the count whose button is clicked
    QList<Answer> answers;
    QStringList shown;         // texts of the boxes, in order
    int stateAfter;
};

// Lets Google Test print a case by its name in failure output.
void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each case lists counts as {key, number, day, warehouse, situacao}; the answers are used in
// order, one per box, and stateAfter equal to the starting state means the click changed nothing.
// Counts on the same day fall back to the key, so key 101 counts as earlier than 102.
const OrderCase OrderCases[] = {
    {"same date: the smaller key is earlier, so finishing the later one asks",
     {{101, 101, 20, Warehouse, 0}, {102, 102, 20, Warehouse, 0}},
     102,
     {Answer::Yes, Answer::Yes, Answer::Ok},
     {earlierQuestion(101), FinishQuestion, FinishedMessage},
     2},
    {"same date: the earlier one is refused while the later one is finished",
     {{101, 101, 20, Warehouse, 0}, {102, 102, 20, Warehouse, 2}},
     101,
     {Answer::Ok},
     {laterFinished(QStringLiteral("Finalizar"), 102)},
     0},
    {"the highest number among the later finished counts is named",
     {{101, 101, 20, Warehouse, 1}, {102, 105, 22, Warehouse, 2}, {103, 104, 21, Warehouse, 2}},
     101,
     {Answer::Ok},
     {laterFinished(QStringLiteral("Finalizar"), 105)},
     1},
    {"later counts only pending or started do not block the finish",
     {{101, 101, 20, Warehouse, 0}, {102, 102, 21, Warehouse, 0}, {103, 103, 22, Warehouse, 1}},
     101,
     {Answer::Yes, Answer::Ok},
     {FinishQuestion, FinishedMessage},
     2},
    {"counts of another warehouse never matter",
     {{101, 101, 20, Warehouse, 0}, {102, 102, 21, 1, 2}, {103, 103, 19, 2, 0}},
     101,
     {Answer::Yes, Answer::Ok},
     {FinishQuestion, FinishedMessage},
     2},
    {"No to the earlier count's question changes nothing",
     {{101, 101, 20, Warehouse, 0}, {102, 102, 21, Warehouse, 1}},
     102,
     {Answer::No},
     {earlierQuestion(101)},
     1},
    {"No to the finish question changes nothing",
     {{101, 101, 20, Warehouse, 1}},
     101,
     {Answer::No},
     {FinishQuestion},
     1},
    {"the most recent finished count can be undone",
     {{101, 101, 20, Warehouse, 2}, {102, 102, 21, Warehouse, 2}},
     102,
     {Answer::Yes, Answer::Ok},
     {UndoQuestion, UndoneMessage},
     1},
    {"an older finished count cannot be undone while a later one is finished",
     {{101, 101, 20, Warehouse, 2}, {102, 102, 20, Warehouse, 2}},
     101,
     {Answer::Yes, Answer::Ok},
     {UndoQuestion, laterFinished(QStringLiteral("Desfazer"), 102)},
     2},
    {"a later count only started does not block the undo",
     {{101, 101, 20, Warehouse, 2}, {102, 102, 21, Warehouse, 1}},
     101,
     {Answer::Yes, Answer::Ok},
     {UndoQuestion, UndoneMessage},
     1},
    {"No to the undo question changes nothing",
     {{101, 101, 20, Warehouse, 2}},
     101,
     {Answer::No},
     {UndoQuestion},
     2},
};

class OrderTest : public CountFinishTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderTest, FollowsTheOrderOfTheWarehouseCounts)
{
    const OrderCase& c = GetParam();
    addCounts(c.counts);
    // Read before the screen opens, so the check below can tell a click that changed nothing.
    const QString stateBefore = state(c.target);
    openList();
    clickFinishButton(c.target, c.answers);

    EXPECT_EQ(textsShown(), c.shown);
    EXPECT_EQ(state(c.target), QString::number(c.stateAfter));
    // When the state stayed, no statement naming an _inventario_material procedure may have been
    // sent: a refusal or a No must stop before the database is asked to finish or undo. In the
    // older-count undo case this holds even though the question was answered Yes.
    if (state(c.target) == stateBefore) {
        EXPECT_TRUE(sentContaining(QStringLiteral("_inventario_material")).isEmpty());
    }
    // Any error dialog collected by the fixture fails the test and is printed.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Counts, OrderTest, ::testing::ValuesIn(OrderCases));

// The first click raises three boxes: the earlier-count question, the finish question and the
// finished message.
TEST_F(CountFinishTest, BoxesHaveTheirTitlesAndIcons)
{
    addCounts({{101, 101, 20, Warehouse, 0}, {102, 102, 21, Warehouse, 0}});
    openList();
    clickFinishButton(102, {Answer::Yes, Answer::Yes, Answer::Ok});
    ASSERT_EQ(shownAfterClick.size(), 3);
    const QString confirmation = QStringLiteral(".:: Confirmação ::.");
    EXPECT_EQ(shownAfterClick[0].title, confirmation);
    EXPECT_EQ(shownAfterClick[0].icon, Dialogs::Icon::Information);
    EXPECT_EQ(shownAfterClick[0].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(shownAfterClick[1].title, confirmation);
    EXPECT_EQ(shownAfterClick[1].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(shownAfterClick[2].title, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(shownAfterClick[2].icon, Dialogs::Icon::Information);

    // Count 102 is now finished and 103 is added as finished on a later day, so clicking the still
    // pending 101 is refused with a single error box.
    addCounts({{103, 103, 22, Warehouse, 2}});
    // The list stays open from the first click; clickFinishButton opens count 101 from it again.
    clickFinishButton(101, {Answer::Ok});
    ASSERT_EQ(shownAfterClick.size(), 1);
    EXPECT_EQ(shownAfterClick[0].title, QStringLiteral(".:: Erro ::."));
    EXPECT_EQ(shownAfterClick[0].icon, Dialogs::Icon::Error);
    EXPECT_EQ(shownAfterClick[0].buttons, Dialogs::Buttons::Ok);
}

// --- Counts without items ----------------------------------------------------------------------

struct EmptyCountCase {
    const char* name;
    // Company the application connection is set to; per the case names, company 1 counts by
    // barcode and company 2 does not.
    int company;
    // Number of barcode reading rows inserted; zero inserts none, since generate_series(1, 0)
    // yields no rows.
    int readings;
    int situacao;
    QList<Answer> answers;
    QString firstShown;
    int stateAfter;
};

void PrintTo(const EmptyCountCase& c, std::ostream* out)
{
    *out << c.name;
}

// The count has no item_balanco rows at all. Without barcode counting the finish and the undo are
// both refused, even with three readings; with barcode counting a finish needs readings, while an
// undo goes on with a single reading.
const EmptyCountCase EmptyCountCases[] = {
    {"company without barcode counting", 2, 3, 0, {Answer::Ok},
     QStringLiteral("Não é possível Finalizar a operação. Não existem materiais informados para este inventário!"), 0},
    {"company without barcode counting, undo", 2, 0, 2, {Answer::Ok},
     QStringLiteral("Não é possível Desfazer a operação. Não existem materiais informados para este inventário!"), 2},
    {"barcode counting without readings", 1, 0, 0, {Answer::Ok},
     QStringLiteral("Não é possível Finalizar a operação. Não existem leituras por Codbar para este inventário!"), 0},
    {"barcode counting with readings goes on", 1, 2, 0, {Answer::Yes, Answer::Ok}, FinishQuestion, 2},
    {"undone without items, started all the same", 1, 1, 2, {Answer::Yes, Answer::Ok}, UndoQuestion, 1},
};

class EmptyCountTest : public CountFinishTest, public ::testing::WithParamInterface<EmptyCountCase> {};

TEST_P(EmptyCountTest, NeedsReadingsWhenTheCompanyCountsByBarcode)
{
    const EmptyCountCase& c = GetParam();
    // Header 101 without typed items, plus the readings keyed 1001 to 1000 + readings, all for
    // material 2.
    admin().exec(QStringLiteral("insert into zelta_mat.balanco (sequencial_balanco, numero_contagem, data, "
                                "codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao) "
                                "values (101, 101, timestamp '2026-12-20', %1, 'almoxarife', 1, %2);"
                                "insert into zelta_mat.balanco_contagem_material (id_balanco_contagem_material, "
                                "id_balanco, codigo_material, codigo_barras_lido, quantidade_contagem) "
                                "select 1000 + r, 101, 2, '2', 1 from generate_series(1, %3) r")
                     .arg(Warehouse)
                     .arg(c.situacao)
                     .arg(c.readings));
    // The company is set on the connection the screen uses, and before the list opens, so the
    // screen reads it for this count.
    balanco::Connection::named(QStringLiteral("Data_Base"))
        ->run(QStringLiteral("begin zelta.pkg_zelta.set_empresa(%1); end;").arg(c.company));
    openList();
    clickFinishButton(101, c.answers);

    // Guards first() below against an empty list.
    ASSERT_FALSE(shownAfterClick.isEmpty());
    EXPECT_EQ(shownAfterClick.first().text, c.firstShown);
    EXPECT_EQ(state(101), QString::number(c.stateAfter));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Counts, EmptyCountTest, ::testing::ValuesIn(EmptyCountCases));

// --- The database's work -----------------------------------------------------------------------

TEST_F(CountFinishTest, FinishPostsTheStockAndUndoTakesItBack)
{
    // Count 4: central warehouse at 31/10/2026, typed items and items from barcode readings.
    const QString materialsOfCount4 = QStringLiteral(
        "select string_agg(codigo_material || '=' || zelta_mat.estoque_atual_almoxarifado(codigo_material, 1, "
        "timestamp '2026-10-31'), ' ' order by codigo_material) from (select distinct codigo_material from "
        "zelta_mat.item_balanco where sequencial_balanco = 4) m");
    // Sums the counted quantity per material; trim_scale drops trailing zeros so the sums read
    // like the stock function's values, and both queries give text such as "1=5 3=2", ordered by
    // material.
    const QString countedOfCount4 = QStringLiteral(
        "select string_agg(codigo_material || '=' || trim_scale(total), ' ' order by codigo_material) from (select "
        "codigo_material, sum(quantidade) total from zelta_mat.item_balanco where sequencial_balanco = 4 group by 1) t");
    // Stock at the count's date before the finish, to compare with after the undo.
    const QString stockBefore = scalar(materialsOfCount4);
    openList();

    // The returned caption is the one before the click: Finish while the count is started.
    EXPECT_EQ(clickFinishButton(4, {Answer::Yes, Answer::Ok}), Finish);
    EXPECT_EQ(textsShown(), (QStringList{FinishQuestion, FinishedMessage}));
    EXPECT_EQ(state(4), QStringLiteral("2"));
    EXPECT_GT(movementsOf(4), 0);
    // After the finish, the stock at the count's date equals what the items counted, material by
    // material.
    EXPECT_EQ(scalar(materialsOfCount4), scalar(countedOfCount4));

    // The same button now reads Undo and takes the movements back.
    EXPECT_EQ(clickFinishButton(4, {Answer::Yes, Answer::Ok}), Undo);
    EXPECT_EQ(textsShown(), (QStringList{UndoQuestion, UndoneMessage}));
    EXPECT_EQ(state(4), QStringLiteral("1"));
    EXPECT_EQ(movementsOf(4), 0);
    // The undo must restore each material's stock exactly as it was before the finish.
    EXPECT_EQ(scalar(materialsOfCount4), stockBefore);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Finish and undo happen within one opening of the screen, so the screen must follow each change
// without being reopened.
TEST_F(CountFinishTest, FinishedCountIsReadOnlyOnScreenWithItsValues)
{
    openList();
    openCount(4, [&] {
        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Ok);
        detail()->B_Finaliza->click();
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Finalizado"));
        EXPECT_EQ(detail()->B_Finaliza->text(), Undo);
        EXPECT_EQ(detail()->B_Finaliza->toolTip(), QStringLiteral("Desfazer Inventário"));
        // DBEdit13 is the warehouse edit; it and the add button are disabled while the count is
        // finished.
        EXPECT_FALSE(detail()->DBEdit13->isEnabled());
        EXPECT_FALSE(detail()->b_adiciona->isEnabled());
        // The VALOR column is shown only while the count is finished and hidden again after the
        // undo.
        EXPECT_TRUE(detail()->cxGrid1->columnOfField(QStringLiteral("VALOR"))->isVisible());
        // The items are read again: their values as the database computed them.
        selectItem(1);
        // The value comes from the items read again after the finish, so it is greater than zero.
        EXPECT_GT(itemNumber("VALOR"), 0);
        EXPECT_FALSE(items()->isEditing());
        saveShot(detail(), QStringLiteral("finish_count_finished"));

        // Undo from the same screen, with the two answers for the undo question and the done
        // message.
        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Ok);
        detail()->B_Finaliza->click();
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Iniciado"));
        EXPECT_EQ(detail()->B_Finaliza->text(), Finish);
        EXPECT_TRUE(detail()->DBEdit13->isEnabled());
        EXPECT_FALSE(detail()->cxGrid1->columnOfField(QStringLiteral("VALOR"))->isVisible());
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountFinishTest, HeaderChangesAreSavedBeforeTheFinish)
{
    // "Atualiza Estoque" cleared on the screen: the database finishes without posting.
    openList();
    clickFinishButton(4, {Answer::Yes, Answer::Ok}, [&] {
        // Clearing "Atualiza Estoque" leaves the count in edit; the finish must save that change
        // first, or the database would finish with the flag still set and post movements.
        detail()->DBCheckBox1->click();
        ASSERT_TRUE(counts()->isEditing());
    });
    EXPECT_EQ(state(4), QStringLiteral("2"));
    EXPECT_EQ(countColumn(4, QStringLiteral("atualiza_estoque")), QStringLiteral("0"));
    // Finished, flag saved as 0, and nothing posted.
    EXPECT_EQ(movementsOf(4), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountFinishTest, WarehouseAndDateStayWhileTheCountHasItemsAndTheFinishPostsThere)
{
    // Count 4: central warehouse (1) at 31/10/2026, with items taken there and then. Another
    // warehouse or date typed over them is refused and put back; the finish posts in warehouse
    // 1 at 31/10/2026 the differences the items show, and nothing elsewhere.
    const QString warehouseKept = QStringLiteral(
        "O almoxarifado não pode ser alterado: a contagem já tem itens, com o estoque e os endereços deste "
        "almoxarifado. Exclua os itens para trocar o almoxarifado.");
    // Both refusals are warning boxes, one for each field typed over.
    const QString dateKept = QStringLiteral(
        "A data não pode ser alterada: a contagem já tem itens, com o estoque desta data. Exclua os itens para "
        "trocar a data.");
    const QString stockOfCount4 = QStringLiteral(
        "select string_agg(codigo_material || '=' || zelta_mat.estoque_atual_almoxarifado(codigo_material, 1, "
        "timestamp '2026-10-31'), ' ' order by codigo_material) from (select distinct codigo_material from "
        "zelta_mat.item_balanco where sequencial_balanco = 4) m");
    const QString countedOfCount4 = QStringLiteral(
        "select string_agg(codigo_material || '=' || trim_scale(total), ' ' order by codigo_material) from (select "
        "codigo_material, sum(quantidade) total from zelta_mat.item_balanco where sequencial_balanco = 4 group by 1) t");
    // Any movement of count 4 outside warehouse 1 or off 31/10/2026 is counted here; it must stay
    // zero.
    const QString movementsElsewhere = QStringLiteral(
        "select count(*) from zelta_mat.movimento_estoque where sequencial_balanco = 4 and (codigo_almoxarifado <> 1 "
        "or data_movimento <> timestamp '2026-10-31')");
    openList();
    openCount(4, [&] {
        // One Ok for each of the two warning boxes, queued before the requests are cleared.
        for (int i = 0; i < 2; ++i)
            dialogs.answer(Answer::Ok);
        dialogs.clearRequests();
        balanco::DbEdit* warehouse = detail()->DBEdit13;
        warehouse->setFocus();
        QTest::keyClicks(warehouse, QStringLiteral("2"));
        QTest::keyClick(warehouse, Qt::Key_Tab);
        // Put back, the focus still in the edit: Tab goes on from the warehouse as it was.
        EXPECT_EQ(counts()->fieldByName("CODIGO_ALMOXARIFADO")->asString(), QStringLiteral("1"));
        EXPECT_EQ(warehouse->text(), QStringLiteral("1"));
        // After the refusal the focus stays in the warehouse edit, so the second Tab moves on from
        // there to the date edit.
        ASSERT_EQ(QApplication::focusWidget(), warehouse);
        QTest::keyClick(warehouse, Qt::Key_Tab);

        balanco::DbDateEdit* date = detail()->DBDateEdit1;
        ASSERT_EQ(QApplication::focusWidget(), date);
        // Select all and Backspace empty the date before 30112026 is typed, which is then refused
        // and put back to 31/10/2026.
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(date, Qt::Key_Backspace);
        QTest::keyClicks(date, QStringLiteral("30112026"));
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_EQ(date->text(), QStringLiteral("31/10/2026"));
        EXPECT_EQ(counts()->fieldByName("DATA")->asDateTime().date(), QDate(2026, 10, 31));
        saveShot(detail(), QStringLiteral("count_detail_header_kept"));

        // Exactly the two warnings, warehouse first and then date.
        ASSERT_EQ(messages(), (QStringList{warehouseKept, dateKept}));
        for (const DialogRequest& request : dialogs.requests()) {
            EXPECT_EQ(request.title, QStringLiteral(".:: Advertência ::."));
            EXPECT_EQ(request.icon, Dialogs::Icon::Warning);
        }
        detail()->B_Sair->click();
    });

    // The screen was closed; clickFinishButton opens count 4 again and finishes it with its kept
    // warehouse and date.
    EXPECT_EQ(clickFinishButton(4, {Answer::Yes, Answer::Ok}), Finish);
    EXPECT_EQ(state(4), QStringLiteral("2"));
    EXPECT_EQ(countColumn(4, QStringLiteral("codigo_almoxarifado")), QStringLiteral("1"));
    EXPECT_EQ(countColumn(4, QStringLiteral("data")), QStringLiteral("2026-10-31 00:00:00"));
    EXPECT_GT(movementsOf(4), 0);
    EXPECT_EQ(scalar(movementsElsewhere), QStringLiteral("0"));
    // The stock there and then is what the items counted.
    EXPECT_EQ(scalar(stockOfCount4), scalar(countedOfCount4));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountFinishTest, FailingProcedureLeavesTheCountAsItWas)
{
    // Count 5's warehouse has no ledger account: the online accounting refuses the finish.
    openList();
    openCount(5, [&] {
        // Taken before the click: a refused finish must leave the date on screen as it was.
        const QString dateBefore = detail()->DBDateEdit1->text();
        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Ok);
        dialogs.clearRequests();
        detail()->B_Finaliza->click();

        // Two boxes: the finish question answered Yes, then the database's refusal.
        ASSERT_EQ(dialogs.requests().size(), 2);
        const DialogRequest& refusal = dialogs.requests().at(1);
        EXPECT_EQ(refusal.title, QStringLiteral(".:: Erro ::."));
        EXPECT_EQ(refusal.icon, Dialogs::Icon::Error);
        EXPECT_TRUE(refusal.text.startsWith(QStringLiteral("CTB_ONLINE - Contabilização on-line recusada.")))
            << refusal.text.toStdString();
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Iniciado"));
        EXPECT_EQ(detail()->B_Finaliza->text(), Finish);
        EXPECT_EQ(detail()->DBDateEdit1->text(), dateBefore);
        EXPECT_TRUE(detail()->DBEdit13->isEnabled());
        // The refused finish must not leave a transaction open on the screen's connection.
        EXPECT_FALSE(balanco::Connection::named(QStringLiteral("Data_Base"))->inTransaction());
        saveShot(detail(), QStringLiteral("finish_refused_by_database"));
        detail()->B_Sair->click();
    });
    EXPECT_EQ(state(5), QStringLiteral("1"));
    // The date in the database is also unchanged, as are the state and the movements.
    EXPECT_EQ(countColumn(5, QStringLiteral("data")), QStringLiteral("2026-11-30 00:00:00"));
    EXPECT_EQ(movementsOf(5), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();  // no error dialog
}

// Another workstation finished or undid the count while this screen showed it: the database
// refuses the click, and the screen must show the count as the database holds it, never save
// the state it had read over the other workstation's work.
struct ChangedElsewhereCase {
    const char* name;
    // A count in state 2 is finished through the procedure before the screen opens, not written as
    // 2, so it has movements to take back.
    int situacaoBefore;          // the count's state when this screen opens it
    const char* elsewhere;       // what the other workstation runs meanwhile
    const char* refusal;         // part of the database's refusal
    // Expected both in the database and in the screen's dataset after the screen closes.
    const char* stateAfter;      // in the database and, as text, on the screen
    const char* descriptionAfter;
    const char* captionAfter;
    // True only when the count ends finished, so it also tells which way the next click goes.
    bool movementsAfter;
};

// The other workstation's call has %1 filled with the count number, 111.
const ChangedElsewhereCase ChangedElsewhereCases[] = {
    {"FinishedElsewhere", 1, "select zelta_mat.pkg_balanco__finalizar_inventario_material(%1)", "já está finalizado",
     "2", "Finalizado", "&Desfazer", true},
    {"UndoneElsewhere", 2, "select zelta_mat.pkg_balanco__desfazer_inventario_material(%1)", "não está finalizado", "1",
     "Iniciado", "&Finalizar", false},
};

void PrintTo(const ChangedElsewhereCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChangedElsewhereTest : public CountFinishTest, public ::testing::WithParamInterface<ChangedElsewhereCase> {};

TEST_P(ChangedElsewhereTest, RefusedClickShowsTheCountAsTheDatabaseHoldsIt)
{
    const ChangedElsewhereCase& c = GetParam();
    addCounts({{111, 111, 10, Warehouse, 1}});
    // Finishing through the procedure posts the movements that the undo from the other workstation
    // then removes.
    if (c.situacaoBefore == 2)
        admin().exec(QStringLiteral("select zelta_mat.pkg_balanco__finalizar_inventario_material(111)"));
    openList();
    openCount(111, [&] {
        // Runs while the screen already shows the old state, so the click below acts on state read
        // before this change.
        admin().exec(QString::fromUtf8(c.elsewhere).arg(111));
        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Ok);
        dialogs.clearRequests();
        // Cleared so that the check for update statements below sees only what this click sent.
        balanco::StatementLog::instance().clear();
        detail()->B_Finaliza->click();

        ASSERT_EQ(dialogs.requests().size(), 2);
        EXPECT_EQ(dialogs.requests().at(1).title, QStringLiteral(".:: Erro ::."));
        EXPECT_TRUE(dialogs.requests().at(1).text.contains(QString::fromUtf8(c.refusal)))
            << dialogs.requests().at(1).text.toStdString();
        EXPECT_EQ(detail()->DBText2->text(), QString::fromUtf8(c.descriptionAfter));
        EXPECT_EQ(detail()->B_Finaliza->text(), QString::fromUtf8(c.captionAfter));
        // No update of the Balanco header may follow the refusal: saving the state the screen had
        // read would overwrite the other workstation's work.
        EXPECT_EQ(sentContaining(QStringLiteral("update ZELTA_MAT.Balanco")), QStringList());
        detail()->B_Sair->click();
    });
    EXPECT_EQ(state(111), QString::fromUtf8(c.stateAfter));
    EXPECT_EQ(movementsOf(111) > 0, c.movementsAfter);
    // The screen's dataset holds the count's new state after the screen closes.
    EXPECT_EQ(counts()->fieldByName(QStringLiteral("SITUACAO"))->asString(), QString::fromUtf8(c.stateAfter));

    // The screen can go on from there: the next click does what its caption says.
    const bool finishedNow = c.movementsAfter;
    EXPECT_EQ(clickFinishButton(111, {Answer::Yes, Answer::Ok}), QString::fromUtf8(c.captionAfter));
    EXPECT_EQ(state(111), finishedNow ? QStringLiteral("1") : QStringLiteral("2"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Test names come from the case names, which therefore contain only letters.
INSTANTIATE_TEST_SUITE_P(Counts, ChangedElsewhereTest, ::testing::ValuesIn(ChangedElsewhereCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
