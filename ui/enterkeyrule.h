#pragma once
// The Enter key moves to the next field, on every screen.
//
// The rule sees each key before the focused control (key preview). Enter (Return or the
// keypad's Enter, with no Ctrl or Alt) on an ordinary control is swallowed and the focus moves
// to the next control in tab order. Some controls keep the key, depending on the screen's base:
//
//   variant      data grid                          multi-line editor   inner grid editor
//   SingleForm   next column, key passes on         key passes on       key passes on
//   DetailForm   next column, key passes on         key passes on       next control
//   EntryForm    next control                       next control        next control
//
// A focused push button is clicked by Enter whatever the variant, as the platform's dialog keys
// come before the rule. A data grid is any QTableView (the module's data grid derives from it);
// "next column" goes from the last visible column back to the first. An inner grid editor is a
// control marked with markAsInnerGrid (the in-place control of a rich grid, which handles Enter
// itself).

#include <QObject>

class QKeyEvent;
class QWidget;

namespace balanco {

class EnterKeyRule : public QObject {
    Q_OBJECT
public:
    enum class Variant { SingleForm, DetailForm, EntryForm };

    // Installs the rule on a window (replacing any rule it had); the window owns it.
    static EnterKeyRule* install(QWidget* window, Variant variant);
    // The rule installed on the window, if any.
    static EnterKeyRule* of(const QWidget* window);

    static void markAsInnerGrid(QWidget* control);
    static bool isInnerGrid(const QWidget* control);
    static bool isDataGrid(const QWidget* control);
    static bool isMultiLineEditor(const QWidget* control);

    Variant variant() const { return m_variant; }

    // Applies the rule to a key meant for `focused`; true when the key was swallowed.
    bool handleKey(QWidget* focused, const QKeyEvent* key);

private:
    EnterKeyRule(QWidget* window, Variant variant);

    enum class Action { MoveToNextControl, NextColumnAndPass, Pass, ClickButton };
    Action actionFor(const QWidget* focused) const;
    void moveToNextControl();

    QWidget* m_window;
    Variant m_variant;
};

} // namespace balanco
