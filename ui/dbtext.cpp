/*
 * Shows a field as a read-only label through a FieldLink, whose callback refresh() rebuilds the
 * text. The label keeps the whole text, and painting shortens it to the present width with
 * fittedText. The display filter and display format setters each read the field again at once.
 */
#include "ui/dbtext.h"

#include "data/field.h"
#include "ui/fieldlink.h"
#include "ui/fieldtext.h"
#include "ui/fittedtext.h"
#include "ui/style.h"

#include <QPainter>
#include <QStyle>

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

void DbText::setDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    refresh();
}

QRect DbText::textRoom() const
{
    // The contents rect less the margin on every side: with a margin of 2, a contents rect 100
    // pixels wide leaves 96.
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString DbText::shownText() const
{
    const Field* shown = m_link->field();
    // fittedText is told whether the field is a number, since numbers and other text are shortened
    // differently.
    const bool number = shown && (shown->type() == DataType::Float || shown->type() == DataType::Integer);
    return fittedText(text(), number, font(), textRoom().width());
}

void DbText::paintEvent(QPaintEvent* event)
{
    const QString fitted = shownText();
    // When the whole text fits, QLabel paints as usual; otherwise the frame and the shortened text
    // are drawn here in the same room, alignment and palette.
    if (fitted == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRoom(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), fitted, foregroundRole());
}

void DbText::refresh()
{
    const Field* field = m_link->field();
    QString text;
    // A format set on this text wins over the field's. The filter then applies to the formatted
    // text, and also to the empty text shown when there is no field.
    if (field)
        text = m_displayFormat.isEmpty() ? fieldtext::displayText(*field)
                                         : fieldtext::displayText(field->value(), field->type(), m_displayFormat);
    setText(m_filter ? m_filter(text) : text);
}

} // namespace balanco
