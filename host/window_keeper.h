#pragma once
// On a screen without a window manager (the vnc platform) nothing activates windows, so keys
// would go on to a window hidden below the one the user sees. The keeper gives the keyboard to
// each window shown, and to the one below when it goes.

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

class WindowKeeper : public QObject {
    Q_OBJECT
public:
    explicit WindowKeeper(QObject* parent = nullptr);

    // Watches every window of the application from now on.
    void install();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void raiseAndActivate(QWidget* window);
    void activateTopmost();

    // Visible windows, the last one on top.
    QList<QPointer<QWidget>> m_stack;
};
