#pragma once
// Databases for tests. The test cluster holds a template (schema and demo data) and a
// shared copy of it that tests only read or change inside a transaction they roll back.
// A test that commits gets a database of its own, cloned from the template and dropped
// at the end. Reached through the libpq services of the local cluster (balanco_test for
// the storekeeper, balanco_admin for creating and dropping).

#include "data/connection.h"

#include <QString>
#include <QStringList>
#include <libpq-fe.h>
#include <memory>

namespace balanco::test {

// The shared test database (BALANCO_TEST_DB, default balanco_test).
QString testDatabaseName();
// How to reach a database of the test cluster as the storekeeper.
QString conninfoOf(const QString& database);

// A plain libpq connection of the test's own, closed when it goes.
class PgConnection {
public:
    explicit PgConnection(const QString& conninfo);  // throws balanco::Error
    ~PgConnection();
    PgConnection(PgConnection&& other) noexcept;
    PgConnection& operator=(PgConnection&&) = delete;

    PGconn* get() const { return m_conn; }
    // Runs SQL (several statements allowed); throws balanco::Error with the server's message.
    void exec(const QString& sql) const;
    // The first column of the first row as text; empty for NULL or no row.
    QString scalar(const QString& sql) const;
    int backendPid() const;

private:
    PGconn* m_conn;
};

class TestDatabase {
public:
    // Clones the template (BALANCO_TEST_TEMPLATE, default <test database>_tpl) under a
    // name of its own, t_<pid>_<n>.
    TestDatabase();
    // Closes Data_Base if it was attached here and drops the database.
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // One clone per test process, created on first use and dropped at exit: cheap to
    // share among the tests of one binary that clean up after themselves.
    static TestDatabase& shared();

    const QString& name() const { return m_name; }
    QString conninfo() const { return conninfoOf(m_name); }
    PgConnection connect() const { return PgConnection(conninfo()); }
    // A connection as the cluster's superuser, for setting up what the storekeeper may not
    // (tables of a test's own: grant them to zelta_user).
    PgConnection connectAsAdmin() const;

    // Attaches the module's connection Data_Base to a session of its own on this database,
    // as the host hands its session over (no after-connect hook runs).
    Connection& attachDataBase();
    // The parameter list with which a connection opens itself on this database.
    QStringList connectionParams() const;

private:
    QString m_name;
    std::unique_ptr<PgConnection> m_hostSession;
};

} // namespace balanco::test
