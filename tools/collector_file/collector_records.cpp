/*
 * Turns a collector file's bytes into numbered records, and turns one record back into bytes,
 * following the field list's layout. readRecords hands the data to the text or the binary reader.
 * Both walk the fields in list order, advancing by each field's width, and build values through
 * shared helpers that throw an Error naming the record. recordBytes does the reverse for one
 * record, padding each field to its width and checking that numbers fit. No state is kept between
 * calls.
 */
#include "tools/collector_file/collector_records.h"

#include "data/errors.h"

#include <QtEndian>
#include <limits>

namespace balanco::collector {

namespace {

constexpr char endOfFile = 26;  // Ctrl+Z

// For example, number 12 and why "x" give "Registro 12: x.".
Error badRecord(int number, const QString& why)
{
    return Error(QStringLiteral("Registro %1: %2.").arg(number).arg(why));
}

QString shown(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

// Only trailing blanks and NULs are dropped; leading ones stay: "AB \0 " becomes "AB".
QByteArray withoutTrailingPadding(QByteArray bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && (bytes.at(end - 1) == ' ' || bytes.at(end - 1) == '\0'))
        --end;
    bytes.truncate(end);
    return bytes;
}

Value textValue(const QByteArray& field, int number, int position)
{
    const QByteArray text = withoutTrailingPadding(field);
    // A NUL still inside after the end is trimmed, as in "A\0B", is refused.
    if (text.contains('\0'))
        throw badRecord(number, QStringLiteral("o campo %1 tem um caractere nulo").arg(position));
    return text;
}

// An optional sign and digits, with blanks around them.
Value numberValue(const QByteArray& field, int number, int position)
{
    // Blanks on both sides are removed first, and a blank field gives a null value. A lone sign
    // fails because digitsOnly starts false when nothing follows it; "  -007 " gives -7.
    const QByteArray text = field.trimmed();
    if (text.isEmpty())
        return {};
    const qsizetype start = text.startsWith('-') || text.startsWith('+') ? 1 : 0;
    bool digitsOnly = text.size() > start;
    for (qsizetype i = start; i < text.size(); ++i)
        digitsOnly = digitsOnly && text.at(i) >= '0' && text.at(i) <= '9';
    if (!digitsOnly)
        throw badRecord(number, QStringLiteral("o campo %1 (\"%2\") não é um número inteiro").arg(position).arg(shown(text)));
    return text.toLongLong();
}

QVector<NumberedRecord> readTextRecords(const QByteArray& data, const FieldList& list)
{
    // A record's number is its line's place in the file. Skipped empty lines still count, so the
    // third line is record 3 even when the second was empty.
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the break of the last line ends it; it starts no new one
    QVector<NumberedRecord> records;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Files joined the old way carry a Ctrl+Z at every join: it goes wherever it stands.
        line.removeIf([](char c) { return c == endOfFile; });
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const int number = i + 1;
        Record values;
        int position = 0;
        for (int f = 0; f < list.fields.size(); ++f) {
            const Field& field = list.fields[f];
            // mid returns a shorter or empty piece past the line's end, so a short line leaves its
            // last fields empty and an empty number field becomes null.
            const QByteArray text = line.mid(position, field.width);
            values.append(field.letter == 'N' ? numberValue(text, number, f + 1) : textValue(text, number, f + 1));
            position += field.width;
        }
        records.append({number, values});
    }
    return records;
}

QVector<NumberedRecord> readBinaryRecords(QByteArray data, const FieldList& list)
{
    const int width = list.recordWidth();
    // A Ctrl+Z is dropped only when it is exactly one byte past a whole number of records: with
    // width 24, 49 bytes ending in byte 26 become 48 bytes, that is two records.
    if (data.size() % width == 1 && data.endsWith(endOfFile))
        data.chop(1);
    const qsizetype count = data.size() / width;
    // Leftover bytes are reported as the next, partial record: with width 24, 50 bytes give record
    // 3 with "2 de 24 bytes".
    if (data.size() % width != 0)
        throw badRecord(int(count + 1), QStringLiteral("o arquivo termina no meio dele (%1 de %2 bytes)")
                                             .arg(data.size() % width)
                                             .arg(width));
    QVector<NumberedRecord> records;
    records.reserve(count);
    for (qsizetype r = 0; r < count; ++r) {
        const int number = int(r + 1);
        const char* bytes = data.constData() + r * width;
        Record values;
        for (int f = 0; f < list.fields.size(); ++f) {
            const Field& field = list.fields[f];
            if (field.letter == 'I')
                values.append(qint64(qFromLittleEndian<qint32>(bytes)));
            else
                values.append(textValue(QByteArray(bytes, field.width), number, f + 1));
            bytes += field.width;
        }
        records.append({number, values});
    }
    return records;
}

} // namespace

QVector<NumberedRecord> readRecords(const QByteArray& data, const FieldList& list)
{
    return list.layout == Layout::Text ? readTextRecords(data, list) : readBinaryRecords(data, list);
}

QByteArray recordBytes(const Record& record, const FieldList& list, int number)
{
    QByteArray bytes;
    bytes.reserve(list.recordWidth() + 2);
    for (int f = 0; f < list.fields.size(); ++f) {
        const Field& field = list.fields[f];
        // A record shorter than the list gets null values for its missing fields.
        const Value& value = f < record.size() ? record[f] : Value();
        switch (field.letter) {
        case 'N': {
            // A null number becomes all blanks. With width 5, 42 is written as "   42", while
            // -12345 has six characters and is refused.
            const QByteArray digits = value.isNull() ? QByteArray() : QByteArray::number(value.toLongLong());
            if (digits.size() > field.width)
                throw badRecord(number, QStringLiteral("o número %1 não cabe nos %2 dígitos do campo %3")
                                            .arg(shown(digits))
                                            .arg(field.width)
                                            .arg(f + 1));
            bytes += digits.rightJustified(field.width, ' ');
            break;
        }
        case 'I': {
            // A null 32-bit field is written as 0.
            const qint64 whole = value.isNull() ? 0 : value.toLongLong();
            if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
                throw badRecord(number, QStringLiteral("o número %1 não cabe no inteiro de 32 bits do campo %2")
                                            .arg(whole)
                                            .arg(f + 1));
            char le[4];
            qToLittleEndian<qint32>(qint32(whole), le);
            bytes.append(le, 4);
            break;
        }
        default:
            // Texts are cut to the field width and then padded: with width 3, "ABCD" becomes
            // "ABC".
            bytes += value.toByteArray().left(field.width).leftJustified(field.width, ' ');
        }
    }
    // Only text records end in CR LF; binary records follow one another with nothing between them.
    if (list.layout == Layout::Text)
        bytes += "\r\n";
    return bytes;
}

} // namespace balanco::collector
