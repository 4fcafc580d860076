// The item grid of the count detail sorted by a title click, in memory, on the real screen over
// a count of the tests' own: numbers as numbers, texts as the workstation's collation, nulls
// first, a second click descending and another column ascending, Qt's sort arrow, no statement
// run again, the current item kept, the keys and the item entry following the order shown, and
// the order kept when the items are read again (finish, undo, the screen opened again).

#include "count_item_fixture.h"
#include "ui/datagrid.h"
#include "ui/querymodel.h"

#include <QHeaderView>

using namespace counttest;

namespace {

constexpr int Count = 700;      // number and key of the count
constexpr int Warehouse = 900;  // a warehouse of the tests' own: no other count in it

// The grid's columns (ItemColumns of the screen).
constexpr int MaterialColumn = 0;
constexpr int NameColumn = 1;
constexpr int StockColumn = 3;
constexpr int CountedColumn = 4;
constexpr int SecondUnitColumn = 11;

using Materials = QList<int>;

class CountDetailSortTest : public ItemEntryTest {
protected:
    void SetUp() override
    {
        ItemEntryTest::SetUp();
        // Materials whose unit is the box: stock, second unit and counted total of each.
        admin().exec(QStringLiteral(
            "insert into zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, conta_contabil) "
            "values (%2, 'ALMOXARIFADO DE TESTE', 1, '1.1.4.09.900');"
            "insert into zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, "
            "codigo_usuario, atualiza_estoque, situacao) "
            "values (%1, %1, timestamp '2026-12-15 00:00:00', %2, 'almoxarife', 1, 1);"
            "insert into zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, "
            "quantidade_estoque, quantidade_digitada, codigo_unidade_medida, codigo_unidade_medida2, quantidade, "
            "valor_unitario, origem) values "
            "(7001, %1,  3,    2.5, 4, 'CX', null, 4, 2.5, 'M'),"   // ARRUELA LISA
            "(7002, %1, 21,      9, 7, 'CX', 'UN', 7, 2.5, 'M'),"   // ÁGUA SANITÁRIA
            "(7003, %1, 17,    100, 1, 'CX', 'CX', 1, 2.5, 'M'),"   // CANETA ESFEROGRÁFICA
            "(7004, %1, 28,     -3, 6, 'CX', null, 6, 2.5, 'M'),"   // DISCO DE CORTE
            "(7005, %1,  9,   null, 3, 'CX', 'CX', 3, 2.5, 'M'),"   // LÂMPADA LED
            "(7006, %1, 35, 1234.5, 2, 'CX', 'UN', 2, 2.5, 'M'),"   // ÓCULOS DE PROTEÇÃO
            "(7007, %1, 25,     10, 8, 'CX', null, 8, 2.5, 'M'),"   // ÓLEO LUBRIFICANTE
            "(7008, %1,  2,  20.25, 5, 'CX', 'UN', 5, 2.5, 'M')")  // PORCA SEXTAVADA
                         .arg(Count)
                         .arg(Warehouse));
    }

    balanco::DataGrid* grid() const { return detail()->cxGrid1; }
    const balanco::QueryModel* model() const { return grid()->queryModel(); }

    // The materials of the items as the grid shows them, top to bottom.
    Materials shown() const
    {
        Materials materials;
        for (int row = 0; row < model()->rowCount(); ++row)
            materials << model()->index(row, MaterialColumn).data().toString().toInt();
        return materials;
    }

    // A click on the title of a column, as the user clicks it, with the hourglass and repaint.
    void clickTitle(int column) const
    {
        QHeaderView* titles = grid()->horizontalHeader();
        const QPoint centre(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                            titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QApplication::processEvents();
    }

    // The column and direction of Qt's sort arrow; -1 when none is shown.
    int arrowColumn() const
    {
        const QHeaderView* titles = grid()->horizontalHeader();
        return titles->isSortIndicatorShown() ? titles->sortIndicatorSection() : -1;
    }
    Qt::SortOrder arrowOrder() const { return grid()->horizontalHeader()->sortIndicatorOrder(); }

    // The material of the current item, and of the row the grid marks as current.
    int currentMaterial() const { return int(items()->fieldByName(QStringLiteral("CODIGO_MATERIAL"))->asInteger()); }
    int gridCurrentMaterial() const
    {
        return model()->index(grid()->currentIndex().row(), MaterialColumn).data().toString().toInt();
    }

    int itemStatements() const { return int(sentContaining(QStringLiteral("V_Item_Balanco")).size()); }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(grid(), Qt::Key(key), modifiers);
    }

    // Those materials in the order of the item query (the grid's order before any sort).
    Materials inQueryOrder(const Materials& some) const
    {
        Materials ordered;
        for (const int material : queryOrder) {
            if (some.contains(material))
                ordered << material;
        }
        return ordered;
    }

    // Opens the count, and notes the order the query gives its items.
    void openTheCount(std::function<void()> hook)
    {
        openCount(Count, [&] {
            queryOrder = shown();
            hook();
        });
    }

    Materials queryOrder;
};

const Materials AllMaterials{2, 3, 9, 17, 21, 25, 28, 35};

TEST_F(CountDetailSortTest, NumbersSortAsNumbersNullFirstAndASecondClickTurnsTheOrder)
{
    openList();
    openTheCount([&] {
        EXPECT_EQ(inQueryOrder(AllMaterials), queryOrder);
        EXPECT_EQ(arrowColumn(), -1);
        const int statements = itemStatements();

        clickTitle(StockColumn);
        // As texts 10 < 100 < 1.234,5 < 2,5 < 20,25 < -3 < 9; as numbers the stock unknown first.
        EXPECT_EQ(shown(), (Materials{9, 28, 3, 21, 25, 2, 17, 35}));
        EXPECT_EQ(arrowColumn(), StockColumn);
        EXPECT_EQ(arrowOrder(), Qt::AscendingOrder);
        EXPECT_EQ(model()->index(1, StockColumn).data().toString(), QStringLiteral("-3,000"));

        clickTitle(StockColumn);
        EXPECT_EQ(shown(), (Materials{35, 17, 2, 25, 21, 3, 28, 9}));
        EXPECT_EQ(arrowColumn(), StockColumn);
        EXPECT_EQ(arrowOrder(), Qt::DescendingOrder);

        clickTitle(StockColumn);
        EXPECT_EQ(shown(), (Materials{9, 28, 3, 21, 25, 2, 17, 35}));
        EXPECT_EQ(arrowOrder(), Qt::AscendingOrder);

        // Sorted in memory: the item statement ran once, when the screen was shown.
        EXPECT_EQ(itemStatements(), statements);
        // The query keeps its own order.
        items()->first();
        EXPECT_EQ(currentMaterial(), queryOrder.first());
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountDetailSortTest, TextsSortAsTheWorkstationCollatesThemAndAnotherColumnStartsAscending)
{
    openList();
    openTheCount([&] {
        clickTitle(CountedColumn);
        clickTitle(CountedColumn);
        EXPECT_EQ(arrowOrder(), Qt::DescendingOrder);

        clickTitle(NameColumn);
        // Accented capitals among their letters (a sort by code points puts ÁGUA and the Ó
        // after PORCA): ÁGUA, ARRUELA, CANETA, DISCO, LÂMPADA, ÓCULOS, ÓLEO, PORCA.
        EXPECT_EQ(shown(), (Materials{21, 3, 17, 28, 9, 35, 25, 2}));
        EXPECT_EQ(arrowColumn(), NameColumn);
        EXPECT_EQ(arrowOrder(), Qt::AscendingOrder);

        clickTitle(NameColumn);
        EXPECT_EQ(shown(), (Materials{2, 25, 35, 9, 28, 17, 3, 21}));
        EXPECT_EQ(arrowOrder(), Qt::DescendingOrder);

        clickTitle(CountedColumn);
        EXPECT_EQ(shown(), (Materials{17, 35, 9, 3, 2, 28, 21, 25}));
        EXPECT_EQ(arrowColumn(), CountedColumn);
        EXPECT_EQ(arrowOrder(), Qt::AscendingOrder);
        saveShot(detail(), QStringLiteral("count_detail_sorted_by_counted"));
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountDetailSortTest, EmptyTextsComeFirstAndEqualValuesKeepTheQueryOrderBothWays)
{
    openList();
    openTheCount([&] {
        // No second unit (ARRUELA, DISCO, ÓLEO), then CX (CANETA, LÂMPADA), then UN (ÁGUA,
        // ÓCULOS, PORCA); the items of one unit as the query gives them, either way.
        const Materials none = inQueryOrder({3, 28, 25});
        const Materials boxes = inQueryOrder({17, 9});
        const Materials units = inQueryOrder({21, 35, 2});
        clickTitle(SecondUnitColumn);
        EXPECT_EQ(shown(), none + boxes + units);
        clickTitle(SecondUnitColumn);
        EXPECT_EQ(shown(), units + boxes + none);
        EXPECT_EQ(arrowColumn(), SecondUnitColumn);
        EXPECT_EQ(arrowOrder(), Qt::DescendingOrder);
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountDetailSortTest, TheCurrentItemStaysAndTheKeysFollowTheOrderShown)
{
    openList();
    openTheCount([&] {
        selectItem(28);  // DISCO
        clickTitle(NameColumn);
        EXPECT_EQ(currentMaterial(), 28);
        EXPECT_EQ(gridCurrentMaterial(), 28);
        EXPECT_EQ(grid()->currentShownRow(), 3);

        grid()->setFocus();
        key(Qt::Key_Down);
        EXPECT_EQ(currentMaterial(), 9);  // LÂMPADA follows DISCO by name
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        EXPECT_EQ(currentMaterial(), 17);
        key(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(currentMaterial(), 2);  // PORCA, last by name
        key(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(currentMaterial(), 21);  // ÁGUA, first by name
        EXPECT_EQ(gridCurrentMaterial(), 21);

        // The same moves from code.
        grid()->lastRow();
        EXPECT_EQ(currentMaterial(), 2);
        grid()->priorRow();
        EXPECT_EQ(currentMaterial(), 25);
        grid()->firstRow();
        grid()->nextRow();
        EXPECT_EQ(currentMaterial(), 3);
        EXPECT_EQ(gridCurrentMaterial(), 3);

        // The other way round the current item stays too.
        clickTitle(NameColumn);
        EXPECT_EQ(currentMaterial(), 3);
        EXPECT_EQ(grid()->currentShownRow(), 6);
        key(Qt::Key_Down);
        EXPECT_EQ(currentMaterial(), 21);
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountDetailSortTest, ASavedItemGoesToItsPlaceAndTheNextItemShowsBesideIt)
{
    openList();
    openTheCount([&] {
        clickTitle(NameColumn);
        selectItem(9);  // LÂMPADA
        const int statements = itemStatements();
        onModal([&](QWidget*) {
            // Zero of material 5 (LUVA DE VAQUETA): saved, and the next item started at once.
            enterMaterial(QStringLiteral("5"));
            for (int i = 0; i < 3; ++i) {
                typeHere(QStringLiteral("0"));
                press(Qt::Key_Return);
            }
            EXPECT_EQ(items()->state(), Query::State::Insert);
            // LUVA between LÂMPADA and ÓCULOS; the new item shows just before the one saved.
            const Materials withNew = shown();
            ASSERT_EQ(withNew.size(), 10);
            EXPECT_EQ(withNew.mid(0, 5), (Materials{21, 3, 17, 28, 9}));
            EXPECT_EQ(withNew.at(5), 0);  // the new item, no material yet
            EXPECT_EQ(withNew.mid(6), (Materials{5, 35, 25, 2}));
            EXPECT_EQ(grid()->currentShownRow(), 5);
            closeItemEntryWithoutSaving();
        });
        detail()->b_adiciona->click();
        EXPECT_EQ(shown(), (Materials{21, 3, 17, 28, 9, 5, 35, 25, 2}));
        EXPECT_EQ(currentMaterial(), 5);
        EXPECT_EQ(gridCurrentMaterial(), 5);

        // DISCO counted again as 50 boxes goes to the end of the sort by the counted total.
        clickTitle(CountedColumn);
        EXPECT_EQ(shown(), (Materials{5, 17, 35, 9, 3, 2, 28, 21, 25}));
        selectItem(28);
        onModal([&](QWidget*) {
            itemEntry()->DBEdit2->setFocus();
            typeHere(QStringLiteral("50"));
            press(Qt::Key_Return);
            itemEntry()->B_Grava->click();
        });
        detail()->b_modifica->click();
        EXPECT_EQ(shown(), (Materials{5, 17, 35, 9, 3, 2, 21, 25, 28}));
        EXPECT_EQ(currentMaterial(), 28);
        EXPECT_EQ(gridCurrentMaterial(), 28);
        EXPECT_EQ(grid()->currentShownRow(), 8);
        // Saving did not read the items again.
        EXPECT_EQ(itemStatements(), statements);
        detail()->B_Sair->click();
    });
    EXPECT_EQ(scalar(QStringLiteral("select quantidade from zelta_mat.item_balanco where sequencial_balanco = %1 "
                                    "and codigo_material = 28")
                         .arg(Count)),
              QStringLiteral("50"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountDetailSortTest, TheOrderIsKeptWhenTheItemsAreReadAgain)
{
    const Materials byNameDescending{2, 25, 35, 9, 28, 17, 3, 21};
    openList();
    openTheCount([&] {
        clickTitle(NameColumn);
        clickTitle(NameColumn);
        ASSERT_EQ(shown(), byNameDescending);
        const int statements = itemStatements();

        // The finish and the undo read the items again.
        for (const char* state : {"Finalizado", "Iniciado"}) {
            dialogs.answer(Answer::Yes);
            dialogs.answer(Answer::Ok);
            detail()->B_Finaliza->click();
            QApplication::processEvents();
            EXPECT_EQ(detail()->DBText2->text(), QString::fromUtf8(state));
            EXPECT_EQ(shown(), byNameDescending) << state;
            EXPECT_EQ(arrowColumn(), NameColumn) << state;
            EXPECT_EQ(arrowOrder(), Qt::DescendingOrder) << state;
            // The current item, as the query has it read, shows where it sorts.
            EXPECT_EQ(gridCurrentMaterial(), currentMaterial()) << state;
        }
        EXPECT_EQ(itemStatements(), statements + 2);
        detail()->B_Sair->click();
    });
    // The screen shown again for the count reads the items again.
    openCount(Count, [&] {
        EXPECT_EQ(shown(), byNameDescending);
        EXPECT_EQ(arrowColumn(), NameColumn);
        EXPECT_EQ(arrowOrder(), Qt::DescendingOrder);
        saveShot(detail(), QStringLiteral("count_detail_sorted_by_name"));
        detail()->B_Sair->click();
    });
    EXPECT_EQ(countColumn(Count, QStringLiteral("situacao")), QStringLiteral("1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
