#pragma once

// Finding the windows a screen shows, as tests that drive the module through the host's
// library see them: top-level widgets only, never through the module's own pointers.

#include <QApplication>
#include <QString>
#include <QWidget>

namespace balanco::test {

// The shown top-level window of that object name, or null.
inline QWidget* visibleWindow(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

// The shown top-level window of that class (a message box, an input box), or null.
template <typename Window>
Window* visibleTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace balanco::test
