#pragma once
// The summary strip under a data grid: per column, the number of rows in a display format
// ("Total:,0" reads "Total:12.345"), each under its column and kept in step with the rows
// and with the column widths and scrolling of the grid.

#include <QPointer>
#include <QWidget>

namespace balanco {

class DataGrid;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    // Follows the grid's model as it is at this time.
    explicit GridFooter(DataGrid* grid, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

    // The number of rows, shown under the column of that field.
    void addCountSummary(const QString& fieldName, const QString& format);
    // The text under the column of that field; empty when it has no summary.
    QString summaryText(const QString& fieldName) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Summary {
        QString fieldName;
        QString format;
    };
    QString textOf(const Summary& summary) const;
    int columnOf(const QString& fieldName) const;

    QPointer<DataGrid> m_grid;
    QList<Summary> m_summaries;
};

} // namespace balanco
