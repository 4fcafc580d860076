// Translated statements run on the test database through plain libpq, with parameters bound
// as the driver binds them (numbers as numeric, texts untyped, date-times as timestamp).
// Every test runs inside a transaction that is rolled back. The module's own statements run
// through the whole layer in statement_corpus_test.cpp.
#include "data/errors.h"
#include "data/oracle/translator.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>

namespace oracle = balanco::oracle;

// Lets gtest print a QString in a failed expectation as quoted UTF-8 text; defined at global scope
// so gtest's printer lookup for QString finds it.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Parameter type OIDs handed to PQexecParams: zero leaves the type for the server to infer from
// context, which is how texts are sent, while 1700 and 1114 are PostgreSQL's built-in numeric and
// timestamp types.
constexpr Oid untyped = 0;
constexpr Oid numericOid = 1700;
constexpr Oid timestampOid = 1114;

// One value for a :name placeholder; runStep matches name against the step's parameter names
// ignoring case, so "XLINHA" serves :xlinha.
struct Bind {
    const char* name;
    std::optional<QString> value;  // nullopt: NULL
    // Left untyped unless a test sets it, so a value like "1" reaches the server as unknown and
    // the translated SQL decides its type.
    Oid type = untyped;
};

using Rows = QList<QStringList>;
// Marker for SQL NULL in result rows, so a NULL cell stays distinguishable from an empty string,
// which these tests must tell apart.
const QString null = QStringLiteral("<null>");

// One connection is shared by the whole suite; each test works inside its own transaction opened
// in SetUp and rolled back in TearDown, so temp tables and created tables are gone before the next
// test.
class TranslatedOnDatabase : public testing::Test {
protected:
    // Connects once per suite; with BALANCO_TEST_DB unset the connection stays null and SetUp
    // reports the failure in every test instead.
    static void SetUpTestSuite()
    {
        const QString database = qEnvironmentVariable("BALANCO_TEST_DB");
        if (database.isEmpty())
            return;
        // The service entry supplies the remaining connection settings from the libpq service
        // file, while dbname picks the database named in the environment.
        const QByteArray conninfo = QStringLiteral("service=balanco_test dbname=%1").arg(database).toUtf8();
        connection = PQconnectdb(conninfo.constData());
    }

    static void TearDownTestSuite()
    {
        // Resets the pointer after closing so the static never refers to a finished connection.
        PQfinish(connection);
        connection = nullptr;
    }

    void SetUp() override
    {
        // GTEST_FAIL returns from SetUp with a fatal failure, so gtest skips the test body;
        // TearDown still runs, hence its own connection check.
        if (qEnvironmentVariable("BALANCO_TEST_DB").isEmpty())
            GTEST_FAIL() << "BALANCO_TEST_DB is not set: these tests need the test database (run scripts/test)";
        ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
        // Opens the transaction every test runs in; TearDown's ROLLBACK undoes whatever the test
        // created.
        plain(QStringLiteral("BEGIN"));
    }

    void TearDown() override
    {
        // Skips the rollback when there is no usable connection, since SetUp then never reached
        // BEGIN.
        if (connection && PQstatus(connection) == CONNECTION_OK)
            plain(QStringLiteral("ROLLBACK"));
    }

    // SQL of the test itself (setting up data), sent as written.
    static void plain(const QString& sql)
    {
        PGresult* result = PQexec(connection, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        // Both statuses are accepted so SELECTs such as pg_sleep pass too; the failure is
        // non-fatal, so the test goes on and later mismatches are reported as well.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            ADD_FAILURE() << sql.toStdString() << ": " << PQresultErrorMessage(result);
        PQclear(result);
    }

    // The first value of SQL of the test itself, sent as written.
    static QString plainValue(const QString& sql)
    {
        PGresult* result = PQexec(connection, sql.toUtf8().constData());
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            ADD_FAILURE() << sql.toStdString() << ": " << PQresultErrorMessage(result);
        // With no rows the result is an empty QString, which callers compare as text, e.g. against
        // "0".
        const QString first = PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
        PQclear(result);
        return first;
    }

    // Translates and runs every step; the rows of the last step, as text.
    static Rows run(const QString& oracleSql, const QList<Bind>& binds = {})
    {
        // Translation errors arrive as balanco::Error; they become a test failure and empty rows,
        // so the expectation that follows fails visibly too.
        oracle::Translation translation;
        try {
            translation = oracle::translate(oracleSql);
        } catch (const balanco::Error& e) {
            ADD_FAILURE() << "not translated: " << e.message().toStdString();
            return {};
        }
        Rows rows;
        // Steps run in order on the same connection and transaction; each assignment replaces
        // rows, so the results of earlier steps are dropped and only the last step's rows are
        // returned.
        for (const oracle::Step& step : translation.steps)
            rows = runStep(step, binds);
        return rows;
    }

    static QString value(const QString& oracleSql, const QList<Bind>& binds = {})
    {
        const Rows rows = run(oracleSql, binds);
        // Falls back to "<no row>" when the last step returned no rows or a row without columns,
        // so a missing result shows as a mismatch instead of calling front() on an empty list.
        return rows.isEmpty() || rows.front().isEmpty() ? QStringLiteral("<no row>") : rows.front().front();
    }

private:
    // Builds the parallel arrays PQexecParams needs, one entry per name in step.parameterNames in
    // that order, then reads every result cell back as text.
    static Rows runStep(const oracle::Step& step, const QList<Bind>& binds)
    {
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        std::vector<Oid> types;
        // Reserving up front keeps texts from reallocating while values holds pointers into its
        // elements' data.
        texts.reserve(step.parameterNames.size());
        for (const QString& name : step.parameterNames) {
            // A placeholder listed more than once is looked up again for each occurrence, so every
            // position gets the same bind; among binds with the same name the first wins.
            auto bind = std::find_if(binds.begin(), binds.end(), [&](const Bind& b) {
                return name.compare(QString::fromUtf8(b.name), Qt::CaseInsensitive) == 0;
            });
            // Without a value for every placeholder the statement is not sent; the failure is
            // recorded and empty rows returned.
            if (bind == binds.end()) {
                ADD_FAILURE() << "no value for :" << name.toStdString();
                return {};
            }
            // A type is pushed even for a NULL value, so types and values stay aligned by
            // parameter position.
            types.push_back(bind->type);
            if (bind->value) {
                texts.push_back(bind->value->toUtf8());
                values.push_back(texts.back().constData());
            } else {
                // A null pointer in values is how libpq receives SQL NULL for that parameter.
                values.push_back(nullptr);
            }
        }
        // Null lengths and formats send every parameter as text, and the final 0 asks for text
        // results, which is how the cells are read below.
        PGresult* result = PQexecParams(connection, step.sql.toUtf8().constData(), int(values.size()), types.data(),
                                        values.data(), nullptr, nullptr, 0);
        Rows rows;
        const ExecStatusType status = PQresultStatus(result);
        // A failed step is reported with its translated SQL, so the message shows what the
        // translator produced; an error result has no tuples, so rows stays empty.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            ADD_FAILURE() << step.sql.toStdString() << "\n" << PQresultErrorMessage(result);
        for (int row = 0; row < PQntuples(result); ++row) {
            QStringList columns;
            // Each cell becomes its text, or the null marker where PQgetisnull reports NULL.
            for (int column = 0; column < PQnfields(result); ++column)
                columns.append(PQgetisnull(result, row, column) ? null
                                                                : QString::fromUtf8(PQgetvalue(result, row, column)));
            rows.append(columns);
        }
        PQclear(result);
        return rows;
    }

    // Inline static, so the single definition lives in the class; it is only touched from the
    // static helpers above.
    static inline PGconn* connection = nullptr;
};

// Builds expected Rows from nested braces so expectations read as a table of rows and columns.
Rows table(std::initializer_list<QStringList> rows) { return Rows(rows); }

TEST_F(TranslatedOnDatabase, DecodeMatchesNullAndConvertsResultsToTheFirstOnesType)
{
    const QString decode = QStringLiteral("select decode(:x, null, 'nulo', 1, 'um', 2, 2, 'outro') from dual");
    // With x NULL, decode still matches the null search value, which a plain equality would not.
    EXPECT_EQ(value(decode, {{"x", std::nullopt}}), QStringLiteral("nulo"));
    EXPECT_EQ(value(decode, {{"x", QStringLiteral("1"), numericOid}}), QStringLiteral("um"));
    // Untyped "2" matches the search value 2, whose result is the number 2; it comes back as text
    // "2" because results take the type of the first result, 'nulo'.
    EXPECT_EQ(value(decode, {{"x", QStringLiteral("2")}}), QStringLiteral("2"));
    // No search value matches 7, so the trailing default 'outro' is chosen.
    EXPECT_EQ(value(decode, {{"x", QStringLiteral("7")}}), QStringLiteral("outro"));
    // The framework's form: a float parameter left empty counts as 0.
    const QString zeroWhenNull = QStringLiteral("select decode(:q, null, 0, :q) from dual");
    // Untyped and numeric NULLs for :q both take the null branch and give 0, while 2.5 passes
    // through the default :q unchanged.
    EXPECT_EQ(value(zeroWhenNull, {{"q", std::nullopt}}), QStringLiteral("0"));
    EXPECT_EQ(value(zeroWhenNull, {{"q", std::nullopt, numericOid}}), QStringLiteral("0"));
    EXPECT_EQ(value(zeroWhenNull, {{"q", QStringLiteral("2.5"), numericOid}}), QStringLiteral("2.5"));
    EXPECT_EQ(value(QStringLiteral("select decode(:e, 'X', 'todas', :e) from dual"), {{"e", QStringLiteral("PC1")}}),
              QStringLiteral("PC1"));
    // Compared in the type of the first search value: a text holding a number matches it.
    EXPECT_EQ(value(QStringLiteral("select decode(codigo, 1, 'um', 'outro') from (select '01' codigo from dual)")),
              QStringLiteral("um"));
}

TEST_F(TranslatedOnDatabase, NvlNvl2AndTheEmptyString)
{
    // nvl2 picks its second argument for the non-null 1 and its third for null; nvl('', ...) gives
    // 'vazio' because the empty string is NULL; concatenation skips NULL, yet null || '' stays
    // NULL.
    EXPECT_EQ(run(QStringLiteral("select nvl(null, 3), nvl2(null, 'a', 'b'), nvl2(1, 'a', 'b'), nvl('', 'vazio'), "
                                 "'a' || null || 'b', null || '' from dual")),
              table({{QStringLiteral("3"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("vazio"),
                      QStringLiteral("ab"), null}}));
    // An empty parameter is NULL too: concatenation keeps the rest.
    EXPECT_EQ(value(QStringLiteral("select '%' || :p || '%' from dual"), {{"p", std::nullopt}}), QStringLiteral("%%"));
}

TEST_F(TranslatedOnDatabase, SysdateHasWholeSecondsAndIsTheTimeOfEachStatement)
{
    // No '.' in the text means sysdate carries no fractional seconds.
    const QString sysdate = value(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    EXPECT_FALSE(sysdate.contains(u'.')) << sysdate.toStdString();
    // The 1.1 s sleep keeps sysdate, even cut to whole seconds, after transaction_timestamp(), so
    // sign gives 1 and decode yields 'depois'; a sysdate fixed at transaction start would give
    // 'antes'.
    plain(QStringLiteral("select pg_sleep(1.1)"));
    EXPECT_EQ(value(QStringLiteral("select decode(sign(sysdate - cast(transaction_timestamp() as timestamp)), 1, 'depois', "
                                   "'antes') from dual")),
              QStringLiteral("depois"));
}

TEST_F(TranslatedOnDatabase, UserIsTheLoginUserInCapitalsAfterSetRole)
{
    const QString login = value(QStringLiteral("select user \"USER\" from dual"));
    EXPECT_EQ(login, login.toUpper());
    EXPECT_FALSE(login.isEmpty());
    // The role switch runs through the translator, and user must still return the same login name
    // afterwards.
    run(QStringLiteral("SET ROLE ZELTA_USER IDENTIFIED BY qualquer"));
    EXPECT_EQ(value(QStringLiteral("select user from dual")), login);
}

TEST_F(TranslatedOnDatabase, ArithmeticAsOracle)
{
    // round keeps 13 decimals of 1/3; 7/2 comes back as numeric with 16 fractional digits; mod(7,
    // 3) is 1; 2.5 * 3 = 7.5 truncates to 7.
    EXPECT_EQ(run(QStringLiteral("select round(1/3,13), 7/2, mod(7, 3), trunc(round(2.5 * 3, 13)) from dual")),
              table({{QStringLiteral("0.3333333333333"), QStringLiteral("3.5000000000000000"), QStringLiteral("1"),
                      QStringLiteral("7")}}));
}

TEST_F(TranslatedOnDatabase, StringFunctions)
{
    // A negative start counts from the end: -3 gives 'def', and with length 2 'de'; the second 'b'
    // in 'abcabc' is at 5; rpad to a shorter length cuts 'abcdef' to 'abc'; replacing 'V' with ''
    // leaves '999'.
    EXPECT_EQ(run(QStringLiteral("select substr('abcdef', -3), substr('abcdef', -3, 2), instr('abcabc', 'b', 1, 2), "
                                 "lpad('7', 3, '0'), rpad('ab', 4, '*'), rpad('abcdef', 3), replace('9V99', 'V', ''), "
                                 "trim('  x  ') from dual")),
              table({{QStringLiteral("def"), QStringLiteral("de"), QStringLiteral("5"), QStringLiteral("007"),
                      QStringLiteral("ab**"), QStringLiteral("abc"), QStringLiteral("999"), QStringLiteral("x")}}));
}

TEST_F(TranslatedOnDatabase, NumbersWhereTextIsExpected)
{
    plain(QStringLiteral("create temp table numeros (n numeric, d timestamp)"));
    plain(QStringLiteral("insert into numeros values (125, '2024-03-05 10:00'), (37, null)"));
    // Text functions and like are applied straight to the numeric n; only 125 contains a 2, so a
    // single row comes back.
    EXPECT_EQ(run(QStringLiteral("select upper(n), lower(n), length(n), substr(n, 2), n || 'x', lpad(n, 5, '0'), trim(n) "
                                 "from numeros where n like '%2%'")),
              table({{QStringLiteral("125"), QStringLiteral("125"), QStringLiteral("3"), QStringLiteral("25"),
                      QStringLiteral("125x"), QStringLiteral("00125"), QStringLiteral("125")}}));
    // Only 37 lacks a 2, so the count is 1.
    EXPECT_EQ(value(QStringLiteral("select count(*) from numeros where n not like '%2%'")), QStringLiteral("1"));
    // A text parameter compared with a number column.
    EXPECT_EQ(value(QStringLiteral("select n from numeros where n = :n"), {{"n", QStringLiteral("37")}}),
              QStringLiteral("37"));
    // The quoted upper-case name has to reach the column n created unquoted, which PostgreSQL
    // stores in lower case.
    EXPECT_EQ(value(QStringLiteral("select upper(\"N\") from numeros where upper(\"N\") like '3%'")), QStringLiteral("37"));
}

TEST_F(TranslatedOnDatabase, DateArithmeticInDays)
{
    // Adding 1.5 days gives noon of the next day; the third value parses with '-' in the format
    // though the input uses '/'.
    EXPECT_EQ(run(QStringLiteral(
                  "select to_date('01/01/2024', 'DD/MM/YYYY') + 1.5, to_date('01/01/2024', 'DD/MM/YYYY') - 1, "
                  "to_date('31/12/2024', 'DD-MM-YYYY') from dual")),
              table({{QStringLiteral("2024-01-02 12:00:00"), QStringLiteral("2023-12-31 00:00:00"),
                      QStringLiteral("2024-12-31 00:00:00")}}));
    // From 01/01 12:00 to 03/01 00:00 is 36 hours, i.e. 1.5 days.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select to_date('03/01/2024', 'DD/MM/YYYY') - "
                                          "to_date('01/01/2024 12:00', 'DD/MM/YYYY HH24:MI') from dual"))
                         .toDouble(),
                     1.5);
    const QList<Bind> day{{"d", QStringLiteral("2024-02-10 18:30:00"), timestampOid}};
    // 0.25 day is 6 h, so 18:30 becomes 00:30 next day; 1/24 is one hour; a float 0.5 is 12 h;
    // trunc drops the time.
    EXPECT_EQ(run(QStringLiteral("select :d + 0.25, :d - 1/24, :d + cast(0.5 as float), trunc(:d) from dual"), day),
              table({{QStringLiteral("2024-02-11 00:30:00"), QStringLiteral("2024-02-10 17:30:00"),
                      QStringLiteral("2024-02-11 06:30:00"), QStringLiteral("2024-02-10 00:00:00")}}));
    // 18:30 past midnight is 18.5 hours, so the difference is 18.5/24 of a day.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select :d - trunc(:d) from dual"), day).toDouble(), 18.5 / 24);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select sysdate - sysdate from dual")).toDouble(), 0.0);
    // Jan 31 plus one month lands on Feb 29 in 2024; last_day of Jan 31 is itself; add_months(-2)
    // gives Nov 30, and months_between counts 2 whole months.
    EXPECT_EQ(run(QStringLiteral("select add_months(:d, 1), last_day(:d), months_between(:d, add_months(:d, -2)) "
                                 "from dual"),
                  {{"d", QStringLiteral("2024-01-31 10:00:00"), timestampOid}}),
              table({{QStringLiteral("2024-02-29 10:00:00"), QStringLiteral("2024-01-31 10:00:00"), QStringLiteral("2")}}));
}

TEST_F(TranslatedOnDatabase, ToCharWithOneTwoAndThreeArguments)
{
    // 'FM0000' turns 5 into 0005, then || 1 gives 00051; NLS ',.' makes comma the decimal and dot
    // the group separator, so 1.234,50; without FM a sign position leads, which trim removes.
    EXPECT_EQ(run(QStringLiteral(
                  "select to_char(12.5), to_char(5, 'FM0000') || 1, to_char(1234.5, 'FM9G990D00', "
                  "'NLS_NUMERIC_CHARACTERS='',.'''), trim(to_char(12.5, '990D00', 'NLS_NUMERIC_CHARACTERS='',.''')), "
                  "to_char(to_date('05/03/2024 14:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS'), "
                  "to_number('1.25') from dual")),
              table({{QStringLiteral("12.5"), QStringLiteral("00051"), QStringLiteral("1.234,50"), QStringLiteral("12,50"),
                      QStringLiteral("05/03/2024 14:07:09"), QStringLiteral("1.25")}}));
}

TEST_F(TranslatedOnDatabase, GreatestAndLeastAreNullWithANullArgument)
{
    // A single NULL argument, literal or from a column, makes greatest and least NULL.
    EXPECT_EQ(run(QStringLiteral("select greatest(1, 5, 3), greatest(1, null, 3), least(2, 4), "
                                 "least(x, 4) from (select cast(null as number) x from dual)")),
              table({{QStringLiteral("5"), null, QStringLiteral("2"), null}}));
}

TEST_F(TranslatedOnDatabase, SetOperatorsAndAggregates)
{
    plain(QStringLiteral("create temp table letras (l varchar(1), n numeric)"));
    plain(QStringLiteral("insert into letras values ('c', 1), ('a', 1), ('b', 2)"));
    // minus removes 'b' from c, a, b, and order by 1 gives a then c.
    EXPECT_EQ(run(QStringLiteral("select l from letras minus select 'b' from dual order by 1")),
              table({{QStringLiteral("a")}, {QStringLiteral("c")}}));
    // Within group orders each group's letters, so group 1 with c and a yields "a, c".
    EXPECT_EQ(run(QStringLiteral("select n, listagg(l, ', ') within group (order by l) from letras group by n order by n")),
              table({{QStringLiteral("1"), QStringLiteral("a, c")}, {QStringLiteral("2"), QStringLiteral("b")}}));
    EXPECT_EQ(run(QStringLiteral("select case when exists (select 1 from letras where l = 'a') then 'sim' end, "
                                 "count(*) from letras where n in (1, 3)")),
              table({{QStringLiteral("sim"), QStringLiteral("2")}}));
}

TEST_F(TranslatedOnDatabase, OuterJoinsOnSeveralColumnsWithConstants)
{
    plain(QStringLiteral("create temp table mat (codigo numeric, grupo numeric)"));
    plain(QStringLiteral("create temp table prod (codigo numeric, grupo numeric, tipo varchar(1), caixa numeric)"));
    plain(QStringLiteral("create temp table emb (grupo numeric, nome varchar(10))"));
    plain(QStringLiteral("insert into mat values (1, 10), (2, 20), (3, 30)"));
    plain(QStringLiteral("insert into prod values (1, 10, 'C', 6), (1, 10, 'U', 1), (2, 99, 'C', 12), (3, 30, 'U', 1)"));
    plain(QStringLiteral("insert into emb values (10, 'caixa')"));
    // mat 1 finds prod (1,10,'C',6) and emb 10; mat 2's prod has grupo 99, not 20; mat 3's prod
    // has tipo 'U'. The (+) on p.tipo = 'C' keeps that filter inside the outer join, so mats 2 and
    // 3 still appear, with NULLs.
    EXPECT_EQ(run(QStringLiteral("select m.codigo, p.caixa, e.nome from mat m, prod p, emb e "
                                 "where m.codigo = p.codigo(+) and m.grupo = p.grupo(+) and p.tipo(+) = 'C' "
                                 "and p.grupo = e.grupo(+) order by m.codigo")),
              table({{QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("caixa")},
                     {QStringLiteral("2"), null, null},
                     {QStringLiteral("3"), null, null}}));
}

TEST_F(TranslatedOnDatabase, RownumTakesTheFirstRowsOfAnOrderedSubquery)
{
    // The subquery orders 9, 7, 5, 3, and rownum <= 3 must apply after that order, giving 9, 7, 5
    // rather than the first union rows 3, 9, 5.
    EXPECT_EQ(run(QStringLiteral("select t.* from (select n from (select 3 n from dual union all select 9 from dual "
                                 "union all select 5 from dual union all select 7 from dual) order by n desc) t "
                                 "where rownum <= 3")),
              table({{QStringLiteral("9")}, {QStringLiteral("7")}, {QStringLiteral("5")}}));
    EXPECT_EQ(run(QStringLiteral("select n from (select 1 n from dual union all select 2 from dual) where rownum = 1"))
                  .size(),
              1);
}

TEST_F(TranslatedOnDatabase, CreateTableWithOracleTypes)
{
    run(QStringLiteral("CREATE TABLE TR_TEMP_IMPORT ( XLINHA NUMBER\n,CODIGO VARCHAR2(5)\n,DATA DATE\n"
                       ",QUANTIDADE NUMBER(3,2)\n)"));
    // QUANTIDADE has an implied decimal: '9V99' without V is '999', so 125 reads as 125 and is
    // divided by 10^(4 - 2) = 100, giving 1.25; LPAD to 5 pads 'ab' with spaces.
    run(QStringLiteral("INSERT INTO TR_TEMP_IMPORT ( XLINHA, CODIGO, DATA, QUANTIDADE) VALUES ( :XLINHA, LPAD(:CODIGO , 5), "
                       "TO_DATE(:DATA , 'DDMMYYYY'), TO_NUMBER(:QUANTIDADE , REPLACE('9V99' , 'V', '')) / "
                       "(POWER(10 , LENGTH('9V99') - INSTR('9V99', 'V'))))"),
        {{"XLINHA", QStringLiteral("1"), numericOid},
         {"CODIGO", QStringLiteral("ab")},
         {"DATA", QStringLiteral("05032024")},
         {"QUANTIDADE", QStringLiteral("125")}});
    EXPECT_EQ(run(QStringLiteral("select xlinha, codigo, data, quantidade from tr_temp_import")),
              table({{QStringLiteral("1"), QStringLiteral("   ab"), QStringLiteral("2024-03-05 00:00:00"),
                      QStringLiteral("1.25")}}));
    // The catalog shows NUMBER as unconstrained numeric, VARCHAR2(5) as varchar of 5, DATE as
    // timestamp with 0 fractional digits and NUMBER(3,2) as numeric(3,2), all under lower-case
    // names.
    EXPECT_EQ(run(QStringLiteral("select column_name, data_type, character_maximum_length, numeric_precision, "
                                 "numeric_scale, datetime_precision from information_schema.columns "
                                 "where table_name = 'tr_temp_import' order by ordinal_position")),
              table({{QStringLiteral("xlinha"), QStringLiteral("numeric"), null, null, null, null},
                     {QStringLiteral("codigo"), QStringLiteral("character varying"), QStringLiteral("5"), null, null, null},
                     {QStringLiteral("data"), QStringLiteral("timestamp without time zone"), null, null, null,
                      QStringLiteral("0")},
                     {QStringLiteral("quantidade"), QStringLiteral("numeric"), null, QStringLiteral("3"),
                      QStringLiteral("2"), null}}));
    run(QStringLiteral("DROP TABLE TR_TEMP_IMPORT"));
}

TEST_F(TranslatedOnDatabase, DerivedTablesWithoutAlias)
{
    // Subqueries in FROM carry no alias here; the statement must still run and count both rows.
    EXPECT_EQ(value(QStringLiteral("select count(*) from (select 1 from dual union all select 2 from dual)")),
              QStringLiteral("2"));
    // Comments between clauses and the quoted alias "NOME" used outside its subquery must survive
    // translation.
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM (\nselect 'x' \"NOME\" from dual\n)\n/* Clausula WHERE */\n"
                                   "WHERE \"NOME\" like 'x%'\n/* Clausula ORDER BY */\nORDER BY \"NOME\" ASC /* ORDER ASC */")),
              QStringLiteral("x"));
}

// A text compared with a number is compared as a number, by operators of schema oracle that
// exist only for the operand types PostgreSQL has no comparison for: every comparison it
// resolves by itself keeps its operator of pg_catalog, so no other statement changes meaning.
TEST_F(TranslatedOnDatabase, TextAgainstNumberChangesNoOtherComparison)
{
    // Quiets notices, such as the one drop view if exists raises on the first call.
    plain(QStringLiteral("set local client_min_messages = warning"));
    plain(QStringLiteral("create temp table tipos (t text, v varchar(5), c char(3), n numeric, i integer, b bigint, "
                         "f double precision)"));
    // Compiles the comparison, untranslated, into a temp view, then counts operators in schema
    // oracle that its rewrite rule depends on; any count other than "0" means the database picked
    // an oracle operator.
    const auto usesOracleOperators = [](const QString& comparison) {
        plain(QStringLiteral("drop view if exists comparacao"));
        plain(QStringLiteral("create temp view comparacao as select %1 from tipos").arg(comparison));
        return plainValue(QStringLiteral(
                   "select count(*) from pg_depend d join pg_rewrite r on r.oid = d.objid "
                   "join pg_operator o on o.oid = d.refobjid where r.ev_class = 'comparacao'::regclass "
                   "and d.refclassid = 'pg_operator'::regclass and o.oprnamespace = 'oracle'::regnamespace"))
            != u"0";
    };
    // Comparisons PostgreSQL resolves by itself: text against text or unknown literals, numbers
    // against numbers or unknown literals, and the same inside IN, BETWEEN and ANY.
    for (const char* comparison : {"t = 'x'", "v = 'x'", "c < 'x'", "n = '10'", "i >= '10'", "t = v", "v <> c",
                                   "n = i", "b < n", "f = n", "'1' = '1'", "v in ('a', 'b')", "n in (1, 2.5)",
                                   "i between 1 and 2", "n = any ('{1, 2}')"})
        EXPECT_FALSE(usesOracleOperators(QString::fromUtf8(comparison))) << comparison;
    // Each pairs a text-like operand with a number, which pg_catalog has no operator for, so an
    // oracle operator has to be chosen.
    for (const char* comparison : {"v = 10", "c = 10", "t < n", "n >= t", "i <> v", "b = t", "v in (1, 2)",
                                   "t between 1 and n", "n = any (array['1', '2'])"})
        EXPECT_TRUE(usesOracleOperators(QString::fromUtf8(comparison))) << comparison;
}

TEST_F(TranslatedOnDatabase, UpdateOfDualTouchesOneRowAndChangesNothing)
{
    // The size counts rows returned by the last translated step, so the expected 1 needs that step
    // to yield one row for dual.
    EXPECT_EQ(run(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")).size(), 1);
    EXPECT_EQ(value(QStringLiteral("select dummy from dual")), QStringLiteral("X"));
}

} // namespace
