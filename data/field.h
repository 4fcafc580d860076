#pragma once
// A column of an open query, seen through the query's current row: its value, the value as
// read from the database, conversions and setters. Fields belong to their query and live
// while it is open; closing the query destroys them, so widgets keep the field's name and
// look it up again after the query opens.

#include "data/value.h"

#include <QByteArray>

namespace balanco {

class Query;

class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Query* query() const { return m_query; }
    int index() const { return m_index; }
    // As the database reports it (Oracle style: unquoted names in upper case).
    const QString& name() const { return m_name; }
    DataType type() const { return m_type; }
    bool isBinary() const { return m_type == DataType::Binary; }

    // Value in the current row; null when there is no current row.
    Value value() const;
    // Value as read from the database (before any cached change); null for a new row.
    Value oldValue() const;
    bool isNull() const;
    // True when the value differs from the value as read (a new row: when it is not null).
    bool isModified() const;

    // Conversions; a null value gives the empty text, zero or an invalid date-time.
    QString asString() const;
    QString oldAsString() const;
    double asFloat() const;
    qint64 asInteger() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    // Setters, allowed only while the query edits or inserts a row. The value is converted
    // to the field's type; an empty text sets null (as the database stores it).
    void setValue(const Value& value);
    void setAsString(const QString& value);
    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    void setAsDateTime(const QDateTime& value);
    void clear();

    // How the interface shows the value, for example ",0.000"; the data layer only keeps it.
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format) { m_displayFormat = format; }

private:
    friend class Query;
    Field(Query* query, int index, const QString& name, DataType type);

    Query* m_query;
    int m_index;
    QString m_name;
    DataType m_type;
    QString m_displayFormat;
};

} // namespace balanco
