#include "data/pg_values.h"

#include "data/errors.h"

#include <QHash>
#include <QLocale>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace balanco::pg {

namespace {

// Type OIDs of the built-in types (pg_type.dat); they never change.
enum : Oid {
    boolOid = 16,
    byteaOid = 17,
    int8Oid = 20,
    int2Oid = 21,
    int4Oid = 23,
    float4Oid = 700,
    float8Oid = 701,
    dateOid = 1082,
    timestampOid = 1114,
    timestamptzOid = 1184,
    numericOid = 1700,
};

DataType typeOfValue(const Value& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return DataType::Float;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return DataType::Integer;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return DataType::DateTime;
    case QMetaType::QByteArray:
        return DataType::Binary;
    default:
        return DataType::String;
    }
}

Oid oidOf(DataType type)
{
    switch (type) {
    case DataType::Float: return numericOid;
    case DataType::Integer: return int8Oid;
    case DataType::DateTime: return timestampOid;
    case DataType::Binary: return byteaOid;
    case DataType::String:
    case DataType::Unknown: break;
    }
    return 0;
}

// "yyyy-MM-dd hh:mm:ss" (" BC" after years before Christ), written directly: QDateTime::toString goes through the locale
// machinery, which shows in a loop of inserts.
QByteArray timestampText(const QDateTime& dt)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    char text[32];
    // QDate has no year 0 (-1 is 1 BC), as PostgreSQL's "BC" years.
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d%s", std::abs(date.year()),
                                     date.month(), date.day(), time.hour(), time.minute(), time.second(),
                                     date.year() < 0 ? " BC" : "");
    return QByteArray(text, length);
}

// Text sent for a String parameter. A date goes in ISO form, which the server reads the
// same whatever its DateStyle.
QByteArray textOf(const Value& v)
{
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return timestampText(values::asDateTime(v));
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return values::asString(v).toUtf8();
}

bool bindsAsNull(const Value& v)
{
    if (values::isNull(v))
        return true;
    return v.typeId() == QMetaType::QString && v.toString().isEmpty();  // Oracle: '' is NULL
}

// Oracle has no NaN or infinite numbers and no dates outside the years -4712 to 9999; the
// server would take them and post values that no stock query adds up right.
[[noreturn]] void outsideOracle(const Param& param, const QString& what)
{
    throw Error(QStringLiteral("O parâmetro :%1 não pode ser gravado: %2.").arg(param.name, what));
}

void checkNumber(const Param& param, double number)
{
    if (!std::isfinite(number))
        outsideOracle(param, QStringLiteral("o valor %1 não é um número finito")
                                 .arg(std::isnan(number) ? QStringLiteral("NaN")
                                                         : QString::fromLatin1(number > 0 ? "Infinity" : "-Infinity")));
}

void checkDate(const Param& param, const QDateTime& dt)
{
    if (dt.isValid() && (dt.date().year() < -4712 || dt.date().year() > 9999))
        outsideOracle(param, QStringLiteral("a data %1 está fora do intervalo aceito (anos -4712 a 9999)")
                                 .arg(dt.toString(QStringLiteral("dd/MM/yyyy"))));
}

void checkOracleRange(const Param& param, DataType type)
{
    const Value& v = param.value;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || type == DataType::Float)
        checkNumber(param, values::asFloat(v));
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate || type == DataType::DateTime)
        checkDate(param, values::asDateTime(v));
}

// A floating-point number without a fraction, within the integers a double holds exactly.
// It goes as a bigint: compared with an integer column (the keys) the comparison is the
// column's own, which row security lets use the column's index; anywhere else PostgreSQL
// widens it to numeric, and the translator makes every divisor decimal.
bool isWholeNumber(double number)
{
    constexpr double exactLimit = 9007199254740992.0;  // 2^53
    return std::isfinite(number) && std::trunc(number) == number && std::fabs(number) <= exactLimit;
}

} // namespace

BoundValue bindValue(const Param& param)
{
    const DataType type = param.type == DataType::Unknown ? typeOfValue(param.value) : param.type;
    BoundValue bound;
    bound.type = oidOf(type);
    if (bindsAsNull(param.value))
        return bound;
    if (type != DataType::Binary)
        checkOracleRange(param, type);
    bound.isNull = false;
    switch (type) {
    case DataType::Float: {
        const double number = values::asFloat(param.value);
        if (isWholeNumber(number)) {
            bound.type = int8Oid;
            bound.data = QByteArray::number(qint64(number));
        } else {
            bound.data = QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        }
        break;
    }
    case DataType::Integer:
        bound.data = QByteArray::number(values::asInteger(param.value));
        break;
    case DataType::DateTime: {
        const QDateTime dt = values::asDateTime(param.value);
        bound.isNull = !dt.isValid();
        bound.data = timestampText(dt);
        break;
    }
    case DataType::Binary:
        bound.isBinary = true;
        bound.data = param.value.typeId() == QMetaType::QString ? param.value.toString().toUtf8()
                                                                 : param.value.toByteArray();
        break;
    case DataType::String:
    case DataType::Unknown:
        bound.data = textOf(param.value);
        break;
    }
    return bound;
}

namespace {

enum class ColumnKind { Number, Boolean, Timestamp, TimestampTz, Date, Bytes, Text };

ColumnKind kindOf(Oid type)
{
    switch (type) {
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case float4Oid:
    case float8Oid:
    case numericOid: return ColumnKind::Number;
    case boolOid: return ColumnKind::Boolean;
    case timestampOid: return ColumnKind::Timestamp;
    case timestamptzOid: return ColumnKind::TimestampTz;
    case dateOid: return ColumnKind::Date;
    case byteaOid: return ColumnKind::Bytes;
    default: return ColumnKind::Text;
    }
}

DataType dataTypeOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Number:
    case ColumnKind::Boolean: return DataType::Float;
    case ColumnKind::Timestamp:
    case ColumnKind::TimestampTz:
    case ColumnKind::Date: return DataType::DateTime;
    case ColumnKind::Bytes: return DataType::Binary;
    case ColumnKind::Text: break;
    }
    return DataType::String;
}

// Oracle folds unquoted names to upper case, PostgreSQL to lower case: a name without
// capitals was unquoted (or quoted in lower case, which Oracle cannot tell apart).
QString columnName(const char* name)
{
    const QString text = QString::fromUtf8(name);
    for (const QChar c : text)
        if (c.isUpper())
            return text;
    return text.toUpper();
}

// Reads digits from [p, end) into *value; true when at least one digit was read.
bool readNumber(const char*& p, const char* end, int* value)
{
    const auto [next, ec] = std::from_chars(p, end, *value);
    if (ec != std::errc() || next == p)
        return false;
    p = next;
    return true;
}

bool expect(const char*& p, const char* end, char c)
{
    if (p == end || *p != c)
        return false;
    ++p;
    return true;
}

[[noreturn]] void unreadableDate(const char* text, int length)
{
    throw Error(QStringLiteral("Data em formato não suportado: %1 (o servidor deve usar DateStyle ISO)")
                    .arg(QString::fromUtf8(text, length)));
}

// Parses the ISO output of date, timestamp and timestamptz ("2024-01-31 13:45:00.25+01").
// The infinite dates have no QDateTime and read as null.
QDateTime readDateTime(const char* text, int length, ColumnKind kind)
{
    if (std::strcmp(text, "infinity") == 0 || std::strcmp(text, "-infinity") == 0)
        return {};
    const char* p = text;
    const char* end = text + length;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!readNumber(p, end, &year) || !expect(p, end, '-') || !readNumber(p, end, &month)
        || !expect(p, end, '-') || !readNumber(p, end, &day))
        unreadableDate(text, length);
    if (kind != ColumnKind::Date) {
        if (!expect(p, end, ' ') || !readNumber(p, end, &hour) || !expect(p, end, ':')
            || !readNumber(p, end, &minute) || !expect(p, end, ':') || !readNumber(p, end, &second))
            unreadableDate(text, length);
        if (expect(p, end, '.')) {
            int scale = 100;
            for (; p != end && *p >= '0' && *p <= '9'; ++p, scale /= 10)
                msec += (*p - '0') * scale;
        }
    }
    int offsetSeconds = 0;
    if (kind == ColumnKind::TimestampTz && p != end && (*p == '+' || *p == '-')) {
        const int sign = *p++ == '-' ? -1 : 1;
        int part = 0;
        for (int factor : {3600, 60, 1}) {
            if (!readNumber(p, end, &part))
                break;
            offsetSeconds += factor * part;
            if (!expect(p, end, ':'))
                break;
        }
        offsetSeconds *= sign;
    }
    if (p != end)  // " BC" and anything else a QDateTime does not hold
        unreadableDate(text, length);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (kind == ColumnKind::TimestampTz)
        return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
    return QDateTime(date, time);
}

double readDouble(const char* text, int length)
{
    double d = 0;
    const auto [next, ec] = std::from_chars(text, text + length, d);
    if (ec != std::errc() || next != text + length)
        return std::strtod(text, nullptr);  // "Infinity" and other spellings from_chars refuses
    return d;
}

QByteArray readBytes(const char* text)
{
    size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
    if (!bytes)
        throw Error(QStringLiteral("Memória insuficiente para ler um valor binário"));
    QByteArray result(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    PQfreemem(bytes);
    return result;
}

Value readValue(const PGresult* result, int row, int column, ColumnKind kind)
{
    if (PQgetisnull(result, row, column))
        return {};
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (kind) {
    case ColumnKind::Number: return readDouble(text, length);
    case ColumnKind::Boolean: return text[0] == 't' ? 1.0 : 0.0;
    case ColumnKind::Timestamp:
    case ColumnKind::TimestampTz:
    case ColumnKind::Date: return readDateTime(text, length, kind);
    case ColumnKind::Bytes: return readBytes(text);
    case ColumnKind::Text: break;
    }
    return QString::fromUtf8(text, length);
}

} // namespace

namespace {

// While a result is read, the texts of a column that repeat from row to row (units, states, origins, the address of
// neighbouring materials) share one string: a large result then holds each such text once
// instead of once per row. The text of the row before is always looked at; a table of the
// column's texts is kept until the column shows more distinct texts than are worth keeping
// (names, codes).
class RepeatedTexts {
public:
    Value read(const PGresult* result, int row, int column)
    {
        if (PQgetisnull(result, row, column))
            return {};
        const QByteArray bytes = QByteArray::fromRawData(PQgetvalue(result, row, column), PQgetlength(result, row, column));
        if (!m_last.isNull() && m_lastBytes == bytes)
            return m_last;
        if (!m_givenUp) {
            const auto known = m_texts.constFind(bytes);
            if (known != m_texts.constEnd())
                return remember(bytes, *known);
        }
        const QString text = QString::fromUtf8(bytes);
        if (m_givenUp || m_texts.size() >= kMostKept)
            m_givenUp = true;
        else
            m_texts.insert(QByteArray(bytes.constData(), bytes.size()), text);
        return remember(bytes, text);
    }

private:
    const QString& remember(const QByteArray& bytes, const QString& text)
    {
        m_lastBytes = bytes;  // the result's own bytes, alive while it is read
        m_last = text;
        return m_last;
    }

    static constexpr qsizetype kMostKept = 64;
    QHash<QByteArray, QString> m_texts;
    bool m_givenUp = false;
    QByteArray m_lastBytes;
    QString m_last;  // null before the first text
};

} // namespace

ResultSet readResult(const PGresult* result)
{
    ResultSet rs;
    const int columnCount = PQnfields(result);
    const int rowCount = PQntuples(result);
    QVarLengthArray<ColumnKind, 32> kinds(columnCount);
    rs.columns.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        kinds[c] = kindOf(PQftype(result, c));
        rs.columns.append({columnName(PQfname(result, c)), dataTypeOf(kinds[c])});
    }
    std::vector<RepeatedTexts> texts(rowCount > 1 ? size_t(columnCount) : 0);
    rs.rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        QVector<Value> row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c)
            row.append(kinds[c] == ColumnKind::Text && !texts.empty() ? texts[size_t(c)].read(result, r, c)
                                                                      : readValue(result, r, c, kinds[c]));
        rs.rows.append(std::move(row));
    }
    const char* affected = PQcmdTuples(const_cast<PGresult*>(result));
    rs.rowsAffected = affected && *affected ? std::atoll(affected) : rowCount;
    return rs;
}

} // namespace balanco::pg
