#pragma once
// A read-only text showing a field of the current record with its display format, in navy
// bold as the screens show data.

#include <QLabel>

namespace balanco {

class DataSource;
class Field;
class FieldLink;

class DbText : public QLabel {
    Q_OBJECT
public:
    explicit DbText(const QString& name, QWidget* parent = nullptr);

    void bind(DataSource* dataSource, const QString& fieldName);
    DataSource* dataSource() const;
    QString dataField() const;
    Field* field() const;

private:
    void refresh();

    FieldLink* m_link;
};

} // namespace balanco
