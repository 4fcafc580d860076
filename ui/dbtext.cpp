#include "ui/dbtext.h"

#include "ui/fieldlink.h"
#include "ui/fieldtext.h"
#include "ui/style.h"

namespace balanco {

DbText::DbText(const QString& name, QWidget* parent)
    : QLabel(parent), m_link(new FieldLink(this, [this] { refresh(); }))
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);  // data is never read as markup
    style::makeNavy(this, true);
}

void DbText::bind(DataSource* dataSource, const QString& fieldName)
{
    m_link->bind(dataSource, fieldName);
}

DataSource* DbText::dataSource() const
{
    return m_link->dataSource();
}

QString DbText::dataField() const
{
    return m_link->fieldName();
}

Field* DbText::field() const
{
    return m_link->field();
}

void DbText::setDisplayFilter(DisplayFilter filter)
{
    m_filter = std::move(filter);
    refresh();
}

void DbText::refresh()
{
    const Field* field = m_link->field();
    const QString text = field ? fieldtext::displayText(*field) : QString();
    setText(m_filter ? m_filter(text) : text);
}

} // namespace balanco
