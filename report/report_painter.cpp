#include "report/report_painter.h"

#include "data/query.h"
#include "report/report.h"
#include "report/text_metrics.h"
#include "ui/displayformat.h"

#include <QPaintDevice>
#include <QPainter>

namespace balanco::report {

namespace {

// A line one screen pixel thick, as the designs draw them.
constexpr double kLineWidth = 25.4 / 96.0;

Qt::Alignment horizontal(Qt::Alignment alignment)
{
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    return h ? h : Qt::AlignLeft;
}

// The part of a one-line text that fits the width, as the box's edge cuts it: the beginning of
// a text aligned left or centred, the end of one aligned right. Only what shows is printed,
// so a reader of the file finds no hidden rest.
QString cutToWidth(const QString& text, const QFont& font, double width, Qt::Alignment alignment)
{
    if (metrics::textWidth(font, text) <= width)
        return text;
    const bool keepEnd = horizontal(alignment) & Qt::AlignRight;
    auto part = [&](qsizetype length) { return keepEnd ? text.right(length) : text.left(length); };
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (metrics::textWidth(font, part(middle)) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return part(fits);
}

} // namespace

ReportPainter::ReportPainter(const Report& report, const PageModel& model, const QDateTime& printedAt)
    : m_report(report), m_model(model), m_printedAt(printedAt)
{
    // Totals start from nothing at each printing and take every printed row.
    const Query* rows = report.dataSet;
    for (const ReportBand* band : report.bands()) {
        for (const ReportElement* element : band->elements()) {
            if (element->kind() != ReportElement::Kind::Sum || m_sums.contains(element->fieldName))
                continue;
            double sum = 0;
            const Field* field = rows && rows->isActive() ? rows->findField(element->fieldName) : nullptr;
            for (int row = 0; field && row < model.rowCount; ++row)
                sum += values::asFloat(rows->value(row, field->index()));
            m_sums.insert(element->fieldName, sum);
        }
    }
}

double ReportPainter::totalOf(const QString& fieldName) const
{
    return m_sums.value(fieldName);
}

QRectF ReportPainter::toDevice(const QRectF& box) const
{
    return {box.x() * m_dotsPerMm, box.y() * m_dotsPerMm, box.width() * m_dotsPerMm, box.height() * m_dotsPerMm};
}

QPointF ReportPainter::toDevice(const QPointF& point) const
{
    return point * m_dotsPerMm;
}

void ReportPainter::paintPage(QPainter& painter, int page) const
{
    m_dotsPerMm = painter.device()->logicalDpiX() / 25.4;
    for (const PlacedBand& placed : m_model.pages.at(page).bands)
        paintBand(painter, placed, page);
}

void ReportPainter::paintBand(QPainter& painter, const PlacedBand& placed, int page) const
{
    const ReportBand& band = *placed.band;
    const QPointF origin(m_report.margins.left(), m_report.margins.top() + placed.top);
    const QRectF box(origin, QSizeF(band.width(), placed.height));
    if (band.color.isValid() && band.color != Qt::white)
        painter.fillRect(toDevice(box), band.color);
    if (band.frame) {
        painter.setPen(QPen(Qt::black, kLineWidth * m_dotsPerMm));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(toDevice(box));
    }
    for (const ReportElement* element : band.elements()) {
        if (element->enabled)
            paintElement(painter, *element, origin, placed, page);
    }
}

QString ReportPainter::textOf(const ReportElement& element, int row, int page) const
{
    using Kind = ReportElement::Kind;
    switch (element.kind()) {
    case Kind::Label:
        return element.text;
    case Kind::DataText:
    case Kind::Memo:
        return rowText(element, row);
    case Kind::PrintDateTime:
        return DisplayFormat::formatDateTime(m_printedAt, element.displayFormat);
    case Kind::PageNumber:
        return QString::number(page + 1);
    case Kind::Sum:
        return DisplayFormat::format(totalOf(element.fieldName),
                                     element.displayFormat.isEmpty() ? QStringLiteral("0.##") : element.displayFormat);
    case Kind::RowCount:
        return DisplayFormat::format(m_model.rowCount,
                                     element.displayFormat.isEmpty() ? QStringLiteral("0") : element.displayFormat);
    case Kind::Image:
    case Kind::HorizontalLine:
        break;
    }
    return {};
}

QRectF ReportPainter::elementBox(const ReportElement& element, const QString& text, const PlacedBand& placed) const
{
    const QFont font = elementFont(element);
    double width = element.width;
    if (element.autoSize)
        width = metrics::textWidth(font, text);
    double height = element.height > 0 ? element.height : metrics::lineHeight(font);
    if (element.kind() == ReportElement::Kind::Memo)
        height = placed.height - element.top;
    const double left = element.alignToBand ? placed.band->width() - width : element.left;
    return {left, element.top, width, height};
}

void ReportPainter::paintElement(QPainter& painter, const ReportElement& element, const QPointF& bandOrigin,
                                 const PlacedBand& placed, int page) const
{
    using Kind = ReportElement::Kind;
    if (element.kind() == Kind::HorizontalLine) {
        const double width = element.width > 0 ? element.width : placed.band->width() - element.left;
        const QPointF from = bandOrigin + QPointF(element.left, element.top);
        painter.setPen(QPen(element.color, kLineWidth * m_dotsPerMm));
        painter.drawLine(toDevice(from), toDevice(from + QPointF(width, 0)));
        return;
    }
    if (element.kind() == Kind::Image) {
        if (!element.image.isNull())
            painter.drawImage(toDevice(QRectF(bandOrigin + QPointF(element.left, element.top),
                                              QSizeF(element.width, element.height))),
                              element.image);
        return;
    }

    QString text = textOf(element, placed.row, page);
    if (text.isEmpty())
        return;
    const QFont font = elementFont(element);
    const QRectF box = elementBox(element, text, placed).translated(bandOrigin);
    const bool memo = element.kind() == Kind::Memo;
    // A single line is cut at the box's edge; a memo wraps at word boundaries.
    if (!memo && !element.autoSize)
        text = cutToWidth(text, font, box.width(), element.alignment);
    painter.setFont(font);
    painter.setPen(element.color);
    const int flags = horizontal(element.alignment) | Qt::AlignTop | (memo ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter.drawText(toDevice(box), flags | Qt::TextDontClip, text);
}

} // namespace balanco::report
