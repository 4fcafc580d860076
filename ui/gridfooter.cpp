/*
 * Paints a strip under a DataGrid with a box under the column of each summarised field, showing
 * the row count formatted with DisplayFormat. The constructor connects header, scroll and model
 * signals to update(), so the boxes follow column sizes, moves, scrolling and row changes.
 * paintEvent looks each column up by field name at every paint.
 */
#include "ui/gridfooter.h"

#include "ui/datagrid.h"
#include "ui/displayformat.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace balanco {

namespace {
constexpr int kPadding = 3;
}

GridFooter::GridFooter(DataGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(grid->objectName() + QStringLiteral("Footer"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto repaint = [this] { update(); };
    QHeaderView* titles = grid->horizontalHeader();
    connect(titles, &QHeaderView::sectionResized, this, repaint);
    connect(titles, &QHeaderView::sectionMoved, this, repaint);
    connect(titles, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    // Rows and columns coming and going change the summaries.
    const QAbstractItemModel* model = grid->queryModel();
    connect(model, &QAbstractItemModel::modelReset, this, repaint);
    connect(model, &QAbstractItemModel::rowsInserted, this, repaint);
    connect(model, &QAbstractItemModel::rowsRemoved, this, repaint);
    connect(model, &QAbstractItemModel::columnsInserted, this, repaint);
}

void GridFooter::addCountSummary(const QString& fieldName, const QString& format)
{
    m_summaries.append({fieldName, format});
    update();
}

QString GridFooter::summaryText(const QString& fieldName) const
{
    // Duplicate summaries are kept, and the first whose name matches without regard to case wins.
    for (const Summary& summary : m_summaries) {
        if (summary.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return textOf(summary);
    }
    return {};
}

QString GridFooter::textOf(const Summary& summary) const
{
    // The row count goes to format as a double, so an empty format gives the general format, such
    // as "12".
    const int rows = m_grid ? m_grid->model()->rowCount() : 0;
    return DisplayFormat::format(rows, summary.format);
}

int GridFooter::columnOf(const QString& fieldName) const
{
    const QueryModel* model = m_grid->queryModel();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->fieldNameAt(column).compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

QSize GridFooter::sizeHint() const
{
    // One line of text plus three kPadding: the box is inset by kPadding top and bottom, so a 16
    // px font gives 25 px.
    return {QWidget::sizeHint().width(), fontMetrics().height() + 3 * kPadding};
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!m_grid)
        return;
    const QHeaderView* titles = m_grid->horizontalHeader();
    // Where the grid's rows area begins, in this strip's coordinates.
    const int origin = m_grid->viewport()->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
    painter.setPen(palette().color(QPalette::Text));
    for (const Summary& summary : m_summaries) {
        const int logical = columnOf(summary.fieldName);
        // Summaries whose field is missing from the model or whose column is hidden are left out.
        if (logical < 0 || m_grid->isColumnHidden(logical))
            continue;
        const QRect cell(origin + titles->sectionViewportPosition(logical), kPadding,
                         titles->sectionSize(logical), height() - 2 * kPadding);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(cell.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignLeft | Qt::AlignVCenter, textOf(summary));
    }
}

} // namespace balanco
