/*
 * Implements the read-only grid as a QTableView over a QueryModel, kept in step with that model's
 * query. The query's currentRowChanged leads to selectQueryRow, and the selection model's
 * currentRowChanged leads to moveQueryTo. m_followingQuery stops the selection the grid makes
 * itself from moving the query back. The model maps shown rows to query rows both ways (modelRow,
 * queryRow), so a sort in the model leaves the query's own order alone. Column widths come from
 * each GridColumn and are applied whenever columns or rows change, or scaled to the viewport in
 * fit mode. CellDelegate paints cells with their text fitted to the width, and an empty model
 * paints a no-data line.
 */
#include "ui/datagrid.h"

#include "data/field.h"
#include "ui/datasource.h"
#include "ui/fittedtext.h"
#include "ui/gridtexts.h"
#include "ui/guard.h"
#include "ui/hourglass.h"
#include "ui/style.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

namespace balanco {

namespace {
// The shade of odd rows.
const QColor kShadedRow{236, 236, 236};
// Space between the top of the rows area and the "no data" text.
constexpr int kNoDataMargin = 8;

// Cells too narrow for their text: texts end in "…", numbers show "###" (fittedText). Only
// the painting fits the text: a column's size hint is still that of the whole text.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cell's option with the text as the cell shows it in its rect.
    QStyleOptionViewItem shownOption(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        // initStyleOption fills in the text, font and features from the model, so the fitting
        // below works on the text the cell would show.
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        const auto* model = qobject_cast<const QueryModel*>(index.model());
        const Field* field = model ? model->fieldAt(index.column()) : nullptr;
        // Cells of other models, or cells without display text, are painted as the style would
        // paint them.
        if (!field || !shown.features.testFlag(QStyleOptionViewItem::HasDisplay))
            return shown;
        const bool number = field->type() == DataType::Float || field->type() == DataType::Integer;
        // The room the style leaves for the text: the cell less a margin on each side.
        const QStyle* style = shown.widget ? shown.widget->style() : QApplication::style();
        // With a focus-frame margin of 1, the margin is 2, and a 100-pixel cell leaves 96 pixels
        // for the text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, shown.widget) + 1;
        shown.text = fittedText(shown.text, number, shown.font, shown.rect.width() - 2 * margin);
        return shown;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QStyleOptionViewItem shown = shownOption(option, index);
        const QStyle* style = shown.widget ? shown.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, shown.widget);
    }
};
}

// The query model is set last, after the header connections, so its first column layout runs with
// the grid fully set up.
DataGrid::DataGrid(const QString& name, QWidget* parent) : QTableView(parent)
{
    setObjectName(name);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new CellDelegate(this));
    verticalHeader()->hide();
    setFont(style::gridFont());
    fitRowHeightToFont();

    QHeaderView* titles = horizontalHeader();
    titles->setDefaultSectionSize(kDefaultColumnWidth);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    connect(titles, &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
    // A width the user drags stays with the column when the query opens again.
    connect(titles, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        GridColumn* own = m_model->column(column);
        // Widths the grid sets itself are not kept: m_applyingLayout covers layout passes, and fit
        // mode covers scaled widths. Width 0 comes from hiding a column.
        if (own && !m_applyingLayout && !m_fitColumns && width > 0)
            own->setWidth(width);
    });

    setQueryModel(new QueryModel(this));
}

void DataGrid::showSortIndicator(const QString& fieldName, Qt::SortOrder order)
{
    QHeaderView* titles = horizontalHeader();
    // The empty-name test in the loop condition lets an empty name fall through to hiding the
    // arrow.
    for (int column = 0; !fieldName.isEmpty() && column < m_model->columnCount(); ++column) {
        if (m_model->fieldNameAt(column).compare(fieldName, Qt::CaseInsensitive) == 0) {
            titles->setSortIndicator(column, order);
            titles->setSortIndicatorShown(true);
            return;
        }
    }
    titles->setSortIndicatorShown(false);
}

void DataGrid::onTitleClicked(int column)
{
    const QString fieldName = m_model->fieldNameAt(column);
    if (m_sortsOnTitleClick && !fieldName.isEmpty()) {
        // The same column again turns the order round; another column starts ascending.
        const bool again = m_model->sortField().compare(fieldName, Qt::CaseInsensitive) == 0
                           && m_model->sortOrder() == Qt::AscendingOrder;
        runGuarded([&] { sortByField(fieldName, again ? Qt::DescendingOrder : Qt::AscendingOrder); });
    }
    // The signal is emitted for every title click, whether or not the grid sorts.
    emit titleClicked(fieldName);
}

void DataGrid::sortByField(const QString& fieldName, Qt::SortOrder order)
{
    const HourglassGuard hourglass;
    m_model->sortByField(fieldName, order);
}

// The arrow shows the model's order, and the current record stays in sight.
void DataGrid::showModelSort()
{
    showSortIndicator(m_model->sortField(), m_model->sortOrder());
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

int DataGrid::currentShownRow() const
{
    const Query* query = this->query();
    // An inactive query has no current row to show, so the result is -1.
    return query && query->isActive() ? m_model->modelRow(query->currentRow()) : -1;
}

void DataGrid::moveToShownRow(int row)
{
    Query* query = this->query();
    // Rows out of range, including -1 from an empty grid, leave the query where it is.
    if (!query || row < 0 || row >= m_model->rowCount())
        return;
    query->moveTo(m_model->queryRow(row));
}

void DataGrid::firstRow()
{
    moveToShownRow(0);
}

void DataGrid::lastRow()
{
    moveToShownRow(m_model->rowCount() - 1);
}

void DataGrid::nextRow()
{
    const int row = currentShownRow();
    // At the last shown row nothing moves; priorRow does the same at row 0.
    if (row >= 0 && row + 1 < m_model->rowCount())
        moveToShownRow(row + 1);
}

void DataGrid::priorRow()
{
    const int row = currentShownRow();
    if (row > 0)
        moveToShownRow(row - 1);
}

void DataGrid::setDataSource(DataSource* dataSource)
{
    // Every signal from the old source to this grid is dropped before the new one is connected.
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    if (dataSource)
        connect(dataSource, &DataSource::dataSetChanged, this, &DataGrid::followDataSet);
    // Called at once, so the grid shows the new source's query, or none, without waiting for a
    // dataSetChanged.
    followDataSet();
}

void DataGrid::setQueryModel(QueryModel* model)
{
    QueryModel* previous = m_model;
    // setModel replaces the selection model, so the old one is taken here and deleted once the
    // view no longer uses it.
    QItemSelectionModel* previousSelection = selectionModel();
    model->setParent(this);
    // The new model starts on the query the old one showed.
    model->setQuery(previous ? previous->query() : nullptr);
    m_model = model;
    setModel(model);
    delete previousSelection;
    // The old model is deleted only after setModel, so the view never refers to a deleted model.
    delete previous;

    connect(model, &QueryModel::columnsChanged, this, &DataGrid::applyColumnLayout);
    // The titles forget their widths when the rows are replaced.
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumnLayout);
    connect(model, &QueryModel::sortChanged, this, &DataGrid::showModelSort);
    // A saved row that goes to its place in the order stays in sight.
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] {
        if (currentIndex().isValid())
            scrollTo(currentIndex());
    });
    // Each setModel creates a new selection model, so this connection is made again for every
    // model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::moveQueryTo);
    applyColumnLayout();
    selectQueryRow();
}

GridColumn* DataGrid::addColumn(const QString& fieldName, const QString& title, int width)
{
    GridColumn* column = m_model->addColumn(fieldName, title);
    column->setWidth(width);
    return column;
}

void DataGrid::addCenteredColumns(std::span<const DesignedColumn> designed)
{
    for (const DesignedColumn& spec : designed) {
        GridColumn* column = addColumn(QLatin1String(spec.field), QString::fromUtf8(spec.title), spec.width);
        column->setTitleAlignment(Qt::AlignCenter);
        if (spec.name)
            column->setObjectName(QLatin1String(spec.name));
    }
}

QString DataGrid::shownText(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return static_cast<const CellDelegate*>(itemDelegate())->shownOption(option, index).text;
}

GridColumn* DataGrid::columnOfField(const QString& fieldName) const
{
    for (GridColumn* column : columns()) {
        if (column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return nullptr;
}

void DataGrid::setOddRowsShaded(bool shaded)
{
    QPalette shades = palette();
    shades.setColor(QPalette::AlternateBase, kShadedRow);
    setPalette(shades);
    setAlternatingRowColors(shaded);
}

void DataGrid::setFitColumnsToWidth(bool fit)
{
    m_fitColumns = fit;
    setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    applyColumnLayout();
}

void DataGrid::followDataSet()
{
    // Breaks the link to the previous query's row changes before the model switches query.
    disconnect(m_queryRowConnection);
    Query* query = m_dataSource ? m_dataSource->dataSet() : nullptr;
    m_model->setQuery(query);
    // Connected after the model, so the model has its rows when the grid selects one.
    if (query)
        m_queryRowConnection = connect(query, &Query::currentRowChanged, this, &DataGrid::selectQueryRow);
    selectQueryRow();
}

void DataGrid::selectQueryRow()
{
    const Query* query = this->query();
    const int row = query ? m_model->modelRow(query->currentRow()) : -1;
    // The query having no row, or a row the model does not show, leaves the selection as it is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    // The grid is already on the row, so nothing is reselected and the view does not scroll.
    if (current.isValid() && current.row() == row)
        return;
    // The current column is kept; otherwise the first visible one is used. When every column is
    // hidden, no row is selected.
    const int column = current.isValid() ? current.column() : firstVisibleColumn();
    if (column < 0)
        return;
    // While this is set, the currentRowChanged that setCurrentIndex causes is ignored by
    // moveQueryTo, so the query is not moved back to where it already is.
    const QScopedValueRollback following(m_followingQuery, true);
    setCurrentIndex(m_model->index(row, column));
    scrollTo(currentIndex());
}

void DataGrid::moveQueryTo(const QModelIndex& current)
{
    Query* query = this->query();
    // While the query inserts or removes a row the view's current row shifts with the rows:
    // no choice of the user, and moving the query then would post the row being discarded.
    if (m_followingQuery || m_model->rowsChanging() || !current.isValid() || !query
        || !query->isActive())
        return;
    const int row = m_model->queryRow(current.row());
    // A row with no query row, or the query's own current row, needs no move.
    if (row < 0 || row == query->currentRow())
        return;
    // A move the query refuses (a row that cannot be posted) leaves the grid on its row.
    if (!runGuarded([&] { query->moveTo(row); }))
        selectQueryRow();
}

void DataGrid::applyColumnLayout()
{
    const QScopedValueRollback applying(m_applyingLayout, true);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const GridColumn* own = m_model->column(column);
        // A column with no GridColumn (a grid that shows every field) stays visible.
        setColumnHidden(column, own && !own->isVisible());
        // In fit mode the widths come from fitColumns instead, scaled to the viewport.
        if (!m_fitColumns)
            setColumnWidth(column, baseWidth(column));
    }
    if (m_fitColumns)
        fitColumns();
}

void DataGrid::fitColumns()
{
    const QScopedValueRollback applying(m_applyingLayout, true);
    QList<int> shown;
    int total = 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (!isColumnHidden(column)) {
            shown.append(column);
            total += baseWidth(column);
        }
    }
    const int available = viewport()->width();
    if (shown.isEmpty() || total <= 0 || available <= 0)
        return;
    int used = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const bool last = i == shown.size() - 1;
        // Base widths 64, 64 and 128 (total 256) in a 500-pixel viewport give 125 and 125. The
        // last column takes 500 − 250 = 250, so any rounding loss of the integer division goes to
        // it.
        const int width = last ? available - used : baseWidth(shown[i]) * available / total;
        // Each column is at least 1 pixel wide, but used counts the unclamped width.
        setColumnWidth(shown[i], std::max(width, 1));
        used += width;
    }
}

int DataGrid::baseWidth(int column) const
{
    const GridColumn* own = m_model->column(column);
    // A negative GridColumn width, or a column without a GridColumn, takes the grid's default
    // width.
    return own && own->width() >= 0 ? own->width() : kDefaultColumnWidth;
}

int DataGrid::firstVisibleColumn() const
{
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (!isColumnHidden(column))
            return column;
    }
    return -1;
}

void DataGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The no-data text is drawn over the normal painting, and only when the model has no rows.
    if (m_model->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(0, kNoDataMargin, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     GridTexts::text(GridTexts::NoData));
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Only a left-button double click is signalled, after the view's own handling.
    if (event->button() == Qt::LeftButton)
        emit gridDoubleClicked();
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // In fit mode every resize shares out the new viewport width again.
    if (m_fitColumns)
        fitColumns();
}

void DataGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeightToFont();
}

void DataGrid::fitRowHeightToFont()
{
    // A 16-pixel font height gives 20-pixel rows.
    constexpr int kPadding = 4;
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kPadding);
}

} // namespace balanco
