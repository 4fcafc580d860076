// The SQL runner as an administrator uses it: the real binary on a database of the test's own.

#include "tests/support/test_database.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using balanco::test::TestDatabase;

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

class SqlRunTest : public ::testing::Test {
protected:
    // Runs before every test, so each one starts from an empty drv_run whatever the previous test
    // inserted or committed.
    void SetUp() override
    {
        db = &TestDatabase::shared();
        // Built as administrator and then granted to the ordinary role, because the binary and
        // rows() both log in through connect() rather than as administrator.
        db->connectAsAdmin().exec("drop table if exists public.drv_run;"
                                  "create table public.drv_run (id integer, name varchar(20));"
                                  "grant all on public.drv_run to zelta_user");
    }

    // Runs SQLRUN_BINARY with the given arguments and feeds input on standard input. The host,
    // port and user come from a fresh session of the test database, so the binary reaches the same
    // server as the same user as the test does. A non-empty sqlLog is passed as the log file path.
    Outcome sqlrun(const QStringList& args, const QByteArray& input = {}, const QString& sqlLog = {}) const
    {
        // A service's settings would win over PGDATABASE: the clone is named by plain variables.
        const auto session = db->connect();
        // Starts from the system environment so the child still gets PATH and the other inherited
        // settings; only the connection and log variables are overridden.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("PGSERVICE");
        env.insert("PGHOST", PQhost(session.get()));
        env.insert("PGPORT", PQport(session.get()));
        env.insert("PGUSER", PQuser(session.get()));
        env.insert("PGDATABASE", db->name());
        // Removed on every run so a log variable set around the test suite never reaches runs that
        // passed no log path.
        env.remove("BALANCO_SQL_LOG");
        if (!sqlLog.isEmpty())
            env.insert("BALANCO_SQL_LOG", sqlLog);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(SQLRUN_BINARY, args);
        // Closing the write channel ends standard input even when input is empty; a binary that
        // reads its statement from stdin would otherwise wait until the 60-second limit.
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        // A crash or a kill after the timeout reports -1 rather than whatever exitCode() holds, so
        // an EXPECT_EQ(..., 0) fails in those cases.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // Counts through a new connection, so only rows the binary committed are seen.
    int rows() const { return db->connect().scalar("select count(*) from drv_run").toInt(); }

    TestDatabase* db = nullptr;
};

} // namespace

TEST_F(SqlRunTest, PrintsEachKindOfValue)
{
    // Unquoted column aliases come out upper-cased while the quoted "Small" keeps its case; null
    // prints as an empty field, bytea as a byte count, and the 21-digit numeric keeps every digit.
    const Outcome r = sqlrun({"select 1.5 num, 'a b' txt, null nothing, to_date('29/02/2024 13:45:07', "
                              "'dd/mm/yyyy hh24:mi:ss') moment, '\\x0102ff'::bytea bin, 100000000000000000000 big, "
                              "-0.25 \"Small\" from dual"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, "NUM\tTXT\tNOTHING\tMOMENT\tBIN\tBIG\tSmall\n"
                     "1.5\ta b\t\t2024-02-29 13:45:07\t<3 bytes>\t100000000000000000000\t-0.25\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(SqlRunTest, ParametersOfEachType)
{
    // Each -p is name=value with an optional :type after the last colon. As the expected output
    // shows, "t=10:30" stays the text 10:30, a date without a time reads as midnight, and :null
    // ignores its value.
    const Outcome r = sqlrun({"-p", "f=2.5:float", "-p", "t=10:30", "-p", "d=2024-01-31:date", "-p",
                              "s=2024-01-31 08:09:10:date", "-p", "n=anything:null", "-p", "x=5:text",
                              "select :f + 1 f, :t t, :d d, :s s, :n n, :x || '!' x from dual"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, "F\tT\tD\tS\tN\tX\n3.5\t10:30\t2024-01-31 00:00:00\t2024-01-31 08:09:10\t\t5!\n");
}

TEST_F(SqlRunTest, OtherStatementsPrintNothingAndCommit)
{
    // A parameter with no type suffix still binds here: id=1 goes into the integer column.
    const Outcome r = sqlrun({"-p", "id=1", "insert into drv_run (id, name) values (:id, 'one')"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(rows(), 1);
}

TEST_F(SqlRunTest, RollbackLeavesNothing)
{
    // With --rollback the insert runs and exits 0, yet the table stays empty.
    const Outcome r = sqlrun({"--rollback", "insert into drv_run (id, name) values (1, 'one')"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(rows(), 0);
}

TEST_F(SqlRunTest, AFailingStatementExitsWithTheDatabaseMessage)
{
    // Stdout stays empty on failure while stderr carries the database's own message.
    const Outcome r = sqlrun({"select 1 / 0 from dual"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("division by zero")) << qPrintable(r.err);
    EXPECT_EQ(r.out, "");

    const Outcome missing = sqlrun({"select x from drv_no_such_table"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains("drv_no_such_table")) << qPrintable(missing.err);
}

TEST_F(SqlRunTest, ReadsTheStatementFromStandardInput)
{
    // With no statement argument the statement is read from stdin; the line break and leading
    // spaces are accepted.
    const Outcome r = sqlrun({}, "select 2 two\n  from dual\n");
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, "TWO\n2\n");
}

TEST_F(SqlRunTest, ExplainShowsTheTranslationAndParameterOrder)
{
    // --explain writes the translated statement to stderr. Placeholders are numbered by first
    // appearance (b before a, whatever the order of -p) and :B reuses b's number, so three uses
    // give only $1 and $2; the query still runs and prints.
    const Outcome r = sqlrun({"--explain", "-p", "b=x", "-p", "a=y", "select :b b1, :a a, :B b2 from dual"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains("$1") && r.err.contains("$2") && !r.err.contains("$3")) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains("$1 = b, $2 = a")) << qPrintable(r.err);
    EXPECT_EQ(r.out, "B1\tA\tB2\nx\ty\tx\n");
}

TEST_F(SqlRunTest, TheSqlLogVariableWritesEachStatement)
{
    // The temporary directory and the log in it are removed when the test ends.
    QTemporaryDir dir;
    const QString logFile = dir.filePath("sql.log");
    const Outcome r = sqlrun({"-p", "id=7", "select :id || '' v from dual"}, {}, logFile);
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(log.contains("select :id || '' v from dual")) << qPrintable(log);
    // The log holds the statement as written, with its named parameter, plus each bound value
    // quoted.
    EXPECT_TRUE(log.contains(":id = '7'")) << qPrintable(log);
}
