#pragma once
// One PostgreSQL session as the driver uses it: a libpq handle (its own or someone else's),
// the statements prepared on it, and the pipelined run of one module statement.
// Private to the driver.

#include "data/connection.h"
#include "data/errors.h"
#include "data/oracle/translator.h"

#include <QHash>
#include <functional>
#include <libpq-fe.h>
#include <vector>

namespace balanco::pg {

// Opens a connection of its own. server: a libpq service name or a conninfo string
// (empty: libpq's defaults and environment). Throws DatabaseError, whose message never
// holds the password.
PGconn* connect(const QString& server, const QString& user, const QString& password);

// The exception for a failed command: the database's primary message and its SQLSTATE;
// when the connection itself is gone, a message that says so (SQLSTATE of the server's
// farewell, or 08006).
DatabaseError errorFrom(PGconn* conn, const PGresult* result, const QString& statement);

class Session {
public:
    enum class Ownership { Owned, Borrowed };

    Session(PGconn* conn, Ownership ownership);
    ~Session();  // closes an owned handle
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    PGconn* handle() const { return m_conn; }
    bool isOwned() const { return m_ownership == Ownership::Owned; }
    bool isBroken() const;

    // Runs the steps of one statement as one unit, in one round trip: outside a
    // transaction they commit together; inside one they run under a savepoint, so that a
    // failure undoes this statement alone and the transaction stays usable.
    // `statement` is the module's text (masked) for error messages.
    ResultSet execute(const oracle::Translation& translation, const QList<Param>& params,
                      bool inTransaction, const QString& statement);

    // Runs the statement once per parameter list, in pipelined chunks, all or nothing: a
    // transaction of its own outside one, a savepoint inside one. Throws BatchError.
    // `rowsChanged`, when given, gets the rows of each run appended (-1: not counted).
    void executeMany(const oracle::Translation& translation, const QList<QList<Param>>& paramLists,
                     bool inTransaction, const QString& statement, const Connection::BatchProgress& progress,
                     QVector<qint64>* rowsChanged = nullptr);

    // COPY table (columns) FROM STDIN with the rows `write` gives; under a savepoint inside a
    // transaction. Returns the number of rows.
    qsizetype copyRows(const QString& table, const QStringList& columns, const CopyWriter& write, bool inTransaction);

    // Runs one command without parameters (BEGIN, COMMIT, ROLLBACK); returns its tag.
    QByteArray command(const char* sql, const QString& statement);

private:
    struct PreparedKey {
        QString sql;
        QByteArray types;
        bool operator==(const PreparedKey&) const = default;
        friend size_t qHash(const PreparedKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.sql, key.types);
        }
    };
    struct Prepared {
        int uses = 0;
        bool ready = false;          // prepared on the server under `name`
        bool onTheWire = false;      // its preparation is sent, its result not yet read
        bool unknownAsText = false;  // untyped parameters must be sent as text
        QByteArray name;
    };
    struct Binding;
    struct Pending {
        enum Kind { Control, Prepare, Step } kind;
        PreparedKey key;  // of a Prepare, to mark it ready once the server accepted it
    };

    ResultSet runPipeline(const oracle::Translation& translation, std::vector<Binding>& bindings,
                          bool underSavepoint, const QString& statement);
    // A query (planEachRun) is planned for the values it is sent with every time: a plan made
    // once for any values can be far worse for some, as for a filter like
    // "col = decode(:p, 'X', col, :p)" whose rows the planner cannot foresee without :p.
    // Other statements are prepared once they run a second time.
    void send(const QString& sql, Binding& binding, Pending::Kind kind, QList<Pending>& pending,
              const QString& statement, bool planEachRun = false);
    void recoverStatement();
    // What reading a pipeline's results gave: its first error, the result kept, whether the
    // connection was lost (defined beside libpq's results).
    struct PipelineEnd;
    // Reads the result of every pending message and the sync, leaves pipeline mode and
    // settles the preparations. A step's result that keep(status) accepts becomes the kept
    // one, in place of any kept before.
    PipelineEnd finishPipeline(const QList<Pending>& pending, const std::function<bool(ExecStatusType)>& keep = {});
    // The preparations of a pipeline whose results have been read (or never will be).
    void settlePreparations(const QList<Pending>& pending);
    static bool isStalePlan(const DatabaseError& e);
    void forgetPrepared(const oracle::Translation& translation);
    void runChunk(const oracle::Translation& translation, const QList<QList<Param>>& paramLists, qsizetype begin,
                  qsizetype end, const QString& statement, QVector<qint64>* rowsChanged);

    PGconn* m_conn;
    Ownership m_ownership;
    // Statements run more than once are prepared on the server, per text and parameter
    // types. Their names carry a prefix of ours and a process-wide number, so they never
    // meet a host's statements on a shared handle nor ours of an earlier attachment.
    QHash<PreparedKey, Prepared> m_prepared;
};

} // namespace balanco::pg
