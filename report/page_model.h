#pragma once
// The pure step of printing: where each band of a report goes on which page, for the rows
// its dataset holds now. Nothing is painted; the painter draws what this gives.
//
// Each page starts with the page header (on the first page only if the report says so) and
// the column header; detail bands follow, one per row, as long as they fit above the page
// footer, which sits at the bottom of every page (the last one only if the report says so);
// the summary follows the last row, on a new page when it does not fit. A detail band that
// holds a memo grows to the memo's height; when the grown band does not fit the rest of the
// page, the page takes as many whole lines of it as fit and the band continues on the next
// page, under that page's headers and above its footer. An empty dataset gives no page unless
// the report prints empty.

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace balanco::report {

class Report;
class ReportBand;
class ReportElement;

// A band, or the slice of a grown band that one page shows: the band's part from `offset`
// down to `offset + height`.
struct PlacedBand {
    const ReportBand* band = nullptr;
    double top = 0;     // millimetres below the top margin
    double height = 0;  // as laid out (grown for a memo; the slice's on a split band)
    int row = -1;       // the dataset row of a detail band
    double offset = 0;  // millimetres of the band shown on earlier pages
    bool continued = false;  // the rest of the band follows on the next page
};

struct PageLayout {
    QList<PlacedBand> bands;
};

struct PageModel {
    QList<PageLayout> pages;
    int rowCount = 0;
    int pageCount() const { return int(pages.size()); }
};

PageModel paginate(const Report& report);

// The font an element prints in: its own, else its band's, else the report's.
QFont elementFont(const ReportElement& element);
// What a data text or memo shows for one row of the report's dataset: the field's value in
// the element's display format, else the field's own; empty when the field is missing.
QString rowText(const ReportElement& element, int row);
// The lines a memo shows for one row, wrapped into its width; one line height apart.
QStringList memoLines(const ReportElement& memo, int row);
// The height of a band for one row of the dataset (-1 for bands without a row).
double bandHeight(const ReportBand& band, int row);

} // namespace balanco::report
