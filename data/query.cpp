/*
 * Holds the rows of a statement run on a named connection and lets them be browsed, edited,
 * inserted and deleted. Each change is either written at once through the UpdateSql or cached
 * until applyUpdates. Query forwards to Private, which holds the state. RowList owns the rows by
 * pointer, `pending` lists the rows with a cached change, and each row's place keeps the order a
 * cancelled deletion returns to. Rows must be opened first, then browsed; edit or insert is ended
 * by post or cancel, and a scroll ends it implicitly. With cached updates, applyUpdates writes the
 * pending changes in the order they were made but leaves them pending, so commitUpdates must
 * follow to settle them (cancelUpdates instead undoes them).
 */
#include "data/query.h"

#include "data/errors.h"
#include "data/oracle/translator.h"
#include "data/update_sql.h"

#include <QHash>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace balanco {

namespace {

// Name looked up by connection() through Connection::named until setDatabaseName replaces it.
const QString defaultDatabaseName = QStringLiteral("Data_Base");

// The cached change of a row. Only rows whose status is not Unchanged appear in Private::pending,
// and markChanged adds them on their first change.
enum class RowStatus { Unchanged, Inserted, Modified, Deleted };

// One row and its cached change. `original` holds the values as read once the row is being
// changed (empty otherwise, so unchanged rows cost nothing more than their values). `place`
// orders the rows as last read or committed, so that cancelled deletions come back where they
// were: the rows always stand in ascending places, a new row takes a place between its
// neighbours' (all places are spread again only when two neighbours leave no room). Rows are
// held by pointer, so a row inserted or removed among many moves pointers, not rows, and the
// pending changes are kept as a list of their rows, so that applying and committing them
// touches those rows only.
struct Row {
    QVector<Value> values;
    // Filled by edit() only for a row with no cached change that was not inserted since the last
    // read. revertEdit clears it again if the row is still Unchanged. remove() puts it back into
    // `values`, so a deleted row carries its values as read.
    QVector<Value> original;
    qint64 place = 0;
    quint64 changeOrder = 0;  // when the pending change was made
    RowStatus status = RowStatus::Unchanged;
    // Set by beginInsert in both modes. While set, oldValues gives no old values, so the insert
    // statement gets none; settleAll clears it.
    bool fresh = false;  // inserted since the last read or commit
};

using RowPtr = std::unique_ptr<Row>;

// The rows of a query in their order, owned. They are held as plain pointers, so that a row
// inserted or removed among a hundred thousand shifts the others with one memmove.
class RowList {
public:
    RowList() = default;
    RowList(const RowList&) = delete;
    RowList& operator=(const RowList&) = delete;
    // The moved-from list is left empty, so its destructor deletes none of the rows now owned
    // here.
    RowList(RowList&& other) noexcept : m_rows(std::exchange(other.m_rows, {})) {}
    RowList& operator=(RowList&& other) noexcept
    {
        if (this != &other) {
            // The rows held before are deleted, including any null slots left by release(), which
            // delete ignores.
            clear();
            m_rows = std::exchange(other.m_rows, {});
        }
        return *this;
    }
    ~RowList() { clear(); }

    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    // The list keeps ownership of the row. A slot emptied by release() gives nullptr here.
    Row* operator[](size_t index) const { return m_rows[index]; }
    Row* back() const { return m_rows.back(); }
    std::vector<Row*>::const_iterator begin() const { return m_rows.begin(); }
    std::vector<Row*>::const_iterator end() const { return m_rows.end(); }

    void reserve(size_t count) { m_rows.reserve(count); }
    void append(RowPtr row)
    {
        // The pointer is stored before ownership is dropped. If push_back throws while growing,
        // the unique_ptr still frees the row.
        m_rows.push_back(row.get());
        row.release();
    }
    void insert(size_t index, RowPtr row)
    {
        // As in append: the row is released only once the vector has taken the pointer.
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(index), row.get());
        row.release();
    }
    // Takes the row out of the list.
    RowPtr take(size_t index)
    {
        // Ownership passes to the returned pointer before the slot is erased, so the row outlives
        // its removal from the list.
        RowPtr row(m_rows[index]);
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(index));
        return row;
    }
    // Gives up the row, leaving an empty slot that only clear() or the destructor may meet.
    Row* release(size_t index) { return std::exchange(m_rows[index], nullptr); }
    void clear()
    {
        // Deleting a slot that release() emptied does nothing.
        for (Row* row : m_rows)
            delete row;
        m_rows.clear();
    }

private:
    std::vector<Row*> m_rows;
};

// The room between the places of rows as read: 2^32 new rows fit between two neighbours
// before the places are spread again.
constexpr qint64 kPlaceStep = qint64(1) << 32;

// Key of fieldIndex, so field lookups ignore case.
QString nameKey(const QString& name)
{
    return name.toUpper();
}

// The same column name twice (two expressions with one alias) gets _1, _2... on the later
// ones, so that every field can be found by name.
QString uniqueFieldName(const QString& name, const QHash<QString, int>& taken)
{
    // The name is compared through nameKey, so `taken` must hold upper-case keys. Example: with
    // "TOTAL" and "TOTAL_1" taken, "Total" becomes "Total_2".
    if (!taken.contains(nameKey(name)))
        return name;
    for (int n = 1;; ++n) {
        const QString candidate = name + QLatin1Char('_') + QString::number(n);
        if (!taken.contains(nameKey(candidate)))
            return candidate;
    }
}

} // namespace

struct Query::Private {
    // The SqlLines is given a callback to sqlChanged, so when it runs the query closes and its
    // parameters are parsed again.
    explicit Private(Query* owner) : q(owner), sql([this] { sqlChanged(); }) {}

    Query* q;
    QString databaseName = defaultDatabaseName;
    // A QPointer turns null if the connection is destroyed. The destructor and setDatabaseName
    // check it before unregistering.
    QPointer<Connection> registeredWith;
    SqlLines sql;
    QList<Param> params;
    qint64 rowsAffected = 0;

    QVector<ResultSet::Column> columns;
    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, int> fieldIndex;  // upper-case name -> column

    RowList rows;
    std::vector<RowPtr> deletedRows;  // cached deletions
    // Points both into `rows` and into `deletedRows`, in no useful order; pendingInOrder sorts a
    // copy by changeOrder.
    std::vector<Row*> pending;         // the rows with a cached change, here or deleted
    // Starts at 1 because 0 is the changeOrder of a settled row.
    quint64 nextChangeOrder = 1;

    State state = State::Inactive;
    // -1 when there is no current row (closed or empty). Row indexes elsewhere assume it is valid
    // whenever the state is Edit or Insert.
    int current = -1;
    bool bof = true;
    bool eof = true;
    // Set by setCurrentValue. On an implicit end of the edit, checkBrowseMode posts when it is set
    // and cancels when it is not.
    bool modified = false;
    QVector<Value> editBackup;   // the edited row's values when the edit began
    // Taken by beginInsert and used by discardInsert to go back to the row that was current before
    // the new one.
    int rowBeforeInsert = -1;    // where a cancelled insert returns to

    bool cachedUpdates = false;
    QPointer<UpdateSql> updateSql;

    void call(const Handler& handler)
    {
        // Unset handlers are skipped, so events are optional.
        if (handler)
            handler(*q);
    }

    // --- statement ---
    void sqlChanged();
    Param* findParam(const QString& name);

    // --- state checks ---
    void requireActive() const;
    void requireEditing() const;
    void requireModifiable() const;
    bool isEditing() const { return state == State::Edit || state == State::Insert; }

    // --- rows ---
    void load(ResultSet&& result);
    void clearData();
    void setState(State next);
    void setCurrent(int row);
    void clampCurrent(int row);
    void checkBrowseMode();
    void beginInsert(bool atEnd);
    qint64 placeBefore(int position);
    void spreadPlaces();
    void discardInsert();
    void revertEdit();
    QVector<Value> oldValues(const Row& row) const;

    // --- cache ---
    void markChanged(Row& row, RowStatus status);
    void forgetChange(const Row& row);
    void settleAll();
    std::vector<const Row*> pendingInOrder() const;
    UpdateSql& requireUpdateSql() const;
    void write(UpdateSql::Kind kind, const Row& row);
};

// ---------------------------------------------------------------------------------------------
// Statement and parameters

void Query::Private::sqlChanged()
{
    // Closing first means the old result never outlives a change of its statement.
    q->close();
    const QStringList names = oracle::parameterNames(sql.text());
    QList<Param> parsed;
    parsed.reserve(names.size());
    for (const QString& name : names) {
        Param param{name, DataType::Unknown, {}};
        // Looked up in the old list, which has not been replaced yet, so a parameter that keeps
        // its name (in any case) keeps its type and value. New names start Unknown with a null
        // value.
        if (const Param* previous = findParam(name)) {
            param.type = previous->type;
            param.value = previous->value;
        }
        parsed.append(param);
    }
    params = std::move(parsed);
}

Param* Query::Private::findParam(const QString& name)
{
    for (Param& param : params) {
        if (param.name.compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// State checks

void Query::Private::requireActive() const
{
    if (state == State::Inactive)
        throw Error(QStringLiteral("Operação não permitida em um conjunto de dados fechado%1.").arg(nameForMessage(*q)));
}

void Query::Private::requireEditing() const
{
    requireActive();
    if (!isEditing())
        throw Error(QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão%1.").arg(nameForMessage(*q)));
}

void Query::Private::requireModifiable() const
{
    // Cached updates alone are enough here. Without an UpdateSql, applyUpdates later fails in
    // requireUpdateSql.
    if (!cachedUpdates && !updateSql)
        throw Error(QStringLiteral("Não é possível alterar um conjunto de dados somente leitura%1.").arg(nameForMessage(*q)));
}

// ---------------------------------------------------------------------------------------------
// Rows

void Query::Private::load(ResultSet&& result)
{
    // Expects clearData to have run. A leftover fieldIndex would make uniqueFieldName rename
    // columns against the old names.
    columns = std::move(result.columns);
    fields.reserve(size_t(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        ResultSet::Column& column = columns[i];
        column.name = uniqueFieldName(column.name, fieldIndex);
        fieldIndex.insert(nameKey(column.name), i);
        fields.emplace_back(new Field(q, i, column.name, column.type));
    }
    rows.reserve(size_t(result.rows.size()));
    // Places as read: 0, 2^32, 2·2^32…, leaving room for placeBefore between any two of them.
    qint64 place = 0;
    for (QVector<Value>& values : result.rows) {
        auto row = std::make_unique<Row>();
        row->values = std::move(values);
        row->place = place;
        place += kPlaceStep;
        rows.append(std::move(row));
    }
}

// Changes neither the state nor any signal; callers emit the reset around it.
void Query::Private::clearData()
{
    columns.clear();
    fields.clear();
    fieldIndex.clear();
    rows.clear();
    deletedRows.clear();
    pending.clear();
    editBackup.clear();
    modified = false;
    current = -1;
    bof = eof = true;
}

void Query::Private::setState(State next)
{
    // Signals only on a real change, which is why callers set current to -1 first when the index
    // stays but the row differs.
    if (state == next)
        return;
    state = next;
    emit q->stateChanged(next);
}

void Query::Private::setCurrent(int row)
{
    if (current == row)
        return;
    current = row;
    emit q->currentRowChanged(row);
}

// Keeps the current row near `row` after rows came or went; no scroll events (the original
// dataset resynchronises silently too).
void Query::Private::clampCurrent(int row)
{
    // Example: with 3 rows, row 5 becomes 2 and -1 becomes 0. With none, current becomes -1 and
    // bof and eof are both set.
    const int last = int(rows.size()) - 1;
    bof = eof = rows.empty();
    setCurrent(rows.empty() ? -1 : std::clamp(row, 0, last));
}

void Query::Private::checkBrowseMode()
{
    requireActive();
    if (!isEditing())
        return;
    // post can throw (a handler or the write), leaving the edit open and the caller's step undone.
    if (modified)
        q->post();
    else
        q->cancel();
}

void Query::Private::beginInsert(bool atEnd)
{
    requireActive();
    requireModifiable();
    checkBrowseMode();
    call(q->beforeInsert);
    call(q->beforeScroll);

    // insert() puts the row before the current one, append() after the last one. With no current
    // row both add at the end, which is position 0 when the list is empty.
    const int position = (atEnd || current < 0) ? int(rows.size()) : current;
    rowBeforeInsert = current;
    auto row = std::make_unique<Row>();
    // A row of columns.size() null values, to be filled through the fields.
    row->values = QVector<Value>(columns.size());
    row->place = placeBefore(position);
    row->fresh = true;
    emit q->rowAboutToBeInserted(position);
    rows.insert(size_t(position), std::move(row));
    bof = eof = false;
    modified = false;
    emit q->rowInserted(position);
    setState(State::Insert);
    current = -1;  // the row index may be unchanged while the row is a new one
    setCurrent(position);

    try {
        call(q->afterInsert);
    } catch (...) {
        // A new row whose defaults could not be filled is abandoned, not left half made.
        if (state == State::Insert)
            discardInsert();
        throw;
    }
    // Reached only when afterInsert succeeded, so a failed insert runs no afterScroll.
    call(q->afterScroll);
}

// A place between the rows at position - 1 and position, for a row inserted there.
qint64 Query::Private::placeBefore(int position)
{
    // At most two tries: when the neighbours' places are adjacent, spreadPlaces makes them
    // kPlaceStep apart and the midpoint is computed again. Example: neighbours at 0 and 2^32 give
    // 2^31. At the end the result is the last place + kPlaceStep; at the start it is the first
    // place − kPlaceStep, which may be negative. In an empty list it is 0.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool atEnd = position >= int(rows.size());
        const bool atStart = position <= 0;
        if (atStart && atEnd)
            return 0;
        const qint64 after = atEnd ? rows.back()->place + 2 * kPlaceStep : rows[size_t(position)]->place;
        const qint64 before = atStart ? after - 2 * kPlaceStep : rows[size_t(position) - 1]->place;
        if (after - before >= 2)
            return before + (after - before) / 2;
        spreadPlaces();
    }
    throw Error(QStringLiteral("Não há lugar para um novo registro%1.").arg(nameForMessage(*q)));
}

// Gives the rows, and the deleted ones among them, places kPlaceStep apart again, in the
// order they have.
void Query::Private::spreadPlaces()
{
    // Sorting the deleted rows by place lets them be merged in one pass. Each one gets a new place
    // just before the first live row whose place is greater, and any left over go after the last
    // live row, so their relative order survives.
    std::stable_sort(deletedRows.begin(), deletedRows.end(),
                     [](const RowPtr& a, const RowPtr& b) { return a->place < b->place; });
    qint64 place = 0;
    auto deleted = deletedRows.begin();
    for (Row* row : rows) {
        while (deleted != deletedRows.end() && (*deleted)->place < row->place) {
            (*deleted++)->place = place;
            place += kPlaceStep;
        }
        row->place = place;
        place += kPlaceStep;
    }
    for (; deleted != deletedRows.end(); ++deleted) {
        (*deleted)->place = place;
        place += kPlaceStep;
    }
}

void Query::Private::discardInsert()
{
    // Assumes the current row is the new one, as it is while the state is Insert.
    const int position = current;
    emit q->rowAboutToBeRemoved(position);
    rows.take(size_t(position));
    modified = false;
    emit q->rowRemoved(position);
    setState(State::Browse);
    current = -1;
    // current is reset first so currentRowChanged fires even when the index stays the same.
    clampCurrent(rowBeforeInsert);
}

void Query::Private::revertEdit()
{
    Row& row = *rows[size_t(current)];
    row.values = editBackup;
    // A row that already has a cached change keeps its original, which must stay the values as
    // first read, not those from before this edit.
    if (row.status == RowStatus::Unchanged)
        row.original.clear();
    editBackup.clear();
    modified = false;
    setState(State::Browse);
    emit q->rowChanged(current);
}

QVector<Value> Query::Private::oldValues(const Row& row) const
{
    // A row inserted since the last read has no old values in the database.
    if (row.fresh)
        return {};
    // An empty original means the row was not changed since read, so its current values are the
    // old ones.
    return row.original.isEmpty() ? row.values : row.original;
}

// ---------------------------------------------------------------------------------------------
// Cache

void Query::Private::markChanged(Row& row, RowStatus status)
{
    // A row changed twice stays once in pending. Its changeOrder moves to the latest change, so it
    // is written after rows changed in between.
    if (row.status == RowStatus::Unchanged)
        pending.push_back(&row);
    row.status = status;
    row.changeOrder = nextChangeOrder++;
}

// The row's change is dropped from the pending ones (a new row deleted before it was written).
void Query::Private::forgetChange(const Row& row)
{
    // Linear search over the pending rows.
    const auto found = std::find(pending.begin(), pending.end(), &row);
    if (found != pending.end())
        pending.erase(found);
}

// Takes every row as it is now as the rows read from the database. Only the rows with a
// pending change, and the current one, can differ from rows as read.
void Query::Private::settleAll()
{
    for (Row* row : pending) {
        row->status = RowStatus::Unchanged;
        row->changeOrder = 0;
        row->original.clear();
        row->fresh = false;
    }
    pending.clear();
    deletedRows.clear();
    if (current >= 0 && current < int(rows.size()) && state != State::Insert) {
        // Written at once without cached updates: the row posted last is as read now.
        Row& row = *rows[size_t(current)];
        row.fresh = false;
        // When commitUpdates runs during an edit, the values from before the edit become the row's
        // original, and oldValue keeps reporting them.
        row.original = state == State::Edit ? editBackup : QVector<Value>();
    }
}

std::vector<const Row*> Query::Private::pendingInOrder() const
{
    std::vector<const Row*> inOrder;
    inOrder.reserve(pending.size());
    for (const Row* row : pending)
        inOrder.push_back(row);
    // changeOrder values are unique, so the unstable sort still gives one order. Example: a row
    // changed at 3 and one at 1 are written in the order 1, then 3.
    std::sort(inOrder.begin(), inOrder.end(),
              [](const Row* a, const Row* b) { return a->changeOrder < b->changeOrder; });
    return inOrder;
}

UpdateSql& Query::Private::requireUpdateSql() const
{
    if (!updateSql)
        throw Error(QStringLiteral("Não há comandos de atualização para gravar as alterações%1.").arg(nameForMessage(*q)));
    return *updateSql;
}

void Query::Private::write(UpdateSql::Kind kind, const Row& row)
{
    // Used only without cached updates; the statement runs before the row's state is changed, so a
    // failure leaves the row as it was.
    requireUpdateSql().apply(kind, *q, row.values, oldValues(row));
}

namespace {

UpdateSql::Kind kindOf(RowStatus status)
{
    switch (status) {
    case RowStatus::Inserted:
        return UpdateSql::Kind::Insert;
    case RowStatus::Deleted:
        return UpdateSql::Kind::Delete;
    case RowStatus::Modified:
    // An Unchanged row is never pending; it falls to Modify only to give the switch a result.
    case RowStatus::Unchanged:
        break;
    }
    return UpdateSql::Kind::Modify;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Query

QString nameForMessage(const QObject& object)
{
    // Example: an object named "qryItens" gives " (qryItens)"; an unnamed one gives an empty text,
    // so messages end right after their own words.
    return object.objectName().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(object.objectName());
}

Query::Query(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

Query::~Query()
{
    // Handlers are not run while the owner is being destroyed.
    if (d->registeredWith)
        d->registeredWith->unregisterDataset(this);
}

QString Query::databaseName() const
{
    return d->databaseName;
}

void Query::setDatabaseName(const QString& name)
{
    // Closing and unregistering here makes the next open register with the connection of the new
    // name.
    close();
    if (d->registeredWith) {
        d->registeredWith->unregisterDataset(this);
        d->registeredWith = nullptr;
    }
    d->databaseName = name;
}

Connection* Query::connection() const
{
    return Connection::named(d->databaseName);
}

SqlLines& Query::sql()
{
    return d->sql;
}

const SqlLines& Query::sql() const
{
    return d->sql;
}

int Query::paramCount() const
{
    return int(d->params.size());
}

const QList<Param>& Query::params() const
{
    return d->params;
}

Param& Query::param(int index)
{
    if (index < 0 || index >= d->params.size())
        throw Error(QStringLiteral("Parâmetro de número %1 não existe%2.").arg(index).arg(nameForMessage(*this)));
    return d->params[index];
}

Param& Query::paramByName(const QString& name)
{
    Param* param = findParam(name);
    if (!param)
        throw Error(QStringLiteral("Parâmetro '%1' não encontrado%2.").arg(name, nameForMessage(*this)));
    return *param;
}

Param* Query::findParam(const QString& name)
{
    return d->findParam(name);
}

void Query::setParam(const QString& name, DataType type, const Value& value)
{
    Param& param = paramByName(name);
    param.type = type;
    param.value = value;
}

void Query::setParam(int index, DataType type, const Value& value)
{
    Param& target = param(index);
    target.type = type;
    target.value = value;
}

void Query::setParamAsString(const QString& name, const QString& value)
{
    setParam(name, DataType::String, value);
}

void Query::setParamAsFloat(const QString& name, double value)
{
    setParam(name, DataType::Float, value);
}

void Query::setParamAsInteger(const QString& name, qint64 value)
{
    setParam(name, DataType::Integer, value);
}

void Query::setParamAsDateTime(const QString& name, const QDateTime& value)
{
    setParam(name, DataType::DateTime, value);
}

void Query::open()
{
    // Opening an open query does nothing, and neither beforeOpen nor afterOpen runs.
    if (d->state != State::Inactive)
        return;
    d->call(beforeOpen);
    if (d->sql.isBlank())
        throw Error(QStringLiteral("Não há comando SQL para executar%1.").arg(nameForMessage(*this)));

    Connection* conn = connection();
    // The statement runs before the old data is cleared. If it throws, or returns no columns, the
    // query stays Inactive with nothing loaded.
    ResultSet result = conn->run(d->sql.text(), d->params);
    if (result.columns.isEmpty())
        throw Error(QStringLiteral("O comando não retorna registros%1.").arg(nameForMessage(*this)));
    if (d->registeredWith != conn) {
        // Registered only after a result came back. The connection keeps a callback that closes
        // this query.
        conn->registerDataset(this, [this] { close(); });
        d->registeredWith = conn;
    }

    emit rowsAboutToBeReset();
    d->clearData();
    d->load(std::move(result));
    // The new state and current row are set directly and each signal is emitted once, after
    // rowsReset, whatever the values before.
    d->current = d->rows.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.empty();
    d->state = State::Browse;
    emit rowsReset();
    emit stateChanged(State::Browse);
    emit currentRowChanged(d->current);

    d->call(afterOpen);
    d->call(afterScroll);
}

void Query::close()
{
    if (d->state == State::Inactive)
        return;
    d->call(beforeClose);
    emit rowsAboutToBeReset();
    d->clearData();
    d->state = State::Inactive;
    emit rowsReset();
    emit stateChanged(State::Inactive);
    emit currentRowChanged(-1);
    d->call(afterClose);
}

bool Query::isActive() const
{
    return d->state != State::Inactive;
}

qint64 Query::execSql()
{
    if (d->sql.isBlank())
        throw Error(QStringLiteral("Não há comando SQL para executar%1.").arg(nameForMessage(*this)));
    // Neither the rows nor the state of the query change; only rowsAffected is kept.
    d->rowsAffected = connection()->run(d->sql.text(), d->params).rowsAffected;
    return d->rowsAffected;
}

qint64 Query::rowsAffected() const
{
    return d->rowsAffected;
}

Query::State Query::state() const
{
    return d->state;
}

bool Query::isEditing() const
{
    return d->isEditing();
}

int Query::fieldCount() const
{
    return int(d->fields.size());
}

Field* Query::field(int index) const
{
    // Throws on a bad index, while value() answers out-of-range cells with a null Value.
    if (index < 0 || index >= fieldCount())
        throw Error(QStringLiteral("Campo de número %1 não existe%2.").arg(index).arg(nameForMessage(*this)));
    return d->fields[size_t(index)].get();
}

Field* Query::findField(const QString& name) const
{
    const auto it = d->fieldIndex.constFind(nameKey(name));
    return it == d->fieldIndex.constEnd() ? nullptr : d->fields[size_t(*it)].get();
}

Field* Query::fieldByName(const QString& name) const
{
    Field* found = findField(name);
    if (!found)
        throw Error(QStringLiteral("Campo '%1' não encontrado%2.").arg(name, nameForMessage(*this)));
    return found;
}

int Query::recordCount() const
{
    return int(d->rows.size());
}

bool Query::isEmpty() const
{
    return d->rows.empty();
}

int Query::currentRow() const
{
    return d->current;
}

bool Query::bof() const
{
    return d->bof;
}

bool Query::eof() const
{
    return d->eof;
}

void Query::first()
{
    // A pending edit or insert is posted or cancelled before the move, as in last, next and prior.
    d->checkBrowseMode();
    d->call(beforeScroll);
    d->setCurrent(d->rows.empty() ? -1 : 0);
    d->bof = true;
    d->eof = d->rows.empty();
    d->call(afterScroll);
}

void Query::last()
{
    d->checkBrowseMode();
    d->call(beforeScroll);
    // On an empty query this sets -1 and leaves both bof and eof set.
    d->setCurrent(int(d->rows.size()) - 1);
    d->eof = true;
    d->bof = d->rows.empty();
    d->call(afterScroll);
}

void Query::next()
{
    d->checkBrowseMode();
    d->call(beforeScroll);
    if (!d->eof) {
        d->bof = false;
        // Example: with 3 rows and row 2 current, next() keeps row 2 and sets eof; a further
        // next() does nothing but the scroll events.
        if (d->current + 1 < int(d->rows.size()))
            d->setCurrent(d->current + 1);
        else
            d->eof = true;
    }
    d->call(afterScroll);
}

void Query::prior()
{
    d->checkBrowseMode();
    d->call(beforeScroll);
    if (!d->bof) {
        d->eof = false;
        if (d->current > 0)
            d->setCurrent(d->current - 1);
        else
            d->bof = true;
    }
    d->call(afterScroll);
}

void Query::moveTo(int row)
{
    d->requireActive();
    if (row < 0 || row >= recordCount())
        throw Error(QStringLiteral("O registro %1 não existe%2.").arg(row).arg(nameForMessage(*this)));
    if (row == d->current)
        return;
    // Leaving an unmodified new row removes it, and the rows after it move up by one.
    const int inserting = d->state == State::Insert ? d->current : -1;
    const int countBefore = recordCount();
    d->checkBrowseMode();
    // Example: a new row at 2 left unmodified is removed by checkBrowseMode, so moveTo(5) goes to
    // what is now row 4.
    if (inserting >= 0 && row > inserting && recordCount() < countBefore)
        --row;
    d->call(beforeScroll);
    d->setCurrent(row);
    d->bof = d->eof = false;
    d->call(afterScroll);
}

Value Query::value(int row, int column) const
{
    if (row < 0 || row >= int(d->rows.size()) || column < 0 || column >= d->columns.size())
        return {};
    return d->rows[size_t(row)]->values.at(column);
}

Value Query::oldValue(int row, int column) const
{
    if (row < 0 || row >= int(d->rows.size()) || column < 0 || column >= d->columns.size())
        return {};
    // Null for a row inserted since the last read.
    const QVector<Value> old = d->oldValues(*d->rows[size_t(row)]);
    return old.isEmpty() ? Value() : old.at(column);
}

void Query::insert()
{
    d->beginInsert(false);
}

void Query::append()
{
    d->beginInsert(true);
}

void Query::edit()
{
    d->requireActive();
    if (d->isEditing())
        return;
    // edit() on an empty query starts an insert instead.
    if (d->rows.empty()) {
        insert();
        return;
    }
    d->requireModifiable();
    d->call(beforeEdit);
    Row& row = *d->rows[size_t(d->current)];
    d->editBackup = row.values;
    // A row with a cached change keeps its first original, and a new row has none, as oldValues
    // gives none for it.
    if (row.status == RowStatus::Unchanged && !row.fresh)
        row.original = row.values;
    d->modified = false;
    d->setState(State::Edit);
    d->call(afterEdit);
}

void Query::post()
{
    d->requireEditing();
    d->call(beforePost);
    d->requireEditing();  // the handler may have cancelled
    Row& row = *d->rows[size_t(d->current)];
    const bool inserting = d->state == State::Insert;
    // A failed write throws before anything below runs, leaving the state Edit or Insert and the
    // values as entered. In cached mode a row already Inserted or Modified keeps its status.
    if (!d->cachedUpdates)
        d->write(inserting ? UpdateSql::Kind::Insert : UpdateSql::Kind::Modify, row);
    else if (inserting)
        d->markChanged(row, RowStatus::Inserted);
    else if (row.status == RowStatus::Unchanged)
        d->markChanged(row, RowStatus::Modified);

    d->editBackup.clear();
    d->modified = false;
    d->setState(State::Browse);
    // Runs after the state became Browse, so the posted row's original is cleared and it counts as
    // read.
    if (!d->cachedUpdates)
        d->settleAll();
    emit rowChanged(d->current);
    d->call(afterPost);
}

void Query::cancel()
{
    d->requireActive();
    if (!d->isEditing())
        return;
    d->call(beforeCancel);
    if (d->state == State::Insert)
        d->discardInsert();
    else
        d->revertEdit();
    d->call(afterCancel);
}

void Query::remove()
{
    d->requireActive();
    // Deleting a row not yet posted only drops it.
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    if (d->rows.empty())
        throw Error(QStringLiteral("Operação não permitida em um conjunto de dados vazio%1.").arg(nameForMessage(*this)));
    d->requireModifiable();
    d->call(beforeDelete);
    d->call(beforeScroll);

    const int position = d->current;
    // The delete is written before the row leaves the list, so a failure leaves the query as it
    // was. The edit is then undone, so a kept deleted row holds the values from before the edit.
    if (!d->cachedUpdates)
        d->write(UpdateSql::Kind::Delete, *d->rows[size_t(position)]);
    if (d->state == State::Edit)
        d->revertEdit();

    emit rowAboutToBeRemoved(position);
    RowPtr removed = d->rows.take(size_t(position));
    if (d->cachedUpdates) {
        if (removed->status == RowStatus::Inserted) {
            d->forgetChange(*removed);  // never written: nothing to delete
        } else {
            // A deleted row keeps its values as read, for the delete statement and for
            // cancelUpdates to restore.
            if (!removed->original.isEmpty())
                removed->values = std::move(removed->original);
            removed->original.clear();
            d->markChanged(*removed, RowStatus::Deleted);
            d->deletedRows.push_back(std::move(removed));
        }
    } else {
        d->settleAll();
    }
    emit rowRemoved(position);
    // Reset so currentRowChanged fires even when the next row takes the same index.
    d->current = -1;
    d->clampCurrent(position);

    d->call(afterDelete);
    d->call(afterScroll);
}

bool Query::isModified() const
{
    return d->modified;
}

bool Query::cachedUpdates() const
{
    return d->cachedUpdates;
}

void Query::setCachedUpdates(bool on)
{
    // Pending changes are left as they are when it is switched off.
    d->cachedUpdates = on;
}

UpdateSql* Query::updateSql() const
{
    return d->updateSql;
}

void Query::setUpdateSql(UpdateSql* updateSql)
{
    d->updateSql = updateSql;
}

bool Query::updatesPending() const
{
    return !d->pending.empty();
}

void Query::applyUpdates()
{
    // An open edit is posted or cancelled first, and an inactive query throws.
    d->checkBrowseMode();
    const std::vector<const Row*> pending = d->pendingInOrder();
    if (pending.empty())
        return;
    UpdateSql& statements = d->requireUpdateSql();
    Connection* conn = connection();
    // Several statements outside a transaction would leave the first ones written when a
    // later one fails; inside one of its own, a failure leaves the database as it was.
    const bool ownTransaction = !conn->inTransaction();
    if (ownTransaction)
        conn->startTransaction();
    try {
        // The rows are not settled here. Until commitUpdates, they stay pending, and a second
        // applyUpdates writes them again.
        for (const Row* row : pending)
            statements.apply(kindOf(row->status), *this, row->values, d->oldValues(*row));
        if (ownTransaction)
            conn->commit();
    } catch (...) {
        if (ownTransaction && conn->inTransaction()) {
            try {
                conn->rollback();
            } catch (const Error&) {
                // The failure of the statement is what the user must see.
            }
        }
        throw;
    }
}

void Query::commitUpdates()
{
    if (d->state == State::Inactive)
        return;
    // Drops the cached changes as written; no statement runs.
    d->settleAll();
}

void Query::cancelUpdates()
{
    if (d->state == State::Inactive)
        return;
    // The open edit is undone first, so the rows are as last posted.
    cancel();
    if (d->pending.empty())
        return;

    emit rowsAboutToBeReset();
    std::stable_sort(d->deletedRows.begin(), d->deletedRows.end(),
                     [](const RowPtr& a, const RowPtr& b) { return a->place < b->place; });
    RowList restored;
    restored.reserve(d->rows.size() + d->deletedRows.size());
    auto deleted = d->deletedRows.begin();
    for (size_t i = 0; i < d->rows.size(); ++i) {
        const Row* row = d->rows[i];
        if (row->status == RowStatus::Inserted)
            continue;  // dropped with the old list
        // Example: live rows at 0 and 2·2^32 with a deleted row at 2^32 come back as 0, 2^32,
        // 2·2^32.
        while (deleted != d->deletedRows.end() && (*deleted)->place < row->place)
            restored.append(std::move(*deleted++));
        // release leaves a null slot, so the old list no longer owns the moved row.
        restored.append(RowPtr(d->rows.release(i)));
    }
    while (deleted != d->deletedRows.end())
        restored.append(std::move(*deleted++));
    for (Row* row : d->pending) {
        if (row->status == RowStatus::Inserted)
            continue;  // dropped with the old list
        // Modified and deleted rows go back to their values as read.
        if (!row->original.isEmpty())
            row->values = std::move(row->original);
        row->original.clear();
        row->status = RowStatus::Unchanged;
        row->changeOrder = 0;
    }

    // Replacing the list deletes what the old one still owns (the inserted rows), skipping the
    // released slots.
    d->rows = std::move(restored);
    d->deletedRows.clear();
    d->pending.clear();
    emit rowsReset();
    const int row = d->current;
    d->current = -1;
    // The same index is kept when it still exists, else the nearest row.
    d->clampCurrent(row);
}

void Query::requireFieldWritable(const Field& field) const
{
    d->requireActive();
    if (!d->isEditing()) {
        throw Error(QStringLiteral("Não é possível alterar o campo %1: o conjunto de dados não está "
                                   "em modo de edição ou inclusão%2.")
                        .arg(field.name(), nameForMessage(*this)));
    }
}

// Checks nothing itself, so the current row must exist. Setting `modified` makes an implicit end
// of the edit post it rather than cancel it.
void Query::setCurrentValue(int column, const Value& value)
{
    d->rows[size_t(d->current)]->values[column] = value;
    d->modified = true;
    emit valueChanged(d->current, column);
}

} // namespace balanco
