#include "ui/dbdateedit.h"

#include "data/field.h"
#include "ui/fieldtext.h"

namespace balanco {

DbDateEdit::DbDateEdit(const QString& name, QWidget* parent) : DbEdit(name, parent)
{
    // Digits allowed but not required, so that a half-typed date reaches the check and an
    // empty one stands for null.
    setInputMask(QStringLiteral("00/00/0000;_"));
}

QString DbDateEdit::textOf(const Field& field, bool) const
{
    return fieldtext::dateText(field.value());
}

Value DbDateEdit::valueOf(const QString& text, const Field&) const
{
    return fieldtext::dateValueOf(text);
}

} // namespace balanco
