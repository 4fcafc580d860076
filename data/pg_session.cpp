#include "data/pg_session.h"

#include "data/pg_values.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

namespace balanco::pg {

namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

constexpr Oid textOid = 25;

const QString savepointSql = QStringLiteral("SAVEPOINT balanco_statement");
const QString releaseSql = QStringLiteral("RELEASE SAVEPOINT balanco_statement");
const char* const undoStatementSql =
    "ROLLBACK TO SAVEPOINT balanco_statement; RELEASE SAVEPOINT balanco_statement";

// Above this many remembered texts the ones never prepared are forgotten, so that
// statements built on the fly (filters, lookups) do not pile up.
constexpr qsizetype rememberedStatementsLimit = 4096;

QByteArray nextStatementName()
{
    static std::atomic<quint64> counter{0};
    return QByteArrayLiteral("balanco_") + QByteArray::number(++counter);
}

QString withoutSecrets(QString message, const QStringList& secrets)
{
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            message.replace(secret, QStringLiteral("********"));
    return message;
}

// The password a conninfo string or URI carries, to keep it out of messages; read by
// pattern, since a string with a mistake in it is where libpq quotes pieces of it back.
QString conninfoPassword(const QString& conninfo)
{
    static const QRegularExpression keyValue(QStringLiteral(R"(password\s*=\s*('(?:[^'\\]|\\.)*'|\S+))"));
    static const QRegularExpression uri(QStringLiteral(R"(://[^:/@]*:([^@]*)@)"));
    if (const auto match = keyValue.match(conninfo); match.hasMatch()) {
        QString password = match.captured(1);
        if (password.startsWith(QLatin1Char('\'')))
            password = password.mid(1, password.size() - 2);
        return password;
    }
    return uri.match(conninfo).captured(1);
}

bool isConninfo(const QString& server)
{
    return server.contains(QLatin1Char('=')) || server.startsWith(QLatin1String("postgresql://"))
        || server.startsWith(QLatin1String("postgres://"));
}

QString trimmedMessage(const char* message) { return QString::fromUtf8(message).trimmed(); }

} // namespace

PGconn* connect(const QString& server, const QString& user, const QString& password)
{
    const QByteArray serverText = server.trimmed().toUtf8();
    const QByteArray userText = user.toUtf8();
    const QByteArray passwordText = password.toUtf8();
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    auto add = [&](const char* keyword, const QByteArray& value) {
        if (value.isEmpty())
            return;
        keywords.push_back(keyword);
        values.push_back(value.constData());
    };
    // A conninfo string goes in as dbname, which libpq expands; the settings after it win.
    add(isConninfo(server) ? "dbname" : "service", serverText);
    add("user", userText);
    add("password", passwordText);
    add("client_encoding", QByteArrayLiteral("UTF8"));
    add("fallback_application_name", QByteArrayLiteral("balanco"));
    keywords.push_back(nullptr);
    values.push_back(nullptr);

    PGconn* conn = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (PQstatus(conn) == CONNECTION_OK)
        return conn;
    const QString message = withoutSecrets(trimmedMessage(PQerrorMessage(conn)),
                                           {password, conninfoPassword(server)});
    PQfinish(conn);
    throw DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados: %1").arg(message),
                        QStringLiteral("08001"));
}

DatabaseError errorFrom(PGconn* conn, const PGresult* result, const QString& statement)
{
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* sqlState = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    QString message = primary ? QString::fromUtf8(primary)
                              : trimmedMessage(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    if (PQstatus(conn) == CONNECTION_BAD) {
        if (message.isEmpty())
            message = trimmedMessage(PQerrorMessage(conn));
        return DatabaseError(QStringLiteral("A conexão com o banco de dados foi perdida: %1").arg(message),
                             sqlState ? QString::fromLatin1(sqlState) : QStringLiteral("08006"), statement);
    }
    DatabaseError error(message, QString::fromLatin1(sqlState ? sqlState : ""), statement);
    if (result)
        error.setDiagnostics(QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL)),
                             QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_HINT)),
                             QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME)));
    if (result)
        error.setServerFunction(QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SOURCE_FUNCTION)));
    return error;
}

// The parameters of one step in libpq's arrays; the signature (the parameter types) is
// part of the key of a prepared statement.
struct Session::Binding {
    QVarLengthArray<BoundValue, 8> values;
    QVarLengthArray<Oid, 8> types;
    QVarLengthArray<const char*, 8> data;
    QVarLengthArray<int, 8> lengths;
    QVarLengthArray<int, 8> formats;

    void add(BoundValue value)
    {
        types.append(value.type);
        values.append(std::move(value));
        // The arrays point into the values, which may have moved while growing.
        data.clear();
        lengths.clear();
        formats.clear();
        for (const BoundValue& v : std::as_const(values)) {
            data.append(v.isNull ? nullptr : v.data.constData());
            lengths.append(static_cast<int>(v.data.size()));
            formats.append(v.isBinary ? 1 : 0);
        }
    }
    void typeUnknownAsText()
    {
        for (Oid& type : types)
            if (type == 0)
                type = textOid;
    }
    int count() const { return static_cast<int>(values.size()); }
    QByteArray signature() const
    {
        return QByteArray(reinterpret_cast<const char*>(types.constData()),
                          static_cast<qsizetype>(types.size() * sizeof(Oid)));
    }
};

namespace {

const Param& paramNamed(const QList<Param>& params, const QString& name)
{
    for (const Param& p : params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    throw Error(QStringLiteral("Falta o valor do parâmetro '%1'").arg(name));
}

} // namespace

Session::Session(PGconn* conn, Ownership ownership) : m_conn(conn), m_ownership(ownership) {}

Session::~Session()
{
    if (isOwned())
        PQfinish(m_conn);
}

bool Session::isBroken() const { return PQstatus(m_conn) != CONNECTION_OK; }

void Session::send(const QString& sql, Binding& b, Pending::Kind kind, QList<Pending>& pending,
                   const QString& statement, bool planEachRun)
{
    PreparedKey key{sql, b.signature()};
    auto it = m_prepared.find(key);
    if (it != m_prepared.end() && it->unknownAsText) {
        b.typeUnknownAsText();
        key.types = b.signature();
        it = m_prepared.find(key);
    }
    if (it == m_prepared.end())
        it = m_prepared.insert(key, {});
    Prepared& prepared = it.value();
    ++prepared.uses;
    const bool named = !planEachRun && (prepared.ready || prepared.uses >= 2);
    int sent = 1;
    if (!prepared.ready && !prepared.onTheWire && named) {
        if (prepared.name.isEmpty())
            prepared.name = nextStatementName();
        prepared.onTheWire = true;
        sent &= PQsendPrepare(m_conn, prepared.name.constData(), sql.toUtf8().constData(), b.count(),
                              b.types.constData());
        pending.append(Pending{Pending::Prepare, key});
    }
    if (named)
        sent &= PQsendQueryPrepared(m_conn, prepared.name.constData(), b.count(), b.data.constData(),
                                    b.lengths.constData(), b.formats.constData(), 0);
    else
        sent &= PQsendQueryParams(m_conn, sql.toUtf8().constData(), b.count(), b.types.constData(),
                                  b.data.constData(), b.lengths.constData(), b.formats.constData(), 0);
    pending.append(Pending{kind, {}});
    if (!sent)
        throw errorFrom(m_conn, nullptr, statement);
}

void Session::recoverStatement() { ResultPtr(PQexec(m_conn, undoStatementSql)); }

struct Session::PipelineEnd {
    ResultPtr firstError;
    qsizetype failedAt = -1;  // the pending message the first error answers
    ResultPtr kept;
    bool lost = false;  // the connection went before every result was read
    std::vector<qint64> rows;  // of each pending message: the rows its step counted, or -1
};

Session::PipelineEnd Session::finishPipeline(const QList<Pending>& pending,
                                             const std::function<bool(ExecStatusType)>& keep)
{
    PipelineEnd end;
    end.rows.assign(static_cast<size_t>(pending.size()), -1);
    for (qsizetype i = 0; i < pending.size(); ++i) {
        ResultPtr r(PQgetResult(m_conn));
        if (!r) {
            end.lost = true;
            break;
        }
        const ExecStatusType status = PQresultStatus(r.get());
        ResultPtr(PQgetResult(m_conn));  // each command's results end with a null
        if (status == PGRES_FATAL_ERROR) {
            if (!end.firstError) {
                end.firstError = std::move(r);
                end.failedAt = i;
            }
        } else if (pending[i].kind == Pending::Prepare && status == PGRES_COMMAND_OK) {
            m_prepared[pending[i].key].ready = true;
        } else if (pending[i].kind == Pending::Step) {
            const char* counted = PQcmdTuples(r.get());
            if ((status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) && counted && *counted)
                end.rows[static_cast<size_t>(i)] = std::atoll(counted);
            if (keep && keep(status))
                end.kept = std::move(r);
        }
    }
    if (!end.lost) {
        ResultPtr sync(PQgetResult(m_conn));
        end.lost = !sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC;
    }
    PQexitPipelineMode(m_conn);
    settlePreparations(pending);
    return end;
}

void Session::settlePreparations(const QList<Pending>& pending)
{
    for (const Pending& p : pending)
        if (p.kind == Pending::Prepare)
            m_prepared[p.key].onTheWire = false;
}

// A table dropped and created again with other columns (the collector import's work tables)
// leaves a prepared query over it returning rows of another shape, which the server refuses
// to run ("cached plan must not change result type", in the session's language): told by
// the server's function that checks a cached plan, not by the message's words.
bool Session::isStalePlan(const DatabaseError& e)
{
    return e.sqlState() == QLatin1String("0A000") && e.serverFunction() == QLatin1String("RevalidateCachedQuery");
}

void Session::forgetPrepared(const oracle::Translation& translation)
{
    for (const oracle::Step& step : translation.steps)
        m_prepared.removeIf([&](const auto& entry) {
            if (entry.key().sql != step.sql)
                return false;
            if (entry.value().ready)
                ResultPtr(PQexec(m_conn, ("DEALLOCATE " + entry.value().name).constData()));
            return true;
        });
}

ResultSet Session::execute(const oracle::Translation& translation, const QList<Param>& params,
                           bool inTransaction, const QString& statement)
{
    if (translation.steps.isEmpty())
        return {};

    // Everything is bound before anything is sent: a missing or unconvertible value must
    // not leave half a statement on the wire.
    std::vector<Binding> bindings(translation.steps.size());
    for (qsizetype i = 0; i < translation.steps.size(); ++i)
        for (const QString& name : translation.steps[i].parameterNames)
            bindings[i].add(bindValue(paramNamed(params, name)));
    if (m_prepared.size() > rememberedStatementsLimit)
        m_prepared.removeIf([](const auto& entry) { return !entry.value().ready; });

    const bool underSavepoint = inTransaction || PQtransactionStatus(m_conn) == PQTRANS_INTRANS;
    try {
        return runPipeline(translation, bindings, underSavepoint, statement);
    } catch (const DatabaseError& e) {
        if (isStalePlan(e)) {
            forgetPrepared(translation);
            return runPipeline(translation, bindings, underSavepoint, statement);
        }
        // "could not determine data type of parameter" (42P08 or 42P18, by where it arose)
        if (e.sqlState() != QLatin1String("42P08") && e.sqlState() != QLatin1String("42P18"))
            throw;
    }
    // A text parameter whose type nothing around it tells (as in "select :p from dual")
    // is text, as in Oracle; the statement is remembered so and sent again.
    for (qsizetype i = 0; i < translation.steps.size(); ++i)
        m_prepared[{translation.steps[i].sql, bindings[i].signature()}].unknownAsText = true;
    return runPipeline(translation, bindings, underSavepoint, statement);
}

ResultSet Session::runPipeline(const oracle::Translation& translation, std::vector<Binding>& bindings,
                               bool underSavepoint, const QString& statement)
{
    // Outside a transaction block the messages up to the sync form one implicit
    // transaction: the steps of a block commit together or not at all. Inside one, the
    // savepoint gives Oracle's statement-level rollback.
    Binding noParameters;
    QList<Pending> pending;
    if (!PQenterPipelineMode(m_conn))
        throw errorFrom(m_conn, nullptr, statement);
    if (underSavepoint)
        send(savepointSql, noParameters, Pending::Control, pending, statement);
    for (qsizetype i = 0; i < translation.steps.size(); ++i)
        send(translation.steps[i].sql, bindings[i], Pending::Step, pending, statement, translation.returnsRows);
    if (underSavepoint)
        send(releaseSql, noParameters, Pending::Control, pending, statement);
    if (!PQpipelineSync(m_conn))
        throw errorFrom(m_conn, nullptr, statement);

    // The last step's result, or the last one that returned rows.
    ExecStatusType keptStatus = PGRES_EMPTY_QUERY;
    PipelineEnd outcome = finishPipeline(pending, [&](ExecStatusType status) {
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            return false;
        if (status != PGRES_TUPLES_OK && keptStatus == PGRES_TUPLES_OK)
            return false;
        keptStatus = status;
        return true;
    });

    if (outcome.lost || outcome.firstError) {
        if (!outcome.lost && !isBroken() && underSavepoint)
            recoverStatement();
        throw errorFrom(m_conn, outcome.firstError.get(), statement);
    }
    return outcome.kept ? readResult(outcome.kept.get()) : ResultSet{};
}

namespace {

// Runs per round trip of executeMany: enough to hide the round trips, few enough that the
// results the server writes back never fill the socket while we are still sending.
constexpr qsizetype runsPerChunk = 500;

bool isUntypedParameterError(const DatabaseError& e)
{
    return e.sqlState() == QLatin1String("42P08") || e.sqlState() == QLatin1String("42P18");
}

} // namespace

void Session::executeMany(const oracle::Translation& translation, const QList<QList<Param>>& paramLists,
                          bool inTransaction, const QString& statement, const Connection::BatchProgress& progress,
                          QVector<qint64>* rowsChanged)
{
    if (translation.steps.isEmpty() || paramLists.isEmpty())
        return;
    const bool nested = inTransaction || PQtransactionStatus(m_conn) == PQTRANS_INTRANS;
    const char* const start = nested ? "SAVEPOINT balanco_batch" : "BEGIN";
    const char* const undo = nested ? "ROLLBACK TO SAVEPOINT balanco_batch" : "ROLLBACK";
    command(start, statement);
    try {
        for (qsizetype begin = 0; begin < paramLists.size(); begin += runsPerChunk) {
            const qsizetype end = std::min(paramLists.size(), begin + runsPerChunk);
            try {
                runChunk(translation, paramLists, begin, end, statement, rowsChanged);
            } catch (const BatchError& e) {
                // A text parameter whose type nothing around it tells is text, as in run().
                if (begin != 0 || !isUntypedParameterError(e))
                    throw;
                command(undo, statement);
                if (!nested)
                    command(start, statement);
                for (const oracle::Step& step : translation.steps)
                    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
                        if (it.key().sql == step.sql)
                            it->unknownAsText = true;
                runChunk(translation, paramLists, begin, end, statement, rowsChanged);
            }
            if (progress)
                progress(end);
        }
    } catch (...) {
        if (!isBroken()) {
            ResultPtr(PQexec(m_conn, undo));
            if (nested)
                ResultPtr(PQexec(m_conn, "RELEASE SAVEPOINT balanco_batch"));
        }
        throw;
    }
    command(nested ? "RELEASE SAVEPOINT balanco_batch" : "COMMIT", statement);
}

void Session::runChunk(const oracle::Translation& translation, const QList<QList<Param>>& paramLists,
                       qsizetype begin, qsizetype end, const QString& statement, QVector<qint64>* rowsChanged)
{
    // Bound before anything is sent, as in execute(): a missing value sends nothing.
    std::vector<Binding> bindings;
    bindings.reserve(static_cast<size_t>((end - begin) * translation.steps.size()));
    for (qsizetype run = begin; run < end; ++run)
        for (const oracle::Step& step : translation.steps) {
            Binding& binding = bindings.emplace_back();
            for (const QString& name : step.parameterNames)
                binding.add(bindValue(paramNamed(paramLists[run], name)));
        }

    QList<Pending> pending;
    std::vector<qsizetype> runOf;  // the run each pending result belongs to
    if (!PQenterPipelineMode(m_conn))
        throw errorFrom(m_conn, nullptr, statement);
    size_t next = 0;
    for (qsizetype run = begin; run < end; ++run)
        for (const oracle::Step& step : translation.steps) {
            send(step.sql, bindings[next++], Pending::Step, pending, statement, translation.returnsRows);
            runOf.resize(static_cast<size_t>(pending.size()), run);
        }
    if (!PQpipelineSync(m_conn))
        throw errorFrom(m_conn, nullptr, statement);

    const PipelineEnd outcome = finishPipeline(pending);
    if (outcome.lost)
        throw errorFrom(m_conn, outcome.firstError.get(), statement);
    if (outcome.firstError)
        throw BatchError(errorFrom(m_conn, outcome.firstError.get(), statement),
                         runOf[static_cast<size_t>(outcome.failedAt)]);
    if (!rowsChanged)
        return;
    // A run's rows are those of its steps together; -1 when none of them counted any.
    const qsizetype first = rowsChanged->size();
    rowsChanged->resize(first + (end - begin), -1);
    for (size_t i = 0; i < outcome.rows.size(); ++i) {
        if (outcome.rows[i] < 0)
            continue;
        qint64& rows = (*rowsChanged)[first + (runOf[i] - begin)];
        rows = std::max<qint64>(rows, 0) + outcome.rows[i];
    }
}

namespace {

// A value in COPY's text form.
// Ends a COPY FROM STDIN, a failure making the server refuse it; the server's answer.
ResultPtr endCopy(PGconn* conn, const char* failure)
{
    PQputCopyEnd(conn, failure);
    ResultPtr done(PQgetResult(conn));
    while (ResultPtr(PQgetResult(conn))) {
    }
    return done;
}

} // namespace

qsizetype Session::copyRows(const QString& table, const QStringList& columns, const CopyWriter& write, bool inTransaction)
{
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", ")));
    const bool nested = inTransaction || PQtransactionStatus(m_conn) == PQTRANS_INTRANS;
    if (nested)
        command("SAVEPOINT balanco_copy", sql);
    try {
        ResultPtr started(PQexec(m_conn, sql.toUtf8().constData()));
        if (PQresultStatus(started.get()) != PGRES_COPY_IN)
            throw errorFrom(m_conn, started.get(), sql);
        // The rows go out in slices while the rest are still being written, so that the
        // server reads them as the client writes them.
        bool sent = true;
        CopyText rows([&](QByteArrayView slice) {
            sent = sent && PQputCopyData(m_conn, slice.data(), int(slice.size())) == 1;
        });
        bool written = false;
        try {
            written = write(rows);
            rows.flush();
        } catch (...) {
            endCopy(m_conn, "the rows could not be written");
            throw;
        }
        if (!written)
            sent = false;  // the server refuses the copy: nothing of it stays
        if (const ResultPtr done = endCopy(m_conn, sent ? nullptr : "the rows could not be written");
            !done || PQresultStatus(done.get()) != PGRES_COMMAND_OK)
            throw errorFrom(m_conn, done.get(), sql);
        if (!sent)
            throw errorFrom(m_conn, nullptr, sql);
        if (nested)
            command("RELEASE SAVEPOINT balanco_copy", sql);
        return rows.rowCount();
    } catch (...) {
        if (nested && !isBroken())
            ResultPtr(PQexec(m_conn, "ROLLBACK TO SAVEPOINT balanco_copy; RELEASE SAVEPOINT balanco_copy"));
        throw;
    }
}

QByteArray Session::command(const char* sql, const QString& statement)
{
    ResultPtr r(PQexec(m_conn, sql));
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        throw errorFrom(m_conn, r.get(), statement);
    return QByteArray(PQcmdStatus(r.get()));
}

} // namespace balanco::pg
