// A whole count done with the keyboard alone, on the real screens: a new count from the list,
// its warehouse, three items typed one after the other (code, Enter, quantities, Enter, value,
// Enter, and the next code), the finish that posts the stock and the undo that takes it back.
// Each step leaves a picture under /tmp/shots.

#include "count_item_fixture.h"

using namespace counttest;

namespace {

class KeyboardCountTest : public ItemEntryTest {
protected:
    // The count made in the test, whose date is the workstation's today.
    QString today() const { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    int newestCount() const { return scalar(QStringLiteral("select max(numero_contagem) from zelta_mat.balanco")).toInt(); }
    double materialStock(int material) const { return stock(material, 1, today()); }
};

TEST_F(KeyboardCountTest, WholeCountByKeyboard)
{
    openList();
    const double stockBefore[] = {materialStock(1), materialStock(40), materialStock(11)};

    onModal([&](QWidget*) {
        ASSERT_EQ(focusName(), QStringLiteral("DBEdit13"));
        typeHere(QStringLiteral("1"));
        press(Qt::Key_Return);
        EXPECT_EQ(detail()->DBText4->text(), QStringLiteral("ALMOXARIFADO CENTRAL"));
        saveShot(detail(), QStringLiteral("keyboard_01_new_count"));

        onModal([&](QWidget*) {
            ASSERT_EQ(focusName(), QStringLiteral("DBEdit1"));
            // First item: material 1, counted 40 boxes and the 5 packs that were proposed.
            typeHere(QStringLiteral("1"));
            press(Qt::Key_Return);
            EXPECT_EQ(focusName(), QStringLiteral("DBEdit2"));
            EXPECT_EQ(itemText("NOME_MATERIAL"), QStringLiteral("PARAFUSO SEXTAVADO 1/4\" X 2\" ZINCADO"));
            EXPECT_EQ(itemNumber("QUANTIDADE_DIGITADA"), 37);
            EXPECT_EQ(itemNumber("QUANTIDADE_DIGITADA2"), 5);
            saveShot(itemEntry(), QStringLiteral("keyboard_02_item_filled"));
            typeHere(QStringLiteral("40"));
            press(Qt::Key_Return);
            EXPECT_EQ(focusName(), QStringLiteral("DBEdit3"));
            press(Qt::Key_Return);
            EXPECT_EQ(focusName(), QStringLiteral("DBEdit5"));
            press(Qt::Key_Return);
            EXPECT_EQ(focusName(), QStringLiteral("DBEdit7"));
            EXPECT_EQ(itemNumber("VALOR_UNITARIO"), 100.899344);
            saveShot(itemEntry(), QStringLiteral("keyboard_03_item_typed"));
            press(Qt::Key_Return);  // saved; the next item is ready
            EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));
            EXPECT_EQ(items()->state(), Query::State::Insert);
            EXPECT_EQ(itemEntry()->DBEdit1->text(), QString());
            saveShot(itemEntry(), QStringLiteral("keyboard_04_next_item"));

            // Second item: material 40 as proposed.
            typeHere(QStringLiteral("40"));
            for (int i = 0; i < 5; ++i)
                press(Qt::Key_Return);
            EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));

            // Third item: material 11, in sacks only, none proposed (no packaging levels).
            typeHere(QStringLiteral("11"));
            press(Qt::Key_Return);
            EXPECT_EQ(itemText("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("SC"));
            EXPECT_EQ(itemNumber("QUANTIDADE_DIGITADA"), 0);
            typeHere(QStringLiteral("600"));
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            EXPECT_EQ(focusName(), QStringLiteral("DBEdit7"));
            typeHere(QStringLiteral("41,5"));
            saveShot(itemEntry(), QStringLiteral("keyboard_05_third_item"));
            press(Qt::Key_Return);
            EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));

            dialogs.answer(Answer::No);  // the empty next item is not kept
            press(Qt::Key_Escape);
        });
        press(Qt::Key_A, Qt::AltModifier);  // "&Adiciona"
        activate(detail());  // the window system gives the detail screen back its activation

        EXPECT_EQ(items()->recordCount(), 3);
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Iniciado"));
        saveShot(detail(), QStringLiteral("keyboard_06_items"));

        // Finish: an earlier count of the warehouse is unfinished; go on anyway.
        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Ok);
        press(Qt::Key_F, Qt::AltModifier);  // "&Finalizar"
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Finalizado"));
        EXPECT_EQ(detail()->B_Finaliza->text(), QStringLiteral("&Desfazer"));
        saveShot(detail(), QStringLiteral("keyboard_07_finished"));
        EXPECT_EQ(materialStock(1), 40.5);
        EXPECT_EQ(materialStock(40), stockBefore[1]);
        EXPECT_EQ(materialStock(11), 600);

        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Ok);
        press(Qt::Key_D, Qt::AltModifier);  // "&Desfazer"
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Iniciado"));
        EXPECT_EQ(detail()->B_Finaliza->text(), QStringLiteral("&Finalizar"));
        saveShot(detail(), QStringLiteral("keyboard_08_undone"));
        for (int material : {1, 40, 11})
            EXPECT_EQ(materialStock(material), stockBefore[material == 1 ? 0 : material == 40 ? 1 : 2]);

        press(Qt::Key_Escape);
    });
    press(Qt::Key_Insert);  // "&Novo" of the list

    const int number = newestCount();
    EXPECT_EQ(countColumn(number, QStringLiteral("situacao")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(codigo_material || ':' || quantidade || ':' || valor_unitario, ' ' "
                                    "order by sequencial_item_balanco) from zelta_mat.item_balanco i join "
                                    "zelta_mat.balanco b using (sequencial_balanco) where b.numero_contagem = %1")
                         .arg(number)),
              QStringLiteral("1:40.5:100.899344 40:%1:82.619708 11:600:41.5").arg(stockBefore[1]));
    QStringList shown;
    for (const balanco::DialogRequest& request : dialogs.requests())
        shown << request.title + QStringLiteral(" | ") + request.text;
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(messages(),
              (QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                           QStringLiteral("Existe um inventario anterior a este com o numero 8\r\rDeseja continuar assim "
                                          "mesmo?"),
                           QStringLiteral("Deseja finalizar a contagem de Materiais?"),
                           QStringLiteral("Finalizado com sucesso o processo de Contagem de estoque para este Inventário!"),
                           QStringLiteral("Deseja desfazer a finalização da contagem de Materiais?\r\rObs: \"Os "
                                          "lançamentos de estoque serão excluídos e o saldo voltará ao que era antes\"."),
                           QStringLiteral("Desfeito com sucesso o processo de Finalização de Contagem de estoque para "
                                          "este Inventário!")}))
        << shown.join('\n').toStdString();
}

} // namespace
