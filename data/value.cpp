/*
 * Converts Values for the screens and turns text and numbers back into date-times. The readers
 * share one pattern: null or blank text gives the empty or zero result, text is parsed, and
 * anything that will not convert goes to notConvertible, which throws Error quoting the value's
 * asString text. Dates and numbers meet through daysFromDateTime and dateTimeFromDays, so asFloat
 * of a date and asDateTime of a number use the same day-count scale.
 */
#include "data/value.h"

#include "data/errors.h"

#include <QLocale>
#include <cmath>

namespace balanco::values {

namespace {

// 86,400,000 milliseconds: the divisor that turns a time of day into the fraction of the day
// count.
constexpr qint64 msecsPerDay = 24LL * 60 * 60 * 1000;

QDate dayZero() { return QDate(1899, 12, 30); }

bool holdsText(const Value& v) { return v.typeId() == QMetaType::QString; }

bool holdsDateTime(const Value& v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

bool holdsBinary(const Value& v) { return v.typeId() == QMetaType::QByteArray; }

// A plain date reads as its midnight, so it formats without a time and counts as a whole number of
// days.
QDateTime toDateTime(const Value& v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QString numberText(double d)
{
    if (d == 0)
        return QStringLiteral("0");  // also for -0
    // The 'f' format never writes an exponent: 0.1 gives "0.1" and 1e20 gives twenty-one digits.
    return QString::number(d, 'f', QLocale::FloatingPointShortest);
}

QString dateTimeText(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    // A time of exactly 00:00:00 prints as the date alone, so a midnight date-time and a plain
    // date give the same text.
    if (dt.time() == QTime(0, 0))
        return dt.toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Accepts a plain decimal with '.' as separator (as the database and the module write
// numbers) and the exponent form.
bool parseFloat(const QString& text, double* result)
{
    bool ok = false;
    *result = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

QDateTime parseDateTime(const QString& text)
{
    static const QStringList formats = {
        QStringLiteral("dd/MM/yyyy"),          QStringLiteral("dd/MM/yyyy hh:mm:ss"),
        QStringLiteral("dd/MM/yyyy hh:mm"),    QStringLiteral("yyyy-MM-dd"),
        QStringLiteral("yyyy-MM-dd hh:mm:ss"), QStringLiteral("yyyy-MM-ddThh:mm:ss"),
    };
    const QString trimmed = text.trimmed();
    // Formats are tried in order, and the first that yields a valid date-time wins.
    for (const QString& format : formats) {
        const QDateTime dt = QDateTime::fromString(trimmed, format);
        if (dt.isValid())
            return dt;
    }
    return {};
}

[[noreturn]] void notConvertible(const Value& v, const QString& target)
{
    throw Error(QStringLiteral("'%1' não é %2").arg(asString(v), target));
}

} // namespace

bool isNull(const Value& v) { return !v.isValid() || v.isNull(); }

QString asString(const Value& v)
{
    if (isNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return dateTimeText(toDateTime(v));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

double asFloat(const Value& v)
{
    if (isNull(v))
        return 0;
    // A date-time becomes its day count: the day after day zero at 06:00 gives 1.25.
    if (holdsDateTime(v))
        return daysFromDateTime(toDateTime(v));
    if (holdsText(v)) {
        const QString text = v.toString();
        if (text.trimmed().isEmpty())
            return 0;
        double d = 0;
        if (!parseFloat(text, &d))
            notConvertible(v, QStringLiteral("um número válido"));
        return d;
    }
    // Bytes are refused even where QVariant could convert them.
    if (holdsBinary(v))
        notConvertible(v, QStringLiteral("um número válido"));
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        notConvertible(v, QStringLiteral("um número válido"));
    return d;
}

qint64 asInteger(const Value& v)
{
    if (isNull(v))
        return 0;
    // Text must be written as an integer: "2.5" is refused, not rounded.
    if (holdsText(v)) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const qint64 i = text.toLongLong(&ok);
        if (!ok)
            notConvertible(v, QStringLiteral("um número inteiro válido"));
        return i;
    }
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
        || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::Bool)
        return v.toLongLong();
    // Numbers arrive from the database as double: a whole number reads as itself, a
    // fraction is rounded to the nearest integer.
    const double d = std::round(asFloat(v));
    // qint64 ends just above 9.22e18, so this bound keeps the cast in range; NaN and infinity are
    // refused here as well.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        notConvertible(v, QStringLiteral("um número inteiro válido"));
    return static_cast<qint64>(d);
}

QDateTime asDateTime(const Value& v)
{
    if (isNull(v))
        return {};
    if (holdsDateTime(v))
        return toDateTime(v);
    if (holdsText(v)) {
        if (v.toString().trimmed().isEmpty())
            return {};
        const QDateTime dt = parseDateTime(v.toString());
        if (!dt.isValid())
            notConvertible(v, QStringLiteral("uma data válida"));
        return dt;
    }
    if (holdsBinary(v))
        notConvertible(v, QStringLiteral("uma data válida"));
    // Any other value is read as a day count, so 0.5 becomes noon of day zero.
    return dateTimeFromDays(asFloat(v));
}

// The whole part counts days from 30/12/1899, the fraction is the time of day. Before
// that day the whole part is negative and the fraction still adds time (-1.25 is
// 29/12/1899 06:00), as in the module's date arithmetic.
double daysFromDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0;
    const double days = static_cast<double>(dayZero().daysTo(dt.date()));
    const double fraction = static_cast<double>(dt.time().msecsSinceStartOfDay()) / msecsPerDay;
    // Subtracting the fraction below day zero lets dateTimeFromDays split the value again: day -1
    // at 06:00 gives -1 - 0.25 = -1.25, and trunc(-1.25) gives back -1 with a 0.25 fraction.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime dateTimeFromDays(double days)
{
    if (!std::isfinite(days))
        throw Error(QStringLiteral("'%1' não é uma data válida").arg(days));
    // Truncating toward zero pairs with the sign rule of daysFromDateTime: -1.25 splits into -1
    // and 0.25 of a day, 21,600,000 ms, which is 06:00.
    double whole = std::trunc(days);
    qint64 msecs = std::llround(std::fabs(days - whole) * msecsPerDay);
    // Example: 0.99999999999 gives 86,400,000 ms after rounding, so the result becomes 00:00 of
    // day 1 (day -1 for the negative value).
    if (msecs >= msecsPerDay) {  // the fraction rounded up to the next midnight
        msecs -= msecsPerDay;
        whole += days >= 0 ? 1 : -1;
    }
    const QDate date = dayZero().addDays(static_cast<qint64>(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

} // namespace balanco::values
