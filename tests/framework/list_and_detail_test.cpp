// A list screen and its detail screen built on the bases, as the product's screens are: the
// list opens the detail through the record operations, its grid sorts by the clicked title,
// and both draw as a tidy screen (pictures under /tmp for a look).

#include "framework/detail_grid.h"
#include "framework/entry_grid.h"
#include "screen_fixture.h"
#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/dbedit.h"
#include "ui/popupmenu.h"
#include "ui/scripteddialogs.h"
#include "ui/style.h"
#include "ui/toolbar.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

using namespace balanco;
using namespace fwtest;
using Answer = Dialogs::Answer;

namespace {

// A detail screen whose two edits are bound to the list's DataSource, so they show and edit the
// list's current record. The list is its parent.
class TF_Almoxarifado_Detalhe : public TF_DetailGrid2 {
public:
    TF_Almoxarifado_Detalhe(DataSource* dataSource, QWidget* parent) : TF_DetailGrid2(parent)
    {
        setObjectName(QStringLiteral("F_Almoxarifado_Detalhe"));
        setWindowTitle(QStringLiteral("Detalhes do Almoxarifado"));
        resize(420, 150);
        auto* form = new QFormLayout(clientArea());
        form->setContentsMargins(12, 12, 12, 12);
        DBEdit1 = new DbEdit(QStringLiteral("DBEdit1"));
        DBEdit1->bind(dataSource, QStringLiteral("CODIGO_ALMOXARIFADO"));
        DBEdit1->setFixedWidth(64);
        DBEdit2 = new DbEdit(QStringLiteral("DBEdit2"));
        DBEdit2->bind(dataSource, QStringLiteral("NOME"));
        form->addRow(QStringLiteral("Almoxarifado"), DBEdit1);
        form->addRow(QStringLiteral("Nome"), DBEdit2);
    }

    // FirstTabField is set before calling the base's FormShow, so the base sees it when the screen
    // is shown.
    void FormShow() override
    {
        FirstTabField = DBEdit1;
        TF_DetailGrid2::FormShow();
    }

    DbEdit* DBEdit1;
    DbEdit* DBEdit2;
};

// A list screen in which the query feeds a DataSource, and that DataSource feeds both the grid and
// the detail screen. Title clicks sort through the base, and a double click goes through B_Altera.
class TF_Almoxarifados : public TF_EntryGrid2 {
public:
    TF_Almoxarifados()
    {
        setObjectName(QStringLiteral("F_Almoxarifados"));
        setWindowTitle(QStringLiteral("Almoxarifados"));
        resize(560, 300);
        Q_Almoxarifado = makeWarehouseQuery(this);
        DS_Almoxarifado = new DataSource(QStringLiteral("DS_Almoxarifado"), this);
        DS_Almoxarifado->setDataSet(Q_Almoxarifado);
        DBGrid1 = new DataGrid(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(DS_Almoxarifado);
        DBGrid1->addColumn(QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado"), 80);
        DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 330);
        DBGrid1->addColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 70);
        // Titles are centered on every column.
        for (GridColumn* column : DBGrid1->columns())
            column->setTitleAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(clientArea());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(DBGrid1);

        MainTable = Q_Almoxarifado;
        B_Print->setEnabled(true);
        // Header clicks reach the base's title-click sorting; ClickingAColumnTitleSortsTheList
        // drives it with real mouse clicks.
        connectTitleClick(DBGrid1);
        // A double click clicks B_Altera, so it follows the same handler and permission state as
        // the button.
        connect(DBGrid1, &DataGrid::gridDoubleClicked, B_Altera, &QAbstractButton::click);
        F_Detalhe = new TF_Almoxarifado_Detalhe(DS_Almoxarifado, this);
    }

    // Each record operation runs the base handler first, then hands the query to the matching
    // operation of the detail screen.
    void B_NovoClick() override
    {
        TF_EntryGrid2::B_NovoClick();
        F_Detalhe->NovoRegistro(Q_Almoxarifado);
    }
    void B_AlteraClick() override
    {
        TF_EntryGrid2::B_AlteraClick();
        F_Detalhe->AlteraRegistro(Q_Almoxarifado);
    }
    void B_ExcluiClick() override
    {
        TF_EntryGrid2::B_ExcluiClick();
        F_Detalhe->ExcluiRegistro(Q_Almoxarifado);
    }
    void B_PrintClick() override
    {
        // Grid is set just before the base print handler runs, so the base has a grid to print.
        Grid = DBGrid1;
        TF_EntryGrid2::B_PrintClick();
    }

    Query* Q_Almoxarifado;
    DataSource* DS_Almoxarifado;
    DataGrid* DBGrid1;
    TF_Almoxarifado_Detalhe* F_Detalhe;
};

TEST_F(ScreenTest, NewInTheListInsertsThroughTheDetailScreen)
{
    ScriptedDialogs dialogs;
    TF_Almoxarifados list;
    showActive(&list);
    const int rows = list.Q_Almoxarifado->recordCount();
    // The callback runs when the detail screen is shown modally. It types a code, presses Enter to
    // move to the name, types the name and saves with Ctrl+S.
    dialogs.onModal([&](QWidget* screen) {
        EXPECT_EQ(screen, list.F_Detalhe);
        // The window is activated and awaited before any key is sent, so the keys reach the detail
        // screen.
        QApplication::setActiveWindow(screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        QTest::keyClicks(list.F_Detalhe->DBEdit1, QString::number(kFirstOwnWarehouse));
        QTest::keyClick(list.F_Detalhe->DBEdit1, Qt::Key_Return);  // Enter moves on
        EXPECT_EQ(QApplication::focusWidget(), list.F_Detalhe->DBEdit2);
        QTest::keyClicks(list.F_Detalhe->DBEdit2, QStringLiteral("Deposito Norte"));
        saveLook(screen, QStringLiteral("detail"));
        QTest::keyClick(list.F_Detalhe->DBEdit2, Qt::Key_S, Qt::ControlModifier);  // Grava1
    });

    // Insert triggers Novo1 from the grid, which opens the detail screen through B_NovoClick.
    QTest::keyClick(list.DBGrid1, Qt::Key_Insert);  // Novo1

    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    // After saving, the list holds one more row, the name is stored and the query is back in
    // Browse.
    EXPECT_EQ(list.Q_Almoxarifado->recordCount(), rows + 1);
    EXPECT_EQ(warehouseName(kFirstOwnWarehouse), QStringLiteral("Deposito Norte"));
    EXPECT_EQ(list.Q_Almoxarifado->state(), Query::State::Browse);
}

TEST_F(ScreenTest, ViewingWithoutTheRightToChangeOpensTheDetailReadOnly)
{
    // The "1" in the update flag turns B_Altera into &Visualiza.
    setPermissions(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    ScriptedDialogs dialogs;
    TF_Almoxarifados list;
    showActive(&list);
    ASSERT_EQ(list.B_Altera->text(), QStringLiteral("&Visualiza"));
    dialogs.onModal([&](QWidget* screen) {
        QApplication::setActiveWindow(screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        // Viewing without the right to change disables saving through both the button and the menu
        // item; exiting stays possible.
        EXPECT_FALSE(list.F_Detalhe->B_Grava->isEnabled());
        EXPECT_FALSE(list.F_Detalhe->Grava1->isEnabled());
        EXPECT_TRUE(list.F_Detalhe->B_Sair->isEnabled());
        QTest::keyClick(list.F_Detalhe->DBEdit1, Qt::Key_Escape);
    });

    emit list.DBGrid1->gridDoubleClicked();

    // The single request is the modal showing itself, so closing with Escape asks no confirmation.
    EXPECT_TRUE(dialogs.requests().size() == 1);  // the modal showing only
    EXPECT_EQ(list.Q_Almoxarifado->state(), Query::State::Browse);
}

TEST_F(ScreenTest, ClickingAColumnTitleSortsTheList)
{
    TF_Almoxarifados list;
    showActive(&list);
    QHeaderView* titles = list.DBGrid1->horizontalHeader();
    const auto clickTitle = [&](int column) {
        // Clicks 5 pixels inside the left edge of the column's title, halfway down the header.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
    };

    // Column 1 is NOME. Two clicks give ascending and then descending order.
    clickTitle(1);
    clickTitle(1);

    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    EXPECT_TRUE(list.Q_Almoxarifado->sql().text().endsWith("ORDER BY \"NOME\" DESC /* ORDER DESC */"));
    EXPECT_EQ(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\""));
    // The current record stays the one it was; the rows are in the new order.
    EXPECT_EQ(list.Q_Almoxarifado->fieldByName(QStringLiteral("NOME"))->asString(),
              QStringLiteral("ALMOXARIFADO CENTRAL"));
    list.Q_Almoxarifado->first();
    EXPECT_EQ(list.Q_Almoxarifado->fieldByName(QStringLiteral("NOME"))->asString(),
              QStringLiteral("DEPÓSITO DE OBRAS"));
    saveLook(&list, QStringLiteral("list"));
}

TEST_F(ScreenTest, ToolBarButtonsLieInOrderInsideTheBand)
{
    TF_Almoxarifados list;
    showActive(&list);
    QWidget* band = list.findChild<QWidget*>(QStringLiteral("Panel_ToolBar"));
    int right = 0;
    // Each button's rectangle is mapped into the band's coordinates. Each one must start at or
    // after the previous button's right edge and lie wholly inside the band.
    for (ToolButton* button : {list.B_Novo, list.B_Altera, list.B_Exclui, list.B_Filtro, list.B_Print, list.B_Sair}) {
        const QRect area(button->mapTo(band, QPoint(0, 0)), button->size());
        EXPECT_GE(area.left(), right) << qPrintable(button->objectName());
        EXPECT_TRUE(band->rect().contains(area)) << qPrintable(button->objectName());
        right = area.right();
    }
    // A pixel near the top right corner must be band white, so the band is painted up to its edge.
    EXPECT_EQ(band->grab().toImage().pixelColor(band->width() - 2, 2), style::bandWhite);
}

} // namespace
