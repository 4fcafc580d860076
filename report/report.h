#pragma once
// A banded report as its screen describes it: the page set-up, the bands (page header, column
// header, detail, summary, page footer) and the elements on them, fed by one dataset.
//
// Positions and sizes are in millimetres from the top-left corner of the band; px() turns the
// screen pixels (96 per inch) some designs are given in into millimetres. A band is as wide as
// the page's printable width, so it widens when the page turns to landscape.
//
// The description holds no rows: paginate() (page_model.h) lays it out over the dataset's rows
// and the painter (report_painter.h) draws the result.

#include "data/query.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <functional>
#include <optional>

namespace balanco::report {

// Millimetres of a length designed in screen pixels at 96 per inch.
constexpr double px(double pixels)
{
    return pixels * 25.4 / 96.0;
}

// The font of a design: "Arial" and "Arial Narrow" become the metric-compatible Liberation
// Sans and Liberation Sans Narrow, "Tahoma" DejaVu Sans, so that texts take the room the design gave them.
QFont reportFont(const QString& family, double pointSize, bool bold = false, bool italic = false);
// A font whose letters are `pixels` screen pixels high (96 per inch).
QFont reportFontOfPixels(const QString& family, double pixels);

class ReportBand;

class ReportElement : public QObject {
    Q_OBJECT
public:
    enum class Kind {
        Label,           // fixed text
        DataText,        // a field of the current row, in one line, cut at its width
        Memo,            // a field of the current row, over as many lines as it needs
        PrintDateTime,   // date and time the printing started
        PageNumber,      // number of the page
        Image,           // a picture stretched over its box
        HorizontalLine,  // a line across its box, at the box's top
        Sum,             // the sum of a field over the printed rows
        RowCount,        // the number of printed rows
    };
    Q_ENUM(Kind)

    // What a one-line text wider than its box prints.
    enum class Overflow {
        Cut,       // the part the box's edge leaves: the beginning, or the end when aligned right
        Ellipsis,  // as much as fits with an ellipsis where the text is cut
        Shrink,    // the whole text, in a smaller size of its font that fits the box
    };
    Q_ENUM(Overflow)

    ReportElement(Kind kind, const QString& name, ReportBand* band);

    Kind kind() const { return m_kind; }
    ReportBand* band() const;

    // Box in millimetres from the band's top-left corner. A width of 0 on a line spans the band.
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    QString text;           // a label's caption
    QString fieldName;      // data texts, memos and sums
    // A dataset other than the report's, read at its current row (a heading's fields).
    QPointer<Query> dataSource;
    // Numbers: ",0.000", dates "dd/mm/yyyy"; empty: the field's own (the date and time of
    // printing: date and time in the module's format).
    QString displayFormat;
    Qt::Alignment alignment = Qt::AlignLeft;
    // The box is as wide as its text (its left stays, unless it is aligned to the band).
    bool autoSize = false;
    // The box sits at the band's right edge (the page number, a right-aligned title).
    bool alignToBand = false;
    Overflow overflow = Overflow::Cut;
    bool enabled = true;
    std::optional<QFont> font;  // the band's font when not set
    QColor color = Qt::black;
    QImage image;

private:
    Kind m_kind;
};

class Report;

class ReportBand : public QObject {
    Q_OBJECT
public:
    enum class Kind { PageHeader, ColumnHeader, Detail, Summary, PageFooter };
    Q_ENUM(Kind)

    ReportBand(Kind kind, const QString& name, double height, Report* report);

    Kind kind() const { return m_kind; }
    Report* report() const;
    // The page's printable width.
    double width() const;

    // Millimetres; a band with a memo grows to fit it, and a grown band that does not fit the
    // rest of a page continues on the next one.
    double height = 0;
    QColor color = Qt::white;   // background
    bool frame = false;         // a thin rectangle around the band
    bool enabled = true;
    std::optional<QFont> font;  // the report's font when not set

    const QList<ReportElement*>& elements() const { return m_elements; }
    ReportElement* add(ReportElement::Kind kind, const QString& name, double left, double top, double width = 0,
                       double height = 0);
    ReportElement* addLabel(const QString& name, const QString& caption, double left, double top, double width = 0,
                            double height = 0);
    ReportElement* addDataText(const QString& name, const QString& field, double left, double top, double width,
                               double height = 0);
    // Takes the element off the band and destroys it.
    void remove(ReportElement* element);
    // The right edge of the rightmost element; 0 on an empty band.
    double rightmostEdge() const;

private:
    friend class ReportElement;
    Kind m_kind;
    QList<ReportElement*> m_elements;
};

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);

    // Page set-up.
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};  // millimetres
    QFont font = reportFont(QStringLiteral("Arial"), 10);

    bool pageHeaderOnFirstPage = true;
    bool pageFooterOnLastPage = true;
    // An empty dataset (or none) prints no page at all unless this is set.
    bool printIfEmpty = false;

    // The rows; read without moving the dataset's current row.
    QPointer<Query> dataSet;

    // Runs each time the report starts printing (preview, printer or PDF), before the pages
    // are laid out: the place to fill labels from the screen.
    std::function<void()> beforePrint;

    ReportBand* addBand(ReportBand::Kind kind, const QString& name, double height);
    const QList<ReportBand*>& bands() const { return m_bands; }
    // The first enabled band of that kind; nullptr when there is none.
    ReportBand* band(ReportBand::Kind kind) const;

    // The paper in millimetres, turned as the orientation says.
    QSizeF paperSize() const;
    double printableWidth() const;
    double printableHeight() const;

    // The title the preview window and the PDF file take.
    QString title;
    virtual QString documentTitle() const { return title; }

private:
    QList<ReportBand*> m_bands;
};

} // namespace balanco::report
