#pragma once
// Named database connections. The module's statements are written in the Oracle dialect;
// a connection translates and runs them on PostgreSQL with Oracle's semantics.
// libpq stays out of this header: a foreign handle is passed as an opaque pointer (PGconn*).

#include "data/copy_text.h"
#include "data/errors.h"
#include "data/value.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

namespace balanco {

// The rows of one statement, fully read. Column names as the module sees them: a name that
// PostgreSQL reports without capitals comes back in upper case (Oracle's folding), any other
// name as written. Numbers arrive as double, dates as QDateTime, bytea as QByteArray.
struct ResultSet {
    struct Column {
        QString name;
        DataType type = DataType::String;
    };
    QVector<Column> columns;
    QVector<QVector<Value>> rows;
    qint64 rowsAffected = 0;
};

// The failure of one run of Connection::runMany: the database's error and the run's index
// in the parameter lists (from 0).
class BALANCO_EXCEPTION BatchError : public DatabaseError {
public:
    BatchError(const DatabaseError& error, qsizetype index) : DatabaseError(error), m_index(index) {}
    qsizetype index() const noexcept { return m_index; }

private:
    qsizetype m_index;
};

class Connection : public QObject {
    Q_OBJECT
public:
    // Finds or creates the connection of that name; names are compared without regard to case.
    static Connection* named(const QString& name);
    // Every connection that exists (for tests and shutdown).
    static QList<Connection*> all();

    QString name() const;

    // The driver the connection speaks through: "POSTGRESQL" (the default), or "STANDARD"
    // for desktop table files (dBASE) in the folder of the parameter PATH, in the format
    // named by the parameter DEFAULT DRIVER; ENABLE BCD=FALSE gives numbers as floating
    // point. A desktop connection understands SELECT * FROM name [WHERE condition],
    // CREATE TABLE name (column CHAR(n) | NUMERIC(n) | DATE, ...), DROP TABLE name and
    // INSERT INTO name (...) VALUES (:p, ...). Changing the driver closes the connection.
    QString driverName() const;
    void setDriverName(const QString& name);

    // Parameter list: lines "NAME=value". Read when the connection opens by itself:
    // "SERVER NAME" (a libpq service name or conninfo; empty: libpq's environment),
    // "USER NAME", "PASSWORD".
    QStringList params() const;
    void setParams(const QStringList& lines);
    QString param(const QString& name) const;  // value of NAME=..., empty when absent

    // Shares a connection handle owned by someone else (a PGconn*). Opening does not run
    // the after-connect hook; detach leaves the handle open.
    void attach(void* pgconn);
    void detach();
    bool isAttached() const;

    // Opens from the parameter list unless attached or open already; then runs the
    // after-connect hook. Called by every statement on a closed connection.
    void open();
    // Closes every open query on the connection (see registerDataset), then the connection
    // (or detaches from a foreign handle).
    void close();
    bool isOpen() const;  // open by itself or attached

    std::function<void(Connection&)> afterConnect;

    // Transactions. Outside one, every statement commits by itself. Inside one, a failed
    // statement is undone alone and the transaction stays usable (statement-level rollback).
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Translates (once per text) and runs one statement; throws DatabaseError.
    ResultSet run(const QString& oracleSql, const QList<Param>& params = {});

    // --- One statement for many parameter lists -----------------------------------------
    // Runs the statement once for each parameter list, pipelined: hundreds of runs travel
    // in one round trip. All or nothing: when one run fails, every run of this call is
    // undone (inside a transaction, the transaction stays usable) and BatchError tells
    // which run it was. `progress`, when set, hears how many runs are done so far.
    // `rowsChanged`, when given, receives for each run the rows its statement wrote (or
    // read), or -1 when the database counts none for it (a procedure call, a block).
    using BatchProgress = std::function<void(qsizetype done)>;
    void runMany(const QString& oracleSql, const QList<QList<Param>>& paramLists,
                 const BatchProgress& progress = {}, QVector<qint64>* rowsChanged = nullptr);

    // Copies rows into a table in one stream (PostgreSQL's COPY), all or nothing: inside a
    // transaction a failure undoes the copy alone. A value is a text (as the column reads
    // it) or null. `write` writes the rows while they are sent; when it returns false the
    // copy is undone and DatabaseError thrown, as for a row the table refuses.
    void copyRows(const QString& table, const QStringList& columns, const CopyWriter& write);

    // Datasets register so that close() can close them first.
    void registerDataset(QObject* dataset, std::function<void()> closeIt);
    void unregisterDataset(QObject* dataset);

    ~Connection() override;

private:
    explicit Connection(const QString& name);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace balanco
