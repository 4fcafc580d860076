#pragma once
// A table model over a query for the data grids. It copies nothing: each cell is read from
// the query and formatted when the view asks for it, so a large query shows as fast as a
// small one. It follows the query's rows as they are opened, inserted, deleted and changed.
//
// The model's columns are the grid's columns (field, title, width, alignments, visibility,
// display format); without any, it shows every field of the query.
//
// The rows may be shown sorted by one field, in memory: the query and its order are left as
// they are, and the model maps its rows to the query's (queryRow, modelRow). The order is kept
// while rows are inserted, removed, posted and read again (see sortByField).

#include "data/query.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <memory>
#include <vector>

namespace balanco {

class RowSorter;

class GridColumn : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = -1;

    GridColumn(const QString& fieldName, const QString& title, QObject* parent = nullptr);

    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& fieldName);
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    // In pixels; kDefaultWidth leaves the grid's default.
    int width() const { return m_width; }
    void setWidth(int width);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment alignment);
    // Empty: numbers to the right, everything else to the left.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // Empty: the field's own display format.
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);

signals:
    // What the cells or the title show changed (field, title, alignments, format).
    void changed();
    // The width or the visibility changed.
    void layoutChanged();

private:
    template <typename T>
    void set(T& member, const T& value, void (GridColumn::*notify)());

    QString m_fieldName;
    QString m_title;
    int m_width = kDefaultWidth;
    bool m_visible = true;
    Qt::Alignment m_titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment m_alignment;
    QString m_displayFormat;
};

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);
    ~QueryModel() override;

    // A query that is destroyed leaves the model empty of cells (its grid goes with it).
    Query* query() const { return m_query; }
    void setQuery(Query* query);

    // A column at the end; the model owns it.
    GridColumn* addColumn(const QString& fieldName, const QString& title);
    const QList<GridColumn*>& columns() const { return m_columns; }
    // The column of that model index; nullptr for a column of a model without columns.
    GridColumn* column(int index) const;
    // The name of the field a model column shows (also without columns of its own).
    QString fieldNameAt(int column) const;
    // The field a model column shows; nullptr when the query lacks it.
    Field* fieldAt(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The query is inserting or removing a row, or the rows are being put in another order: a
    // view's current row moves with the rows, and that move is no choice of the user.
    bool rowsChanging() const { return m_rowsChanging; }

    // --- In-memory sort ------------------------------------------------------------------
    // Shows the rows ordered by that field (RowSorter: numbers and dates by value, texts by the
    // workstation's collation, nulls first ascending and last descending, equal values in the
    // query's order); an empty name shows the query's order. The field is looked up again
    // whenever the query opens, so the order outlives a reload. A new row shows just before
    // the row it was inserted before (or last when appended) until it is posted; a posted row
    // goes to its place.
    void sortByField(const QString& fieldName, Qt::SortOrder order = Qt::AscendingOrder);
    // The field the rows are sorted by (as given); empty when they show the query's order.
    const QString& sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // The query row a model row shows, and the model row that shows a query row (-1 outside).
    int queryRow(int modelRow) const;
    int modelRow(int queryRow) const;
    // QAbstractItemModel's sort: by the field of the column.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The titles, widths, visibility or formats of the columns changed.
    void columnsChanged();
    // The sort field or its direction changed (not emitted when a reload sorts again).
    void sortChanged();

private:
    void connectQuery();
    void findFields();
    void onValueChanged(int row, int field);
    void onRowChanged(int row);
    void onColumnChanged();

    // The mapping for the sort field as the query has it now (none when it lacks the field),
    // inside a reset of the model.
    void sortRows();
    bool isSorted() const { return m_sorter != nullptr; }
    void onRowAboutToBeInserted(int row);
    void onRowInserted(int row);
    void onRowAboutToBeRemoved(int row);
    void onRowRemoved(int row);
    // A posted or cancelled row goes to its place in the order.
    void placeRow(int queryRow);
    void rebuildModelRows(int from, int to);

    QPointer<Query> m_query;
    QList<QMetaObject::Connection> m_connections;
    QList<GridColumn*> m_columns;
    QVector<int> m_fieldOfColumn;  // field index of each column, -1 when the query lacks it
    bool m_rowsChanging = false;

    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::unique_ptr<RowSorter> m_sorter;  // while the rows are sorted
    std::vector<int> m_queryRowOf;        // model row -> query row, while sorted
    std::vector<int> m_modelRowOf;        // query row -> model row, while sorted
    int m_changingModelRow = -1;          // where the row being inserted or removed shows
};

} // namespace balanco
