/*
 * Serves a query's cells to Qt views on demand, mapping each model column to a field index
 * (m_fieldOfColumn, rebuilt by findFields) and, while a sort field is found, each model row to a
 * query row through two inverse vectors. setQuery resets the model and connects the query's row
 * signals. Each insert or remove handler pair patches the sort vectors between Qt's begin and end
 * calls, passing the model position from the "about to" handler to the "done" one in
 * m_changingModelRow. The model owns its GridColumn objects and listens to their signals.
 * m_rowsChanging is true while rows are inserted, removed or reordered.
 */
#include "ui/querymodel.h"

#include "data/field.h"
#include "ui/fieldtext.h"
#include "ui/rowsort.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace balanco {

// ---------------------------------------------------------------------------------------------
// GridColumn

GridColumn::GridColumn(const QString& fieldName, const QString& title, QObject* parent)
    : QObject(parent), m_fieldName(fieldName), m_title(title)
{
}

// An equal value changes nothing and emits nothing; otherwise the member is set before `notify` is
// emitted, so listeners read the new value.
template <typename T>
void GridColumn::set(T& member, const T& value, void (GridColumn::*notify)())
{
    if (member == value)
        return;
    member = value;
    (this->*notify)();
}

void GridColumn::setFieldName(const QString& fieldName) { set(m_fieldName, fieldName, &GridColumn::changed); }
void GridColumn::setTitle(const QString& title) { set(m_title, title, &GridColumn::changed); }
// Width and visibility emit layoutChanged, which the model only forwards as columnsChanged; the
// other setters emit changed, which makes the model look up fields again and repaint every cell.
void GridColumn::setWidth(int width) { set(m_width, width, &GridColumn::layoutChanged); }
void GridColumn::setVisible(bool visible) { set(m_visible, visible, &GridColumn::layoutChanged); }
void GridColumn::setTitleAlignment(Qt::Alignment alignment) { set(m_titleAlignment, alignment, &GridColumn::changed); }
void GridColumn::setAlignment(Qt::Alignment alignment) { set(m_alignment, alignment, &GridColumn::changed); }
void GridColumn::setDisplayFormat(const QString& format) { set(m_displayFormat, format, &GridColumn::changed); }

// ---------------------------------------------------------------------------------------------
// QueryModel

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

QueryModel::~QueryModel() = default;

// The old query's connections are dropped before the new ones are made, so only one query drives
// the model. Fields and sort order are rebuilt inside the reset after m_query is set. With a null
// query, own columns stay as columns that show nothing and rowCount is 0.
void QueryModel::setQuery(Query* query)
{
    if (m_query == query)
        return;
    beginResetModel();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_query = query;
    if (query)
        connectQuery();
    findFields();
    sortRows();
    endResetModel();
}

void QueryModel::connectQuery()
{
    Query* q = m_query;
    // The connections are stored so that setQuery can disconnect exactly these. On a reset,
    // sortRows looks m_sortField up again, so the sort survives a reload.
    m_connections = {
        connect(q, &Query::rowsAboutToBeReset, this, [this] { beginResetModel(); }),
        connect(q, &Query::rowsReset, this, [this] {
            findFields();  // the fields are new
            sortRows();    // and so are the rows: the order is kept
            endResetModel();
        }),
        connect(q, &Query::rowAboutToBeInserted, this, &QueryModel::onRowAboutToBeInserted),
        connect(q, &Query::rowInserted, this, &QueryModel::onRowInserted),
        connect(q, &Query::rowAboutToBeRemoved, this, &QueryModel::onRowAboutToBeRemoved),
        connect(q, &Query::rowRemoved, this, &QueryModel::onRowRemoved),
        connect(q, &Query::valueChanged, this, &QueryModel::onValueChanged),
        connect(q, &Query::rowChanged, this, &QueryModel::onRowChanged),
    };
}

GridColumn* QueryModel::addColumn(const QString& fieldName, const QString& title)
{
    const int position = int(m_columns.size());
    // With no own columns the model shows one column per query field. The first own column
    // replaces them all, so a reset is needed instead of an insert. Example: a query with 5 fields
    // gives columnCount 5; the first addColumn resets to 1 column, and the second inserts at
    // position 1.
    const bool replacesFieldColumns = m_columns.isEmpty() && columnCount() > 0;
    if (replacesFieldColumns)
        beginResetModel();
    else
        beginInsertColumns({}, position, position);
    auto* column = new GridColumn(fieldName, title, this);
    connect(column, &GridColumn::changed, this, &QueryModel::onColumnChanged);
    connect(column, &GridColumn::layoutChanged, this, &QueryModel::columnsChanged);
    m_columns.append(column);
    findFields();
    if (replacesFieldColumns)
        endResetModel();
    else
        endInsertColumns();
    emit columnsChanged();
    return column;
}

GridColumn* QueryModel::column(int index) const
{
    // Out-of-range indexes give nullptr, and so does every index while the model has no own
    // columns.
    return m_columns.value(index, nullptr);
}

// An own column gives its configured name even when the query lacks that field. Otherwise the name
// is the field's, or empty when there is no field.
QString QueryModel::fieldNameAt(int column) const
{
    if (const GridColumn* own = this->column(column))
        return own->fieldName();
    const Field* field = fieldAt(column);
    return field ? field->name() : QString();
}

// Without own columns, an active query gives one entry per field in field order, and an inactive
// or missing query gives none. With own columns there is exactly one entry per column, -1 when the
// query is closed or lacks the field, so columnCount always equals the number of own columns.
void QueryModel::findFields()
{
    m_fieldOfColumn.clear();
    const bool open = m_query && m_query->isActive();
    if (m_columns.isEmpty()) {
        for (int i = 0; open && i < m_query->fieldCount(); ++i)
            m_fieldOfColumn.append(i);
        return;
    }
    for (const GridColumn* column : std::as_const(m_columns)) {
        const Field* field = open ? m_query->findField(column->fieldName()) : nullptr;
        m_fieldOfColumn.append(field ? field->index() : -1);
    }
}

Field* QueryModel::fieldAt(int column) const
{
    const int field = m_fieldOfColumn.value(column, -1);
    // Gives nullptr for -1, for an out-of-range column, or when the QPointer query is gone.
    return field >= 0 && m_query ? m_query->field(field) : nullptr;
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children, and a destroyed query (QPointer turned
    // null) leaves no rows.
    if (parent.isValid() || !m_query)
        return 0;
    return m_query->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fieldOfColumn.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    // Only display text and alignment are answered. A column whose field is missing shows an empty
    // cell in both roles.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const Field* field = fieldAt(index.column());
    if (!field)
        return {};
    const GridColumn* own = column(index.column());
    if (role == Qt::TextAlignmentRole) {
        // A non-empty column alignment wins. Otherwise Float and Integer fields align right and
        // all others left, both vertically centred.
        if (own && own->alignment())
            return QVariant::fromValue(own->alignment());
        const bool number = field->type() == DataType::Float || field->type() == DataType::Integer;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    // A column's display format overrides the field's only when it is non-empty. The model row
    // goes through queryRow because sorting shows query rows in another order.
    const QString format = own && !own->displayFormat().isEmpty() ? own->displayFormat() : field->displayFormat();
    return fieldtext::displayText(m_query->value(queryRow(index.row()), field->index()), field->type(), format);
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const GridColumn* own = column(section);
    // An own column shows its title even when that title is empty. Without own columns the header
    // is the field name.
    if (role == Qt::DisplayRole)
        return own ? own->title() : fieldNameAt(section);
    if (role == Qt::TextAlignmentRole && own)
        return QVariant::fromValue(own->titleAlignment());
    return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const
{
    // Cells are enabled and selectable, never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void QueryModel::onValueChanged(int row, int field)
{
    const int shown = modelRow(row);
    // One field may be shown by several columns, so each matching column gets its own dataChanged.
    for (int column = 0; column < m_fieldOfColumn.size(); ++column) {
        if (m_fieldOfColumn.at(column) == field)
            emit dataChanged(index(shown, column), index(shown, column));
    }
}

void QueryModel::onRowChanged(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // placeRow runs first and may move the row, so modelRow must be read after it to repaint the
    // row where it now shows.
    placeRow(row);
    const int shown = modelRow(row);
    if (columnCount() > 0)
        emit dataChanged(index(shown, 0), index(shown, columnCount() - 1));
}

// --- In-memory sort ----------------------------------------------------------------------------

int QueryModel::queryRow(int modelRow) const
{
    if (!isSorted())
        return modelRow;
    // Unsorted, the mapping is the identity. Sorted, indexes outside the map give -1.
    return modelRow >= 0 && modelRow < int(m_queryRowOf.size()) ? m_queryRowOf[size_t(modelRow)] : -1;
}

int QueryModel::modelRow(int queryRow) const
{
    if (!isSorted())
        return queryRow;
    return queryRow >= 0 && queryRow < int(m_modelRowOf.size()) ? m_modelRowOf[size_t(queryRow)] : -1;
}

void QueryModel::sort(int column, Qt::SortOrder order)
{
    // The name comes from fieldNameAt, so views can sort by automatic columns as well as by own
    // ones.
    sortByField(fieldNameAt(column), order);
}

void QueryModel::sortByField(const QString& fieldName, Qt::SortOrder order)
{
    // The name and order are kept even when the field is not found, so sortRows can apply them
    // after the query opens or reloads. The new order is computed before layoutAboutToBeChanged,
    // so views never see a half-built mapping.
    m_sortField = fieldName;
    m_sortOrder = order;
    const Field* field = !fieldName.isEmpty() && m_query && m_query->isActive() ? m_query->findField(fieldName) : nullptr;
    std::unique_ptr<RowSorter> sorter = field ? std::make_unique<RowSorter>(*m_query, field->index(), order) : nullptr;
    std::vector<int> shown = sorter ? sorter->sortedRows() : std::vector<int>();

    // The views keep their current and selected rows on the same records.
    const QScopedValueRollback changing(m_rowsChanging, true);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    // Persistent indexes are turned into query rows while the old mapping is still in place, then
    // turned back into model rows with the new one.
    QList<int> records;
    records.reserve(from.size());
    for (const QModelIndex& index : from)
        records.append(queryRow(index.row()));
    m_sorter = std::move(sorter);
    m_queryRowOf = std::move(shown);
    // m_modelRowOf must be sized first because rebuildModelRows writes into it by index. An empty
    // map makes the rebuild range 0..-1, which does nothing.
    m_modelRowOf.assign(m_queryRowOf.size(), 0);
    rebuildModelRows(0, int(m_queryRowOf.size()) - 1);
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i)
        to.append(index(modelRow(records.at(i)), from.at(i).column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit sortChanged();
}

void QueryModel::sortRows()
{
    // This runs inside a model reset, so there are no layout signals, no persistent index fix-up
    // and no sortChanged. A missing field leaves the rows unsorted but keeps m_sortField for the
    // next reload.
    m_sorter.reset();
    m_queryRowOf.clear();
    m_modelRowOf.clear();
    const Field* field =
        !m_sortField.isEmpty() && m_query && m_query->isActive() ? m_query->findField(m_sortField) : nullptr;
    if (!field)
        return;
    m_sorter = std::make_unique<RowSorter>(*m_query, field->index(), m_sortOrder);
    m_queryRowOf = m_sorter->sortedRows();
    m_modelRowOf.assign(m_queryRowOf.size(), 0);
    rebuildModelRows(0, int(m_queryRowOf.size()) - 1);
}

void QueryModel::rebuildModelRows(int from, int to)
{
    // Inverts the slice from..to of m_queryRowOf, whose query rows must all be below
    // m_modelRowOf's size. Example: m_queryRowOf [2,0,1] gives m_modelRowOf [1,2,0].
    for (int shown = from; shown <= to; ++shown)
        m_modelRowOf[size_t(m_queryRowOf[size_t(shown)])] = shown;
}

void QueryModel::onRowAboutToBeInserted(int row)
{
    m_rowsChanging = true;
    int shown = row;
    if (isSorted()) {
        // Before the row it is inserted before; last when appended.
        shown = row < int(m_modelRowOf.size()) ? m_modelRowOf[size_t(row)] : int(m_queryRowOf.size());
    }
    m_changingModelRow = shown;
    beginInsertRows({}, shown, shown);
}

void QueryModel::onRowInserted(int row)
{
    if (isSorted()) {
        // Query rows at or after the insertion point shift up by one before the new row is placed
        // at the saved model position. Example: [2,0,1] becomes [3,1,2], then [3,0,1,2] with 0 at
        // model row 1.
        for (int& queryRow : m_queryRowOf) {
            if (queryRow >= row)
                ++queryRow;
        }
        m_queryRowOf.insert(m_queryRowOf.begin() + m_changingModelRow, row);
        m_modelRowOf.resize(m_queryRowOf.size());
        rebuildModelRows(0, int(m_queryRowOf.size()) - 1);
    }
    endInsertRows();
    m_rowsChanging = false;
}

void QueryModel::onRowAboutToBeRemoved(int row)
{
    m_rowsChanging = true;
    // The model row must be read before removal, while both maps still hold the row being removed.
    m_changingModelRow = modelRow(row);
    beginRemoveRows({}, m_changingModelRow, m_changingModelRow);
}

void QueryModel::onRowRemoved(int row)
{
    if (isSorted()) {
        // The removed row's entry goes first, then later query rows shift down by one. Example:
        // removing query row 0 at model row 1 turns [3,0,1,2] into [3,1,2] and then [2,0,1].
        m_queryRowOf.erase(m_queryRowOf.begin() + m_changingModelRow);
        for (int& queryRow : m_queryRowOf) {
            if (queryRow > row)
                --queryRow;
        }
        m_modelRowOf.resize(m_queryRowOf.size());
        rebuildModelRows(0, int(m_queryRowOf.size()) - 1);
    }
    endRemoveRows();
    m_rowsChanging = false;
}

void QueryModel::placeRow(int queryRow)
{
    if (!isSorted())
        return;
    const int count = int(m_queryRowOf.size());
    const int at = m_modelRowOf[size_t(queryRow)];
    const RowSorter& sorter = *m_sorter;
    // If the row still sorts after its previous neighbour and before its next one, the order holds
    // and nothing moves. A single row always passes.
    const bool afterPrevious = at == 0 || sorter.before(m_queryRowOf[size_t(at) - 1], queryRow);
    const bool beforeNext = at == count - 1 || sorter.before(queryRow, m_queryRowOf[size_t(at) + 1]);
    if (afterPrevious && beforeNext)
        return;
    // Its place among the other rows, which are in order.
    const auto other = [&](int position) { return m_queryRowOf[size_t(position < at ? position : position + 1)]; };
    int low = 0;
    int high = count - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (sorter.before(other(middle), queryRow))
            low = middle + 1;
        else
            high = middle;
    }
    const int to = low;
    if (to == at)
        return;
    const QScopedValueRollback changing(m_rowsChanging, true);
    // Qt's move destination is given in positions before the move, so a downward move passes to+1.
    // Example: moving from 0 to 2 passes 3. Only the rows between the old and new places change
    // model rows, so only they are rebuilt.
    beginMoveRows({}, at, at, {}, to > at ? to + 1 : to);
    m_queryRowOf.erase(m_queryRowOf.begin() + at);
    m_queryRowOf.insert(m_queryRowOf.begin() + to, queryRow);
    rebuildModelRows(std::min(at, to), std::max(at, to));
    endMoveRows();
}

void QueryModel::onColumnChanged()
{
    // Any column attribute may alter every header and cell, so all of them are repainted, not just
    // this column.
    findFields();  // the field name may be another
    if (columnCount() > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    emit columnsChanged();
}

} // namespace balanco
