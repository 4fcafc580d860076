#include "ui/dbedit.h"

#include "data/field.h"
#include "ui/fieldlink.h"
#include "ui/fieldtext.h"
#include "ui/guard.h"
#include "ui/style.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLocale>
#include <algorithm>

namespace balanco {

namespace {

// The character a key types; none for shortcuts (Ctrl+A selects all).
QString typedText(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool shortcut = (modifiers & Qt::MetaModifier)
                       || ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier));
    const QString text = key->text();
    return shortcut || text.isEmpty() || !text.at(0).isPrint() ? QString() : text;
}

bool isTextChangingKey(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)
        || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
        return true;
    return !typedText(key).isEmpty();
}

// A character a number can be typed with; any other is refused as it is typed.
bool isNumberCharacter(QChar c)
{
    const QLocale locale;
    return c.isDigit() || c == u'-' || c == u'+' || c == u'e' || c == u'E'
        || locale.decimalPoint().contains(c) || locale.groupSeparator().contains(c);
}

bool refusesKey(const Field* field, const QKeyEvent* key)
{
    if (!field || (field->type() != DataType::Float && field->type() != DataType::Integer))
        return false;
    const QString typed = typedText(key);
    return !std::all_of(typed.begin(), typed.end(), isNumberCharacter);
}

// A move of the focus to another control. The window losing the activation (a message box,
// another window) and a popup menu opening leave the user in the edit.
bool isExit(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

void setEnabledLook(QWidget* control, bool enabled)
{
    control->setEnabled(enabled);
    QPalette palette = control->palette();
    const QColor window = QApplication::palette(control).color(QPalette::Active, QPalette::Base);
    palette.setColor(QPalette::Base, enabled ? window : style::buttonFace);
    control->setPalette(palette);
}

DbEdit::DbEdit(const QString& name, QWidget* parent)
    : QLineEdit(parent), m_link(new FieldLink(this, [this] { refresh(); }))
{
    setObjectName(name);
}

void DbEdit::bind(DataSource* dataSource, const QString& fieldName)
{
    m_link->bind(dataSource, fieldName);
}

DataSource* DbEdit::dataSource() const
{
    return m_link->dataSource();
}

QString DbEdit::dataField() const
{
    return m_link->fieldName();
}

Field* DbEdit::field() const
{
    return m_link->field();
}

void DbEdit::setCharCase(CharCase charCase)
{
    m_charCase = charCase;
}

void DbEdit::commitText()
{
    if (!isModified() || !m_link->field())
        return;
    // Text pasted in lower case becomes capitals here.
    const QString typed = m_charCase == CharCase::Upper ? text().toUpper() : text();
    // Text that arrived without a key (dropped, pasted from the menu) starts the edit here;
    // an insert on an empty query may show the new row, so the typed text is kept aside.
    m_link->dataSource()->edit();
    Field* field = m_link->field();
    field->setValue(valueOf(typed, *field));
    setModified(false);
}

QString DbEdit::textOf(const Field& field, bool forTyping) const
{
    return forTyping ? fieldtext::editText(field.value(), field.type()) : fieldtext::displayText(field);
}

Value DbEdit::valueOf(const QString& text, const Field& field) const
{
    return fieldtext::valueOf(text, field.type());
}

void DbEdit::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed(event->key(), event->modifiers());
    if (!acceptsKey(event)) {
        event->accept();
        return;
    }
    const QString typed = typedText(event);
    if (m_charCase == CharCase::Upper && typed != typed.toUpper()) {
        QKeyEvent capital(event->type(), event->key(), event->modifiers(), typed.toUpper(),
                          event->isAutoRepeat(), ushort(event->count()));
        QLineEdit::keyPressEvent(&capital);
        event->setAccepted(capital.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool DbEdit::acceptsKey(const QKeyEvent* key)
{
    if (refusesKey(field(), key)) {
        QApplication::beep();
        return false;
    }
    // The query goes into edit mode before the key changes the text, as the record may be
    // shown anew when an empty query starts an insert.
    if (m_link->isBound() && !isReadOnly() && isTextChangingKey(key))
        return m_link->startEditing();
    return true;
}

void DbEdit::focusInEvent(QFocusEvent* event)
{
    const bool entering = !m_entered;
    if (entering) {
        m_entered = true;
        refresh();
    }
    QLineEdit::focusInEvent(event);
    // Entered from the keyboard or by the screen (its first field), the edit shows its text
    // selected, so what is typed replaces it; a click places the cursor where it points.
    if (entering && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void DbEdit::hideEvent(QHideEvent* event)
{
    QLineEdit::hideEvent(event);
    // The screen closed with the user in this edit (its screen wrote the text before): the
    // edit shows its display text when the screen opens again, wherever the focus goes then.
    if (m_entered && !event->spontaneous()) {
        m_entered = false;
        refresh();
    }
}

void DbEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (isExit(event->reason()))
        leave();
}

void DbEdit::leave()
{
    if (!m_entered)
        return;
    // A text that does not convert, or an exit handler that fails, keeps the user here.
    runGuarded([this] {
        try {
            commitText();
            m_entered = false;
            refresh();
            if (const std::function<void()> handler = onExit)
                handler();
        } catch (...) {
            setFocus();
            throw;
        }
    });
}

void DbEdit::refresh()
{
    if (!m_link->isBound())
        return;
    const Field* field = m_link->field();
    const QString shown = field ? textOf(*field, m_entered) : QString();
    if (text() != shown)
        setText(shown);
    setModified(false);
}

} // namespace balanco
