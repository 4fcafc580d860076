// The count list on the demo counts: a new count through the detail screen, Change and double
// click on an empty list, deletion, and the "Estoque" column after a save.

#include "count_list_fixture.h"
#include "ui/datagrid.h"
#include "ui/dbcheckbox.h"
#include "ui/dbedit.h"
#include "ui/dbtext.h"
#include "ui/system.h"
#include "ui/toolbar.h"

#include <QHeaderView>

using namespace counttest;

namespace {

// Count numbers of the list's rows, top to bottom.
QList<int> listedNumbers(Query* counts)
{
    // Reads each row by its position through the field's index instead of walking the query with
    // first and next, and returns the numbers in the order the query holds its rows.
    QList<int> numbers;
    for (int row = 0; row < counts->recordCount(); ++row)
        numbers << balanco::values::asInteger(counts->value(row, counts->fieldByName("NUMERO_CONTAGEM")->index()));
    return numbers;
}

// Adds to the shared fixture only a way to empty the demo counts, for the tests of the list
// without rows.
class CountListTest : public CountScreenTest {
protected:
    // Leaves the view of counts without any row.
    void removeAllCounts() const
    {
        // The order matters: stock movements that refer to a count go first, then items before
        // their counts. The trigger balanco_antes_exclusao is off only while items and counts are
        // deleted and is switched on again, so the rest of the test runs against the table with
        // its trigger.
        admin().exec(QStringLiteral("delete from zelta_mat.movimento_estoque where sequencial_balanco is not null;"
                                    "alter table zelta_mat.balanco disable trigger balanco_antes_exclusao;"
                                    "delete from zelta_mat.item_balanco;"
                                    "delete from zelta_mat.balanco;"
                                    "alter table zelta_mat.balanco enable trigger balanco_antes_exclusao;"));
    }
};

TEST_F(CountListTest, ListsTheDemoCountsNewestFirstWithTheirColumns)
{
    openList();
    saveShot(list.get(), QStringLiteral("count_list"));

    EXPECT_EQ(list->windowTitle(), QStringLiteral("Balanço de Materiais"));
    EXPECT_TRUE(list->B_Print->isEnabled());
    // By date, newest first; counts 2 and 3 share 30/06 and the higher number comes first.
    EXPECT_EQ(listedNumbers(counts()), (QList<int>{6, 8, 5, 7, 4, 3, 2, 1}));
    QStringList titles;
    // Each column becomes "title/width", so one comparison checks the text and the width of all
    // seven columns in their order.
    for (const balanco::GridColumn* column : list->DBGrid1->columns())
        titles << column->title() + QLatin1Char('/') + QString::number(column->width());
    EXPECT_EQ(titles, (QStringList{"Nº Contagem/76", "Data/72", "Almoxarifado/68", "Nome/247", "Situação/96",
                                   "Usuário/159", "Estoque/47"}));
    selectCount(2);  // finished without updating the stock
    EXPECT_EQ(counts()->fieldByName("DESCRICAO_ATUALIZA_ESTOQUE")->asString(), QStringLiteral("Não"));
    EXPECT_EQ(counts()->fieldByName("CODIGO_NOME_ALMOXARIFADO")->asString(),
              QStringLiteral("2 - ALMOXARIFADO DE MANUTENÇÃO"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountListTest, NewCountGetsItsDefaultsAndSortsAboveOlderCountsOfItsDate)
{
    // Fixing the clock makes the new count's date known in advance; the time of day is set on
    // purpose, because the saved date must keep only the day (00:00, as checked below).
    balanco::SystemOverride system;
    system.setCurrentDateTime(QDateTime(QDate(2026, 12, 10), QTime(15, 42, 7)));  // count 6's date
    openList();
    // The next key and number are read from the sequences before "Novo" is clicked, so the values
    // the screen assigns can be compared with them.
    const QString nextKey = scalar("select last_value + 1 from zelta_mat.sq_balanco");
    const QString nextNumber = scalar("select last_value + 1 from zelta_mat.sq_numero_contagem");

    // The hook runs while the detail screen is modal, that is, inside the click on "Novo" below,
    // so it must be registered before that click.
    onModal([&](QWidget* screen) {
        EXPECT_EQ(screen, detail());
        Query* count = counts();
        EXPECT_EQ(count->state(), Query::State::Insert);
        EXPECT_EQ(count->fieldByName("SEQUENCIAL_BALANCO")->asString(), nextKey);
        EXPECT_EQ(count->fieldByName("NUMERO_CONTAGEM")->asString(), nextNumber);
        EXPECT_EQ(count->fieldByName("DATA")->asDateTime(), QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
        // The database user as the database names it.
        EXPECT_EQ(count->fieldByName("CODIGO_USUARIO")->asString(), QStringLiteral("ALMOXARIFE"));
        // The user's name as the list shows it once read again, not the login.
        EXPECT_EQ(count->fieldByName("NOME_USUARIO")->asString(), QStringLiteral("José Carlos Almeida"));
        EXPECT_EQ(count->fieldByName("ATUALIZA_ESTOQUE")->asInteger(), 1);
        EXPECT_TRUE(count->fieldByName("CODIGO_ALMOXARIFADO")->isNull());
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Pendente"));
        EXPECT_EQ(QApplication::focusWidget(), detail()->DBEdit13);
        // Typing "2" and Return in the warehouse field is what makes the screen look up the
        // warehouse and show its name in DBText4.
        QTest::keyClicks(detail()->DBEdit13, QStringLiteral("2"));
        QTest::keyClick(detail()->DBEdit13, Qt::Key_Return);
        EXPECT_EQ(detail()->DBText4->text(), QStringLiteral("ALMOXARIFADO DE MANUTENÇÃO"));
        detail()->B_Grava->click();
    });
    list->B_Novo->click();

    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The saved row is compared as one string: for example "<number> 10/12/2026 00:00:00 2
    // ALMOXARIFE 1 0", where the last 0 is the situation the screen shows as "Pendente".
    EXPECT_EQ(scalar(QStringLiteral("select numero_contagem || ' ' || to_char(data, 'DD/MM/YYYY HH24:MI:SS') || ' ' || "
                                    "codigo_almoxarifado || ' ' || codigo_usuario || ' ' || atualiza_estoque || ' ' || "
                                    "situacao from zelta_mat.balanco where sequencial_balanco = %1")
                         .arg(nextKey)),
              nextNumber + QStringLiteral(" 10/12/2026 00:00:00 2 ALMOXARIFE 1 0"));
    // Shown in the list at once with the texts a reload shows; once the list is read again it
    // sorts above count 6.
    EXPECT_EQ(counts()->fieldByName("DESCRICAO_SITUACAO")->asString(), QStringLiteral("Pendente"));
    EXPECT_EQ(counts()->fieldByName("NOME_USUARIO")->asString(), QStringLiteral("José Carlos Almeida"));
    EXPECT_EQ(counts()->fieldByName("CODIGO_NOME_ALMOXARIFADO")->asString(),
              QStringLiteral("2 - ALMOXARIFADO DE MANUTENÇÃO"));
    // Reading the list again sorts it by the database: the new count shares count 6's date and has
    // the higher number, so it comes first.
    counts()->close();
    counts()->open();
    EXPECT_EQ(listedNumbers(counts()).mid(0, 2), (QList<int>{nextNumber.toInt(), 6}));
    EXPECT_EQ(counts()->fieldByName("NOME_USUARIO")->asString(), QStringLiteral("José Carlos Almeida"));
}

TEST_F(CountListTest, TitleClicksShowTheSortArrowAndKeepTheCurrentCount)
{
    openList();
    // Count 5 is made current before sorting, so each title click can be checked for keeping it
    // current while the rows move around it.
    selectCount(5);
    balanco::DataGrid* grid = list->DBGrid1;
    QHeaderView* titles = grid->horizontalHeader();
    EXPECT_FALSE(titles->isSortIndicatorShown());
    // Finds the grid column of the field, clicks the middle of its title and returns the column so
    // the sort arrow can be checked against it.
    const auto clickTitle = [&](const char* field) {
        const int column = int(grid->columns().indexOf(grid->columnOfField(QLatin1String(field))));
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                                 titles->height() / 2));
        return column;
    };
    // A first click on a title sorts ascending, a second click on the same title turns it
    // descending, and a click on another title starts ascending again.
    const struct {
        const char* field;
        Qt::SortOrder order;
    } clicks[] = {{"NOME_ALMOXARIFADO", Qt::AscendingOrder},
                  {"NOME_ALMOXARIFADO", Qt::DescendingOrder},
                  {"NUMERO_CONTAGEM", Qt::AscendingOrder}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.field);
        const int column = clickTitle(click.field);
        EXPECT_TRUE(titles->isSortIndicatorShown());
        EXPECT_EQ(titles->sortIndicatorSection(), column);
        EXPECT_EQ(titles->sortIndicatorOrder(), click.order);
        EXPECT_EQ(counts()->fieldByName("NUMERO_CONTAGEM")->asInteger(), 5);
        EXPECT_EQ(grid->currentIndex().row(), counts()->currentRow());
    }
    // After the last click the list is in ascending order of count number, so the numbers run 1 to
    // 8.
    EXPECT_EQ(listedNumbers(counts()), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    saveShot(list.get(), QStringLiteral("count_list_sorted"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountListTest, ClosingANewCountWithoutSavingLeavesNoCount)
{
    openList();
    const int rows = counts()->recordCount();
    // Queued before "Novo" because the question only comes up inside the modal screen, when "Sair"
    // closes it with the new count unsaved; answering No must drop the inserted row.
    dialogs.answer(Answer::No);  // "Dados alterados. Deseja gravar o registro?"
    onModal([&](QWidget*) { detail()->B_Sair->click(); });
    list->B_Novo->click();

    EXPECT_EQ(messages(), QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
    // Same number of rows, browsing again and still the eight demo counts in the table: nothing of
    // the new count is left in the list or the database.
    EXPECT_EQ(counts()->recordCount(), rows);
    EXPECT_EQ(counts()->state(), Query::State::Browse);
    EXPECT_EQ(scalar("select count(*) from zelta_mat.balanco"), QStringLiteral("8"));
}

TEST_F(CountListTest, ChangeOnAnEmptyListStartsANewCount)
{
    removeAllCounts();
    openList();
    ASSERT_TRUE(counts()->isEmpty());
    // Both "Altera" and a double click on the grid are tried; with no row to change, each must
    // open the detail screen on a fresh count, its key already assigned.
    const std::function<void()> ways[] = {
        [&] { list->B_Altera->click(); },
        [&] { emit list->DBGrid1->gridDoubleClicked(); },
    };
    for (const auto& changeTheCount : ways) {
        bool shown = false;
        onModal([&](QWidget*) {
            shown = true;
            EXPECT_EQ(counts()->state(), Query::State::Insert);
            EXPECT_FALSE(counts()->fieldByName("SEQUENCIAL_BALANCO")->isNull());
            EXPECT_EQ(counts()->fieldByName("DESCRICAO_SITUACAO")->asString(), QStringLiteral("Pendente"));
            // Queued inside the hook, since the save question appears while this modal screen is
            // closing; each round needs its own answer.
            dialogs.answer(Answer::No);
            detail()->B_Sair->click();
        });
        changeTheCount();
        EXPECT_TRUE(shown);
        // After each round the list must be empty again, so the second way starts from the same
        // state as the first.
        EXPECT_TRUE(counts()->isEmpty());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountListTest, DeleteOnAnEmptyListReachesTheErrorDialog)
{
    removeAllCounts();
    openList();
    // The confirmation is answered Yes so the deletion is really tried; the failure it meets on an
    // empty list must reach the error handler with the query's name in its text.
    dialogs.answer(Answer::Yes);
    list->B_Exclui->click();

    EXPECT_EQ(messages(), QStringList{QStringLiteral("Deseja excluir registro?")});
    EXPECT_EQ(errors, QStringList{QStringLiteral("Operação não permitida em um conjunto de dados vazio (Q_Balanco).")});
}

TEST_F(CountListTest, DeleteRemovesAPendingCountAndKeepsAFinishedOne)
{
    openList();
    // Count 6 is pending and has no items, so it is deleted from the table and from the list.
    selectCount(6);
    dialogs.answer(Answer::Yes);
    list->B_Exclui->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(countColumn(6, "count(*)"), QStringLiteral("0"));
    EXPECT_FALSE(listedNumbers(counts()).contains(6));

    // Count 3 is finished; the database refuses it, the error reaches the handler, and the row
    // must remain, stay current and leave no pending update behind.
    selectCount(3);
    dialogs.answer(Answer::Yes);
    list->B_Exclui->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("está finalizado e não pode ser excluído"))) << errors.first().toStdString();
    EXPECT_EQ(countColumn(3, "count(*)"), QStringLiteral("1"));
    EXPECT_TRUE(listedNumbers(counts()).contains(3));
    EXPECT_EQ(counts()->fieldByName("NUMERO_CONTAGEM")->asInteger(), 3);
    EXPECT_FALSE(counts()->updatesPending());
}

// A count with typed items is typed work: the database refuses to delete it, the error dialog
// tells why, and the refused count stays the current row (also as the last row of the list,
// where the deletion had moved the current row to its neighbour), so that the next "&Altera"
// opens it and not another one.
TEST_F(CountListTest, CountWithItemsIsNotDeletedAndStaysCurrent)
{
    // Count 90 is at situation 1 with two items of origin "M" and no barcode readings; moving its
    // date to 2020 makes it the oldest, so it is the list's last row.
    addCount(90, 1, 2);
    admin().exec(QStringLiteral("update zelta_mat.balanco set data = timestamp '2020-01-02' where numero_contagem = 90"));
    openList();
    ASSERT_EQ(listedNumbers(counts()).last(), 90);
    selectCount(90);
    dialogs.answer(Answer::Yes);
    list->B_Exclui->click();

    ASSERT_EQ(errors.size(), 1);
    // The handler keeps the technical text; passing it as parameter :1 to
    // zelta.pkg_erro.mensagem_erro gives the message the error dialog shows, which is compared
    // here.
    Query translation;
    translation.sql().setLines({QStringLiteral("select zelta.pkg_erro.mensagem_erro(:1) mensagem from dual")});
    translation.setParamAsString(QStringLiteral("1"), technicalErrors.first());
    translation.open();
    EXPECT_EQ(translation.fieldByName(QStringLiteral("MENSAGEM"))->asString(),
              QStringLiteral("Este inventário possui itens e não pode ser excluído."));
    EXPECT_EQ(itemCount(90), 2);
    EXPECT_EQ(countColumn(90, "count(*)"), QStringLiteral("1"));
    EXPECT_EQ(counts()->fieldByName("NUMERO_CONTAGEM")->asInteger(), 90);
    EXPECT_FALSE(counts()->updatesPending());

    // The refused count must still be the one "Altera" opens: the detail shows number 90, and
    // closing it adds no further error.
    onModal([&](QWidget*) {
        EXPECT_EQ(detail()->DBText1->text(), QStringLiteral("90"));
        detail()->B_Sair->click();
    });
    list->B_Altera->click();
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(CountListTest, AChangedCountShowsInTheListAsAReloadShowsIt)
{
    // Count 6 (no items) moves to warehouse 3: every text the list's view derives from the
    // count is at once what reading the list again gives.
    openList();
    openCount(6, [&] {
        balanco::DbEdit* warehouse = detail()->DBEdit13;
        warehouse->setFocus();
        warehouse->selectAll();
        QTest::keyClick(warehouse, Qt::Key_Delete);
        QTest::keyClicks(warehouse, QStringLiteral("3"));
        QTest::keyClick(warehouse, Qt::Key_Tab);
        detail()->B_Grava->click();
    });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Every field of the current row becomes "NAME=value", so the comparison after reading the
    // list again covers all the texts the view derives, not only the warehouse.
    const auto shown = [&] {
        QStringList fields;
        for (int column = 0; column < counts()->fieldCount(); ++column)
            fields << counts()->field(column)->name() + QLatin1Char('=') + counts()->field(column)->asString();
        return fields;
    };
    const QStringList afterTheSave = shown();
    EXPECT_TRUE(afterTheSave.contains(QStringLiteral("CODIGO_NOME_ALMOXARIFADO=3 - DEPÓSITO DE OBRAS")))
        << afterTheSave.join(' ').toStdString();
    // Reading the list again moves the current row, so count 6 is made current again before the
    // fields are compared.
    counts()->close();
    counts()->open();
    selectCount(6);
    EXPECT_EQ(afterTheSave, shown());
}

TEST_F(CountListTest, StockColumnFollowsTheCheckBoxAfterTheSave)
{
    openList();
    // Count 6 starts with the box ticked (the first check proves it), so the first round unticks
    // it and expects "Não" and 0, and the second ticks it again and expects "Sim" and 1.
    for (const auto& [ticked, text] : {std::pair{false, "Não"}, std::pair{true, "Sim"}}) {
        openCount(6, [&] {
            EXPECT_NE(detail()->DBCheckBox1->isChecked(), ticked);
            QTest::mouseClick(detail()->DBCheckBox1, Qt::LeftButton);
            EXPECT_EQ(detail()->DBCheckBox1->isChecked(), ticked);
            detail()->B_Grava->click();
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // The list's text must follow the saved box at once, without the list being read again.
        EXPECT_EQ(counts()->fieldByName("DESCRICAO_ATUALIZA_ESTOQUE")->asString(), QString::fromUtf8(text));
        EXPECT_EQ(countColumn(6, "atualiza_estoque"), ticked ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

} // namespace
