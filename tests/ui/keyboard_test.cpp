// The keyboard of a screen: the Enter-key rule and the shortcuts of popup menus, on a small
// real window.

#include "ui/enterkeyrule.h"
#include "ui/popupmenu.h"
#include "ui/toolbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using balanco::EnterKeyRule;
using balanco::PopupMenu;
using balanco::PopupMenuItem;
using balanco::ToolBarBand;
using Variant = EnterKeyRule::Variant;

namespace {

// Counts the Enter keys that reach a control.
class EnterCounter : public QObject {
public:
    int count = 0;

protected:
    // Counts Return and Enter presses only, and returns false so that every key still reaches the
    // control; a count of 0 therefore means the key was taken before this control's filters saw
    // it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The bool adds 1 or 0, covering both the main Return key and the keypad Enter.
            count += key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        return false;
    }
};

// A window with, in tab order: a line edit, a data grid, a multi-line editor, an inner grid
// editor and a second line edit.
class Form : public QWidget {
public:
    // Controls are added in tab order after the tool band; tool-bar buttons never take the focus,
    // which is why focus wraps from Edit2 straight back to Edit1.
    Form()
    {
        setObjectName("F_Teste");
        auto* layout = new QVBoxLayout(this);
        band = new ToolBarBand(this);
        layout->addWidget(band);
        edit1 = add(new QLineEdit, "Edit1");
        grid = add(new QTableView, "DBGrid1");
        memo = add(new QPlainTextEdit, "Memo1");
        inner = add(new QLineEdit, "cxGridSite");
        // Only this line edit is marked as an inner grid, so the cxGridSite cases differ from the
        // Edit1 and Edit2 cases only through that mark.
        EnterKeyRule::markAsInnerGrid(inner);
        edit2 = add(new QLineEdit, "Edit2");

        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
        // The grid has 3 columns and 2 rows and starts on row 1, column 2, the last cell, which is
        // where the grid tests begin.
        grid->setCurrentIndex(model.index(1, 2));
    }

    // Key clicks and window shortcuts need an active window; the ASSERT inside this helper only
    // returns from the helper, not from the calling test.
    void showActive()
    {
        show();
        QApplication::setActiveWindow(this);
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }

    ToolBarBand* band;
    QLineEdit* edit1;
    QTableView* grid;
    QPlainTextEdit* memo;
    QLineEdit* inner;
    QLineEdit* edit2;
    QStandardItemModel model;
    // Constructed before the constructor body runs, so add can install it on each control.
    EnterCounter enterCounter;

private:
    // Gives each control the object name that the test cases use with findChild, installs the
    // Enter counter on it, and appends it to the form's layout, which reparents it to the form.
    template <typename W>
    W* add(W* widget, const char* name)
    {
        widget->setObjectName(name);
        widget->installEventFilter(&enterCounter);
        layout()->addWidget(widget);
        return widget;
    }
};

// ---- the Enter-key rule ----------------------------------------------------------------

struct EnterCase {
    Variant variant;
    // Object name of the control that has the focus when Enter is pressed.
    const char* from;
    // Object name of the control expected to hold the focus afterwards.
    const char* focusAfter;
    // Whether the Enter key must reach the control's own event filters, as counted by
    // EnterCounter.
    bool keyReachesControl;
};

// Gives the parameterized cases a readable name in test output.
void PrintTo(const EnterCase& c, std::ostream* os)
{
    *os << "variant " << int(c.variant) << " from " << c.from;
}

class EnterKey : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterKey, MovesToTheNextControlOrLetsTheControlKeepIt)
{
    const EnterCase& c = GetParam();
    Form form;
    EnterKeyRule::install(&form, c.variant);
    form.showActive();
    auto* from = form.findChild<QWidget*>(c.from);
    from->setFocus();

    QTest::keyClick(from, Qt::Key_Return);

    ASSERT_TRUE(form.focusWidget());
    EXPECT_EQ(form.focusWidget()->objectName().toStdString(), c.focusAfter);
    EXPECT_EQ(form.enterCounter.count, c.keyReachesControl ? 1 : 0);
}

// SingleForm moves on from line edits but lets the grid, the memo and the inner grid keep Enter;
// DetailForm differs only by moving on from the inner grid; EntryForm moves on from every control
// and passes Enter to none of them.
INSTANTIATE_TEST_SUITE_P(Variants, EnterKey, ::testing::Values(
    EnterCase{Variant::SingleForm, "Edit1", "DBGrid1", false},
    EnterCase{Variant::SingleForm, "DBGrid1", "DBGrid1", true},
    EnterCase{Variant::SingleForm, "Memo1", "Memo1", true},
    EnterCase{Variant::SingleForm, "cxGridSite", "cxGridSite", true},
    EnterCase{Variant::SingleForm, "Edit2", "Edit1", false},  // wraps round
    EnterCase{Variant::DetailForm, "Edit1", "DBGrid1", false},
    EnterCase{Variant::DetailForm, "DBGrid1", "DBGrid1", true},
    EnterCase{Variant::DetailForm, "Memo1", "Memo1", true},
    EnterCase{Variant::DetailForm, "cxGridSite", "Edit2", false},
    EnterCase{Variant::EntryForm, "Edit1", "DBGrid1", false},
    EnterCase{Variant::EntryForm, "DBGrid1", "Memo1", false},
    EnterCase{Variant::EntryForm, "Memo1", "cxGridSite", false},
    EnterCase{Variant::EntryForm, "cxGridSite", "Edit2", false}));

// Keypad Enter carries KeypadModifier; the rule must still take it, so the line edit neither
// changes nor emits returnPressed.
TEST(EnterKeyRule, SwallowedEnterLeavesTheLineEditUntouched)
{
    Form form;
    EnterKeyRule::install(&form, Variant::SingleForm);
    form.showActive();
    form.edit1->setText("123");
    form.edit1->setFocus();
    QSignalSpy returnPressed(form.edit1, &QLineEdit::returnPressed);

    QTest::keyClick(form.edit1, Qt::Key_Enter, Qt::KeypadModifier);

    EXPECT_EQ(form.edit1->text(), "123");
    EXPECT_EQ(returnPressed.count(), 0);
    EXPECT_EQ(form.focusWidget(), form.grid);
}

TEST(EnterKeyRule, MultiLineEditorGetsANewLine)
{
    Form form;
    EnterKeyRule::install(&form, Variant::SingleForm);
    form.showActive();
    form.memo->setFocus();
    QTest::keyClicks(form.memo, "ab");
    QTest::keyClick(form.memo, Qt::Key_Return);
    QTest::keyClicks(form.memo, "c");

    EXPECT_EQ(form.memo->toPlainText(), "ab\nc");
}

// Column 1 is hidden; from (1,2) the first Enter wraps to (1,0) and the second skips column 1 to
// reach (1,2) again, and each key is also passed on, giving two activated signals.
TEST(EnterKeyRule, DataGridStepsThroughVisibleColumnsAndPassesTheKeyOn)
{
    Form form;
    EnterKeyRule::install(&form, Variant::DetailForm);
    form.showActive();
    form.grid->setColumnHidden(1, true);
    form.grid->setFocus();
    QSignalSpy activated(form.grid, &QAbstractItemView::activated);

    // from the last column back to the first, in the same row
    QTest::keyClick(form.grid, Qt::Key_Return);
    EXPECT_EQ(form.grid->currentIndex(), form.model.index(1, 0));
    // the hidden column is skipped
    QTest::keyClick(form.grid, Qt::Key_Return);
    EXPECT_EQ(form.grid->currentIndex(), form.model.index(1, 2));
    EXPECT_EQ(activated.count(), 2);
    EXPECT_EQ(form.focusWidget(), form.grid);
}

// The button is added after the Form's own controls and is checked under every variant: Enter
// clicks it once and it keeps the focus.
TEST(EnterKeyRule, FocusedPushButtonIsClicked)
{
    for (Variant variant : {Variant::SingleForm, Variant::DetailForm, Variant::EntryForm}) {
        Form form;
        EnterKeyRule::install(&form, variant);
        auto* pesquisa = new QPushButton("&Pesquisar", &form);
        form.layout()->addWidget(pesquisa);
        QSignalSpy clicked(pesquisa, &QPushButton::clicked);
        form.showActive();
        pesquisa->setFocus();

        QTest::keyClick(pesquisa, Qt::Key_Return);

        EXPECT_EQ(clicked.count(), 1) << int(variant);
        EXPECT_EQ(form.focusWidget(), pesquisa) << int(variant);
    }
}

TEST(EnterKeyRule, CtrlEnterIsNotTheEnterKey)
{
    Form form;
    EnterKeyRule::install(&form, Variant::EntryForm);
    form.showActive();
    form.edit1->setFocus();

    // With Ctrl held, the key is not treated as Enter, so even EntryForm leaves the focus where it
    // was.
    QTest::keyClick(form.edit1, Qt::Key_Return, Qt::ControlModifier);

    EXPECT_EQ(form.focusWidget(), form.edit1);
}

// The rule is installed only on withRule; on the other window Enter reaches the line edit (count
// 1) and the focus stays.
TEST(EnterKeyRule, OtherWindowsAreNotAffected)
{
    Form withRule;
    EnterKeyRule::install(&withRule, Variant::EntryForm);
    Form without;
    without.showActive();
    without.edit1->setFocus();

    QTest::keyClick(without.edit1, Qt::Key_Return);

    EXPECT_EQ(without.focusWidget(), without.edit1);
    EXPECT_EQ(without.enterCounter.count, 1);
}

// ---- popup menus -----------------------------------------------------------------------

// The tool bar and popup menu of a list screen.
class ListForm : public Form {
public:
    ListForm()
    {
        // name + 2 drops the "B_" prefix, so "B_Novo" gets the caption "&Novo"; each click appends
        // the button's name to clicks.
        for (const char* name : {"B_Novo", "B_Altera", "B_Exclui", "B_Filtro", "B_Print", "B_Sair"}) {
            auto* button = band->addButton(name, QString("&") + (name + 2), {});
            QObject::connect(button, &QAbstractButton::clicked, [this, name] { clicks.append(name); });
        }
        menu = new PopupMenu("PopupMenu1", this);
        menu->addItem("Novo1", "&Novo", Qt::Key_Insert, band->button("B_Novo"));
        menu->addItem("Altera1", "&Altera", Qt::ALT | Qt::Key_Return, band->button("B_Altera"));
        menu->addItem("Exclui1", "&Exclui", Qt::CTRL | Qt::Key_Delete, band->button("B_Exclui"));
        menu->addSeparatorItem("N1");
        menu->addItem("Filtro1", "&Filtro", Qt::CTRL | Qt::Key_F, band->button("B_Filtro"));
        menu->addItem("Imprime1", "&Imprime", Qt::CTRL | Qt::Key_P, band->button("B_Print"));
        // Sair1 and Fechar1 are bound to the same B_Sair button, so both Alt+F4 and Escape record
        // "B_Sair".
        menu->addItem("Sair1", "&Sair", Qt::ALT | Qt::Key_F4, band->button("B_Sair"));
        menu->addItem("Fechar1", "&Fechar", Qt::Key_Escape, band->button("B_Sair"));
        menu->attachTo(this);
    }

    PopupMenu* menu;
    QStringList clicks;
};

struct ShortcutCase {
    QKeyCombination key;
    // Name of the one button the shortcut must click.
    const char* clicks;
};

class MenuShortcut : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(MenuShortcut, ClicksTheItemsButtonWithTheMenuClosed)
{
    ListForm form;
    form.showActive();
    form.edit1->setFocus();

    // Splits the combination into key and modifiers, because keyClick takes them separately.
    QTest::keyClick(form.edit1, GetParam().key.key(), GetParam().key.keyboardModifiers());

    // Exactly one click is expected, and the menu never opens.
    EXPECT_EQ(form.clicks, QStringList{GetParam().clicks});
    EXPECT_FALSE(form.menu->isVisible());
}

INSTANTIATE_TEST_SUITE_P(ListScreen, MenuShortcut, ::testing::Values(
    ShortcutCase{QKeyCombination(Qt::Key_Insert), "B_Novo"},
    ShortcutCase{Qt::ALT | Qt::Key_Return, "B_Altera"},
    ShortcutCase{QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Enter), "B_Altera"},
    ShortcutCase{Qt::CTRL | Qt::Key_Delete, "B_Exclui"},
    ShortcutCase{Qt::CTRL | Qt::Key_F, "B_Filtro"},
    ShortcutCase{Qt::CTRL | Qt::Key_P, "B_Print"},
    ShortcutCase{Qt::ALT | Qt::Key_F4, "B_Sair"},
    ShortcutCase{QKeyCombination(Qt::Key_Escape), "B_Sair"}));

// Escape pressed in the memo goes through the menu item to the exit button, whose click closes the
// form.
TEST(PopupMenu, EscapeClosesTheScreenThroughItsExitButton)
{
    Form form;
    EnterKeyRule::install(&form, Variant::SingleForm);
    auto* exitButton = form.band->addButton("B_Sair", "&Sair", "Fechar a tela");
    QObject::connect(exitButton, &QAbstractButton::clicked, &form, &QWidget::close);
    int exitClicks = 0;
    QObject::connect(exitButton, &QAbstractButton::clicked, [&] { ++exitClicks; });
    auto* menu = new PopupMenu("PopupMenu3", &form);
    menu->addItem("Sair1", "&Sair", Qt::Key_Escape, exitButton);
    menu->attachTo(&form);
    form.showActive();
    form.memo->setFocus();

    QTest::keyClick(form.memo, Qt::Key_Escape);

    EXPECT_EQ(exitClicks, 1);
    EXPECT_FALSE(form.isVisible());
}

// The OK item is attached to the grid only; there Enter goes to the item first, and the unchanged
// current cell (1,2) shows that the grid never stepped.
TEST(PopupMenu, AnEnterItemComesBeforeTheEnterKeyRule)
{
    Form form;
    EnterKeyRule::install(&form, Variant::SingleForm);
    auto* ok = form.band->addButton("B_OK", "&OK");
    int confirmations = 0;
    QObject::connect(ok, &QAbstractButton::clicked, [&] { ++confirmations; });
    auto* menu = new PopupMenu("PopupMenu1", &form);
    menu->addItem("OK1", "OK", Qt::Key_Return, ok);
    menu->attachTo(form.grid);
    form.showActive();

    form.grid->setFocus();
    QTest::keyClick(form.grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(form.grid->currentIndex(), form.model.index(1, 2));  // the grid never saw the key

    // outside the grid the Enter-key rule applies
    form.edit1->setFocus();
    QTest::keyClick(form.edit1, Qt::Key_Return);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(form.focusWidget(), form.grid);
}

// Menu items and the separator are children found by object name, and attachedTo gives back the
// menu attached to the form.
TEST(PopupMenu, ItemsAreFoundByNameWithCaptionsAndShortcuts)
{
    ListForm form;
    auto* item = form.findChild<PopupMenuItem*>("Exclui1");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "&Exclui");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(item->button(), form.findChild<QAbstractButton*>("B_Exclui"));
    EXPECT_TRUE(form.findChild<QAction*>("N1")->isSeparator());
    EXPECT_EQ(PopupMenu::attachedTo(&form), form.menu);
}

// Triggering an item clicks its button, but a disabled button ignores the click.
TEST(PopupMenu, ItemFollowsItsDisabledButtonWhenAsked)
{
    ListForm form;
    form.showActive();
    form.edit1->setFocus();
    auto* novo = form.band->button("B_Novo");
    PopupMenuItem* novo1 = form.menu->item("Novo1");

    // A disabled button ignores the click of its item.
    novo->setEnabled(false);
    novo1->trigger();
    EXPECT_TRUE(form.clicks.isEmpty());

    // The item takes the button's state when asked, and keeps it until asked again.
    novo1->takeEnabledFromButton();
    EXPECT_FALSE(novo1->isEnabled());
    novo->setEnabled(true);
    QTest::keyClick(form.edit1, Qt::Key_Insert);
    EXPECT_TRUE(form.clicks.isEmpty());
    novo1->takeEnabledFromButton();
    QTest::keyClick(form.edit1, Qt::Key_Insert);
    EXPECT_EQ(form.clicks, QStringList{"B_Novo"});
}

// Both menus bind Insert; with the grid focused its own menu wins, and on edit1 the window's menu
// clicks B_Novo.
TEST(PopupMenu, TheFocusedControlsMenuComesBeforeTheWindows)
{
    ListForm form;
    auto* gridMenu = new PopupMenu("PopupMenu2", &form);
    int adds = 0;
    // This item has no button, so the action it returns is connected here to count triggers.
    QObject::connect(gridMenu->addItem("Adiciona1", "&Adiciona", Qt::Key_Insert), &QAction::triggered,
                     [&] { ++adds; });
    gridMenu->attachTo(form.grid);
    form.showActive();

    form.grid->setFocus();
    QTest::keyClick(form.grid, Qt::Key_Insert);
    EXPECT_EQ(adds, 1);
    EXPECT_TRUE(form.clicks.isEmpty());

    form.edit1->setFocus();
    QTest::keyClick(form.edit1, Qt::Key_Insert);
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(form.clicks, QStringList{"B_Novo"});
}

TEST(PopupMenu, OpensOnTheRightButtonAndKeepsKeysToItselfWhileOpen)
{
    ListForm form;
    form.showActive();

    // A mouse context-menu request at (10, 60) on the form opens the attached menu.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 60), form.mapToGlobal(QPoint(10, 60)));
    QApplication::sendEvent(&form, &request);
    ASSERT_TRUE(form.menu->isVisible());

    // While the menu is open it keeps Escape to itself, so Fechar1 never clicks B_Sair.
    QTest::keyClick(form.menu, Qt::Key_Escape);  // closes the menu, not the screen
    EXPECT_FALSE(form.menu->isVisible());
    EXPECT_TRUE(form.clicks.isEmpty());
}

// ---- tool-bar buttons ------------------------------------------------------------------

TEST(ToolButton, AltAndTheUnderlinedLetterClicksAtOnce)
{
    ListForm form;
    form.showActive();
    form.edit1->setFocus();

    // Alt with the underlined F of "&Filtro" clicks the button at once, without opening any menu.
    QTest::keyClick(form.edit1, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(form.clicks, QStringList{"B_Filtro"});

    // neither a disabled nor a hidden button answers to its letter
    form.band->button("B_Exclui")->setEnabled(false);
    form.band->button("B_Sair")->hide();
    QTest::keyClick(form.edit1, Qt::Key_E, Qt::AltModifier);
    QTest::keyClick(form.edit1, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(form.clicks, QStringList{"B_Filtro"});
    EXPECT_EQ(form.focusWidget(), form.edit1);  // tool-bar buttons never take the focus
}

} // namespace
