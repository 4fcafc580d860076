#pragma once
// Draws the pages of a laid-out report. The one routine behind the preview, the printer and
// the PDF file: it works in millimetres and maps them to whatever device it paints on.

#include "report/page_model.h"

#include <QDateTime>
#include <QHash>

class QPainter;

namespace balanco::report {

class ReportPainter {
public:
    // `printedAt` is what the date-and-time elements show.
    ReportPainter(const Report& report, const PageModel& model, const QDateTime& printedAt);

    // Paints one page (0 is the first); the painter's origin is the paper's top-left corner.
    void paintPage(QPainter& painter, int page) const;

    // What an element shows on a band of that row and page (0 is the first).
    QString textOf(const ReportElement& element, int row, int page) const;

    // What of a one-line text a box of that width prints, and in which font, by the element's
    // rule for texts too wide for it.
    static void fitToBox(QString& text, QFont& font, double width, const ReportElement& element);

private:
    void paintBand(QPainter& painter, const PlacedBand& placed, int page) const;
    void paintElement(QPainter& painter, const ReportElement& element, const QPointF& bandOrigin,
                      const PlacedBand& placed, int page) const;
    void paintMemo(QPainter& painter, const ReportElement& memo, const QPointF& bandOrigin,
                   const PlacedBand& placed) const;
    QRectF elementBox(const ReportElement& element, const QString& text, const PlacedBand& placed) const;
    QRectF toDevice(const QRectF& box) const;
    QPointF toDevice(const QPointF& point) const;
    double totalOf(const QString& fieldName) const;

    const Report& m_report;
    const PageModel& m_model;
    QDateTime m_printedAt;
    QHash<QString, double> m_sums;  // by field name, over all rows
    mutable double m_dotsPerMm = 1;
};

} // namespace balanco::report
