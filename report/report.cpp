/*
 * Describes a report for layout and painting. Bands are QObject children of the report and
 * elements children of their band, so the parent owns and deletes them, while band() and report()
 * cast the parent back. Each owner also keeps a list of its children in the order they were added,
 * and that order is the one layout and painting walk. Page geometry is worked out from the paper,
 * orientation and margins on every call, so it always follows the current settings.
 */
#include "report/report.h"

#include <algorithm>

namespace balanco::report {

namespace {

QString installedFamily(const QString& family)
{
    // Whole-name, case-insensitive matches; any other family is kept as given.
    if (family.compare(QLatin1String("Arial Narrow"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans Narrow");
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    return family;
}

} // namespace

QFont reportFont(const QString& family, double pointSize, bool bold, bool italic)
{
    QFont font(installedFamily(family));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    // Kerning would move the text from where the design measured it.
    font.setKerning(false);
    return font;
}

QFont reportFontOfPixels(const QString& family, double pixels)
{
    // 96 pixels and 72 points to the inch: 16 pixels become 12 points.
    return reportFont(family, pixels * 72.0 / 96.0);
}

// --- Elements ------------------------------------------------------------------------------------

ReportElement::ReportElement(Kind kind, const QString& name, ReportBand* band) : QObject(band), m_kind(kind)
{
    setObjectName(name);
}

ReportBand* ReportElement::band() const
{
    // Valid only because the constructor makes the band the parent; another parent would break
    // this cast.
    return static_cast<ReportBand*>(parent());
}

// --- Bands ---------------------------------------------------------------------------------------

ReportBand::ReportBand(Kind kind, const QString& name, double height, Report* report)
    : QObject(report), height(height), m_kind(kind)
{
    setObjectName(name);
}

Report* ReportBand::report() const
{
    return static_cast<Report*>(parent());
}

double ReportBand::width() const
{
    // Worked out on each call, so a band widens as soon as the orientation turns to landscape.
    return report()->printableWidth();
}

ReportElement* ReportBand::add(ReportElement::Kind kind, const QString& name, double left, double top,
                               double width, double height)
{
    auto* element = new ReportElement(kind, name, this);
    element->left = left;
    element->top = top;
    element->width = width;
    element->height = height;
    // The list's order is the order the elements are painted and measured for page breaks.
    m_elements.append(element);
    return element;
}

ReportElement* ReportBand::addLabel(const QString& name, const QString& caption, double left, double top,
                                    double width, double height)
{
    ReportElement* label = add(ReportElement::Kind::Label, name, left, top, width, height);
    label->text = caption;
    // A label given no width takes the width of its caption.
    label->autoSize = width <= 0;
    return label;
}

ReportElement* ReportBand::addDataText(const QString& name, const QString& field, double left, double top,
                                       double width, double height)
{
    ReportElement* text = add(ReportElement::Kind::DataText, name, left, top, width, height);
    text->fieldName = field;
    return text;
}

void ReportBand::remove(ReportElement* element)
{
    // Removed from the list before it is deleted, so no pointer to it stays behind; an element not
    // on this band is left alone.
    if (m_elements.removeOne(element))
        delete element;
}

double ReportBand::rightmostEdge() const
{
    double edge = 0;
    // Starting at 0, an empty band gives 0; an element without width counts only with its left
    // edge.
    for (const ReportElement* element : m_elements)
        edge = std::max(edge, element->left + element->width);
    return edge;
}

// --- Report --------------------------------------------------------------------------------------

Report::Report(QObject* parent) : QObject(parent) {}

ReportBand* Report::addBand(ReportBand::Kind kind, const QString& name, double height)
{
    auto* band = new ReportBand(kind, name, height, this);
    m_bands.append(band);
    return band;
}

ReportBand* Report::band(ReportBand::Kind kind) const
{
    for (ReportBand* band : m_bands) {
        // Disabled bands are skipped, and a later band of the same kind is never returned while an
        // earlier one is enabled.
        if (band->kind() == kind && band->enabled)
            return band;
    }
    return nullptr;
}

QSizeF Report::paperSize() const
{
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
    // QPageSize gives the portrait size; landscape swaps the sides.
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

double Report::printableWidth() const
{
    // Example: A4 is 210 mm wide; less 10 mm on each side leaves 190 mm.
    return paperSize().width() - margins.left() - margins.right();
}

double Report::printableHeight() const
{
    // A4 portrait with the default 10 mm margins gives 297 - 20 = 277 mm.
    return paperSize().height() - margins.top() - margins.bottom();
}

} // namespace balanco::report
