#include "ui/querymodel.h"

#include "data/field.h"
#include "ui/fieldtext.h"

namespace balanco {

// ---------------------------------------------------------------------------------------------
// GridColumn

GridColumn::GridColumn(const QString& fieldName, const QString& title, QObject* parent)
    : QObject(parent), m_fieldName(fieldName), m_title(title)
{
}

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
void GridColumn::setWidth(int width) { set(m_width, width, &GridColumn::layoutChanged); }
void GridColumn::setVisible(bool visible) { set(m_visible, visible, &GridColumn::layoutChanged); }
void GridColumn::setTitleAlignment(Qt::Alignment alignment) { set(m_titleAlignment, alignment, &GridColumn::changed); }
void GridColumn::setAlignment(Qt::Alignment alignment) { set(m_alignment, alignment, &GridColumn::changed); }
void GridColumn::setDisplayFormat(const QString& format) { set(m_displayFormat, format, &GridColumn::changed); }

// ---------------------------------------------------------------------------------------------
// QueryModel

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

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
    endResetModel();
}

void QueryModel::connectQuery()
{
    Query* q = m_query;
    m_connections = {
        connect(q, &Query::rowsAboutToBeReset, this, [this] { beginResetModel(); }),
        connect(q, &Query::rowsReset, this, [this] {
            findFields();  // the fields are new
            endResetModel();
        }),
        connect(q, &Query::rowAboutToBeInserted, this, [this](int row) {
            m_rowsChanging = true;
            beginInsertRows({}, row, row);
        }),
        connect(q, &Query::rowInserted, this, [this] {
            endInsertRows();
            m_rowsChanging = false;
        }),
        connect(q, &Query::rowAboutToBeRemoved, this, [this](int row) {
            m_rowsChanging = true;
            beginRemoveRows({}, row, row);
        }),
        connect(q, &Query::rowRemoved, this, [this] {
            endRemoveRows();
            m_rowsChanging = false;
        }),
        connect(q, &Query::valueChanged, this, &QueryModel::onValueChanged),
        connect(q, &Query::rowChanged, this, &QueryModel::onRowChanged),
    };
}

GridColumn* QueryModel::addColumn(const QString& fieldName, const QString& title)
{
    const int position = int(m_columns.size());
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
    return m_columns.value(index, nullptr);
}

QString QueryModel::fieldNameAt(int column) const
{
    if (const GridColumn* own = this->column(column))
        return own->fieldName();
    const Field* field = fieldAt(column);
    return field ? field->name() : QString();
}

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
    return field >= 0 && m_query ? m_query->field(field) : nullptr;
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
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
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const Field* field = fieldAt(index.column());
    if (!field)
        return {};
    const GridColumn* own = column(index.column());
    if (role == Qt::TextAlignmentRole) {
        if (own && own->alignment())
            return QVariant::fromValue(own->alignment());
        const bool number = field->type() == DataType::Float || field->type() == DataType::Integer;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    const QString format = own && !own->displayFormat().isEmpty() ? own->displayFormat() : field->displayFormat();
    return fieldtext::displayText(m_query->value(index.row(), field->index()), field->type(), format);
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const GridColumn* own = column(section);
    if (role == Qt::DisplayRole)
        return own ? own->title() : fieldNameAt(section);
    if (role == Qt::TextAlignmentRole && own)
        return QVariant::fromValue(own->titleAlignment());
    return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void QueryModel::onValueChanged(int row, int field)
{
    for (int column = 0; column < m_fieldOfColumn.size(); ++column) {
        if (m_fieldOfColumn.at(column) == field)
            emit dataChanged(index(row, column), index(row, column));
    }
}

void QueryModel::onRowChanged(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void QueryModel::onColumnChanged()
{
    findFields();  // the field name may be another
    if (columnCount() > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    emit columnsChanged();
}

} // namespace balanco
