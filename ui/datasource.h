#pragma once
// The link between one query and the controls that show it (data-aware edits, texts, check
// boxes, date edits, grids). Controls bind by data source and field name and look the field
// up again whenever they need it, since opening a query creates its fields anew.

#include "data/query.h"

#include <QObject>
#include <QPointer>

namespace balanco {

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(const QString& name, QObject* parent = nullptr);

    // A query that is destroyed is forgotten without a word: it goes with its screen, whose
    // controls are being destroyed too.
    Query* dataSet() const { return m_query; }
    void setDataSet(Query* query);

    // The field of that name while the query is open; nullptr otherwise.
    Field* field(const QString& name) const;
    // The query is open and can take changes (cached updates or update statements).
    bool canModify() const;
    bool isEditing() const;
    // Puts the query into edit mode, as typing in a bound control does; on an empty query
    // that becomes insert mode. Nothing happens while it already edits or inserts.
    void edit();

signals:
    // Another query was linked.
    void dataSetChanged();
    // The current record may show other values: the query opened or closed, the current row
    // moved, the record's state changed, or the row was posted, cancelled, inserted or
    // deleted.
    void recordChanged();
    // One value of the current record changed (the column is the field's index).
    void fieldChanged(int column);
    void stateChanged(balanco::Query::State state);

private:
    void onRowsReset();
    void onStateChanged(balanco::Query::State state);
    void onValueChanged(int row, int column);
    void onRowChanged(int row);

    QPointer<Query> m_query;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace balanco
