/*
 * Ties a control to one field of a DataSource and calls the refresh callback on each bind, on each
 * record change, and when that field's column changes.
 */
#include "ui/fieldlink.h"

#include "ui/guard.h"

namespace balanco {

FieldLink::FieldLink(QObject* control, std::function<void()> refresh)
    : QObject(control), m_refresh(std::move(refresh))
{
}

void FieldLink::bind(DataSource* dataSource, const QString& fieldName)
{
    // Old connections are dropped before rebinding, so a control never refreshes for a previous
    // source.
    for (QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_dataSource = dataSource;
    m_fieldName = fieldName;
    if (dataSource) {
        m_connections[0] = connect(dataSource, &DataSource::recordChanged, this, [this] { m_refresh(); });
        m_connections[1] = connect(dataSource, &DataSource::fieldChanged, this, &FieldLink::onFieldChanged);
    }
    m_refresh();
}

Field* FieldLink::field() const
{
    return m_dataSource ? m_dataSource->field(m_fieldName) : nullptr;
}

bool FieldLink::canModify() const
{
    return field() && m_dataSource->canModify();
}

bool FieldLink::startEditing()
{
    if (!canModify())
        return false;
    if (m_dataSource->isEditing())
        return true;
    runGuarded([this] { m_dataSource->edit(); });
    // The QPointer is checked again as the data source may be gone once edit() has run.
    return m_dataSource && m_dataSource->isEditing();
}

void FieldLink::onFieldChanged(int column)
{
    const Field* own = field();
    if (own && own->index() == column)
        m_refresh();
}

} // namespace balanco
