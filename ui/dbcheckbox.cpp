/*
 * Shows and writes one field as a check box through a FieldLink, whose callback refresh() reads
 * the field back whenever the record changes. setValues changes which texts mean ticked and
 * unticked and reads the field again at once.
 */
#include "ui/dbcheckbox.h"

#include "data/field.h"
#include "ui/fieldlink.h"
#include "ui/guard.h"

namespace balanco {

DbCheckBox::DbCheckBox(const QString& name, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), m_link(new FieldLink(this, [this] { refresh(); }))
{
    setObjectName(name);
}

void DbCheckBox::bind(DataSource* dataSource, const QString& fieldName)
{
    m_link->bind(dataSource, fieldName);
}

DataSource* DbCheckBox::dataSource() const
{
    return m_link->dataSource();
}

QString DbCheckBox::dataField() const
{
    return m_link->fieldName();
}

Field* DbCheckBox::field() const
{
    return m_link->field();
}

void DbCheckBox::setValues(const QString& checked, const QString& unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    refresh();
}

void DbCheckBox::nextCheckState()
{
    // Unbound, the box toggles as a plain check box.
    if (!m_link->isBound()) {
        QCheckBox::nextCheckState();
        return;
    }
    // If the query cannot enter edit mode, the click is swallowed and the box stays as it is.
    if (!m_link->startEditing())
        return;
    // Starting an insert shows the new row, so the box is read again before it turns.
    const QString value = isChecked() ? m_unchecked : m_checked;
    // When writing fails, the box is read back from the field so it shows the stored value again.
    if (!runGuarded([&] { m_link->field()->setValue(value); }))
        refresh();
}

void DbCheckBox::refresh()
{
    const Field* field = m_link->field();
    // Compared without regard to case, so with the checked value "S" a field holding "s" ticks; no
    // field unticks.
    setChecked(field && field->asString().compare(m_checked, Qt::CaseInsensitive) == 0);
}

} // namespace balanco
