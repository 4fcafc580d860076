#pragma once
// A check box bound to a field of the current record: ticked when the field holds the
// checked value ("1"), unticked otherwise. A click puts the query into edit mode and writes
// the checked or unchecked value ("0") into the field at once.

#include <QCheckBox>

namespace balanco {

class DataSource;
class Field;
class FieldLink;

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(const QString& name, const QString& caption, QWidget* parent = nullptr);

    void bind(DataSource* dataSource, const QString& fieldName);
    DataSource* dataSource() const;
    QString dataField() const;
    Field* field() const;

    void setValues(const QString& checked, const QString& unchecked);
    const QString& valueChecked() const { return m_checked; }
    const QString& valueUnchecked() const { return m_unchecked; }

protected:
    void nextCheckState() override;

private:
    void refresh();

    FieldLink* m_link;
    QString m_checked = QStringLiteral("1");
    QString m_unchecked = QStringLiteral("0");
};

} // namespace balanco
