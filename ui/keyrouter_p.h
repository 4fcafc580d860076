#pragma once
// Internal: the one application-wide filter that gives popup menus and the Enter-key rule
// their look at each key before the control it is meant for.

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace balanco::detail {

class KeyRouter : public QObject {
    Q_OBJECT
public:
    static void ensureInstalled();
    static void uninstall();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    bool isPropagationOfRoutedKey(QEvent* event, QWidget* receiver);
    static bool route(QWidget* receiver, QKeyEvent* key);

    // The key press seen last and the control it went to: a control that ignores a key
    // passes it on to its parent, and the filter sees it again there.
    QEvent* m_lastKey = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

} // namespace balanco::detail
