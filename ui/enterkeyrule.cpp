/*
 * Decides, per focused control, what Enter does in a window and carries it out. A rule is a child
 * QObject of its window, found again through of(); install replaces any old rule and calls
 * detail::KeyRouter::ensureInstalled. handleKey checks the key and asks actionFor, then either
 * acts and swallows the key (true) or lets it go on (false); a data grid's column change happens
 * even when the key goes on.
 */
#include "ui/enterkeyrule.h"

#include "ui/keyrouter_p.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

namespace balanco {

namespace {

// Name of the dynamic property that marks a widget as an inner grid editor.
const char* const kInnerGridProperty = "balanco_innerGrid";

bool isEnter(const QKeyEvent* key)
{
    // Shift with Return still counts as Enter; Ctrl or Alt do not.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Makes the next visible column current in the current row (the first row when there is no
// current cell); from the last column it goes back to the first.
void selectNextColumn(QTableView* grid)
{
    QAbstractItemModel* model = grid->model();
    if (!model || model->rowCount(grid->rootIndex()) == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const QHeaderView* header = grid->horizontalHeader();
    const int columns = header->count();
    const int currentPosition = current.isValid() ? header->visualIndex(current.column()) : -1;
    // Visits visual positions after the current one, wrapping with the modulo, for one full turn
    // at most, so a grid whose columns are all hidden keeps its cell; with no current cell, -1
    // makes the first visual column the first candidate.
    for (int step = 1; step <= columns; ++step) {
        const int column = header->logicalIndex((currentPosition + step) % columns);
        if (!grid->isColumnHidden(column)) {
            grid->setCurrentIndex(model->index(row, column, grid->rootIndex()));
            return;
        }
    }
}

} // namespace

EnterKeyRule::EnterKeyRule(QWidget* window, Variant variant)
    : QObject(window), m_window(window), m_variant(variant)
{
    setObjectName("EnterKeyRule");
}

EnterKeyRule* EnterKeyRule::install(QWidget* window, Variant variant)
{
    // The old rule is deleted first so that of(), which returns the first direct child rule, finds
    // the new one.
    delete of(window);
    auto* rule = new EnterKeyRule(window, variant);
    detail::KeyRouter::ensureInstalled();
    return rule;
}

EnterKeyRule* EnterKeyRule::of(const QWidget* window)
{
    return window->findChild<EnterKeyRule*>(QString(), Qt::FindDirectChildrenOnly);
}

void EnterKeyRule::markAsInnerGrid(QWidget* control)
{
    control->setProperty(kInnerGridProperty, true);
}

bool EnterKeyRule::isInnerGrid(const QWidget* control)
{
    return control->property(kInnerGridProperty).toBool();
}

bool EnterKeyRule::isDataGrid(const QWidget* control)
{
    return qobject_cast<const QTableView*>(control) && !isInnerGrid(control);
}

bool EnterKeyRule::isMultiLineEditor(const QWidget* control)
{
    return qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
}

EnterKeyRule::Action EnterKeyRule::actionFor(const QWidget* focused) const
{
    if (qobject_cast<const QPushButton*>(focused))
        return Action::ClickButton;
    // The order settles overlaps: a push button is clicked in every variant, EntryForm moves on
    // from anything else, and the inner-grid mark is tested before the multi-line test, so a
    // marked text editor follows the inner-grid row.
    if (m_variant == Variant::EntryForm)
        return Action::MoveToNextControl;
    if (isInnerGrid(focused))
        return m_variant == Variant::SingleForm ? Action::Pass : Action::MoveToNextControl;
    if (isDataGrid(focused))
        return Action::NextColumnAndPass;
    if (isMultiLineEditor(focused))
        return Action::Pass;
    return Action::MoveToNextControl;
}

bool EnterKeyRule::handleKey(QWidget* focused, const QKeyEvent* key)
{
    if (!isEnter(key))
        return false;
    switch (actionFor(focused)) {
    case Action::Pass:
        return false;
    case Action::NextColumnAndPass:
        // The cast rests on actionFor choosing this action only for a QTableView; returning false
        // lets the grid get the key too.
        selectNextColumn(static_cast<QTableView*>(focused));
        return false;
    case Action::MoveToNextControl:
        moveToNextControl();
        return true;
    case Action::ClickButton:
        static_cast<QPushButton*>(focused)->click();
        return true;
    }
    return false;
}

void EnterKeyRule::moveToNextControl()
{
    // A Tab sent to the window itself runs the window's own move to the next control in tab
    // order (focus proxies, compound controls, wrapping), whatever control has the focus.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &tab);
}

} // namespace balanco
