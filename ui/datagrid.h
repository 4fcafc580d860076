#pragma once
// The read-only data grid: a table view over the query of a data source. Its current row is
// the query's current row both ways: selecting a row moves the query, and the query's moves
// select the row. Whole rows are selected; cells never edit. Columns are added in code (field,
// title, width, alignments, visibility, display format); a grid without columns shows every
// field. A click on a column title and a double click anywhere in the grid are signalled.
//
// A grid the screen lets sort (setSortsOnTitleClick) sorts its rows in memory on a title
// click: no statement runs again. The first click on a column sorts ascending, the next
// click on it descending, a click on another column ascending; the title shows Qt's sort
// arrow; the current row stays on its record. The order is the model's
// (QueryModel::sortByField): the query keeps its own, and the grid maps its rows to the
// query's, so moving in the grid (keys, firstRow, lastRow, nextRow, priorRow) follows the
// order it shows, and a reload of the query keeps it.

#include "ui/datasource.h"
#include "ui/querymodel.h"

#include <QPointer>
#include <QTableView>

#include <span>

namespace balanco {


class DataGrid : public QTableView {
    Q_OBJECT
public:
    // The classic grid's width of a column that sets none.
    static constexpr int kDefaultColumnWidth = 64;

    explicit DataGrid(const QString& name, QWidget* parent = nullptr);

    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const { return m_dataSource; }
    Query* query() const { return m_model->query(); }

    QueryModel* queryModel() const { return m_model; }
    // Replaces the grid's model (a subclass that shows cells its own way) before any column
    // is added; the grid takes it over.
    void setQueryModel(QueryModel* model);

    // Adds a column at the right; kDefaultWidth keeps the grid's default width.
    GridColumn* addColumn(const QString& fieldName, const QString& title,
                          int width = GridColumn::kDefaultWidth);
    // A column as a screen designs it; the name, when given, becomes the column's object name.
    struct DesignedColumn {
        const char* field;
        const char* title;  // UTF-8
        int width = GridColumn::kDefaultWidth;
        const char* name = nullptr;
    };
    // Adds the designed columns in order, their titles centred as the module's grids have them.
    void addCenteredColumns(std::span<const DesignedColumn> designed);
    const QList<GridColumn*>& columns() const { return m_model->columns(); }
    // The text a cell shows in its present width: a text too long ends in "…", a number too
    // wide is "###" (fittedText).
    QString shownText(const QModelIndex& index) const;
    // The first column showing that field (letter case ignored); nullptr when none does.
    GridColumn* columnOfField(const QString& fieldName) const;

    // Qt's sort arrow on the title of the column of that field, for that order (the style
    // chooses which way it points: Fusion on Linux points down for ascending); an empty
    // name, or a field no column shows, takes the arrow away.
    void showSortIndicator(const QString& fieldName, Qt::SortOrder order);

    // A title click sorts the rows in memory (off unless the screen switches it on).
    void setSortsOnTitleClick(bool sorts) { m_sortsOnTitleClick = sorts; }
    bool sortsOnTitleClick() const { return m_sortsOnTitleClick; }
    // Sorts the rows shown by that field, as a title click does (an empty name: the query's
    // order), with the arrow on its column.
    void sortByField(const QString& fieldName, Qt::SortOrder order);

    // Moves the query to the row the grid shows first, last, after or before the current one
    // (nothing at either end); a move the query refuses throws.
    void firstRow();
    void lastRow();
    void nextRow();
    void priorRow();
    // The row the grid shows the query's current row in; -1 when none.
    int currentShownRow() const;

    // Odd rows shaded light grey.
    void setOddRowsShaded(bool shaded);
    bool oddRowsShaded() const { return alternatingRowColors(); }
    // The visible columns share the grid's width in proportion to their own widths.
    void setFitColumnsToWidth(bool fit);
    bool fitColumnsToWidth() const { return m_fitColumns; }

    // Cells never edit; the flag is kept for the screens that save it and make a grid
    // read-only for a visit.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

signals:
    // The title of a column was clicked; the column's field name.
    void titleClicked(const QString& fieldName);
    // A double click anywhere in the grid's rows area, rows or not.
    void gridDoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onTitleClicked(int column);
    void showModelSort();
    void moveToShownRow(int row);
    void followDataSet();
    void selectQueryRow();
    void moveQueryTo(const QModelIndex& current);
    void applyColumnLayout();
    void fitColumns();
    int baseWidth(int column) const;
    int firstVisibleColumn() const;
    void fitRowHeightToFont();

    QueryModel* m_model = nullptr;
    QPointer<DataSource> m_dataSource;
    QMetaObject::Connection m_queryRowConnection;
    QMetaObject::Connection m_selectionConnection;
    bool m_followingQuery = false;  // the grid is being moved to the query's row
    bool m_applyingLayout = false;  // widths are being set by the grid, not dragged
    bool m_fitColumns = false;
    bool m_readOnly = true;
    bool m_sortsOnTitleClick = false;
};

} // namespace balanco
