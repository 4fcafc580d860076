/*
 * Converts between field values and the text controls show or take. Display text goes through
 * DisplayFormat when a format applies, and edit text is plain. Typed text is parsed back, and an
 * Error carrying a Portuguese message is thrown when it does not fit the field's type.
 */
#include "ui/fieldtext.h"

#include "data/errors.h"
#include "data/field.h"
#include "ui/displayformat.h"

#include <QLocale>
#include <cmath>

namespace balanco::fieldtext {

namespace {

bool isNumber(DataType type)
{
    return type == DataType::Float || type == DataType::Integer;
}

// A number with the regional decimal separator and no thousands separators, as few digits
// as give the value back ("1234,5").
QString plainNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");  // also for -0
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

[[noreturn]] void notA(const QString& text, const QString& what)
{
    throw Error(QStringLiteral("'%1' não é %2").arg(text.trimmed(), what));
}

double numberOf(const QString& text)
{
    bool ok = false;
    const double value = DisplayFormat::parseNumber(text, &ok);
    // Text the locale reads as infinite or not a number is rejected as well.
    if (!ok || !std::isfinite(value))
        notA(text, QStringLiteral("um número válido"));
    return value;
}

qint64 integerOf(const QString& text)
{
    const double value = numberOf(text);
    // Fractional values and magnitudes at or above 9.2e18, just under qint64's limit, are rejected
    // before the cast, so "12,5" fails here under a comma-decimal locale.
    if (value != std::trunc(value) || std::fabs(value) >= 9.2e18)
        notA(text, QStringLiteral("um número inteiro válido"));
    return static_cast<qint64>(value);
}

} // namespace

QString displayText(const Value& value, DataType type, const QString& format)
{
    if (values::isNull(value))
        return {};
    // Integer values are formatted as doubles; a date-time with an empty format gets
    // formatDateTime's default pattern.
    if (isNumber(type) && !format.isEmpty())
        return DisplayFormat::format(values::asFloat(value), format);
    if (type == DataType::DateTime)
        return DisplayFormat::formatDateTime(values::asDateTime(value), format);
    return editText(value, type);
}

QString displayText(const Field& field)
{
    return displayText(field.value(), field.type(), field.displayFormat());
}

QString editText(const Value& value, DataType type)
{
    if (values::isNull(value))
        return {};
    switch (type) {
    case DataType::Float:
    case DataType::Integer:
        return plainNumber(values::asFloat(value));
    case DataType::DateTime:
        return DisplayFormat::formatDateTime(values::asDateTime(value));
    case DataType::Binary:
        return {};
    case DataType::String:
    case DataType::Unknown:
        break;
    }
    return values::asString(value);
}

Value valueOf(const QString& text, DataType type)
{
    // Whitespace-only text is null, but string text is returned unchanged, blanks included.
    if (text.trimmed().isEmpty())
        return {};
    switch (type) {
    case DataType::Float:
        return numberOf(text);
    case DataType::Integer:
        return integerOf(text);
    case DataType::DateTime:
        return values::asDateTime(text);  // "dd/mm/yyyy", with or without the time of day
    case DataType::String:
    case DataType::Binary:
    case DataType::Unknown:
        break;
    }
    return text;
}

Value dateValueOf(const QString& text)
{
    QString digits = text;
    // Stripping '/', '_' and ' ' detects an untouched input mask such as "__/__/____"; a partly
    // filled mask goes on to the parse and fails as an invalid date.
    digits.remove(QLatin1Char('/')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    if (digits.isEmpty())
        return {};
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        notA(text, QStringLiteral("uma data válida"));
    return QDateTime(date, QTime(0, 0));
}

QString dateText(const Value& value)
{
    if (values::isNull(value))
        return {};
    return DisplayFormat::formatDateTime(values::asDateTime(value), DisplayFormat::shortDateFormat());
}

} // namespace balanco::fieldtext
