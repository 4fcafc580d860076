// Named connections against the real test cluster: lookup, parameter list, attaching to a
// foreign handle, opening by itself, transactions with Oracle's semantics, binding and
// reading values, errors and lost connections.

#include "data/connection.h"
#include "data/errors.h"
#include "data/statement_log.h"
#include "tests/support/test_database.h"

#include <QObject>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <limits>

using namespace balanco;
using namespace balanco::values;
using balanco::test::PgConnection;
using balanco::test::TestDatabase;

namespace {

// Runs the statement with its parameters and returns the first column of the only row. Any other
// number of rows, or no columns, throws an Error that names the statement.
Value single(Connection& c, const QString& sql, const QList<Param>& params = {})
{
    const ResultSet rs = c.run(sql, params);
    if (rs.rows.size() != 1 || rs.columns.size() < 1)
        throw Error(QStringLiteral("expected one row: %1").arg(sql));
    return rs.rows[0][0];
}

// A connection that opens itself on the shared clone, with a hook that counts its runs.
struct SelfOpened {
    Connection* connection;
    int hookRuns = 0;

    // Connection::named returns the same object for a name in every test. So it is closed first,
    // then given the shared clone's parameters plus any extras, before the counting hook is set.
    explicit SelfOpened(const QString& name, const QStringList& extraParams = {})
        : connection(Connection::named(name))
    {
        connection->close();
        connection->setParams(TestDatabase::shared().connectionParams() + extraParams);
        connection->afterConnect = [this](Connection&) { ++hookRuns; };
    }
    ~SelfOpened()
    {
        // The hook captures this object, so it is removed before the registry's connection
        // outlives it.
        connection->afterConnect = nullptr;
        connection->close();
    }
};

// Every test starts with an empty drv_items table, a separate session that counts committed rows,
// and the module's Data_Base connection.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &TestDatabase::shared();
        // Runs as the administrator: it recreates drv_items empty before every test and grants it
        // to the application's role.
        db->connectAsAdmin().exec(
            "drop table if exists public.drv_items;"
            "create table public.drv_items (id integer primary key, name varchar(40), qty numeric);"
            "grant all on public.drv_items to zelta_user");
        other = std::make_unique<PgConnection>(db->conninfo());
        dataBase = &db->attachDataBase();
    }
    void TearDown() override
    {
        if (dataBase)
            dataBase->close();
        // The statement log is one instance shared by all tests, so it is switched off and emptied
        // here.
        StatementLog::instance().setEnabled(false);
        StatementLog::instance().clear();
    }

    // Rows of drv_items seen from another session (so only what was committed).
    int committedRows() const { return other->scalar("select count(*) from drv_items").toInt(); }

    void insert(int id, const QString& name = "x")
    {
        // id is bound as an integer and name as text. An empty name binds as null, which
        // EmptyTextBindsAsNull checks.
        dataBase->run("insert into drv_items (id, name) values (:id, :name)",
                      {{"id", DataType::Integer, id}, {"name", DataType::String, name}});
    }

    TestDatabase* db = nullptr;
    std::unique_ptr<PgConnection> other;  // another session of the storekeeper
    Connection* dataBase = nullptr;
};

} // namespace

TEST(ConnectionRegistry, NamesIgnoreLetterCase)
{
    // Lookup ignores letter case, while the connection keeps the spelling of its first lookup.
    Connection* c = Connection::named("Drv_Lookup");
    EXPECT_EQ(Connection::named("drv_lookup"), c);
    EXPECT_EQ(Connection::named("DRV_LOOKUP"), c);
    EXPECT_EQ(c->name(), "Drv_Lookup");
    EXPECT_NE(Connection::named("Drv_Other"), c);
    EXPECT_TRUE(Connection::all().contains(c));
}

TEST(ConnectionRegistry, ParameterListOfNameValueLines)
{
    Connection* c = Connection::named("Drv_Params");
    // Each line is split at its first '='. So a value may hold more '=' signs, and "EMPTY=" gives
    // an empty value.
    c->setParams({"SERVER NAME=service=balanco_test dbname=x", "LANGUAGE=2", "EMPTY="});
    EXPECT_EQ(c->params().size(), 3);
    EXPECT_EQ(c->param("server name"), "service=balanco_test dbname=x");  // value keeps its '='
    EXPECT_EQ(c->param("Language"), "2");
    EXPECT_EQ(c->param("EMPTY"), "");
    // A key without a line reads as empty, and so does every key after setParams({}).
    EXPECT_EQ(c->param("DEFAULT COMPANY"), "");
    c->setParams({});
    EXPECT_EQ(c->param("LANGUAGE"), "");
}

TEST_F(ConnectionTest, AttachedConnectionSharesTheOwnersSession)
{
    PgConnection host = db->connect();
    dataBase->attach(host.get());
    EXPECT_TRUE(dataBase->isAttached());
    // While attached, statements run in the host's backend, so its process id and its temporary
    // table are both visible.
    EXPECT_EQ(asInteger(single(*dataBase, "select pg_backend_pid() from dual")), host.backendPid());

    host.exec("create temporary table drv_host_temp (n integer); insert into drv_host_temp values (7)");
    EXPECT_EQ(asInteger(single(*dataBase, "select n from drv_host_temp")), 7);

    // Detaching leaves the connection closed but the host's session open, with its temporary table
    // intact.
    dataBase->detach();
    EXPECT_FALSE(dataBase->isAttached());
    EXPECT_FALSE(dataBase->isOpen());
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    EXPECT_EQ(host.scalar("select n from drv_host_temp"), "7");
}

TEST_F(ConnectionTest, AttachingTheSameHandleAgainKeepsWorking)
{
    // Statements prepared during one attachment stay in the owner's session; a new
    // attachment must not trip over them.
    PgConnection host = db->connect();
    // Three rounds of three inserts (ids 0 to 8) all commit outside any transaction, for 9 rows.
    for (int round = 0; round < 3; ++round) {
        dataBase->attach(host.get());
        for (int i = 0; i < 3; ++i) {
            // The same parameterised select runs on each new attachment even though the host's
            // session still holds what earlier attachments prepared.
            EXPECT_EQ(asInteger(single(*dataBase, "select :n + 1 from dual", {{"n", DataType::Integer, i}})), i + 1);
            insert(round * 3 + i);
        }
        dataBase->detach();
    }
    EXPECT_EQ(committedRows(), 9);
}

// A query is planned for the values it runs with every time (a plan made once for any values
// can be far worse for some); a statement that writes is prepared once it runs again.
TEST_F(ConnectionTest, QueriesArePlannedForTheirValuesAndWritesArePrepared)
{
    for (int i = 0; i < 3; ++i) {
        dataBase->run("select name from drv_items where id = :id", {{"id", DataType::Integer, i}});
        dataBase->run("update drv_items set qty = :qty where id = :id",
                      {{"qty", DataType::Float, 1.5}, {"id", DataType::Integer, i}});
    }
    const auto preparedLike = [&](const char* pattern) {
        return asInteger(single(*dataBase, "select count(*) from pg_prepared_statements where statement like :pattern",
                                {{"pattern", DataType::String, QString::fromLatin1(pattern)}}));
    };
    // After three runs each, the parameterised select has no prepared statement on the server,
    // while the update has exactly one.
    EXPECT_EQ(preparedLike("select name from drv_items%"), 0);
    EXPECT_EQ(preparedLike("update drv_items%"), 1);
}

TEST_F(ConnectionTest, SelfOpenRunsTheHookOnceAndAttachNever)
{
    SelfOpened self("Drv_SelfOpen");
    Connection& c = *self.connection;
    EXPECT_FALSE(c.isOpen());
    // Two statements on a closed connection open it once, so the hook runs once.
    single(c, "select 1 from dual");
    single(c, "select 2 from dual");
    EXPECT_TRUE(c.isOpen());
    EXPECT_FALSE(c.isAttached());
    EXPECT_EQ(self.hookRuns, 1);

    PgConnection host = db->connect();
    // Statements run over an attached handle do not run the hook.
    c.attach(host.get());
    single(c, "select 3 from dual");
    c.detach();
    EXPECT_EQ(self.hookRuns, 1);

    single(c, "select 4 from dual");  // neither attached nor open: opens again
    EXPECT_EQ(self.hookRuns, 2);
}

TEST_F(ConnectionTest, HookRunsOnTheNewSessionAndItsFailureFailsTheOpening)
{
    SelfOpened self("Drv_Hook");
    Connection& c = *self.connection;
    // The first statement must already see the hook's setting, which proves the hook ran on the
    // same session.
    c.afterConnect = [](Connection& opened) {
        opened.run("select set_config('application_name', 'drv hook', false) from dual");
    };
    EXPECT_EQ(asString(single(c, "select current_setting('application_name') from dual")), "drv hook");
    c.close();

    // A failing hook makes the statement that triggered the opening throw, and leaves the
    // connection closed.
    c.afterConnect = [](Connection& opened) { opened.run("select 1 from drv_no_such_table"); };
    EXPECT_THROW(c.run("select 1 from dual"), DatabaseError);
    EXPECT_FALSE(c.isOpen());
}

TEST_F(ConnectionTest, CloseClosesRegisteredDatasetsFirst)
{
    QObject first, second;
    QStringList closed;
    bool openWhileClosing = false;
    // Callbacks run in the order they were registered, while the connection is still open, as
    // openWhileClosing records.
    dataBase->registerDataset(&first, [&] {
        closed << "first";
        openWhileClosing = dataBase->isOpen();
    });
    dataBase->registerDataset(&second, [&] { closed << "second"; });
    {
        QObject gone;
        // This QObject is destroyed at the end of the block, so its callback never runs.
        dataBase->registerDataset(&gone, [&] { closed << "gone"; });
    }
    dataBase->close();
    EXPECT_EQ(closed, QStringList({"first", "second"}));
    EXPECT_TRUE(openWhileClosing);
    EXPECT_FALSE(dataBase->isOpen());

    // Unregistering removes only this dataset; the next close calls the remaining one alone.
    dataBase->unregisterDataset(&first);
    closed.clear();
    dataBase->close();
    EXPECT_EQ(closed, QStringList({"second"}));
    dataBase->unregisterDataset(&second);
}

TEST_F(ConnectionTest, OutsideATransactionEveryStatementCommits)
{
    insert(1);
    EXPECT_EQ(committedRows(), 1);
}

TEST_F(ConnectionTest, CommitAndRollback)
{
    // Inside a transaction the insert stays invisible to the other session until the commit. The
    // rollback then discards the second insert, leaving one row.
    dataBase->startTransaction();
    EXPECT_TRUE(dataBase->inTransaction());
    insert(1);
    EXPECT_EQ(committedRows(), 0);
    dataBase->commit();
    EXPECT_FALSE(dataBase->inTransaction());
    EXPECT_EQ(committedRows(), 1);

    dataBase->startTransaction();
    insert(2);
    dataBase->rollback();
    EXPECT_EQ(committedRows(), 1);
}

TEST_F(ConnectionTest, AFailedStatementInATransactionIsUndoneAlone)
{
    dataBase->startTransaction();
    insert(1, "kept");
    try {
        // The duplicate key fails with SQLSTATE 23505 and the division by zero fails too. Yet the
        // transaction goes on and keeps both other inserts.
        insert(1, "duplicate");
        FAIL() << "the duplicate key was accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), "23505");
    }
    EXPECT_THROW(dataBase->run("update drv_items set qty = 1 / 0"), DatabaseError);
    insert(2, "also kept");
    dataBase->commit();
    // coalesce shows a null qty as "-", which proves the failed update changed no row.
    EXPECT_EQ(other->scalar("select string_agg(name || ':' || coalesce(qty::text, '-'), ',' order by id) from drv_items"),
              "kept:-,also kept:-");
}

// The error dialog translates, and copies, the whole text: the database's message rules read
// the key and value of a broken constraint from the detail, and fall back on the SQLSTATE.
TEST_F(ConnectionTest, ErrorsCarryDetailConstraintSqlStateAndStatementInTheirTechnicalText)
{
    insert(1);
    try {
        insert(1);
        FAIL() << "the duplicate key was accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), "duplicate key value violates unique constraint \"drv_items_pkey\"");
        EXPECT_EQ(e.detail(), "Key (id)=(1) already exists.");
        EXPECT_EQ(e.constraint(), "drv_items_pkey");
        // The technical text puts each field on its own labelled line after the primary message.
        // It ends with the statement as written, with its :name markers.
        EXPECT_EQ(e.technicalText(), "duplicate key value violates unique constraint \"drv_items_pkey\"\n"
                                     "DETAIL:  Key (id)=(1) already exists.\n"
                                     "CONSTRAINT:  drv_items_pkey\n"
                                     "SQLSTATE:  23505\n"
                                     "STATEMENT:  insert into drv_items (id, name) values (:id, :name)");
        // technicalTextOf gives a DatabaseError's own technical text.
        EXPECT_EQ(technicalTextOf(e), e.technicalText());
        // The server-side message function turns that text into the user's message, taking the key
        // column and value from the DETAIL line.
        EXPECT_EQ(asString(single(*dataBase, "select zelta.pkg_erro.mensagem_erro(:1) m from dual",
                                  {{"1", DataType::String, e.technicalText()}})),
                  "Registro já cadastrado: já existe um registro com esta chave.\nChave: ID = 1");
    }
    try {
        dataBase->run("select zelta.raise_application_error(20001, 'Texto nosso') from dual");
        FAIL();
    } catch (const DatabaseError& e) {
        // The application error arrives with SQLSTATE ZE001, and the message function returns its
        // text unchanged.
        EXPECT_TRUE(e.technicalText().contains("\nSQLSTATE:  ZE001\n")) << e.technicalText().toStdString();
        EXPECT_EQ(asString(single(*dataBase, "select zelta.pkg_erro.mensagem_erro(:1) m from dual",
                                  {{"1", DataType::String, e.technicalText()}})),
                  "Texto nosso");
    }
    // A plain Error has no database fields, so its technical text is just its message.
    EXPECT_EQ(technicalTextOf(Error("só a mensagem")), "só a mensagem");
}

TEST_F(ConnectionTest, TransactionMisuse)
{
    // Commit without a transaction throws, and so does a second start. A rollback without a
    // transaction is allowed.
    EXPECT_THROW(dataBase->commit(), Error);
    EXPECT_NO_THROW(dataBase->rollback());  // the clean-up path after a failure
    dataBase->startTransaction();
    EXPECT_THROW(dataBase->startTransaction(), Error);
    dataBase->rollback();
}

TEST_F(ConnectionTest, DetachingRollsBackATransactionLeftOpen)
{
    PgConnection host = db->connect();
    dataBase->attach(host.get());
    dataBase->startTransaction();
    insert(1);
    // Closing an attached connection with a transaction open rolls it back. PQTRANS_IDLE shows the
    // host has left the transaction, and the row is not committed.
    dataBase->close();
    EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_IDLE);
    EXPECT_EQ(committedRows(), 0);
}

TEST_F(ConnectionTest, ABlockOfSeveralStatementsIsOneUnit)
{
    const QString block = "BEGIN\n"
                          "  insert into drv_items (id, name) values (:id, 'first');\n"
                          "  insert into drv_items (id, name) values (:id, 'second');\n"
                          "END;";
    // Both inserts use the same :id, so the second breaks the key. The whole block fails and
    // neither row stays.
    EXPECT_THROW(dataBase->run(block, {{"id", DataType::Integer, 5}}), DatabaseError);
    EXPECT_EQ(committedRows(), 0);

    dataBase->run("BEGIN insert into drv_items (id) values (1); insert into drv_items (id) values (2); END;");
    EXPECT_EQ(committedRows(), 2);

    // Inside a transaction the failing block is undone alone.
    dataBase->startTransaction();
    insert(3);
    // Inside a transaction only the failing block is undone: row 3 commits along with rows 1 and
    // 2, giving 3 rows.
    EXPECT_THROW(dataBase->run(block, {{"id", DataType::Integer, 6}}), DatabaseError);
    dataBase->commit();
    EXPECT_EQ(committedRows(), 3);
}

TEST_F(ConnectionTest, EmptyTextBindsAsNull)
{
    insert(1, "");
    EXPECT_EQ(other->scalar("select count(*) from drv_items where name is null"), "1");
    // An empty text binds as null both when typed as String and when its type is Unknown.
    EXPECT_TRUE(isNull(single(*dataBase, "select :v from dual", {{"v", DataType::String, QString("")}})));
    EXPECT_TRUE(isNull(single(*dataBase, "select :v from dual", {{"v", DataType::Unknown, QString("")}})));
}

TEST_F(ConnectionTest, ResultColumnNamesFollowOracle)
{
    const ResultSet rs = dataBase->run("select 1 as plain, 2 as \"Mixed\", 3 as \"UPPER\", count(*) from dual");
    QStringList names;
    for (const auto& c : rs.columns)
        names << c.name;
    // Unquoted aliases come back in capitals and quoted ones as written; count(*) is named COUNT.
    EXPECT_EQ(names, QStringList({"PLAIN", "Mixed", "UPPER", "COUNT"}));
}

TEST_F(ConnectionTest, AParameterUsedTwiceTakesOneValue)
{
    // Parameter names ignore case, so :a and :A both take 2.5. The sum is 5.0 and the text is
    // "n=2.5".
    const ResultSet rs = dataBase->run("select :a + :A, :b || :a from dual",
                                       {{"b", DataType::String, "n="}, {"A", DataType::Float, 2.5}});
    EXPECT_EQ(rs.rows[0][0], Value(5.0));
    EXPECT_EQ(rs.rows[0][1], Value(QString("n=2.5")));
}

TEST_F(ConnectionTest, AStatementParameterWithoutValueIsAnError)
{
    // A marker without a value fails; a value without a marker is ignored.
    EXPECT_THROW(dataBase->run("select :missing from dual"), Error);
    EXPECT_NO_THROW(single(*dataBase, "select 1 from dual", {{"unused", DataType::String, "x"}}));
}

TEST_F(ConnectionTest, EachBindTypeRoundTrips)
{
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 7));
    const QByteArray bytes("\x00\x01\xfe\xff'\\", 6);
    // The Integer 9007199254740993 (2^53 + 1) comes back as 9007199254740992.0 because results are
    // read as doubles. A String parameter given 7.5 binds the text "7.5".
    const struct {
        Param param;
        const char* serverType;
        Value expected;
    } cases[] = {
        {{"v", DataType::Float, 0.1}, "numeric", 0.1},
        {{"v", DataType::Float, -1234.5678}, "numeric", -1234.5678},
        {{"v", DataType::Float, QString("2.5")}, "numeric", 2.5},
        // A whole number goes as an integer, so that it meets integer keys on their index.
        {{"v", DataType::Float, 900001.0}, "bigint", 900001.0},
        {{"v", DataType::Float, -3.0}, "bigint", -3.0},
        {{"v", DataType::Float, QString("12")}, "bigint", 12.0},
        {{"v", DataType::Float, 9007199254740992.0}, "bigint", 9007199254740992.0},
        {{"v", DataType::Float, 1e17}, "numeric", 1e17},
        {{"v", DataType::Integer, qint64(9007199254740993)}, "bigint", 9007199254740992.0},
        {{"v", DataType::Integer, 3.0}, "bigint", 3.0},
        {{"v", DataType::String, QString("O'Neil ção")}, "text", QString("O'Neil ção")},
        {{"v", DataType::String, 7.5}, "text", QString("7.5")},
        {{"v", DataType::DateTime, when}, "timestamp without time zone", when},
        {{"v", DataType::DateTime, 45351.5}, "timestamp without time zone", QDateTime(QDate(2024, 2, 29), QTime(12, 0))},
        {{"v", DataType::Binary, bytes}, "bytea", bytes},
        {{"v", DataType::Unknown, 1.25}, "numeric", 1.25},
        {{"v", DataType::Unknown, 46.0}, "bigint", 46.0},
        {{"v", DataType::Unknown, qint64(12)}, "bigint", 12.0},
        {{"v", DataType::Unknown, QString("abc")}, "text", QString("abc")},
        {{"v", DataType::Unknown, when}, "timestamp without time zone", when},
        {{"v", DataType::Unknown, bytes}, "bytea", bytes},
    };
    // Each value comes back equal to the expected one, with the server type it was bound as. Whole
    // Float values up to 2^53 go as bigint, while 1e17 goes as numeric.
    for (const auto& c : cases) {
        const ResultSet rs = dataBase->run("select :v, pg_typeof(:v)::text from dual", {c.param});
        EXPECT_EQ(rs.rows[0][0], c.expected) << c.serverType << " " << qPrintable(c.param.value.toString());
        EXPECT_EQ(rs.rows[0][1].toString(), c.serverType);
    }
    // A typed null is still a null.
    EXPECT_TRUE(isNull(single(*dataBase, "select :v from dual", {{"v", DataType::Float, Value()}})));
}

TEST_F(ConnectionTest, NumbersAndDatesOracleCannotHoldAreRefusedBeforeSending)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        Param param;
        const char* message;
    } cases[] = {
        {{"qty", DataType::Float, nan}, "NaN não é um número finito"},
        {{"qty", DataType::Float, infinity}, "Infinity não é um número finito"},
        {{"qty", DataType::Float, -infinity}, "-Infinity não é um número finito"},
        {{"qty", DataType::Unknown, nan}, "NaN"},
        {{"qty", DataType::String, infinity}, "Infinity"},
        {{"qty", DataType::Integer, nan}, "NaN"},
        {{"qty", DataType::Float, QString("NaN")}, "NaN"},
        {{"qty", DataType::DateTime, QDateTime(QDate(10000, 1, 1), QTime(0, 0))}, "01/01/10000 está fora do intervalo"},
        {{"qty", DataType::Unknown, QDateTime(QDate(-4713, 12, 31), QTime(0, 0))}, "anos -4712 a 9999"},
    };
    // Each value must be refused before it reaches the server; a DatabaseError would mean it was
    // sent. The Error must describe the value's problem and name the marker :qty.
    for (const auto& c : cases) {
        try {
            dataBase->run("insert into drv_items (id, qty) values (1, :qty)", {c.param});
            ADD_FAILURE() << "bound: " << qPrintable(c.param.value.toString());
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << "reached the database: " << qPrintable(e.message());
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(":qty")) << qPrintable(e.message());
        }
    }
    // No refused insert reached the server, so the table stays empty. Oracle's first and last
    // years, -4712 and 9999, still bind.
    EXPECT_EQ(committedRows(), 0);
    // Oracle's first and last years still bind.
    for (const int year : {-4712, 9999})
        EXPECT_EQ(asInteger(single(*dataBase, "select extract(year from :d) from dual",
                                   {{"d", DataType::DateTime, QDateTime(QDate(year, 6, 1), QTime(0, 0))}})),
                  year);
}

TEST_F(ConnectionTest, TextParametersConvertImplicitlyAsInOracle)
{
    insert(10, "ten");
    const QList<Param> key = {{"id", DataType::String, "10"}};
    // The text "10" matches the integer key, and "41" + 1 gives 42, as with Oracle's implicit
    // conversion.
    EXPECT_EQ(asString(single(*dataBase, "select name from drv_items where id = :id", key)), "ten");
    EXPECT_EQ(asFloat(single(*dataBase, "select :id + 1 from dual", {{"id", DataType::String, "41"}})), 42.0);
}

TEST_F(ConnectionTest, EachResultTypeArrivesAsTheModuleReadsIt)
{
    const struct {
        const char* expression;
        DataType type;
        Value expected;
    } cases[] = {
        {"1::smallint", DataType::Float, 1.0},
        {"2::integer", DataType::Float, 2.0},
        {"3::bigint", DataType::Float, 3.0},
        {"4.5::numeric", DataType::Float, 4.5},
        {"0.1::real", DataType::Float, 0.1},
        {"6.25::double precision", DataType::Float, 6.25},
        {"true", DataType::Float, 1.0},
        {"false", DataType::Float, 0.0},
        {"'a b'::varchar", DataType::String, QString("a b")},
        {"'x'::char(3)", DataType::String, QString("x  ")},
        {"'2024-03-01'::date", DataType::DateTime, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"'2024-03-01 10:11:12.345678'::timestamp", DataType::DateTime,
         QDateTime(QDate(2024, 3, 1), QTime(10, 11, 12, 345))},
        {"'\\x00ff'::bytea", DataType::Binary, QByteArray("\x00\xff", 2)},
        {"'{1,2}'::int[]", DataType::String, QString("{1,2}")},
        {"null::numeric", DataType::Float, Value()},
    };
    // Integers, numerics, reals and booleans all arrive as Float. char(3) keeps its padding,
    // arrays arrive as text, and a typed null still reports Float. Microseconds are cut to
    // milliseconds (345678 becomes 345).
    for (const auto& c : cases) {
        const ResultSet rs = dataBase->run(QString("select %1 from dual").arg(c.expression));
        EXPECT_EQ(rs.columns[0].type, c.type) << c.expression;
        EXPECT_EQ(rs.rows[0][0], c.expected) << c.expression;
    }
    // A timestamp with time zone keeps its instant, so it is compared after conversion to UTC.
    const QDateTime stamped = asDateTime(single(*dataBase, "select timestamptz '2024-03-01 10:00:00+00' from dual"));
    EXPECT_EQ(stamped.toUTC(), QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
}

TEST_F(ConnectionTest, RowsAndRowsAffected)
{
    insert(1);
    insert(2);
    // An update reports the rows it affected and no columns; an empty select still reports its
    // column.
    const ResultSet updated = dataBase->run("update drv_items set qty = 1");
    EXPECT_EQ(updated.rowsAffected, 2);
    EXPECT_TRUE(updated.columns.isEmpty());
    const ResultSet rows = dataBase->run("select id from drv_items order by id");
    EXPECT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[1][0], Value(2.0));
    EXPECT_EQ(dataBase->run("select id from drv_items where 1 = 0").columns.size(), 1);
}

TEST_F(ConnectionTest, ErrorsCarryThePrimaryMessageAndSqlState)
{
    try {
        // The error carries the server's primary message, SQLSTATE 22012 and the statement as the
        // caller wrote it.
        dataBase->run("select 1 / 0 from dual");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), "division by zero");
        EXPECT_EQ(e.sqlState(), "22012");
        EXPECT_EQ(e.statement(), "select 1 / 0 from dual");
    }
    // The connection goes on working, also for statements it prepared before.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(asInteger(single(*dataBase, "select :n from dual", {{"n", DataType::Integer, i}})), i);
}

TEST_F(ConnectionTest, ALostConnectionGivesADatabaseErrorAndReopens)
{
    SelfOpened self("Drv_Lost");
    Connection& c = *self.connection;
    // Reading the backend's process id also opens the connection, which runs the hook once.
    const int pid = asInteger(single(c, "select pg_backend_pid() from dual"));
    // The administrator's session ends the connection's backend, waiting up to 5000 ms for it to
    // go.
    db->connectAsAdmin().exec(QString("select pg_terminate_backend(%1, 5000)").arg(pid));
    try {
        c.run("select 1 from dual");
        FAIL() << "the statement ran on a terminated session";
    } catch (const DatabaseError& e) {
        EXPECT_FALSE(e.sqlState().isEmpty());
        // The error must still have a SQLSTATE and a message that mentions the connection
        // ("conexão").
        EXPECT_TRUE(e.message().contains("conexão", Qt::CaseInsensitive)) << qPrintable(e.message());
    }
    // A connection of its own opens again on the next statement, with its hook.
    EXPECT_EQ(asInteger(single(c, "select 5 from dual")), 5);
    EXPECT_EQ(self.hookRuns, 2);
}

TEST_F(ConnectionTest, ALostForeignHandleKeepsFailingClearly)
{
    PgConnection host = db->connect();
    dataBase->attach(host.get());
    dataBase->startTransaction();
    db->connectAsAdmin().exec(QString("select pg_terminate_backend(%1, 5000)").arg(host.backendPid()));
    // A foreign handle is never reopened. Every statement fails, before and after the rollback,
    // and the connection stays attached.
    EXPECT_THROW(dataBase->run("select 1 from dual"), DatabaseError);
    EXPECT_TRUE(dataBase->inTransaction());  // lost, until rolled back
    EXPECT_THROW(dataBase->run("select 1 from dual"), DatabaseError);
    dataBase->rollback();
    EXPECT_FALSE(dataBase->inTransaction());
    EXPECT_THROW(dataBase->run("select 1 from dual"), DatabaseError);
    EXPECT_TRUE(dataBase->isAttached());
    dataBase->close();
}

// After the connection is lost inside a transaction, nothing of that transaction runs, on
// its own or on a new session, until the caller rolls it back (or its commit fails).
TEST_F(ConnectionTest, ALostTransactionFailsEveryStatementUntilRolledBack)
{
    // Runs twice: first ending the lost transaction with a rollback, then with a commit, which
    // throws but still ends it.
    for (const bool endWithCommit : {false, true}) {
        SelfOpened self("Drv_LostTx");
        Connection& c = *self.connection;
        c.startTransaction();
        c.run("insert into drv_items (id, name) values (1, 'before')");
        const int pid = asInteger(single(c, "select pg_backend_pid() from dual"));
        db->connectAsAdmin().exec(QString("select pg_terminate_backend(%1, 5000)").arg(pid));
        // The first statement after the backend dies fails. The ones after it fail with the
        // lost-transaction message instead of opening a new session.
        EXPECT_THROW(c.run("insert into drv_items (id, name) values (2, 'lost')"), DatabaseError);
        for (int i = 3; i < 6; ++i) {
            try {
                c.run("insert into drv_items (id, name) values (:id, 'after')", {{"id", DataType::Integer, i}});
                ADD_FAILURE() << "a statement of the lost transaction ran";
            } catch (const DatabaseError& e) {
                EXPECT_TRUE(e.message().contains("perdida durante a transação")) << qPrintable(e.message());
            }
            EXPECT_TRUE(c.inTransaction());
        }
        // A new transaction cannot start while the lost one is pending, and nothing of the lost
        // one was committed.
        EXPECT_THROW(c.startTransaction(), Error);
        EXPECT_EQ(committedRows(), 0);
        if (endWithCommit)
            EXPECT_THROW(c.commit(), DatabaseError);
        else
            c.rollback();
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(committedRows(), 0);
        // Afterwards the connection opens again and works as before.
        c.run("insert into drv_items (id, name) values (9, 'after the rollback')");
        EXPECT_EQ(committedRows(), 1);
        // Empties the table for the next round.
        c.run("delete from drv_items");
    }
}

TEST_F(ConnectionTest, UnreachableServerGivesADatabaseError)
{
    SelfOpened self("Drv_Unreachable", {"USER NAME=almoxarife"});
    // These parameters replace the ones SelfOpened set and point at a socket directory that does
    // not exist. So the opening fails before the hook could run, and the connection stays closed.
    self.connection->setParams({"SERVER NAME=host=/nonexistent-socket-dir port=1"});
    EXPECT_THROW(self.connection->run("select 1 from dual"), DatabaseError);
    EXPECT_EQ(self.hookRuns, 0);
    EXPECT_FALSE(self.connection->isOpen());
}

TEST_F(ConnectionTest, PasswordsNeverReachTheLogOrMessages)
{
    StatementLog::instance().setEnabled(true);
    const QString secrets[] = {"Pw-Param-9", "Pw-Conninfo-9", "Role-Pw-9", "Senha-Param-9"};

    // A password given as a parameter or inside a conninfo string, in a failing opening.
    SelfOpened self("Drv_Secret", {"USER NAME=almoxarife", "PASSWORD=Pw-Param-9"});
    // The password appears as a parameter, inside the conninfo string and as bare words after it.
    // The opening fails and gives the first message.
    self.connection->setParams({"SERVER NAME=host=/nonexistent password=Pw-Conninfo-9 Pw-Conninfo-9 Pw-Param-9",
                                "PASSWORD=Pw-Param-9"});
    QStringList messages;
    try {
        self.connection->run("select 1 from dual");
    } catch (const Error& e) {
        messages << e.message();
    }
    // A role password in the statement, and a parameter that holds a password.
    self.connection->setParams(db->connectionParams() + QStringList{"PASSWORD=Pw-Param-9"});
    // With working parameters, a role password is sent in the statement. Then a failing statement
    // binds a parameter that holds a password; its message and statement become the second and
    // third texts.
    self.connection->run("SET ROLE ZELTA_USER IDENTIFIED BY Role-Pw-9");
    try {
        self.connection->run("select 1 / 0 from dual where :senha is not null",
                             {{"senha", DataType::String, "Senha-Param-9"}});
    } catch (const DatabaseError& e) {
        messages << e.message() << e.statement();
    }
    // One message comes from the failed opening, then the failing statement's message and its
    // statement text.
    ASSERT_EQ(messages.size(), 3);
    ASSERT_GE(StatementLog::instance().entries().size(), 3);
    // Each log entry's statement texts, error and parameter values join the messages, and none may
    // contain any of the four secrets.
    for (const StatementLogEntry& entry : StatementLog::instance().entries()) {
        messages << entry.original << entry.translated << entry.error;
        for (const Param& p : entry.params)
            messages << asString(p.value);
    }
    for (const QString& text : std::as_const(messages))
        for (const QString& secret : secrets)
            EXPECT_FALSE(text.contains(secret)) << qPrintable(text);
}

// Role passwords that do not read as one token: comment marks, a statement separator.
TEST_F(ConnectionTest, RolePasswordsOfAnyCharactersNeverReachTheLogOrMessages)
{
    StatementLog::instance().setEnabled(true);
    // The passwords start with comment marks, hold a ';' or start with a quote. Each statement may
    // fail or run, but neither "Hard" nor "Pw-" may appear in any message, statement or log entry.
    const QStringList passwords = {"--Hard-Pw-1", "/*Hard-Pw-2", "Ab;Hard-Pw-3", "'Hard;Pw-4"};
    SelfOpened self("Drv_RolePassword");
    QStringList texts;
    for (const QString& password : passwords) {
        try {
            self.connection->run("SET ROLE ZELTA_USER IDENTIFIED BY " + password);
        } catch (const DatabaseError& e) {
            texts << e.message() << e.statement();
        } catch (const Error& e) {
            texts << e.message();
        }
    }
    for (const StatementLogEntry& entry : StatementLog::instance().entries())
        texts << entry.original << entry.translated << entry.error;
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : std::as_const(texts))
        for (const char* secret : {"Hard", "Pw-"})
            EXPECT_FALSE(text.contains(secret)) << qPrintable(text);
}

TEST_F(ConnectionTest, TheStatementLogKeepsBothTextsParametersAndRows)
{
    StatementLog& log = StatementLog::instance();
    // The log is emptied and enabled before any statement, so the first insert is entry 0.
    log.clear();
    log.setEnabled(true);
    insert(1, "a");
    insert(2, "b");
    dataBase->run("select name from drv_items where id >= :id", {{"id", DataType::Integer, 1}});
    EXPECT_THROW(dataBase->run("select 1 / 0 from dual"), DatabaseError);

    const QList<StatementLogEntry> entries = log.entries();
    // The two inserts, the select and the failed select make four entries; the third is the
    // select.
    ASSERT_EQ(entries.size(), 4);
    const StatementLogEntry& query = entries[2];
    EXPECT_EQ(query.connection, "Data_Base");
    EXPECT_EQ(query.original, "select name from drv_items where id >= :id");
    ASSERT_EQ(query.translated.size(), 1);
    // The translated statement uses the server's $1 placeholder for :id.
    EXPECT_TRUE(query.translated[0].contains("$1")) << qPrintable(query.translated[0]);
    ASSERT_EQ(query.params.size(), 1);
    EXPECT_EQ(query.params[0].value, Value(1));
    // For a query, rows counts the rows returned; for the insert, it counts the rows affected.
    EXPECT_EQ(query.rows, 2);
    EXPECT_TRUE(query.error.isEmpty());
    EXPECT_EQ(entries[0].rows, 1);  // an insert: rows affected
    EXPECT_EQ(entries[3].error, "division by zero");

    log.setEnabled(false);
    // With the log disabled, the insert adds no entry.
    insert(3);
    EXPECT_EQ(log.entries().size(), 4);
    log.clear();
    EXPECT_TRUE(log.entries().isEmpty());
}

// --- One statement for many parameter lists ---------------------------------------------------------

namespace {

QList<QList<Param>> itemRows(int count, int failing = -1)
{
    QList<QList<Param>> rows;
    // Ids run from 1 to count, except that the failing index gets 0, the row already in the table.
    // For example, itemRows(3, 1) gives ids 1, 0 and 3.
    for (int i = 0; i < count; ++i)
        rows.append({{"id", DataType::Integer, i == failing ? 0 : i + 1}, {"name", DataType::String, QString::number(i)}});
    return rows;
}

} // namespace

// Runs past the pipeline's chunks; a failure anywhere undoes every run of the call and names
// the failing one, inside a transaction (which goes on) or outside one.
TEST_F(ConnectionTest, ManyRunsOfOneStatementAreAllOrNothing)
{
    const QString insertItem = QStringLiteral("insert into drv_items (id, name) values (:id, :name)");
    dataBase->run("insert into drv_items (id, name) values (0, 'there')");
    const struct {
        const char* name;
        bool inTransaction;
        int runs;
        int failing;  // -1: none
    } cases[] = {
        {"outside a transaction", false, 1203, -1},
        {"outside, failing in the third chunk", false, 1203, 1100},
        {"inside a transaction", true, 7, -1},
        {"inside, failing first", true, 7, 0},
        {"inside, failing last", true, 1203, 1202},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps only row 0, so each case's failing run breaks the key.
        db->connectAsAdmin().exec("delete from public.drv_items where id <> 0");
        // Inside a transaction, row -1 goes in before the batch and row -2 after it. Both commit
        // only if the failure left the transaction usable.
        if (c.inTransaction) {
            dataBase->startTransaction();
            insert(-1, "before");
        }
        std::vector<qsizetype> progress;
        try {
            // The callback receives the number of runs done so far; after a full success the last
            // report equals the run count.
            dataBase->runMany(insertItem, itemRows(c.runs, c.failing), [&](qsizetype done) { progress.push_back(done); });
            EXPECT_EQ(c.failing, -1);
        } catch (const BatchError& e) {
            // The error names the index of the failing run in the list and carries its SQLSTATE,
            // 23505.
            EXPECT_EQ(e.index(), c.failing);
            EXPECT_EQ(e.sqlState(), "23505") << e.message().toStdString();
        }
        if (c.inTransaction) {
            insert(-2, "after");  // the transaction is still usable
            dataBase->commit();
        }
        // For example, inside and failing last: no batch row survives, so 0 + 2 transaction rows +
        // row 0 gives 3. Outside with no failure: 1203 + 1 gives 1204.
        const int expected = (c.failing == -1 ? c.runs : 0) + (c.inTransaction ? 2 : 0);
        EXPECT_EQ(committedRows(), 1 + expected);
        if (c.failing == -1 && !progress.empty())
            EXPECT_EQ(progress.back(), c.runs);
    }
}

// A work table made again with other columns under the same name: a query over it that the
// session had prepared is prepared again instead of failing, whatever the language of the
// server's messages (the storekeeper's lc_messages, which only the administrator sets).
TEST_F(ConnectionTest, AQueryOverATableMadeAgainWithOtherColumnsRunsAgain)
{
    // The administrator's role setting changes the language of the server's messages for this
    // user; the guard resets it whatever the outcome.
    const QString language = QStringLiteral("alter role almoxarife in database \"%1\" ").arg(db->name());
    const auto resetLanguage = qScopeGuard([&] { db->connectAsAdmin().exec(language + "reset lc_messages"); });
    for (const char* lcMessages : {"en_US.UTF-8", "es_ES.UTF-8"}) {
        SCOPED_TRACE(lcMessages);
        db->connectAsAdmin().exec(language + QStringLiteral("set lc_messages = '%1'").arg(QLatin1String(lcMessages)));
        dataBase = &db->attachDataBase();
        // Four definitions of TMP_DRV, the last repeating the first. Each lives only until its
        // transaction commits.
        for (const char* columns : {"(a numeric(3,2))", "(a numeric(5,2), b varchar2(3))", "(a date)", "(a numeric(3,2))"}) {
            SCOPED_TRACE(columns);
            dataBase->startTransaction();
            dataBase->run(QStringLiteral("CREATE PRIVATE TEMPORARY TABLE TMP_DRV ") + columns
                          + QStringLiteral(" ON COMMIT DROP DEFINITION"));
            // The select over the new columns runs three times and must find the table empty each
            // time without failing.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(dataBase->run("SELECT * FROM TMP_DRV").rows.size(), 0);
            dataBase->commit();
        }
    }
}

namespace {

// Writes texts as rows of a copy, a null QString being a null.
CopyWriter rowsOf(const QList<QStringList>& rows)
{
    // Each row's values go out in order, with null QStrings as nulls, and endRow closes each row.
    // Returning true lets the copy complete; the test below shows that false makes it fail.
    return [rows](CopyText& text) {
        for (const QStringList& row : rows) {
            for (const QString& value : row) {
                if (value.isNull())
                    text.addNull();
                else
                    text.add(value);
            }
            text.endRow();
        }
        return true;
    };
}

} // namespace

// Rows streamed into a table keep tabs, line breaks, backslashes, nulls and characters beyond
// ASCII; a row the table refuses, a writer that gives up or fails after slices of rows went
// out undo the whole copy and leave the transaction usable.
TEST_F(ConnectionTest, CopiedRowsArriveWholeOrNotAtAll)
{
    dataBase->startTransaction();
    insert(-1, "before");
    // Tabs, line breaks, backslashes, carriage returns, a null, accents and an emoji all must
    // arrive unchanged.
    dataBase->copyRows("drv_items", {"id", "name", "qty"},
                       rowsOf({{"1", "tab\there", "1.5"}, {"2", "line\nbreak\\ and \r", QString()}, {"3", QString(), "0"},
                                 {"5", "Açúcar\t😀\\", "2"}}));
    // Row 4 is valid but id 1 already exists, so the whole copy fails and 4 is absent at the end.
    EXPECT_THROW(dataBase->copyRows("drv_items", {"id", "name"}, rowsOf({{"4", "kept out"}, {"1", "duplicate"}})),
                 DatabaseError);
    // 20000 rows, ids 100 to 20099, which go out in slices before the writer stops.
    const auto manyRows = [](CopyText& text) {
        for (int id = 100; id < 20100; ++id) {
            text.add(QString::number(id));
            text.add(QStringLiteral("sent already"));
            text.endRow();
        }
    };
    // Returning false after rows already went out fails the copy with a DatabaseError.
    EXPECT_THROW(dataBase->copyRows("drv_items", {"id", "name"}, [&](CopyText& text) {
        manyRows(text);
        return false;
    }),
                 DatabaseError);
    // An exception from the writer reaches the caller unchanged, and the rows it wrote are
    // discarded.
    EXPECT_THROW(dataBase->copyRows("drv_items", {"id", "name"}, [&](CopyText& text) -> bool {
        manyRows(text);
        throw Error(QStringLiteral("no more rows"));
    }),
                 Error);
    dataBase->commit();
    // Only row -1 and the four rows of the first copy remain after the commit, which shows the
    // transaction stayed usable throughout.
    EXPECT_EQ(other->scalar("select string_agg(id || ':' || coalesce(name, '-') || ':' || coalesce(qty::text, '-'), '|' "
                            "order by id) from drv_items"),
              "-1:before:-|1:tab\there:1.5|2:line\nbreak\\ and \r:-|3:-:0|5:Açúcar\t😀\\:2");
}
