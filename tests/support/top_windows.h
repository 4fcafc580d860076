#pragma once

// Finding the windows a screen shows, as tests that drive the module through the host's
// library see them: top-level widgets only, never through the module's own pointers.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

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

// The child of that object name and class; a failure of the test when there is none.
template <typename T>
T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The shown message box, or null.
inline QWidget* messageBox() { return visibleTopLevel<QMessageBox>(); }

// Presses a button of a shown message box; a failure of the test when it has no such button.
inline void answer(QWidget* box, QMessageBox::StandardButton button)
{
    if (QAbstractButton* pressed = qobject_cast<QMessageBox*>(box)->button(button))
        QTest::mouseClick(pressed, Qt::LeftButton);
    else
        ADD_FAILURE() << "the box has no such button: " << qobject_cast<QMessageBox*>(box)->text().toStdString();
}

// Writes the window's picture as /tmp/shots/NAME.png, for a person to look at.
inline void shot(QWidget* window, const QString& name)
{
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    EXPECT_TRUE(window->grab().save(QStringLiteral("/tmp/shots/%1.png").arg(name)));
}

// Acts on a window once `find` sees it shown, from a timer, so that it also acts inside the
// modal loop that showed the window. Gives up after half a minute.
inline void whenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [timer, waited, find = std::move(find), act = std::move(act)] {
        QWidget* window = find();
        if (!window && waited->elapsed() < 30000)
            return;
        timer->stop();
        timer->deleteLater();
        delete waited;
        if (!window) {
            ADD_FAILURE() << "the window waited for was never shown";
            return;
        }
        QApplication::setActiveWindow(window);
        QTimer::singleShot(50, window, [window, act] { act(window); });
    });
    timer->start(20);
}

} // namespace balanco::test
