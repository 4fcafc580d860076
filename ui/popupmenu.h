#pragma once
// Popup (context) menus whose items carry shortcuts and click tool-bar buttons.
//
// A menu is attached to the window or control it belongs to: it opens there with the right
// mouse button, and its shortcuts act while the focus is inside that control, even with the
// menu closed. Like the classic forms, a key is offered first to the menu of the focused
// control, then to the menus of its parents up to the window, before the control sees it.

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPointer>

class QKeyEvent;

namespace balanco {

class PopupMenuItem : public QAction {
    Q_OBJECT
public:
    // Clicks `button` when chosen (so it runs whatever the button's click runs); a disabled
    // button ignores the click. Without a button the item does what its owner connects.
    PopupMenuItem(const QString& name, const QString& caption, const QKeySequence& shortcut,
                  QAbstractButton* button, QObject* parent);

    QAbstractButton* button() const { return m_button; }
    // Gives the item the enabled state its button has now.
    void takeEnabledFromButton();
    // Whether the key is this item's shortcut (keypad Enter counts as Enter).
    bool hasShortcut(const QKeyEvent* key) const;

private:
    QPointer<QAbstractButton> m_button;
};

class PopupMenu : public QMenu {
    Q_OBJECT
public:
    // `parent` is the window that owns the menu (so its items are found from it by name).
    PopupMenu(const QString& name, QWidget* parent);

    PopupMenuItem* addItem(const QString& name, const QString& caption,
                           const QKeySequence& shortcut = {}, QAbstractButton* clicks = nullptr);
    QAction* addSeparatorItem(const QString& name);
    PopupMenuItem* item(const QString& name) const;

    // Makes this the context menu of `control` (the window itself or a control in it).
    void attachTo(QWidget* control);
    // The menu attached to the control, if any.
    static PopupMenu* attachedTo(const QWidget* control);

    // Chooses the item whose shortcut the key is. Returns whether an item has that shortcut,
    // enabled or not: the key then belongs to the menu and goes no further.
    bool chooseByShortcut(const QKeyEvent* key);
};

} // namespace balanco
