#include "host/window_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Windows of their own; menus, tool tips and the like come and go with their owner.
bool isOwnWindow(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

} // namespace

WindowKeeper::WindowKeeper(QObject* parent) : QObject(parent) {}

void WindowKeeper::install()
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && isOwnWindow(watched)) {
        auto* window = static_cast<QWidget*>(watched);
        m_stack.removeAll(window);
        m_stack.removeAll(nullptr);
        if (event->type() == QEvent::Show) {
            m_stack.append(window);
            // After the show has run its course, so that the window is on the screen.
            QTimer::singleShot(0, window, [this, window] { raiseAndActivate(window); });
        } else {
            QTimer::singleShot(0, this, [this] { activateTopmost(); });
        }
    }
    return false;
}

void WindowKeeper::raiseAndActivate(QWidget* window)
{
    if (!window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

void WindowKeeper::activateTopmost()
{
    // A modal window keeps the keyboard whatever lies above it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        raiseAndActivate(modal);
        return;
    }
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it && (*it)->isVisible()) {
            raiseAndActivate(*it);
            return;
        }
    }
}
