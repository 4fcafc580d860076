/*
 * Lays a report's bands out over its dataset's rows as pages, painting nothing. paginate() builds
 * a Paginator whose run() opens the first page, places one detail band per row, then the summary,
 * and last adds the page footers to the finished pages. The free functions measure one element or
 * band for one row, and the painter calls elementFont, rowText and memoLines too, so what it draws
 * matches what was measured here. The Paginator keeps the running height m_y and whether the
 * current page holds a body band; startPage resets both and place advances m_y.
 */
#include "report/page_model.h"

#include "data/query.h"
#include "report/report.h"
#include "report/text_metrics.h"
#include "ui/fieldtext.h"

#include <algorithm>

namespace balanco::report {

QFont elementFont(const ReportElement& element)
{
    if (element.font)
        return *element.font;
    const ReportBand* band = element.band();
    if (band->font)
        return *band->font;
    return band->report()->font;
}

QString rowText(const ReportElement& element, int row)
{
    // An element with its own dataSource reads that dataset; every other element reads the
    // report's.
    const Query* rows = element.dataSource ? element.dataSource.get() : element.band()->report()->dataSet.get();
    if (!rows || !rows->isActive())
        return {};
    // With its own dataSource the row argument is ignored for that dataset's current row, so such
    // an element shows the same value on every detail row.
    if (element.dataSource)
        row = rows->currentRow();
    const Field* field = rows->findField(element.fieldName);
    if (!field)
        return {};
    const QString& format = element.displayFormat.isEmpty() ? field->displayFormat() : element.displayFormat;
    return fieldtext::displayText(rows->value(row, field->index()), field->type(), format);
}

QStringList memoLines(const ReportElement& memo, int row)
{
    // Bands placed without a row (headers, summary, footer) pass -1, so their memos have no lines
    // and print nothing.
    if (row < 0)
        return {};
    return metrics::wrappedLines(elementFont(memo), rowText(memo, row), memo.width);
}

namespace {

bool isMemo(const ReportElement& element, int row)
{
    // Only enabled memos in a band placed for a row make it grow; a row of -1 never grows a band.
    return element.kind() == ReportElement::Kind::Memo && element.enabled && row >= 0;
}

} // namespace

double bandHeight(const ReportBand& band, int row)
{
    // The designed height is a minimum: memos can only make the band taller.
    double height = band.height;
    for (const ReportElement* element : band.elements()) {
        if (!isMemo(*element, row))
            continue;
        const double memo = metrics::wrappedHeight(elementFont(*element), rowText(*element, row), element->width);
        // A memo never counts as shorter than its own box. Example: memo at top 5 with a 4 mm box
        // wrapping to 12 mm makes a 10 mm band 17 mm high.
        height = std::max(height, element->top + std::max(memo, element->height));
    }
    return height;
}

namespace {

// Rounding of millimetre sums must not push a band that fits exactly to the next page.
constexpr double kTolerance = 1e-6;

struct Span {
    double top;
    double bottom;
    // Touching a box's top or bottom edge is no cut; only a y strictly inside it, by more than the
    // tolerance, is.
    bool cutAt(double y) const { return top + kTolerance < y && y < bottom - kTolerance; }
};

// Where a grown band may end a page, from its top and in order: between two lines of a memo,
// where neither another memo's line nor any other element is cut.
QList<double> pageBreaksOf(const ReportBand& band, int row)
{
    // Every enabled element's vertical extent; a memo adds one span per line, so a boundary
    // between two of its lines cuts none of them.
    QList<Span> boxes;
    QList<double> between;
    for (const ReportElement* element : band.elements()) {
        if (!element->enabled)
            continue;
        if (isMemo(*element, row)) {
            const double line = metrics::lineHeight(elementFont(*element));
            const qsizetype lines = memoLines(*element, row).size();
            for (qsizetype i = 0; i < lines; ++i) {
                boxes << Span{element->top + double(i) * line, element->top + double(i + 1) * line};
                // i > 0 skips the memo's own top, which would end the page before any of its
                // lines.
                if (i > 0)
                    between << element->top + double(i) * line;
            }
            continue;
        }
        const bool line = element->kind() == ReportElement::Kind::HorizontalLine;
        // A box without height is one line of its font high, as the painter sizes it; a horizontal
        // line has no height and cuts nothing.
        const double height = element->height > 0 ? element->height : line ? 0 : metrics::lineHeight(elementFont(*element));
        boxes << Span{element->top, element->top + height};
    }
    QList<double> breaks;
    for (double y : between) {
        // Example: a memo with 4 mm lines from 5 gives candidates 9 and 13; a label from 8 to 12
        // cuts 9, so only 13 remains.
        if (std::none_of(boxes.begin(), boxes.end(), [y](const Span& box) { return box.cutAt(y); }))
            breaks << y;
    }
    // Candidates come in element order, not by position; lastBreakWithin needs them ascending.
    std::sort(breaks.begin(), breaks.end());
    return breaks;
}

// The last break after `from` and not below `upTo`; `from` itself when there is none.
double lastBreakWithin(const QList<double>& breaks, double from, double upTo)
{
    // Since the breaks are sorted, the last one in range is the lowest that still fits.
    double found = from;
    for (double y : breaks) {
        if (y > from + kTolerance && y <= upTo + kTolerance)
            found = y;
    }
    return found;
}

class Paginator {
public:
    explicit Paginator(const Report& report)
        : m_report(report),
          m_pageHeader(report.band(ReportBand::Kind::PageHeader)),
          m_columnHeader(report.band(ReportBand::Kind::ColumnHeader)),
          m_detail(report.band(ReportBand::Kind::Detail)),
          m_summary(report.band(ReportBand::Kind::Summary)),
          m_footer(report.band(ReportBand::Kind::PageFooter)),
          m_bodyBottom(report.printableHeight() - (m_footer ? m_footer->height : 0))
    {
    }

    PageModel run()
    {
        const Query* rows = m_report.dataSet;
        // A missing or inactive dataset counts as no rows.
        m_model.rowCount = rows && rows->isActive() ? rows->recordCount() : 0;
        if (m_model.rowCount == 0 && !m_report.printIfEmpty)
            return m_model;

        startPage();
        if (m_detail) {
            for (int row = 0; row < m_model.rowCount; ++row)
                placeInBody(m_detail, bandHeight(*m_detail, row), row);
        }
        // The summary keeps its designed height, so it gets no breaks and moves whole to a new
        // page when it does not fit the rest of this one.
        if (m_summary)
            placeInBody(m_summary, m_summary->height, -1);
        // Footers come last because only now is it known which page is the last.
        placeFooters();
        return m_model;
    }

private:
    void startPage()
    {
        m_model.pages.append(PageLayout{});
        m_y = 0;
        m_pageHasBody = false;
        // The page header is on every page after the first; on the first only when the report asks
        // for it.
        if (m_pageHeader && (m_model.pages.size() > 1 || m_report.pageHeaderOnFirstPage))
            place(m_pageHeader, m_pageHeader->height, -1);
        if (m_columnHeader)
            place(m_columnHeader, m_columnHeader->height, -1);
    }

    // A band that does not fit the rest of the page goes to a new page, unless it has grown
    // for a memo: then the page takes as many whole lines as fit, and the rest goes on. What
    // does not fit even a page of its own is cut at the page's end.
    void placeInBody(const ReportBand* band, double height, int row)
    {
        // Breaks are worked out only for a band grown past its design; an unchanged band moves
        // whole.
        const QList<double> breaks = height > band->height + kTolerance ? pageBreaksOf(*band, row) : QList<double>{};
        double offset = 0;
        while (m_y + (height - offset) > m_bodyBottom + kTolerance) {
            // The lowest break at most the page's remaining room below the part already shown.
            // Example: 20 mm left, breaks at 8, 16, 24 give a 16 mm slice; the next page shows
            // from offset 16.
            const double end = lastBreakWithin(breaks, offset, offset + (m_bodyBottom - m_y));
            if (end > offset) {
                place(band, end - offset, row, offset, true);
                offset = end;
            } else if (!m_pageHasBody) {
                // No break fits on a page without body bands: a further page would not help, so
                // the rest is placed here at its full height. Every new page starts without a body
                // band, so this also ends the loop.
                break;
            }
            startPage();
        }
        place(band, height - offset, row, offset, false);
        // Set only after the final piece, which startPage cleared for each new page.
        m_pageHasBody = true;
    }

    void place(const ReportBand* band, double height, int row, double offset = 0, bool continued = false)
    {
        // No fitting check: headers go through here directly.
        m_model.pages.last().bands.append(PlacedBand{band, m_y, height, row, offset, continued});
        m_y += height;
    }

    void placeFooters()
    {
        if (!m_footer)
            return;
        const int last = int(m_model.pages.size()) - 1;
        for (int page = 0; page <= last; ++page) {
            if (page < last || m_report.pageFooterOnLastPage)
                m_model.pages[page].bands.append(PlacedBand{m_footer, m_bodyBottom, m_footer->height, -1});
        }
    }

    const Report& m_report;
    const ReportBand* m_pageHeader;
    const ReportBand* m_columnHeader;
    const ReportBand* m_detail;
    const ReportBand* m_summary;
    const ReportBand* m_footer;
    const double m_bodyBottom;
    PageModel m_model;
    double m_y = 0;
    bool m_pageHasBody = false;
};

} // namespace

PageModel paginate(const Report& report)
{
    return Paginator(report).run();
}

} // namespace balanco::report
