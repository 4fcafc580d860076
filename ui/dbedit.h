#pragma once
// A line edit bound to a field of the current record.
//
// It shows the field's display text (its display format) and, while the user is in it, the
// plain text for typing, selected when the edit is entered other than by a click. The first
// key that changes the text puts the query into edit mode (insert mode on an empty query).
// Leaving the edit writes the typed text into the field and
// then runs the exit handler, so the handler sees the new value; a text that does not convert
// (a number with the regional separators, a date "dd/mm/yyyy") is refused with an error
// message and the focus stays in the edit with the text as typed; an exit handler that fails
// (or aborts) keeps the focus in the edit too.
//
// The detail screens run an edit's exit check themselves before saving:
//
//   edit->commitText();                               // throws when the text is refused
//   auto handler = std::exchange(edit->onExit, {});   // take the handler away
//   ... move the focus off the controls: nothing more is written and no handler runs ...
//   if (handler) handler();                           // once, its failure stops the save
//   edit->onExit = handler;                           // give it back (also on failure)

#include "data/value.h"

#include <QLineEdit>
#include <functional>

namespace balanco {

class DataSource;
class Field;
class FieldLink;

// Enables or disables an edit with the classic look: the window background when enabled,
// the button face when disabled.
void setEnabledLook(QWidget* control, bool enabled);

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper };

    explicit DbEdit(const QString& name, QWidget* parent = nullptr);

    void bind(DataSource* dataSource, const QString& fieldName);
    DataSource* dataSource() const;
    QString dataField() const;
    // The bound field while its query is open.
    Field* field() const;

    // Upper: letters typed become capitals, and so does pasted text when it is written.
    void setCharCase(CharCase charCase);
    CharCase charCase() const { return m_charCase; }

    void setEnabledLook(bool enabled) { balanco::setEnabledLook(this, enabled); }

    // Writes the typed text into the field now, when it was changed since the field was
    // shown; the exit handler does not run. Throws Error when the text does not convert.
    void commitText();

    // The screen's exit handler (DBEdit13Exit and the like). It runs, guarded, each time the
    // focus moves from this edit to another control, after the text has reached the field.
    // Its errors go to the error dialog there; called directly, it throws to its caller.
    std::function<void()> onExit;

signals:
    // Every key pressed in the edit, before the edit handles it (F3 opens a lookup).
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    // The text shown for the field: for typing, or the display text.
    virtual QString textOf(const Field& field, bool forTyping) const;
    // The value a typed text stands for; throws Error when it does not convert.
    virtual Value valueOf(const QString& text, const Field& field) const;

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool acceptsKey(const QKeyEvent* key);
    void refresh();
    void leave();

    FieldLink* m_link;
    CharCase m_charCase = CharCase::Normal;
    bool m_entered = false;  // the user is in the edit (from entering until a real exit)
};

} // namespace balanco
