#pragma once
// What every data-aware control holds: its data source and field name, and a call back to
// refresh itself whenever what it shows may have changed.

#include "ui/datasource.h"

#include <QPointer>
#include <functional>

namespace balanco {

class FieldLink : public QObject {
public:
    // `refresh` runs whenever the field's value in the current record may have changed.
    FieldLink(QObject* control, std::function<void()> refresh);

    void bind(DataSource* dataSource, const QString& fieldName);
    DataSource* dataSource() const { return m_dataSource; }
    const QString& fieldName() const { return m_fieldName; }
    bool isBound() const { return m_dataSource != nullptr; }

    // The field while the query is open, looked up by name at each call.
    Field* field() const;
    bool canModify() const;
    // Makes the query edit the current record (insert on an empty query) so that the field
    // can take a value. False, with any error already shown, when that cannot be done.
    bool startEditing();

private:
    void onFieldChanged(int column);

    std::function<void()> m_refresh;
    QPointer<DataSource> m_dataSource;
    QString m_fieldName;
    QMetaObject::Connection m_connections[2];
};

} // namespace balanco
