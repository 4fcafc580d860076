#pragma once
// Listings: any grid of a screen printed as a list of its rows, one column per grid column
// with the grid's titles, widths and alignments. A column is at least as wide as its bold
// title, so that no title is cut, and a value too long for its column ends in an ellipsis
// where it is cut. Columns are laid side by side 10 pixels apart; when one does not fit the
// portrait page the page turns to landscape (once) and the footer's date, time and page
// number move 328 pixels right; a column that still does not fit is left out, and later,
// narrower ones are still tried.

#include "framework/report_default.h"

namespace balanco {
class DataGrid;
} // namespace balanco

namespace balanco::listing {

struct Column {
    QString title;
    QString fieldName;
    QString displayFormat;
    int width = 0;  // pixels
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    Qt::Alignment alignment = Qt::AlignLeft;
};

enum class Alignments {
    AsTheGrid,               // the title's alignment for the title, the column's for the field
    NumbersRight,            // both to the right for numbers, otherwise to the left
    NumbersTextsDatesRight,  // both to the right for numbers, texts and dates
};

// The grid's columns in order (only the visible ones if asked), each with its title and its
// width (the grid's default for a column without one).
QList<Column> columnsOf(const DataGrid& grid, bool visibleOnly, Alignments alignments);

// The bands and footer elements a listing builds its columns into.
struct Target {
    report::Report& report;
    report::ReportBand& header;
    report::ReportBand& detail;
    QList<report::ReportElement*> footerElementsToMove;
};

// Adds the columns to the listing by the rule above.
void addColumns(const Target& target, const QList<Column>& columns);

} // namespace balanco::listing

class TF_Listagem : public TF_Relatorio_Default {
    Q_OBJECT
public:
    explicit TF_Listagem(QObject* parent = nullptr);

    balanco::report::ReportBand* ColumnHeaderBand1;
    balanco::report::ReportBand* DetailBand1;

    // Builds the listing from the grid's visible columns; without a dataset it stays empty.
    void CriaRelatorio(balanco::DataGrid* Grid);
};

class TF_Listagem5 : public TF_Relatorio_Default5 {
    Q_OBJECT
public:
    explicit TF_Listagem5(QObject* parent = nullptr);

    balanco::report::ReportBand* ColumnHeaderBand1;
    balanco::report::ReportBand* DetailBand1;

    // From every column of a data grid; numbers to the right.
    void CriaRelatorio(balanco::DataGrid* Grid);
    // From every column of a table view; numbers, texts and dates to the right.
    void CriaRelatorioTableView(balanco::DataGrid* cxGridTV);
    // From the visible columns of a banded view; aligned as the table view.
    void CriaRelatorioBandedView(balanco::DataGrid* cxGridBDTV);

private:
    void build(balanco::DataGrid* grid, bool visibleOnly, balanco::listing::Alignments alignments);
};
