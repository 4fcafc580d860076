// The keyboard of the three bases: Enter in an edit, in the last column of a grid and in a
// multi-line editor; Escape through the exit button's handler; the look of the plain forms.

#include "framework/base_forms.h"
#include "framework/detail_grid.h"
#include "framework/entry_grid.h"
#include "screen_fixture.h"
#include "ui/popupmenu.h"
#include "ui/toolbar.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

using namespace balanco;
using namespace fwtest;

namespace {

// Fills a screen's client area with, in tab order: an edit, a grid whose current cell is the
// last column, a multi-line editor and a second edit.
struct Controls {
    // The layout is parented to clientArea, so each control becomes a child of the screen and
    // findChild can reach it by object name.
    explicit Controls(FormWindow* screen)
    {
        auto* layout = new QVBoxLayout(screen->clientArea());
        for (auto* control : std::initializer_list<QWidget*>{edit1 = new QLineEdit, grid = new QTableView,
                                                              memo = new QPlainTextEdit, edit2 = new QLineEdit})
            layout->addWidget(control);
        edit1->setObjectName(QStringLiteral("Edit1"));
        grid->setObjectName(QStringLiteral("DBGrid1"));
        memo->setObjectName(QStringLiteral("Memo1"));
        edit2->setObjectName(QStringLiteral("Edit2"));
        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
        // Row 1, column 2 is the last of the three columns, so every Enter case starts with the
        // grid at its last column.
        grid->setCurrentIndex(model.index(1, 2));
    }

    QLineEdit* edit1;
    QTableView* grid;
    QPlainTextEdit* memo;
    QLineEdit* edit2;
    // The model belongs to Controls; the grid only points at it.
    QStandardItemModel model;
};

enum class Base { Single, Detail, Entry };

// Builds the base named by the enum. The nullptr after the switch is reached only for a value that
// has no case.
std::unique_ptr<FormWindow> makeScreen(Base base)
{
    switch (base) {
    case Base::Single: return std::make_unique<TF_Single_Form5>();
    case Base::Detail: return std::make_unique<TF_DetailGrid2>();
    case Base::Entry: return std::make_unique<TF_EntryGrid2>();
    }
    return nullptr;
}

struct EnterCase {
    Base base;
    // Object name of the widget that gets focus and the Enter key.
    const char* from;
    // Object name of the widget expected to hold focus afterwards.
    const char* focusAfter;
    // Whether Enter in the memo should have typed a newline.
    bool newLineInMemo;
    // Expected grid column afterwards; the row is expected to stay 1 in every case.
    int gridColumnAfter;
};

void PrintTo(const EnterCase& c, std::ostream* os)
{
    *os << "base " << int(c.base) << ", Enter in " << c.from;
}

class EnterKeyTest : public ScreenTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKeyTest, MovesOnOrStaysAsTheBaseWants)
{
    const EnterCase& c = GetParam();
    std::unique_ptr<FormWindow> screen = makeScreen(c.base);
    Controls controls(screen.get());
    showActive(screen.get());
    auto* from = screen->findChild<QWidget*>(QLatin1String(c.from));
    from->setFocus();

    QTest::keyClick(from, Qt::Key_Return);

    EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focusAfter));
    EXPECT_EQ(controls.memo->toPlainText(), c.newLineInMemo ? QStringLiteral("\n") : QString());
    // Enter must never be inserted as text into an edit.
    EXPECT_EQ(controls.edit1->text(), QString());  // no character reaches an edit
    EXPECT_EQ(controls.grid->currentIndex().column(), c.gridColumnAfter);
    EXPECT_EQ(controls.grid->currentIndex().row(), 1);
}

// In the single and detail bases, Enter in an edit moves to the grid, Enter in the grid wraps from
// the last column to column 0 and keeps focus, and Enter in the memo types a newline. In the entry
// base, Enter in the grid moves to the memo without changing the column, and Enter in the memo
// moves to Edit2 without a newline.
INSTANTIATE_TEST_SUITE_P(
    Bases, EnterKeyTest,
    ::testing::Values(EnterCase{Base::Single, "Edit1", "DBGrid1", false, 2},
                      EnterCase{Base::Single, "DBGrid1", "DBGrid1", false, 0},
                      EnterCase{Base::Single, "Memo1", "Memo1", true, 2},
                      EnterCase{Base::Detail, "Edit1", "DBGrid1", false, 2},
                      EnterCase{Base::Detail, "DBGrid1", "DBGrid1", false, 0},
                      EnterCase{Base::Detail, "Memo1", "Memo1", true, 2},
                      EnterCase{Base::Entry, "Edit1", "DBGrid1", false, 2},
                      EnterCase{Base::Entry, "DBGrid1", "Memo1", false, 2},
                      EnterCase{Base::Entry, "Memo1", "Edit2", false, 2}));

// A screen whose exit button does more than closing, as derived screens do.
class TF_Saida : public TF_Single_Form5 {
public:
    // Counts the calls to the handler, so a test can see that Escape went through this override.
    int exits = 0;
    void B_SairClick() override
    {
        ++exits;
        TF_Single_Form5::B_SairClick();
    }
};

TEST_F(ScreenTest, EscapeClosesASingleFormThroughTheButtonsHandler)
{
    TF_Saida screen;
    Controls controls(&screen);
    showActive(&screen);
    controls.memo->setFocus();

    // Escape is pressed in the memo, which holds keys of its own, yet it must still reach the exit
    // button's handler.
    QTest::keyClick(controls.memo, Qt::Key_Escape);

    // A count of 1 shows that Escape called the virtual B_SairClick instead of closing the window
    // directly.
    EXPECT_EQ(screen.exits, 1);
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(ScreenTest, EscapeClosesADetailScreenThroughItsExitButton)
{
    TF_DetailGrid2 screen;
    Controls controls(&screen);
    showActive(&screen);
    controls.edit1->setFocus();

    // The detail base closes on Escape from an edit as well.
    QTest::keyClick(controls.edit1, Qt::Key_Escape);

    EXPECT_FALSE(screen.isVisible());
}

TEST_F(ScreenTest, PlainFormsHaveTheirLook)
{
    TF_Global_Form5 global;
    EXPECT_EQ(global.windowTitle(), QStringLiteral("<Inserir um Título>"));
    // The global form has a fixed 398 by 210 size, which the next line confirms by its equal
    // minimum and maximum.
    EXPECT_EQ(global.size(), QSize(398, 210));
    EXPECT_EQ(global.minimumSize(), global.maximumSize());  // single border: not resizable
    EXPECT_EQ(global.findChild<QWidget*>(QStringLiteral("Panel_ToolBar"))->height(), ToolBarBand::kHeight);

    TF_Single_Form5 single;
    EXPECT_EQ(single.size(), QSize(398, 210));
    // The single form shares that size but can be resized, and it has no maximize button.
    EXPECT_NE(single.minimumSize(), single.maximumSize());
    EXPECT_FALSE(single.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(single.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(single.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(single.B_Sair->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // This shortcut is the route the Escape tests depend on.
    EXPECT_EQ(single.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    showActive(&single);
    // Saves a picture of the shown form to look at.
    saveLook(&single, QStringLiteral("single"));
}

} // namespace
