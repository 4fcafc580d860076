/*
 * Relays a query's signals to the bound controls as record, field and state changes, and answers
 * whether the query is open, can take changes or is editing. setDataSet drops every connection to
 * the previous query before connecting the new one, so a replaced query no longer reaches the
 * controls. The row and value handlers pass on only changes to the current row.
 */
#include "ui/datasource.h"

namespace balanco {

DataSource::DataSource(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

void DataSource::setDataSet(Query* query)
{
    // Linking the same query again returns early: no duplicate connections and no change signals.
    if (m_query == query)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_query = query;
    if (query) {
        m_connections = {
            connect(query, &Query::rowsReset, this, &DataSource::onRowsReset),
            connect(query, &Query::currentRowChanged, this, &DataSource::recordChanged),
            connect(query, &Query::rowChanged, this, &DataSource::onRowChanged),
            connect(query, &Query::valueChanged, this, &DataSource::onValueChanged),
            connect(query, &Query::stateChanged, this, &DataSource::onStateChanged),
        };
    }
    // Both signals go out even when the query is null, so bound controls read their field again
    // and clear.
    emit dataSetChanged();
    emit recordChanged();
}

Field* DataSource::field(const QString& name) const
{
    if (!m_query || !m_query->isActive() || name.isEmpty())
        return nullptr;
    return m_query->findField(name);
}

bool DataSource::canModify() const
{
    // An open query with neither cached updates nor update statements cannot take changes.
    return m_query && m_query->isActive() && (m_query->cachedUpdates() || m_query->updateSql());
}

bool DataSource::isEditing() const
{
    return m_query && m_query->isEditing();
}

void DataSource::edit()
{
    if (m_query && !m_query->isEditing())
        m_query->edit();
}

void DataSource::onRowsReset()
{
    emit recordChanged();
    // The query's after-open handler runs after this and may give fields their display
    // formats: the controls read the record once more when it is done.
    QMetaObject::invokeMethod(this, &DataSource::recordChanged, Qt::QueuedConnection);
}

void DataSource::onStateChanged(Query::State state)
{
    emit stateChanged(state);
    // A record taken into edit mode shows as it is now.
    emit recordChanged();
}

void DataSource::onValueChanged(int row, int column)
{
    // Only a value in the current row reaches the controls; changes in other rows are ignored.
    if (row == m_query->currentRow())
        emit fieldChanged(column);
}

void DataSource::onRowChanged(int row)
{
    if (row == m_query->currentRow())
        emit recordChanged();
}

} // namespace balanco
