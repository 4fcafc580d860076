/*
 * Turns a data grid's columns into a listing report. columnsOf reads each grid column's title,
 * field, format, width and chosen alignments. addColumns places each column as a bold title in the
 * column header band and a data text in the detail band. Each column starts at the header's
 * rightmost edge plus the gap, so the columns follow each other in grid order. TF_Listagem and
 * TF_Listagem5 reshape the default page frame, add the two bands and then hand the grid's query to
 * the report as its dataset before the columns are built.
 */
#include "framework/listing.h"

#include "data/query.h"
#include "report/text_metrics.h"
#include "ui/datagrid.h"

#include <cmath>

using namespace balanco;
using namespace balanco::report;

namespace {

// Columns sit this far to the right of the one before.
constexpr double kColumnGap = 10;
// How far the footer's date, time and page number move when the page turns to landscape.
constexpr double kLandscapeShift = 328;
// Millimetre sums may miss an exact fit by a rounding error.
constexpr double kTolerance = 0.01;

// Only float and integer fields count as numbers, so a field of unknown type is aligned to the
// left.
bool isNumber(DataType type)
{
    return type == DataType::Float || type == DataType::Integer;
}

Qt::Alignment sideOf(bool right)
{
    return right ? Qt::AlignRight : Qt::AlignLeft;
}

// Keeps only the horizontal flags, so a vertical alignment from the grid never reaches the report;
// when no horizontal flag is set, the result is left.
Qt::Alignment horizontalPart(Qt::Alignment alignment)
{
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    return h ? h : Qt::AlignLeft;
}

// The tolerance lets a column that ends exactly at the band's edge still fit despite rounding in
// the sum.
bool beyond(const ReportElement& element, const ReportBand& band)
{
    return element.left + element.width > band.width() + kTolerance;
}

// The grid's width, or the title's where the title is wider, in whole pixels.
double widthFor(const listing::Column& column, const QFont& titleFont)
{
    // Converts the title's millimetres to pixels at 96 per inch and rounds up; a 26.46 mm title
    // gives 100.006, so 101 pixels.
    const double title = std::ceil(metrics::textWidth(titleFont, column.title) * 96.0 / 25.4);
    return px(std::max(double(column.width), title));
}

} // namespace

namespace balanco::listing {

QList<Column> columnsOf(const DataGrid& grid, bool visibleOnly, Alignments alignments)
{
    const Query* rows = grid.query();
    QList<Column> columns;
    for (const GridColumn* gridColumn : grid.columns()) {
        if (visibleOnly && !gridColumn->isVisible())
            continue;
        // The field, and with it the type, is looked up only on an active query; otherwise every
        // column is treated as of unknown type.
        const Field* field = rows && rows->isActive() ? rows->findField(gridColumn->fieldName()) : nullptr;
        const DataType type = field ? field->type() : DataType::Unknown;
        Column column;
        column.title = gridColumn->title();
        column.fieldName = gridColumn->fieldName();
        column.displayFormat = gridColumn->displayFormat();
        // A grid width of zero or less falls back to the grid's default width.
        column.width = gridColumn->width() > 0 ? gridColumn->width() : DataGrid::kDefaultColumnWidth;
        switch (alignments) {
        case Alignments::AsTheGrid:
            column.titleAlignment = horizontalPart(gridColumn->titleAlignment());
            // A column without an alignment of its own shows numbers to the right.
            column.alignment = gridColumn->alignment() ? horizontalPart(gridColumn->alignment())
                                                       : sideOf(isNumber(type));
            break;
        case Alignments::NumbersRight:
            column.titleAlignment = column.alignment = sideOf(isNumber(type));
            break;
        case Alignments::NumbersTextsDatesRight:
            column.titleAlignment = column.alignment =
                sideOf(isNumber(type) || type == DataType::String || type == DataType::DateTime);
            break;
        }
        columns.append(column);
    }
    return columns;
}

void addColumns(const Target& target, const QList<Column>& columns)
{
    // The header band's own font when it has one, otherwise the report's, made bold; widths are
    // measured with this same font, so the titles fit.
    QFont bold = target.header.font.value_or(target.report.font);
    bold.setBold(true);
    for (const Column& column : columns) {
        const double left = target.header.rightmostEdge() + px(kColumnGap);
        const double width = widthFor(column, bold);
        ReportElement* title = target.header.addLabel(QStringLiteral("Titulo_") + column.fieldName, column.title,
                                                      left, 0, width);
        title->autoSize = false;
        title->alignment = column.titleAlignment;
        title->font = bold;

        ReportElement* text = target.detail.addDataText(QStringLiteral("Campo_") + column.fieldName, column.fieldName,
                                                        left, 0, width);
        text->alignment = column.alignment;
        text->displayFormat = column.displayFormat;
        text->overflow = ReportElement::Overflow::Ellipsis;

        // Only the first column that overflows a portrait page turns the page, so the footer
        // elements move once. Because the same test runs again afterwards, a column that still
        // overflows is taken out of both bands, and the loop goes on with the next, possibly
        // narrower, column.
        if (beyond(*text, target.detail) && target.report.orientation == QPageLayout::Portrait) {
            target.report.orientation = QPageLayout::Landscape;
            for (ReportElement* element : target.footerElementsToMove)
                element->left += px(kLandscapeShift);
        }
        if (beyond(*text, target.detail)) {
            target.header.remove(title);
            target.detail.remove(text);
        }
    }
}

} // namespace balanco::listing

// --- TF_Listagem ---------------------------------------------------------------------------------

TF_Listagem::TF_Listagem(QObject* parent) : TF_Relatorio_Default(parent)
{
    // Shrinks the page header, hides both lines and sets the footer texts at fixed positions. It
    // then adds a grey column header band and a white detail band in 9-point Arial.
    setObjectName(QStringLiteral("F_Listagem"));
    QRBand2->height = px(49);
    QRImage1->height = px(41);
    QRShape1->enabled = false;
    QRShape2->enabled = false;
    QRLabel4->left = px(-2);
    QRLabel5->left = px(435);
    QRSysData1->left = px(496);
    QRLabel6->left = px(624);
    QRSysData2->left = px(676);
    QRSysData2->width = px(42);
    // Without alignToBand, the page number keeps its own left position, which addColumns shifts
    // with the date and labels on a turn to landscape.
    QRSysData2->alignToBand = false;

    ColumnHeaderBand1 = addBand(ReportBand::Kind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), px(18));
    ColumnHeaderBand1->color = QColor(0xc0, 0xc0, 0xc0);
    DetailBand1 = addBand(ReportBand::Kind::Detail, QStringLiteral("DetailBand1"), px(14));
    DetailBand1->color = Qt::white;
    DetailBand1->font = reportFont(QStringLiteral("Arial"), 9);
}

void TF_Listagem::CriaRelatorio(DataGrid* Grid)
{
    // Without a grid or its query, nothing is added and the report keeps only its page frame.
    if (!Grid || !Grid->query())
        return;
    dataSet = Grid->query();
    // These four footer elements are the ones shifted on a turn to landscape; the product line
    // keeps its place.
    listing::addColumns({*this, *ColumnHeaderBand1, *DetailBand1, {QRLabel5, QRSysData1, QRLabel6, QRSysData2}},
                        listing::columnsOf(*Grid, true, listing::Alignments::AsTheGrid));
}

// --- TF_Listagem5 --------------------------------------------------------------------------------

TF_Listagem5::TF_Listagem5(QObject* parent) : TF_Relatorio_Default5(parent)
{
    setObjectName(QStringLiteral("F_Listagem5"));
    QRBand2->height = px(66);
    QRImage1->height = px(61);
    QRLabel1->top = px(40);
    QRShape1->enabled = false;
    ShapeRodape->enabled = false;

    ColumnHeaderBand1 = addBand(ReportBand::Kind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), px(20));
    ColumnHeaderBand1->color = QColor(0xc0, 0xc0, 0xc0);
    DetailBand1 = addBand(ReportBand::Kind::Detail, QStringLiteral("DetailBand1"), px(17));
    DetailBand1->color = Qt::white;
}

// Shared by the three CriaRelatorio variants, which differ only in whether hidden columns are kept
// and how alignments are chosen.
void TF_Listagem5::build(DataGrid* grid, bool visibleOnly, listing::Alignments alignments)
{
    if (!grid || !grid->query())
        return;
    dataSet = grid->query();
    listing::addColumns({*this, *ColumnHeaderBand1, *DetailBand1, {QRLabel5, QRSysData1, QRLabel6, QRSysData2}},
                        listing::columnsOf(*grid, visibleOnly, alignments));
}

void TF_Listagem5::CriaRelatorio(DataGrid* Grid)
{
    // Hidden columns are included, and each alignment follows the field's type alone.
    build(Grid, false, listing::Alignments::NumbersRight);
}

void TF_Listagem5::CriaRelatorioTableView(DataGrid* cxGridTV)
{
    build(cxGridTV, false, listing::Alignments::NumbersTextsDatesRight);
}

void TF_Listagem5::CriaRelatorioBandedView(DataGrid* cxGridBDTV)
{
    // Unlike the table view, only the columns the user can see are printed.
    build(cxGridBDTV, true, listing::Alignments::NumbersTextsDatesRight);
}
