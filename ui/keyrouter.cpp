/*
 * One application-wide event filter, created on first attachment of a popup menu, offers each key
 * press to the attached menus from the receiving control out to its window, then to the window's
 * Enter-key rule; a handled key never reaches the control. releaseApplicationObjects deletes the
 * filter, whose guarded pointer then clears so ensureInstalled can create a new one.
 */
#include "ui/keyrouter_p.h"

#include "ui/enterkeyrule.h"
#include "ui/popupmenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace balanco::detail {

namespace {
QPointer<KeyRouter>& installedRouter()
{
    static QPointer<KeyRouter> router;
    return router;
}
} // namespace

void KeyRouter::ensureInstalled()
{
    QPointer<KeyRouter>& router = installedRouter();
    // Nothing to do when already installed or before the application object exists.
    if (router || !qApp)
        return;
    // Parented to the application object, so it also goes when the application is destroyed.
    router = new KeyRouter(qApp);
    qApp->installEventFilter(router);
}

void KeyRouter::uninstall()
{
    delete installedRouter().data();
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        // Forgets the last press so a new press at a reused address is not taken for a
        // propagation.
        m_lastKey = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    // The child already routed this key, so the parent's copy passes through unrouted.
    if (isPropagationOfRoutedKey(event, receiver))
        return false;
    // An open popup (a menu, a drop-down list) has the keyboard to itself.
    if (QApplication::activePopupWidget())
        return false;
    return route(receiver, static_cast<QKeyEvent*>(event));
}

bool KeyRouter::isPropagationOfRoutedKey(QEvent* event, QWidget* receiver)
{
    // A press routed at an edit, ignored there and sent on to its parent frame is the same event
    // object with the edit's parent as receiver.
    const bool propagated = event == m_lastKey && m_lastReceiver
                         && m_lastReceiver->parentWidget() == receiver;
    m_lastKey = event;
    m_lastReceiver = receiver;
    return propagated;
}

// The menus of the control and of its parents first, innermost first; then the window's
// Enter-key rule.
bool KeyRouter::route(QWidget* receiver, QKeyEvent* key)
{
    for (QWidget* control = receiver; control; control = control->parentWidget()) {
        if (PopupMenu* menu = PopupMenu::attachedTo(control); menu && menu->chooseByShortcut(key))
            return true;
        // Stops at the window, so menus of an owning window never see keys meant for a dialog.
        if (control->isWindow())
            break;
    }
    EnterKeyRule* rule = EnterKeyRule::of(receiver->window());
    return rule && rule->handleKey(receiver, key);
}

} // namespace balanco::detail

namespace balanco {

void releaseApplicationObjects()
{
    detail::KeyRouter::uninstall();
}

} // namespace balanco
