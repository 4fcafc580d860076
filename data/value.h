#pragma once
// Values that cross the data-access layer: a QVariant holding null (invalid QVariant),
// QString, double, qint64, QDateTime or QByteArray. Date-times also read as a count of days
// since 30/12/1899 whose fraction is the time of day (0.125 is three hours), the unit of
// the module's date arithmetic.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace balanco {

using Value = QVariant;

enum class DataType { Unknown, String, Float, Integer, DateTime, Binary };

// A statement parameter: its name as written after ':' (matched without regard to case),
// its declared type and its value. A null value binds as SQL NULL whatever the type.
struct Param {
    QString name;
    DataType type = DataType::Unknown;
    Value value;
};

namespace values {

bool isNull(const Value& v);

// Conversions as the screens use them; a null value gives the empty/zero result.
QString asString(const Value& v);
double asFloat(const Value& v);        // throws Error when a text is not a number
qint64 asInteger(const Value& v);      // throws Error when not an integer
QDateTime asDateTime(const Value& v);  // throws Error when not a date

double daysFromDateTime(const QDateTime& dt);
QDateTime dateTimeFromDays(double days);

} // namespace values
} // namespace balanco
