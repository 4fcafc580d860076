#pragma once
// How a field's value reads on the screen and how a typed text becomes a value again, shared
// by the data-aware controls and the data grid. Numbers use the workstation's regional
// separators; dates the module's short date format.

#include "data/value.h"

#include <QString>

namespace balanco {

class Field;

namespace fieldtext {

// The text a control shows while it is not being edited: the display format when there is
// one (",0.000" gives "1.234,500"), otherwise the plain text (numbers without thousands
// separators, dates "dd/mm/yyyy" followed by the time of day when there is one).
QString displayText(const Value& value, DataType type, const QString& format);
QString displayText(const Field& field);

// The text put into an edit for typing: the plain text, whatever the display format.
QString editText(const Value& value, DataType type);

// A typed text as a value of the type. An empty text is null. Throws Error, with a message
// for the user, when the text is not a number, an integer or a date as the type asks.
Value valueOf(const QString& text, DataType type);

// A date typed "dd/mm/yyyy" (blanks, as an input mask leaves them, are ignored): the date at
// 00:00:00, or null when nothing was typed. Throws Error when it is not a valid date.
Value dateValueOf(const QString& text);
// The date part only, "dd/mm/yyyy"; empty for null.
QString dateText(const Value& value);

} // namespace fieldtext
} // namespace balanco
