/*
 * Builds context menus whose items click a button and whose shortcuts are matched by hand.
 * attachTo stores a guarded pointer to the menu in a dynamic property of the control, opens the
 * menu on a context-menu request and installs the key router; the router finds the menu through
 * attachedTo and calls chooseByShortcut on each press. A matching item triggers, which clicks its
 * button.
 */
#include "ui/popupmenu.h"

#include "ui/keyrouter_p.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QKeyEvent>

namespace balanco {

namespace {

// Property shared by attachTo and attachedTo.
const char* const kAttachedMenuProperty = "balanco_popupMenu";

int withoutKeypadDistinction(int key)
{
    // Makes keypad Enter and main Enter compare equal.
    return key == Qt::Key_Enter ? Qt::Key_Return : key;
}

} // namespace

PopupMenuItem::PopupMenuItem(const QString& name, const QString& caption,
                             const QKeySequence& shortcut, QAbstractButton* button, QObject* parent)
    : QAction(caption, parent), m_button(button)
{
    setObjectName(name);
    // The shortcut is shown in the menu; the menu itself runs it (see chooseByShortcut), so
    // Qt's own shortcut handling must never fire it: a widget context on the hidden menu.
    setShortcut(shortcut);
    setShortcutContext(Qt::WidgetShortcut);
    setShortcutVisibleInContextMenu(true);
    // A destroyed button leaves the guarded pointer null, and the click is then skipped.
    connect(this, &QAction::triggered, this, [this] {
        if (m_button)
            m_button->click();
    });
}

void PopupMenuItem::takeEnabledFromButton()
{
    if (m_button)
        setEnabled(m_button->isEnabled());
}

bool PopupMenuItem::hasShortcut(const QKeyEvent* key) const
{
    const QKeySequence sequence = shortcut();
    // An empty or multi-key sequence never matches: the router sees one key at a time.
    if (sequence.count() != 1)
        return false;
    // The keypad modifier is left out, so keypad Ctrl+Enter (key Enter, Control plus keypad) masks
    // to Control, maps to Return and matches a Ctrl+Return shortcut.
    constexpr auto relevant = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QKeyCombination wanted = sequence[0];
    return withoutKeypadDistinction(wanted.key()) == withoutKeypadDistinction(key->key())
        && wanted.keyboardModifiers() == (key->modifiers() & relevant);
}

PopupMenu::PopupMenu(const QString& name, QWidget* parent) : QMenu(parent)
{
    setObjectName(name);
}

PopupMenuItem* PopupMenu::addItem(const QString& name, const QString& caption,
                                  const QKeySequence& shortcut, QAbstractButton* clicks)
{
    auto* item = new PopupMenuItem(name, caption, shortcut, clicks, this);
    addAction(item);
    return item;
}

QAction* PopupMenu::addSeparatorItem(const QString& name)
{
    QAction* separator = addSeparator();
    separator->setObjectName(name);
    return separator;
}

PopupMenuItem* PopupMenu::item(const QString& name) const
{
    // Items are direct children because addItem parents them to the menu; with duplicate names the
    // first found is returned.
    return findChild<PopupMenuItem*>(name, Qt::FindDirectChildrenOnly);
}

void PopupMenu::attachTo(QWidget* control)
{
    // Stored as a guarded pointer so attachedTo gives null, not a dangling menu, after the menu is
    // deleted.
    control->setProperty(kAttachedMenuProperty, QVariant::fromValue(QPointer<PopupMenu>(this)));
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    // Scroll areas (grids, memos) report the position in their viewport.
    auto* scrollArea = qobject_cast<QAbstractScrollArea*>(control);
    // customContextMenuRequested reports viewport coordinates for scroll areas, so mapping must
    // start from the viewport.
    QWidget* origin = scrollArea ? scrollArea->viewport() : control;
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, origin](const QPoint& position) { popup(origin->mapToGlobal(position)); });
    detail::KeyRouter::ensureInstalled();
}

PopupMenu* PopupMenu::attachedTo(const QWidget* control)
{
    return control->property(kAttachedMenuProperty).value<QPointer<PopupMenu>>();
}

bool PopupMenu::chooseByShortcut(const QKeyEvent* key)
{
    // The first matching item in menu order wins; separators and plain actions fail the cast and
    // are skipped.
    for (QAction* action : actions()) {
        auto* candidate = qobject_cast<PopupMenuItem*>(action);
        if (!candidate || !candidate->hasShortcut(key))
            continue;
        // A disabled item still consumes the key but does nothing.
        if (candidate->isEnabled())
            candidate->trigger();
        return true;
    }
    return false;
}

} // namespace balanco
