/*
 * Creates PostgreSQL databases for tests by cloning a template, drops them afterwards, and wraps
 * plain libpq connections that throw balanco::Error when they fail. Each TestDatabase makes its
 * clone t_<pid>_<n> through an admin connection, and the first one built in a process also drops
 * clones whose process no longer exists. PgConnection owns its PGconn and frees it when it goes;
 * one that was moved from holds null. attachDataBase gives the module's Data_Base a session owned
 * here, and the destructor closes Data_Base before it drops the clone with force.
 */
#include "tests/support/test_database.h"

#include "data/errors.h"

#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace balanco::test {

namespace {

// The option keeps server notices below warning level out of the test output.
const QString adminConninfo = QStringLiteral("service=balanco_admin options='-c client_min_messages=warning'");
// Captures the pid part of a clone name: "t_4321_2" gives 4321. It has the same shape as the SQL
// pattern in dropAbandonedClones, so every listed name matches it.
const QRegularExpression cloneName(QStringLiteral("^t_([0-9]+)_[0-9]+$"));

QString templateName()
{
    return qEnvironmentVariable("BALANCO_TEST_TEMPLATE", testDatabaseName() + QStringLiteral("_tpl"));
}

// Doubles each double quote inside the name and wraps the result in quotes, so that a"b becomes
// "a""b" and is read as a single identifier.
QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString trimmedMessage(const char* message) { return QString::fromUtf8(message).trimmed(); }

// Signal 0 sends nothing and only checks that the process exists. Only ESRCH counts as gone, so a
// process of another user (EPERM) keeps its clone.
bool processIsGone(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Clones left behind by test processes that died before dropping them; once per process.
void dropAbandonedClones(const PgConnection& admin)
{
    static bool done = false;
    // std::exchange sets the flag and returns its old value, so only the first call scans the
    // catalogue.
    if (std::exchange(done, true))
        return;
    PGresult* r = PQexec(admin.get(), "select datname from pg_database where datname ~ '^t_[0-9]+_[0-9]+$'");
    QStringList abandoned;
    for (int row = 0; row < PQntuples(r); ++row) {
        const QString name = QString::fromUtf8(PQgetvalue(r, row, 0));
        if (processIsGone(cloneName.match(name).captured(1).toLongLong()))
            abandoned.append(name);
    }
    PQclear(r);
    for (const QString& name : std::as_const(abandoned))
        admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(quotedName(name)));
}

} // namespace

QString testDatabaseName() { return qEnvironmentVariable("BALANCO_TEST_DB", QStringLiteral("balanco_test")); }

QString conninfoOf(const QString& database)
{
    return QStringLiteral("service=balanco_test dbname=%1").arg(database);
}

// PQconnectdb returns a PGconn even when it fails. A constructor that throws never runs its
// destructor, so the connection is finished here before the throw.
PgConnection::PgConnection(const QString& conninfo) : m_conn(PQconnectdb(conninfo.toUtf8().constData()))
{
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString message = trimmedMessage(PQerrorMessage(m_conn));
        PQfinish(m_conn);
        throw Error(QStringLiteral("cannot connect (%1): %2").arg(conninfo, message));
    }
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

// The moved-from object is left holding null, so its destructor skips PQfinish.
PgConnection::PgConnection(PgConnection&& other) noexcept : m_conn(std::exchange(other.m_conn, nullptr)) {}

void PgConnection::exec(const QString& sql) const
{
    PGresult* r = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    // The message is copied before PQclear, because it points into the result.
    const QString message = trimmedMessage(PQresultErrorMessage(r));
    PQclear(r);
    // Commands give COMMAND_OK and queries give TUPLES_OK; every other status is an error.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw Error(QStringLiteral("%1\n  in: %2").arg(message, sql));
}

QString PgConnection::scalar(const QString& sql) const
{
    PGresult* r = PQexec(m_conn, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const QString message = trimmedMessage(PQresultErrorMessage(r));
        PQclear(r);
        throw Error(QStringLiteral("%1\n  in: %2").arg(message, sql));
    }
    // PQgetvalue gives an empty string for NULL, so a NULL value and no row both come back as an
    // empty text.
    const QString value = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return value;
}

int PgConnection::backendPid() const { return PQbackendPID(m_conn); }

TestDatabase::TestDatabase()
{
    static std::atomic<int> counter{0};
    // The pid keeps concurrent test processes apart and the counter keeps the clones of one
    // process apart: the third clone of pid 4321 is t_4321_3.
    m_name = QStringLiteral("t_%1_%2").arg(::getpid()).arg(++counter);
    const PgConnection admin(adminConninfo);
    dropAbandonedClones(admin);
    admin.exec(QStringLiteral("create database %1 template %2").arg(quotedName(m_name), quotedName(templateName())));
}

TestDatabase::~TestDatabase()
{
    // Data_Base is closed only when this object attached it. The session is freed afterwards, so
    // Data_Base never holds a finished PGconn.
    if (m_hostSession)
        Connection::named(QStringLiteral("Data_Base"))->close();
    m_hostSession.reset();
    // A destructor must not throw, so a failed drop is swallowed.
    try {
        PgConnection(adminConninfo).exec(QStringLiteral("drop database if exists %1 with (force)").arg(quotedName(m_name)));
    } catch (const Error&) {
        // Left for the next test process to drop (see dropAbandonedClones).
    }
}

TestDatabase& TestDatabase::shared()
{
    // The connections' registry must outlive the shared clone, which closes Data_Base
    // when it goes: touching it first makes it destroyed after.
    Connection::all();
    // A function-local static is built on the first call and destroyed at exit, in reverse order
    // of construction.
    static TestDatabase database;
    return database;
}

Connection& TestDatabase::attachDataBase()
{
    Connection* dataBase = Connection::named(QStringLiteral("Data_Base"));
    // The close comes before the assignment below. Assigning m_hostSession finishes any session
    // attached earlier, which Data_Base must no longer be using by then.
    dataBase->close();
    m_hostSession = std::make_unique<PgConnection>(conninfo());
    dataBase->attach(m_hostSession->get());
    return *dataBase;
}

PgConnection TestDatabase::connectAsAdmin() const
{
    // Adds dbname so that the admin service reaches this clone.
    return PgConnection(adminConninfo + QStringLiteral(" dbname=") + m_name);
}

QStringList TestDatabase::connectionParams() const
{
    // The list holds a single KEY=VALUE entry whose value is the whole conninfo.
    return {QStringLiteral("SERVER NAME=") + conninfo()};
}

} // namespace balanco::test
