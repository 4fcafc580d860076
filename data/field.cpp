/*
 * Implements Field as a view onto its query that holds no value of its own. Each getter asks the
 * Query for the value at the query's current row and this field's column index, so what it reports
 * follows the query's row as it moves. Each setter first has the query check that the field may be
 * written, then converts the value to the field's declared type and hands it to the query as the
 * current row's value.
 */
#include "data/field.h"

#include "data/query.h"

namespace balanco {

namespace {

// The value converted to a field's type. An empty text is null whatever the type, as the
// database stores it; a text that does not convert raises the conversion's error.
Value convertedTo(DataType type, const Value& value)
{
    // A null value stays null for every type and never reaches the conversion functions.
    if (values::isNull(value))
        return {};
    // An empty QString is caught before the switch, so setAsString("") on a Float or DateTime
    // field stores null instead of running a numeric or date conversion on empty text.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return {};
    switch (type) {
    case DataType::String:
        return values::asString(value);
    case DataType::Float:
        return values::asFloat(value);
    case DataType::Integer:
        return values::asInteger(value);
    case DataType::DateTime:
        return values::asDateTime(value);
    case DataType::Binary:
        return value.toByteArray();
    // A field of unknown type keeps the value exactly as given.
    case DataType::Unknown:
        break;
    }
    return value;
}

} // namespace

Field::Field(Query* query, int index, const QString& name, DataType type)
    : m_query(query), m_index(index), m_name(name), m_type(type)
{
}

Value Field::value() const
{
    return m_query->value(m_query->currentRow(), m_index);
}

Value Field::oldValue() const
{
    return m_query->oldValue(m_query->currentRow(), m_index);
}

bool Field::isNull() const
{
    return values::isNull(value());
}

bool Field::isModified() const
{
    const Value now = value();
    const Value old = oldValue();
    // Nulls are compared by nullness alone. For a new row the old value is null, so the field
    // counts as modified exactly when its value is not null.
    if (values::isNull(now) || values::isNull(old))
        return values::isNull(now) != values::isNull(old);
    return now != old;
}

QString Field::asString() const
{
    return values::asString(value());
}

QString Field::oldAsString() const
{
    return values::asString(oldValue());
}

double Field::asFloat() const
{
    return values::asFloat(value());
}

qint64 Field::asInteger() const
{
    return values::asInteger(value());
}

QDateTime Field::asDateTime() const
{
    return values::asDateTime(value());
}

QByteArray Field::asBytes() const
{
    return value().toByteArray();
}

void Field::setValue(const Value& value)
{
    // The writability check comes before the conversion, so a refused write reports that refusal
    // and not a conversion error.
    m_query->requireFieldWritable(*this);
    m_query->setCurrentValue(m_index, convertedTo(m_type, value));
}

void Field::setAsString(const QString& value)
{
    // Goes through setValue, so the empty-text-means-null rule applies here too.
    setValue(value);
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

void Field::setAsInteger(qint64 value)
{
    setValue(value);
}

void Field::setAsDateTime(const QDateTime& value)
{
    setValue(value);
}

void Field::clear()
{
    // Setting a default Value stores null, the same as setting an empty text.
    setValue(Value());
}

} // namespace balanco
