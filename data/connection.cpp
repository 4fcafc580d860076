#include "data/connection.h"

#include "data/desktop/desktop_database.h"
#include "data/errors.h"
#include "data/oracle/translator.h"
#include "data/pg_session.h"
#include "data/statement_log.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>

namespace balanco {

namespace {

// Every connection, owned here: a connection lives as long as the process.
struct Registry {
    QList<Connection*> connections;
    ~Registry()
    {
        const QList<Connection*> remaining = connections;
        qDeleteAll(remaining);
    }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// A statement as the driver keeps it: translated once, and its text with secrets masked
// for logs and messages.
struct CachedStatement {
    oracle::Translation translation;
    QString shown;
};

// Statements built on the fly (filters, lookups) keep adding texts; past this many the
// cache starts afresh.
constexpr qsizetype cachedStatementsLimit = 4096;

std::shared_ptr<const CachedStatement> cachedStatement(const QString& oracleSql)
{
    static QHash<QString, std::shared_ptr<const CachedStatement>> cache;
    if (auto found = cache.constFind(oracleSql); found != cache.constEnd())
        return found.value();
    auto statement = std::make_shared<const CachedStatement>(
        CachedStatement{oracle::translate(oracleSql), oracle::redacted(oracleSql)});
    if (cache.size() >= cachedStatementsLimit)
        cache.clear();
    cache.insert(oracleSql, statement);
    return statement;
}

QStringList stepTexts(const CachedStatement& statement)
{
    QStringList texts;
    for (const oracle::Step& step : statement.translation.steps)
        texts.append(step.sql);
    return texts;
}

qint64 rowCount(const ResultSet& rs) { return rs.columns.isEmpty() ? rs.rowsAffected : rs.rows.size(); }

} // namespace

struct Connection::Private {
    struct Dataset {
        QObject* object;
        std::function<void()> closeIt;
        QMetaObject::Connection watch;
    };

    QString name;
    QString driverName = QStringLiteral("POSTGRESQL");
    QStringList params;
    std::unique_ptr<pg::Session> session;
    std::unique_ptr<desktop::Database> desktop;  // the driver "STANDARD" when open
    bool inTransaction = false;
    // The connection was lost inside the transaction: the server has undone its work, but
    // the caller still believes it open. Until it is rolled back, every statement fails;
    // none may run on its own (and commit at once) on a new session.
    bool transactionLost = false;
    QList<Dataset> datasets;

    void endTransaction()
    {
        inTransaction = false;
        transactionLost = false;
    }

    static DatabaseError lostTransaction(const QString& statement)
    {
        return DatabaseError(QStringLiteral("A conexão com o banco de dados foi perdida durante a transação, "
                                            "e o que ela fez foi desfeito. Desfaça a transação antes de continuar."),
                             QStringLiteral("08006"), statement);
    }

    void refuseIfTransactionLost(const QString& statement) const
    {
        if (transactionLost)
            throw lostTransaction(statement);
    }

    bool isDesktop() const { return driverName == QLatin1String("STANDARD"); }

    bool isRegistered(QObject* object) const
    {
        return std::any_of(datasets.begin(), datasets.end(),
                           [object](const Dataset& ds) { return ds.object == object; });
    }

    void log(const QString& original, const QStringList& translated, const QList<Param>& params,
             qint64 rows, const QElapsedTimer& timer, const QString& error = {}) const
    {
        StatementLog& log = StatementLog::instance();
        if (log.isActive())
            log.record({name, original, translated, params, rows, timer.nsecsElapsed() / 1000, error});
    }

    // BEGIN, COMMIT and ROLLBACK, logged like statements. Returns the command tag.
    QByteArray command(pg::Session& on, const char* sql)
    {
        QElapsedTimer timer;
        timer.start();
        const QString text = QString::fromLatin1(sql);
        try {
            const QByteArray tag = on.command(sql, text);
            log(text, {text}, {}, 0, timer);
            return tag;
        } catch (const DatabaseError& e) {
            log(text, {text}, {}, 0, timer, e.message());
            forgetIfLost();
            throw;
        }
    }

    // Desktop tables take the statement as written: SQLite understands the little SQL that
    // is run on them, with no translation.
    ResultSet runOnDesktop(Connection& connection, const QString& sql, const QList<Param>& params)
    {
        QElapsedTimer timer;
        timer.start();
        try {
            connection.open();
            ResultSet rs = desktop->run(sql, params);
            if (StatementLog::instance().isActive())
                log(sql, {sql}, params, rowCount(rs), timer);
            return rs;
        } catch (const Error& e) {
            if (StatementLog::instance().isActive())
                log(sql, {sql}, params, 0, timer, e.message());
            throw;
        }
    }

    // Translates a statement (once per text), runs `work` with it on the open session and logs
    // the outcome with the row count `work` gives; a session lost on the way is forgotten.
    template <typename Work>
    void runTranslated(Connection& connection, const QString& oracleSql, const QList<Param>& params, Work&& work)
    {
        QElapsedTimer timer;
        timer.start();
        std::shared_ptr<const CachedStatement> statement;
        try {
            statement = cachedStatement(oracleSql);
            refuseIfTransactionLost(statement->shown);
            connection.open();
            const qint64 rows = work(*statement);
            if (StatementLog::instance().isActive())
                log(statement->shown, stepTexts(*statement), params, rows, timer);
        } catch (const Error& e) {
            if (StatementLog::instance().isActive())
                log(statement ? statement->shown : oracle::redacted(oracleSql),
                    statement ? stepTexts(*statement) : QStringList(), params, 0, timer, e.message());
            forgetIfLost();
            throw;
        }
    }

    // A connection of our own that is gone is dropped, so that the next statement opens
    // a new one; a foreign handle stays: it is its owner's to restore. A transaction that
    // was open stays open, lost, until it is rolled back.
    void forgetIfLost()
    {
        if (!session || !session->isBroken())
            return;
        transactionLost = inTransaction;
        if (session->isOwned())
            session.reset();
    }
};

Connection::Connection(const QString& name) : d(std::make_unique<Private>())
{
    d->name = name;
    registry().connections.append(this);
}

Connection::~Connection()
{
    registry().connections.removeOne(this);
    for (const Private::Dataset& ds : std::as_const(d->datasets))
        QObject::disconnect(ds.watch);
    // A transaction of ours must not stay open in a session that someone else goes on using.
    if (d->session && !d->session->isOwned() && d->inTransaction && !d->session->isBroken())
        PQclear(PQexec(d->session->handle(), "ROLLBACK"));
}

Connection* Connection::named(const QString& name)
{
    for (Connection* c : std::as_const(registry().connections))
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return new Connection(name);
}

QList<Connection*> Connection::all() { return registry().connections; }

QString Connection::name() const { return d->name; }

QString Connection::driverName() const { return d->driverName; }

void Connection::setDriverName(const QString& name)
{
    if (name.compare(d->driverName, Qt::CaseInsensitive) == 0)
        return;
    close();
    d->driverName = name.toUpper();
}

QStringList Connection::params() const { return d->params; }

void Connection::setParams(const QStringList& lines) { d->params = lines; }

QString Connection::param(const QString& name) const
{
    for (const QString& line : std::as_const(d->params)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Connection::attach(void* pgconn)
{
    if (!pgconn)
        throw Error(QStringLiteral("A conexão recebida é nula"));
    PGconn* conn = static_cast<PGconn*>(pgconn);
    if (isAttached() && d->session->handle() == conn)
        return;
    close();
    if (PQstatus(conn) != CONNECTION_OK)
        throw DatabaseError(QStringLiteral("A conexão recebida não está aberta"), QStringLiteral("08003"));
    d->session = std::make_unique<pg::Session>(conn, pg::Session::Ownership::Borrowed);
}

void Connection::detach()
{
    if (!isAttached())
        return;
    std::unique_ptr<pg::Session> session = std::move(d->session);
    const bool wasInTransaction = d->inTransaction;
    d->endTransaction();
    // Our transaction would otherwise go on in the owner's session.
    if (wasInTransaction && !session->isBroken())
        d->command(*session, "ROLLBACK");
}

bool Connection::isAttached() const { return d->session && !d->session->isOwned(); }

void Connection::open()
{
    if (d->session || d->desktop)
        return;
    if (d->isDesktop()) {
        // ENABLE BCD is not read: numbers of desktop tables always arrive as floating point.
        d->desktop = std::make_unique<desktop::Database>(param(QStringLiteral("PATH")),
                                                         param(QStringLiteral("DEFAULT DRIVER")));
        d->endTransaction();
        return;
    }
    PGconn* conn = pg::connect(param(QStringLiteral("SERVER NAME")), param(QStringLiteral("USER NAME")),
                               param(QStringLiteral("PASSWORD")));
    d->session = std::make_unique<pg::Session>(conn, pg::Session::Ownership::Owned);
    d->endTransaction();
    if (!afterConnect)
        return;
    try {
        const auto hook = afterConnect;  // the hook may replace itself
        hook(*this);
    } catch (...) {
        d->session.reset();
        d->endTransaction();
        throw;
    }
}

void Connection::close()
{
    const QList<Private::Dataset> datasets = d->datasets;
    for (const Private::Dataset& ds : datasets)
        if (d->isRegistered(ds.object))  // closing one may have unregistered another
            ds.closeIt();
    d->desktop.reset();
    if (isAttached()) {
        detach();
    } else {
        d->session.reset();  // closing the session ends a transaction left open
        d->endTransaction();
    }
}

bool Connection::isOpen() const { return d->session != nullptr || d->desktop != nullptr; }

void Connection::startTransaction()
{
    if (d->inTransaction)
        throw Error(QStringLiteral("Já existe uma transação em andamento na conexão %1").arg(d->name));
    // Each statement on desktop tables takes effect in its file at once: nothing to undo.
    if (d->isDesktop())
        throw Error(QStringLiteral("A conexão %1 trabalha com tabelas de arquivo, que não aceitam transações.").arg(d->name));
    open();
    d->command(*d->session, "BEGIN");
    d->inTransaction = true;
}

void Connection::commit()
{
    if (!d->inTransaction)
        throw Error(QStringLiteral("Não há transação em andamento na conexão %1").arg(d->name));
    const bool lost = d->transactionLost;
    d->endTransaction();  // COMMIT ends the transaction whatever its outcome
    if (lost)
        throw Private::lostTransaction(QStringLiteral("COMMIT"));
    const QByteArray tag = d->command(*d->session, "COMMIT");
    // A transaction that had failed is rolled back by COMMIT without an error.
    if (tag == "ROLLBACK")
        throw DatabaseError(QStringLiteral("A transação foi desfeita pelo banco de dados"),
                            QStringLiteral("40000"), QStringLiteral("COMMIT"));
}

// Undoing is also the clean-up after a failure, so with no transaction it does nothing.
void Connection::rollback()
{
    if (!d->inTransaction)
        return;
    const bool lost = d->transactionLost;
    d->endTransaction();
    if (!lost)  // a lost transaction was undone by the server
        d->command(*d->session, "ROLLBACK");
}

bool Connection::inTransaction() const { return d->inTransaction; }

ResultSet Connection::run(const QString& oracleSql, const QList<Param>& params)
{
    if (d->isDesktop())
        return d->runOnDesktop(*this, oracleSql, params);
    ResultSet rs;
    d->runTranslated(*this, oracleSql, params, [&](const CachedStatement& statement) {
        rs = d->session->execute(statement.translation, params, d->inTransaction, statement.shown);
        return rowCount(rs);
    });
    return rs;
}

void Connection::runMany(const QString& oracleSql, const QList<QList<Param>>& paramLists,
                         const BatchProgress& progress, QVector<qint64>* rowsChanged)
{
    d->runTranslated(*this, oracleSql, {}, [&](const CachedStatement& statement) {
        if (rowsChanged)
            rowsChanged->clear();
        d->session->executeMany(statement.translation, paramLists, d->inTransaction, statement.shown, progress,
                                rowsChanged);
        return qint64(paramLists.size());
    });
}

void Connection::copyRows(const QString& table, const QStringList& columns, const CopyWriter& write)
{
    QElapsedTimer timer;
    timer.start();
    const QString shown = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", ")));
    try {
        d->refuseIfTransactionLost(shown);
        open();
        const qsizetype rows = d->session->copyRows(table, columns, write, d->inTransaction);
        if (StatementLog::instance().isActive())
            d->log(shown, {shown}, {}, rows, timer);
    } catch (const Error& e) {
        if (StatementLog::instance().isActive())
            d->log(shown, {shown}, {}, 0, timer, e.message());
        d->forgetIfLost();
        throw;
    }
}

void Connection::registerDataset(QObject* dataset, std::function<void()> closeIt)
{
    unregisterDataset(dataset);
    const QMetaObject::Connection watch =
        QObject::connect(dataset, &QObject::destroyed, this, [this, dataset] { unregisterDataset(dataset); });
    d->datasets.append({dataset, std::move(closeIt), watch});
}

void Connection::unregisterDataset(QObject* dataset)
{
    d->datasets.removeIf([dataset](const Private::Dataset& ds) {
        if (ds.object != dataset)
            return false;
        QObject::disconnect(ds.watch);
        return true;
    });
}

} // namespace balanco
