/*
 * Paints one laid-out page at a time. paintPage sets the device's dots per millimetre, which
 * toDevice needs for every drawing call; paintBand then fills and frames each placed band and
 * hands its elements to paintMemo or paintElement. Texts come from textOf and are fitted by
 * fitToBox. The constructor adds up every Sum field once over all the rows. A band sliced over
 * pages is drawn shifted up by the part shown before, and only elements or memo lines starting
 * within the slice are drawn.
 */
#include "report/report_painter.h"

#include "data/query.h"
#include "report/report.h"
#include "report/text_metrics.h"
#include "ui/displayformat.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace balanco::report {

namespace {

// A line one screen pixel thick, as the designs draw them.
constexpr double kLineWidth = 25.4 / 96.0;

Qt::Alignment horizontal(Qt::Alignment alignment)
{
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    // An alignment without a horizontal part counts as left.
    return h ? h : Qt::AlignLeft;
}

// The part of a one-line text that fits the width, as the box's edge cuts it: the beginning of
// a text aligned left or centred, the end of one aligned right. Only what shows is printed,
// so a reader of the file finds no hidden rest.
QString cutToWidth(const QString& text, const QFont& font, double width, Qt::Alignment alignment)
{
    // A text that fits is returned unchanged, without searching.
    if (metrics::textWidth(font, text) <= width)
        return text;
    const bool keepEnd = horizontal(alignment) & Qt::AlignRight;
    auto part = [&](qsizetype length) { return keepEnd ? text.right(length) : text.left(length); };
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    // part(fits) always fits and part(tooLong) never does; the search stops when they are
    // adjacent. Example: 10 characters of which 6 fit try 5, 7, 6 and keep 6.
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (metrics::textWidth(font, part(middle)) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return part(fits);
}

// The font made just small enough for the text to fit the width.
QFont shrunkToWidth(const QString& text, QFont font, double width)
{
    // Each step scales by the width ratio, shrinking by at least 1%; after 20 steps the font is
    // returned even if the text is still too wide. Example: 60 mm at 10 points into 45 mm tries
    // 7.5 points and measures again.
    for (int step = 0; step < 20 && metrics::textWidth(font, text) > width; ++step) {
        const double scale = width / metrics::textWidth(font, text);
        font.setPointSizeF(font.pointSizeF() * std::min(scale, 0.99));
    }
    return font;
}

// A band's slice shows the elements whose top lies in it.
bool inSlice(double top, const PlacedBand& placed)
{
    constexpr double tolerance = 1e-6;
    // A slice after the first drops what starts above its offset; a slice continued on the next
    // page drops what starts at or below its end; the last slice keeps everything below its
    // offset.
    const bool fromStart = placed.offset == 0 || top >= placed.offset - tolerance;
    const bool beforeEnd = !placed.continued || top < placed.offset + placed.height - tolerance;
    return fromStart && beforeEnd;
}

} // namespace

ReportPainter::ReportPainter(const Report& report, const PageModel& model, const QDateTime& printedAt)
    : m_report(report), m_model(model), m_printedAt(printedAt)
{
    // Totals start from nothing at each printing and take every printed row.
    const Query* rows = report.dataSet;
    for (const ReportBand* band : report.bands()) {
        for (const ReportElement* element : band->elements()) {
            // One total per field name, however many Sum elements show it.
            if (element->kind() != ReportElement::Kind::Sum || m_sums.contains(element->fieldName))
                continue;
            double sum = 0;
            const Field* field = rows && rows->isActive() ? rows->findField(element->fieldName) : nullptr;
            // Every row of the layout counts, not just a page's; a missing field or inactive
            // dataset totals 0.
            for (int row = 0; field && row < model.rowCount; ++row)
                sum += values::asFloat(rows->value(row, field->index()));
            m_sums.insert(element->fieldName, sum);
        }
    }
}

double ReportPainter::totalOf(const QString& fieldName) const
{
    // A field name without a collected total gives 0.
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
    // The horizontal logical DPI scales both axes; it is set again for each page, from the
    // painter's current device.
    m_dotsPerMm = painter.device()->logicalDpiX() / 25.4;
    for (const PlacedBand& placed : m_model.pages.at(page).bands)
        paintBand(painter, placed, page);
}

void ReportPainter::paintBand(QPainter& painter, const PlacedBand& placed, int page) const
{
    const ReportBand& band = *placed.band;
    // Millimetres from the paper's corner: the margins plus the band's place below the top margin,
    // across the whole printable width.
    const QRectF box(QPointF(m_report.margins.left(), m_report.margins.top() + placed.top),
                     QSizeF(band.width(), placed.height));
    // Where the band's top would be: above the slice by what earlier pages showed.
    const QPointF origin = box.topLeft() - QPointF(0, placed.offset);
    // White and invalid colours leave the background unpainted.
    if (band.color.isValid() && band.color != Qt::white)
        painter.fillRect(toDevice(box), band.color);
    if (band.frame) {
        // The one-pixel design width is turned into device units.
        painter.setPen(QPen(Qt::black, kLineWidth * m_dotsPerMm));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(toDevice(box));
    }
    for (const ReportElement* element : band.elements()) {
        if (!element->enabled)
            continue;
        // Memos are filtered line by line inside paintMemo; other elements by their top alone.
        if (element->kind() == ReportElement::Kind::Memo)
            paintMemo(painter, *element, origin, placed);
        else if (inSlice(element->top, placed))
            paintElement(painter, *element, origin, placed, page);
    }
}

void ReportPainter::paintMemo(QPainter& painter, const ReportElement& memo, const QPointF& bandOrigin,
                              const PlacedBand& placed) const
{
    const QFont font = elementFont(memo);
    const double lineHeight = metrics::lineHeight(font);
    const QStringList lines = memoLines(memo, placed.row);
    painter.setFont(font);
    painter.setPen(memo.color);
    const int flags = horizontal(memo.alignment) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Line i lies where pageBreaksOf measured it, so a slice's end falls between two lines.
        const double top = memo.top + double(i) * lineHeight;
        if (inSlice(top, placed))
            painter.drawText(toDevice(QRectF(bandOrigin + QPointF(memo.left, top), QSizeF(memo.width, lineHeight))),
                             flags, lines.at(i));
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
        // Page numbers count from 1.
        return QString::number(page + 1);
    case Kind::Sum:
        // Without a display format, a total shows up to two decimals and the row count none.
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
    // A box without height is one line of its font high.
    const double height = element.height > 0 ? element.height : metrics::lineHeight(font);
    // Aligned to the band, the box's right edge meets the band's and its own left is ignored.
    const double left = element.alignToBand ? placed.band->width() - width : element.left;
    return {left, element.top, width, height};
}

void ReportPainter::paintElement(QPainter& painter, const ReportElement& element, const QPointF& bandOrigin,
                                 const PlacedBand& placed, int page) const
{
    using Kind = ReportElement::Kind;
    if (element.kind() == Kind::HorizontalLine) {
        // A line without width runs from its left to the band's right edge.
        const double width = element.width > 0 ? element.width : placed.band->width() - element.left;
        const QPointF from = bandOrigin + QPointF(element.left, element.top);
        painter.setPen(QPen(element.color, kLineWidth * m_dotsPerMm));
        painter.drawLine(toDevice(from), toDevice(from + QPointF(width, 0)));
        return;
    }
    if (element.kind() == Kind::Image) {
        // A null image draws nothing; any other is stretched over the box.
        if (!element.image.isNull())
            painter.drawImage(toDevice(QRectF(bandOrigin + QPointF(element.left, element.top),
                                              QSizeF(element.width, element.height))),
                              element.image);
        return;
    }

    QString text = textOf(element, placed.row, page);
    // An empty text, such as that of a missing field, draws nothing.
    if (text.isEmpty())
        return;
    const QFont designed = elementFont(element);
    QFont font = designed;
    QRectF box = elementBox(element, text, placed).translated(bandOrigin);
    // An autosized box is already as wide as its text, so it needs no fitting.
    if (!element.autoSize)
        fitToBox(text, font, box.width(), element);
    // A text in a smaller size stands on the same baseline as the line's other texts.
    box.translate(0, metrics::ascent(designed) - metrics::ascent(font));
    painter.setFont(font);
    painter.setPen(element.color);
    // TextDontClip: a text still wider than its box, such as after 20 shrink steps, is not cut at
    // the box.
    const int flags = horizontal(element.alignment) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    painter.drawText(toDevice(box), flags, text);
}

void ReportPainter::fitToBox(QString& text, QFont& font, double width, const ReportElement& element)
{
    using Overflow = ReportElement::Overflow;
    // Right-aligned texts keep their end, so their ellipsis goes on the left.
    const bool keepEnd = horizontal(element.alignment) & Qt::AlignRight;
    switch (element.overflow) {
    case Overflow::Cut:
        text = cutToWidth(text, font, width, element.alignment);
        break;
    case Overflow::Ellipsis:
        text = metrics::elidedText(font, text, width, keepEnd ? Qt::ElideLeft : Qt::ElideRight);
        break;
    case Overflow::Shrink:
        font = shrunkToWidth(text, font, width);
        break;
    }
}

} // namespace balanco::report
