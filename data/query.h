#pragma once
// The module's dataset: a statement in the Oracle dialect with named parameters, the rows it
// returned, a current row, fields with old and new values, the edit states of a record
// (browse, edit, insert), events around every operation, and cached updates that an UpdateSql
// writes to the database.
//
// Events come two ways. Product code attaches one handler per event (the std::function
// members below); an exception thrown by a before-handler, Abort included, cancels the
// operation and leaves the query as it was. Widgets observe through the Qt signals.

#include "data/connection.h"
#include "data/field.h"
#include "data/sql_lines.h"
#include "data/value.h"

#include <QObject>
#include <functional>
#include <memory>

namespace balanco {

class UpdateSql;

class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    using Handler = std::function<void(Query&)>;

    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    // --- Connection -------------------------------------------------------------------
    // The named connection the query runs on ("Data_Base" unless set). Changing it closes
    // the query. While open the query is registered with its connection, whose close()
    // closes it.
    QString databaseName() const;
    void setDatabaseName(const QString& name);
    Connection* connection() const;

    // --- Statement and parameters -------------------------------------------------------
    // Any change of the text closes the query and parses the parameters again; parameters
    // whose names remain keep their type and value.
    SqlLines& sql();
    const SqlLines& sql() const;

    // Parameters in order of first appearance, one per name (names match without regard
    // to case).
    int paramCount() const;
    const QList<Param>& params() const;
    Param& param(int index);                     // throws Error when out of range
    Param& paramByName(const QString& name);     // throws Error when absent
    Param* findParam(const QString& name);
    void setParam(const QString& name, DataType type, const Value& value);
    void setParam(int index, DataType type, const Value& value);
    void setParamAsString(const QString& name, const QString& value);
    void setParamAsFloat(const QString& name, double value);
    void setParamAsInteger(const QString& name, qint64 value);
    void setParamAsDateTime(const QString& name, const QDateTime& value);

    // --- Running ------------------------------------------------------------------------
    // Runs the statement and reads all its rows; nothing happens when already open.
    void open();
    // Drops the rows, the fields and any cached change.
    void close();
    bool isActive() const;
    // Runs a statement that returns no rows; gives the number of rows it touched.
    qint64 execSql();
    qint64 rowsAffected() const;

    State state() const;
    bool isEditing() const;  // edit or insert

    // --- Fields (valid while open) --------------------------------------------------------
    int fieldCount() const;
    Field* field(int index) const;
    Field* findField(const QString& name) const;    // without regard to case; nullptr if none
    Field* fieldByName(const QString& name) const;  // throws Error when absent

    // --- Rows and navigation ------------------------------------------------------------
    // The rows include a row being inserted; rows deleted in the cache are gone from them.
    int recordCount() const;
    bool isEmpty() const;
    int currentRow() const;  // -1 when there is none
    bool bof() const;
    bool eof() const;
    // A move while editing first posts the row if a field was written, otherwise cancels.
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    // Any cell without moving (for grids); null outside the rows.
    Value value(int row, int column) const;
    Value oldValue(int row, int column) const;

    // --- Editing ------------------------------------------------------------------------
    void insert();  // a new row before the current one
    void append();  // a new row after the last one
    // Edits the current row; on an empty query inserts instead.
    void edit();
    void post();
    void cancel();
    // Deletes the current row (a row being inserted is cancelled instead).
    void remove();
    // A field has been written since the edit or insert began.
    bool isModified() const;

    // --- Cached updates -----------------------------------------------------------------
    // With cached updates, posted and deleted rows wait in the query until applied. Without
    // them, each post and delete is written at once through the update object; a query with
    // neither is read-only.
    bool cachedUpdates() const;
    void setCachedUpdates(bool on);
    UpdateSql* updateSql() const;
    void setUpdateSql(UpdateSql* updateSql);

    bool updatesPending() const;
    // Runs the update statements of all pending changes in the order they were made, on the
    // query's connection (inside a transaction of its own unless one is active). The cache is
    // left as it was, also on failure: commitUpdates() takes the changes as written.
    void applyUpdates();
    void commitUpdates();
    // Puts every cached change back: modified rows get their old values, inserted rows
    // vanish, deleted rows come back at their place.
    void cancelUpdates();

    // --- Events for product code ----------------------------------------------------------
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert, beforeEdit, afterEdit;
    Handler beforePost, afterPost, beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete, beforeScroll, afterScroll;

signals:
    void stateChanged(balanco::Query::State state);
    void currentRowChanged(int row);
    // One cell changed (a field was written).
    void valueChanged(int row, int column);
    // Several values of one row may have changed (post, cancel of an edit).
    void rowChanged(int row);
    // The whole set of rows and fields is replaced (open, close, cancelUpdates).
    void rowsAboutToBeReset();
    void rowsReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);

private:
    friend class Field;
    void requireFieldWritable(const Field& field) const;
    void setCurrentValue(int column, const Value& value);

    struct Private;
    std::unique_ptr<Private> d;
};

// " (name)" to end a message about a named query or update object; empty without a name.
QString nameForMessage(const QObject& object);

} // namespace balanco
