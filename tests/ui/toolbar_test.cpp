// The white tool-bar band and its buttons, on a window laid out like a list screen.

#include "ui/searchbutton.h"
#include "ui/style.h"
#include "ui/toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace balanco;

namespace {

// Builds a window like a list screen: the band on top, a header row with a code field, a search
// button and a navy name, and a grid below. Margins and spacing are zero, so the band sits at the
// window's origin and spans its full width.
class ListWindow : public QWidget {
public:
    ListWindow()
    {
        setObjectName("F_Contagem_Balanco");
        setWindowTitle(QString::fromUtf8("Balanço de Materiais"));
        style::applyModuleLook(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        band = new ToolBarBand(this);
        layout->addWidget(band);
        band->addButton("B_Novo", "&Novo", "Cria um novo registro");
        band->addButton("B_Altera", "&Altera", "Altera o registro corrente");
        band->addButton("B_Exclui", "&Exclui", "Exclui o registro corrente");
        band->addDivider();
        band->addButton("B_Filtro", "&Filtro", "Filtra os dados");
        // One disabled button is part of the band, so its layout and look are covered as well.
        band->addButton("B_Print", "&Imprime", QString::fromUtf8("Imprime relatório de conferência"))
            ->setEnabled(false);
        band->addDivider();
        band->addButton("B_Sair", "&Sair", "Fechar a tela");

        auto* header = new QWidget(this);
        auto* row = new QHBoxLayout(header);
        row->addWidget(new QLabel("Almoxarifado", header));
        auto* code = new QLineEdit("12", header);
        code->setFixedWidth(64);
        row->addWidget(code);
        row->addWidget(new SearchButton("b_almoxarifado", header));
        auto* name = new QLabel("ALMOXARIFADO CENTRAL", header);
        style::makeNavy(name);
        row->addWidget(name);
        row->addStretch(1);
        layout->addWidget(header);

        model.setHorizontalHeaderLabels({QString::fromUtf8("Nº Contagem"), "Data", "Almoxarifado",
                                         QString::fromUtf8("Situação")});
        model.appendRow({new QStandardItem("1"), new QStandardItem("07/03/2024"),
                         new QStandardItem("ALMOXARIFADO CENTRAL"), new QStandardItem("Pendente")});
        auto* grid = new QTableView(this);
        grid->setModel(&model);
        layout->addWidget(grid);
        resize(640, 240);
    }

    ToolBarBand* band;
    QStandardItemModel model;
};

TEST(ToolBarBand, HasTheClassicLayout)
{
    ListWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Inside the band, the top panel takes 5 px and ToolBar1 runs from y 5 for 30 px. The 3-px
    // bevel starts at y 34, so it overlaps the tool bar's last row (5 + 30 = 35).
    EXPECT_EQ(window.band->geometry(), QRect(0, 0, window.width(), ToolBarBand::kHeight));
    auto* toolBar = window.findChild<QWidget*>("ToolBar1");
    ASSERT_TRUE(toolBar);
    EXPECT_EQ(toolBar->geometry(), QRect(0, 5, window.width(), 30));
    EXPECT_EQ(window.findChild<QWidget*>("Panel_TopToolBar")->height(), 5);
    EXPECT_EQ(window.findChild<QWidget*>("Bevel_Panel")->geometry(), QRect(0, 34, window.width(), 3));

    // buttons in the order added, 26 px high, centred in the tool bar
    int previousRight = 0;
    // A 26-px button centred in the 30-px bar sits at y (30 - 26) / 2 = 2. Each button must start
    // right of the previous one's last column, and be at least as wide as its text without the '&'
    // mnemonic marker.
    for (const char* name : {"B_Novo", "B_Altera", "B_Exclui", "B_Filtro", "B_Print", "B_Sair"}) {
        ToolButton* button = window.band->button(name);
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(button->height(), 26) << name;
        EXPECT_EQ(button->y(), 2) << name;
        EXPECT_GT(button->x(), previousRight) << name;
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text().remove('&'))) << name;
        // The last pixel column is x + width - 1; a button at x 10 and 50 wide ends at column 59.
        previousRight = button->x() + button->width() - 1;
    }
    ToolButton* sair = window.band->button("B_Sair");
    EXPECT_EQ(sair->toolTip(), "Fechar a tela");
    EXPECT_TRUE(sair->font().bold());
    EXPECT_EQ(sair->palette().color(QPalette::ButtonText), style::navy);
    // Tool buttons never take keyboard focus.
    EXPECT_EQ(sair->focusPolicy(), Qt::NoFocus);

    // the mouse passes over the first button and leaves the tool bar
    QTest::mouseMove(window.band->button("B_Novo"));
    QTest::mouseMove(&window, QPoint(600, 200));
    const QString screenshot = "/tmp/balanco_ui_toolbar.png";
    EXPECT_TRUE(window.grab().save(screenshot));
}

// A band on its own. Hiding the first button must move the second one left, so a hidden button
// leaves no gap.
TEST(ToolBarBand, HiddenButtonsTakeNoPlace)
{
    ToolBarBand band;
    band.resize(400, ToolBarBand::kHeight);
    ToolButton* importar = band.addButton("B_Importar", "Im&portar");
    ToolButton* finaliza = band.addButton("B_Finaliza", "&Finalizar", QString::fromUtf8("Finalizar Inventário"));
    band.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&band));
    const int shownAt = finaliza->x();

    importar->hide();
    // activate() makes the layout recompute now rather than on a later event, so the new position
    // can be read at once.
    band.findChild<QWidget*>("ToolBar1")->layout()->activate();

    EXPECT_LT(finaliza->x(), shownAt);
}

} // namespace
