// Translated statements run on the test database through plain libpq, with parameters bound
// as the driver binds them (numbers as numeric, texts untyped, date-times as timestamp).
// Every test runs inside a transaction that is rolled back.
#include "data/errors.h"
#include "data/oracle/translator.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>

namespace oracle = balanco::oracle;

void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

constexpr Oid untyped = 0;
constexpr Oid numericOid = 1700;
constexpr Oid timestampOid = 1114;

struct Bind {
    const char* name;
    std::optional<QString> value;  // nullopt: NULL
    Oid type = untyped;
};

using Rows = QList<QStringList>;
const QString null = QStringLiteral("<null>");

class TranslatedOnDatabase : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString database = qEnvironmentVariable("BALANCO_TEST_DB");
        if (database.isEmpty())
            return;
        const QByteArray conninfo = QStringLiteral("service=balanco_test dbname=%1").arg(database).toUtf8();
        connection = PQconnectdb(conninfo.constData());
    }

    static void TearDownTestSuite()
    {
        PQfinish(connection);
        connection = nullptr;
    }

    void SetUp() override
    {
        if (qEnvironmentVariable("BALANCO_TEST_DB").isEmpty())
            GTEST_FAIL() << "BALANCO_TEST_DB is not set: these tests need the test database (run scripts/test)";
        ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
        plain(QStringLiteral("BEGIN"));
    }

    void TearDown() override
    {
        if (connection && PQstatus(connection) == CONNECTION_OK)
            plain(QStringLiteral("ROLLBACK"));
    }

    // SQL of the test itself (setting up data), sent as written.
    static void plain(const QString& sql)
    {
        PGresult* result = PQexec(connection, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            ADD_FAILURE() << sql.toStdString() << ": " << PQresultErrorMessage(result);
        PQclear(result);
    }

    // Translates and runs every step; the rows of the last step, as text.
    static Rows run(const QString& oracleSql, const QList<Bind>& binds = {})
    {
        oracle::Translation translation;
        try {
            translation = oracle::translate(oracleSql);
        } catch (const balanco::Error& e) {
            ADD_FAILURE() << "not translated: " << e.message().toStdString();
            return {};
        }
        Rows rows;
        for (const oracle::Step& step : translation.steps)
            rows = runStep(step, binds);
        return rows;
    }

    static QString value(const QString& oracleSql, const QList<Bind>& binds = {})
    {
        const Rows rows = run(oracleSql, binds);
        return rows.isEmpty() || rows.front().isEmpty() ? QStringLiteral("<no row>") : rows.front().front();
    }

private:
    static Rows runStep(const oracle::Step& step, const QList<Bind>& binds)
    {
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        std::vector<Oid> types;
        texts.reserve(step.parameterNames.size());
        for (const QString& name : step.parameterNames) {
            auto bind = std::find_if(binds.begin(), binds.end(), [&](const Bind& b) {
                return name.compare(QString::fromUtf8(b.name), Qt::CaseInsensitive) == 0;
            });
            if (bind == binds.end()) {
                ADD_FAILURE() << "no value for :" << name.toStdString();
                return {};
            }
            types.push_back(bind->type);
            if (bind->value) {
                texts.push_back(bind->value->toUtf8());
                values.push_back(texts.back().constData());
            } else {
                values.push_back(nullptr);
            }
        }
        PGresult* result = PQexecParams(connection, step.sql.toUtf8().constData(), int(values.size()), types.data(),
                                        values.data(), nullptr, nullptr, 0);
        Rows rows;
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            ADD_FAILURE() << step.sql.toStdString() << "\n" << PQresultErrorMessage(result);
        for (int row = 0; row < PQntuples(result); ++row) {
            QStringList columns;
            for (int column = 0; column < PQnfields(result); ++column)
                columns.append(PQgetisnull(result, row, column) ? null
                                                                : QString::fromUtf8(PQgetvalue(result, row, column)));
            rows.append(columns);
        }
        PQclear(result);
        return rows;
    }

    static inline PGconn* connection = nullptr;
};

Rows table(std::initializer_list<QStringList> rows) { return Rows(rows); }

TEST_F(TranslatedOnDatabase, DecodeMatchesNullAndConvertsResultsToTheFirstOnesType)
{
    const QString decode = QStringLiteral("select decode(:x, null, 'nulo', 1, 'um', 2, 2, 'outro') from dual");
    EXPECT_EQ(value(decode, {{"x", std::nullopt}}), QStringLiteral("nulo"));
    EXPECT_EQ(value(decode, {{"x", QStringLiteral("1"), numericOid}}), QStringLiteral("um"));
    EXPECT_EQ(value(decode, {{"x", QStringLiteral("2")}}), QStringLiteral("2"));
    EXPECT_EQ(value(decode, {{"x", QStringLiteral("7")}}), QStringLiteral("outro"));
    // The framework's form: a float parameter left empty counts as 0.
    const QString zeroWhenNull = QStringLiteral("select decode(:q, null, 0, :q) from dual");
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
    EXPECT_EQ(run(QStringLiteral("select nvl(null, 3), nvl2(null, 'a', 'b'), nvl2(1, 'a', 'b'), nvl('', 'vazio'), "
                                 "'a' || null || 'b', null || '' from dual")),
              table({{QStringLiteral("3"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("vazio"),
                      QStringLiteral("ab"), null}}));
    // An empty parameter is NULL too: concatenation keeps the rest.
    EXPECT_EQ(value(QStringLiteral("select '%' || :p || '%' from dual"), {{"p", std::nullopt}}), QStringLiteral("%%"));
}

TEST_F(TranslatedOnDatabase, SysdateHasWholeSecondsAndIsTheTimeOfEachStatement)
{
    const QString sysdate = value(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    EXPECT_FALSE(sysdate.contains(u'.')) << sysdate.toStdString();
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
    run(QStringLiteral("SET ROLE ZELTA_USER IDENTIFIED BY qualquer"));
    EXPECT_EQ(value(QStringLiteral("select user from dual")), login);
}

TEST_F(TranslatedOnDatabase, ArithmeticAsOracle)
{
    EXPECT_EQ(run(QStringLiteral("select round(1/3,13), 7/2, mod(7, 3), trunc(round(2.5 * 3, 13)) from dual")),
              table({{QStringLiteral("0.3333333333333"), QStringLiteral("3.5000000000000000"), QStringLiteral("1"),
                      QStringLiteral("7")}}));
}

TEST_F(TranslatedOnDatabase, StringFunctions)
{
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
    EXPECT_EQ(run(QStringLiteral("select upper(n), lower(n), length(n), substr(n, 2), n || 'x', lpad(n, 5, '0'), trim(n) "
                                 "from numeros where n like '%2%'")),
              table({{QStringLiteral("125"), QStringLiteral("125"), QStringLiteral("3"), QStringLiteral("25"),
                      QStringLiteral("125x"), QStringLiteral("00125"), QStringLiteral("125")}}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from numeros where n not like '%2%'")), QStringLiteral("1"));
    // A text parameter compared with a number column.
    EXPECT_EQ(value(QStringLiteral("select n from numeros where n = :n"), {{"n", QStringLiteral("37")}}),
              QStringLiteral("37"));
    EXPECT_EQ(value(QStringLiteral("select upper(\"N\") from numeros where upper(\"N\") like '3%'")), QStringLiteral("37"));
}

TEST_F(TranslatedOnDatabase, DateArithmeticInDays)
{
    EXPECT_EQ(run(QStringLiteral(
                  "select to_date('01/01/2024', 'DD/MM/YYYY') + 1.5, to_date('01/01/2024', 'DD/MM/YYYY') - 1, "
                  "to_date('31/12/2024', 'DD-MM-YYYY') from dual")),
              table({{QStringLiteral("2024-01-02 12:00:00"), QStringLiteral("2023-12-31 00:00:00"),
                      QStringLiteral("2024-12-31 00:00:00")}}));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select to_date('03/01/2024', 'DD/MM/YYYY') - "
                                          "to_date('01/01/2024 12:00', 'DD/MM/YYYY HH24:MI') from dual"))
                         .toDouble(),
                     1.5);
    const QList<Bind> day{{"d", QStringLiteral("2024-02-10 18:30:00"), timestampOid}};
    EXPECT_EQ(run(QStringLiteral("select :d + 0.25, :d - 1/24, :d + cast(0.5 as float), trunc(:d) from dual"), day),
              table({{QStringLiteral("2024-02-11 00:30:00"), QStringLiteral("2024-02-10 17:30:00"),
                      QStringLiteral("2024-02-11 06:30:00"), QStringLiteral("2024-02-10 00:00:00")}}));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select :d - trunc(:d) from dual"), day).toDouble(), 18.5 / 24);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select sysdate - sysdate from dual")).toDouble(), 0.0);
    EXPECT_EQ(run(QStringLiteral("select add_months(:d, 1), last_day(:d), months_between(:d, add_months(:d, -2)) "
                                 "from dual"),
                  {{"d", QStringLiteral("2024-01-31 10:00:00"), timestampOid}}),
              table({{QStringLiteral("2024-02-29 10:00:00"), QStringLiteral("2024-01-31 10:00:00"), QStringLiteral("2")}}));
}

TEST_F(TranslatedOnDatabase, ToCharWithOneTwoAndThreeArguments)
{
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
    EXPECT_EQ(run(QStringLiteral("select greatest(1, 5, 3), greatest(1, null, 3), least(2, 4), "
                                 "least(x, 4) from (select cast(null as number) x from dual)")),
              table({{QStringLiteral("5"), null, QStringLiteral("2"), null}}));
}

TEST_F(TranslatedOnDatabase, SetOperatorsAndAggregates)
{
    plain(QStringLiteral("create temp table letras (l varchar(1), n numeric)"));
    plain(QStringLiteral("insert into letras values ('c', 1), ('a', 1), ('b', 2)"));
    EXPECT_EQ(run(QStringLiteral("select l from letras minus select 'b' from dual order by 1")),
              table({{QStringLiteral("a")}, {QStringLiteral("c")}}));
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
    EXPECT_EQ(run(QStringLiteral("select m.codigo, p.caixa, e.nome from mat m, prod p, emb e "
                                 "where m.codigo = p.codigo(+) and m.grupo = p.grupo(+) and p.tipo(+) = 'C' "
                                 "and p.grupo = e.grupo(+) order by m.codigo")),
              table({{QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("caixa")},
                     {QStringLiteral("2"), null, null},
                     {QStringLiteral("3"), null, null}}));
}

TEST_F(TranslatedOnDatabase, RownumTakesTheFirstRowsOfAnOrderedSubquery)
{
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
    EXPECT_EQ(value(QStringLiteral("select count(*) from (select 1 from dual union all select 2 from dual)")),
              QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM (\nselect 'x' \"NOME\" from dual\n)\n/* Clausula WHERE */\n"
                                   "WHERE \"NOME\" like 'x%'\n/* Clausula ORDER BY */\nORDER BY \"NOME\" ASC /* ORDER ASC */")),
              QStringLiteral("x"));
}

TEST_F(TranslatedOnDatabase, UpdateOfDualTouchesOneRowAndChangesNothing)
{
    EXPECT_EQ(run(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")).size(), 1);
    EXPECT_EQ(value(QStringLiteral("select dummy from dual")), QStringLiteral("X"));
}

// The system's own statements, bound as the screens bind them, run on the stand-in database.
struct SystemStatement {
    const char* name;
    const char* oracle;
    QList<Bind> binds;
};

void PrintTo(const SystemStatement& s, std::ostream* os) { *os << s.name; }

class SystemStatementOnDatabase : public TranslatedOnDatabase,
                                  public testing::WithParamInterface<SystemStatement> {};

TEST_P(SystemStatementOnDatabase, Runs)
{
    run(QString::fromUtf8(GetParam().oracle), GetParam().binds);
}

const QString count = QStringLiteral("4");
const QString material = QStringLiteral("1");
const QString warehouse = QStringLiteral("1");
const QString countDate = QStringLiteral("2026-10-31 00:00:00");

INSTANTIATE_TEST_SUITE_P(
    System, SystemStatementOnDatabase,
    testing::Values(
        SystemStatement{"SessionParameters",
                        "select * from zelta.zelta_session where name like '*BDE*%' order by n_value", {}},
        SystemStatement{"SessionParametersDeleted", "delete zelta.zelta_session where name like '*BDE*%'", {}},
        SystemStatement{"Role", "SET ROLE ZELTA_USER IDENTIFIED BY x", {}},
        SystemStatement{"NlsSettings", "BEGIN ZELTA.SET_NLS_PARAMETERS; END;", {}},
        SystemStatement{"Company", "BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa); END;",
                        {{"empresa", QStringLiteral("1"), numericOid}}},
        SystemStatement{"CompanyName", "select RAZAO_SOCIAL NOME from ZELTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
                        {{"empresa", QStringLiteral("1"), numericOid}}},
        SystemStatement{"CompanyLogo",
                        "SELECT LOGOTIPO FROM ZELTA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ZELTA.PKG_ZELTA.GET_EMPRESA", {}},
        SystemStatement{"CurrentCompany", "select ZELTA.PKG_ZELTA.Get_Empresa EMPRESA from dual", {}},
        SystemStatement{"Sequence", "SELECT ZELTA_MAT.SQ_BALANCO.NEXTVAL SEQUENCIAL FROM DUAL", {}},
        SystemStatement{"Permissions",
                        "SELECT NVL(zelta.pkg_zelta.get_NO_INSERT,0) NO_INSERT, NVL(zelta.pkg_zelta.get_NO_UPDATE,0) "
                        "NO_UPDATE, NVL(zelta.pkg_zelta.get_NO_DELETE,0) NO_DELETE from DUAL", {}},
        SystemStatement{"ErrorMessage", "select zelta.pkg_erro.mensagem_erro(:1) mensagem from dual",
                        {{"1", QStringLiteral("ORA-00001: unique constraint violated\nsecond line")}}},
        SystemStatement{"AccountingRecorded", "BEGIN  ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;", {}},
        SystemStatement{"AccountingCleared",
                        "BEGIN  ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
                        "DELETE ZELTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;", {}},
        SystemStatement{"Inconsistencies",
                        "select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n"
                        "  from zelta_fis.inconsistencia_contabilizacao i\norder by i.data,\n         i.especie\n ", {}},
        SystemStatement{"CountListSortedByTitle",
                        "SELECT * FROM (SELECT /*PRG #1561*/\n       V.*,\n"
                        "       DECODE(ATUALIZA_ESTOQUE, 0, 'Não', 'Sim') DESCRICAO_ATUALIZA_ESTOQUE,\n"
                        "       v.CODIGO_ALMOXARIFADO || ' - ' || V.NOME_ALMOXARIFADO CODIGO_NOME_ALMOXARIFADO\n"
                        "  FROM ZELTA_MAT.V_Balanco V\norder by v.data desc ,  v.numero_contagem desc\n) X\n"
                        "/* Clausula ORDER BY */\nORDER BY \"DATA\" ASC /* ORDER ASC */", {}},
        SystemStatement{"CountListFiltered",
                        "SELECT * FROM ( SELECT /*PRG #1561*/ V.*, DECODE(ATUALIZA_ESTOQUE, 0, 'Não', 'Sim') "
                        "DESCRICAO_ATUALIZA_ESTOQUE FROM ZELTA_MAT.V_Balanco V order by v.data desc) X where "
                        "(\"DATA\" BETWEEN TO_DATE('01/01/2026', 'DD-MM-YYYY') AND TO_DATE('31/12/2026', 'DD-MM-YYYY') "
                        "AND UPPER(\"NUMERO_CONTAGEM\") like '%1%' AND \"NOME_ALMOXARIFADO\" like 'ALMOX%') "
                        "and (\"SITUACAO\" <> 2)/* Clausula ORDER BY */ order by NUMERO_CONTAGEM,\"NOME_ALMOXARIFADO\" desc",
                        {}},
        SystemStatement{"CountSaved",
                        "update ZELTA_MAT.Balanco\nset\n  SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO,\n  DATA = :DATA,\n"
                        "  ATUALIZA_ESTOQUE = :ATUALIZA_ESTOQUE, \n  CODIGO_USUARIO = :CODIGO_USUARIO,\n"
                        "  SITUACAO                           = :SITUACAO\nwhere\n"
                        "  SEQUENCIAL_BALANCO = :OLD_SEQUENCIAL_BALANCO",
                        {{"SEQUENCIAL_BALANCO", count, numericOid}, {"DATA", countDate, timestampOid},
                         {"ATUALIZA_ESTOQUE", QStringLiteral("1"), numericOid},
                         {"CODIGO_USUARIO", QStringLiteral("ALMOXARIFE")}, {"SITUACAO", QStringLiteral("1"), numericOid},
                         {"OLD_SEQUENCIAL_BALANCO", count, numericOid}}},
        SystemStatement{"Items",
                        "SELECT /*PRG #1562*/\n       V.*,\n       (V.QUANTIDADE - V.QUANTIDADE_ESTOQUE) QUANTIDADE_DIFERENCA ,\n"
                        "       (SELECT max(EA.DESCRICAO)\n          FROM ZELTA_MAT.ESTOQUE E ,\n"
                        "               ZELTA_MAT.ENDERECO_ALMOXARIFADO EA  ,\n               ZELTA_MAT.BALANCO B\n"
                        "         WHERE EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO\n"
                        "           AND B.SEQUENCIAL_BALANCO = V.SEQUENCIAL_BALANCO\n"
                        "           AND B.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO\n"
                        "           AND E.CODIGO_MATERIAL = V.CODIGO_MATERIAL  )   ENDERECO_ALMOXARIFADO \n"
                        "  FROM ZELTA_MAT.V_Item_Balanco V\n WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO",
                        {{"SEQUENCIAL_BALANCO", count, numericOid}}},
        SystemStatement{"ItemSaved",
                        "update /*PRG #1562*/ ZELTA_MAT.ITEM_BALANCO\n   set QUANTIDADE_DIGITADA     = "
                        "DECODE(:QUANTIDADE_DIGITADA,NULL,0,:QUANTIDADE_DIGITADA),\n       QUANTIDADE_DIGITADA2    = "
                        "DECODE(:QUANTIDADE_DIGITADA2,NULL,0,:QUANTIDADE_DIGITADA2)\n"
                        "where SEQUENCIAL_ITEM_BALANCO = :OLD_SEQUENCIAL_ITEM_BALANCO",
                        {{"QUANTIDADE_DIGITADA", QStringLiteral("3"), numericOid},
                         {"QUANTIDADE_DIGITADA2", std::nullopt, numericOid},
                         {"OLD_SEQUENCIAL_ITEM_BALANCO", QStringLiteral("1"), numericOid}}},
        SystemStatement{"CollectorFolder",
                        "Select /*PRG #1562*/ pasta_destino_coletor from zelta_ven.parametros \n"
                        " where codigo_empresa = :empresa ", {{"empresa", QStringLiteral("1"), numericOid}}},
        SystemStatement{"BarcodeParameters",
                        "select codigo_barras_saida_material, CODIGO_BARRAS_SAIDA_MATERIAL\n"
                        "  from zelta_mat.parametro_materiais\n where codigo_empresa = :codigo_empresa",
                        {{"codigo_empresa", QStringLiteral("1"), numericOid}}},
        SystemStatement{"WarehouseLookup",
                        "select /*PRG #1562*/ Nome \"Nome\", codigo_almoxarifado \"Código\" from zelta_mat.v_almoxarifado \n"
                        " WHERE Nome like :wordsearch   order by \"Código\" DESC /* ORDER DESC */",
                        {{"wordsearch", QStringLiteral("%A%")}}},
        SystemStatement{"AverageCost",
                        "SELECT /*PRG #1563*/\n       zelta_mat.custo_medio(:codigo_material, b.data, a.codigo_empresa) "
                        "custo_medio\n  FROM zelta_mat.almoxarifado a,\n       zelta_mat.balanco b\n"
                        " WHERE a.codigo_almoxarifado = b.codigo_almoxarifado\n   AND b.sequencial_balanco  = :sequencial_balanco",
                        {{"codigo_material", material, numericOid}, {"sequencial_balanco", count, numericOid}}},
        SystemStatement{"MaterialWithStock",
                        "select /*PRG #1563*/ nome,\n       codigo_unidade_medida,\n"
                        "       zelta_mat.estoque_atual_almoxarifado(:codigo_material, :codigo_almoxarifado, :data) estoque\n"
                        "  from zelta_mat.material  \n where codigo_material = :codigo_material  ",
                        {{"codigo_material", material, numericOid}, {"codigo_almoxarifado", warehouse, numericOid},
                         {"data", countDate, timestampOid}}},
        SystemStatement{"Packaging",
                        "SELECT /*PRG #1563*/ EMB_1,\n       EMB_2,\n       DECODE(EMB_3, FATOR3/FATOR2, 0, EMB_3) EMB_3\n"
                        "  FROM (\n         SELECT P.QUANTIDADE_CAIXA FATOR1,\n                P1.QUANTIDADE_CAIXA FATOR2,\n"
                        "                P2.QUANTIDADE_CAIXA FATOR3,\n"
                        "                TRUNC(ROUND(ZELTA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL,:almoxarifado, "
                        ":DATA_BASE)*P.QUANTIDADE_CAIXA,13))  EMB_1,\n"
                        "                TRUNC(ROUND( MOD( ROUND(ZELTA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL,"
                        ":almoxarifado, :DATA_BASE),13) , P.QUANTIDADE_CAIXA) * P1.QUANTIDADE_CAIXA + 0.0000000000005, 12 ))  EMB_2,\n"
                        "                ROUND(MOD( ROUND( ZELTA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL,:almoxarifado, "
                        ":DATA_BASE), 13),\n                            DECODE(P1.QUANTIDADE_CAIXA, NULL, P.QUANTIDADE_CAIXA,\n"
                        "                                                        6   , ROUND(1/3,13) / 2,\n"
                        "                                                        18  , ROUND(1/3,13) / 6,\n"
                        "                                                        24  , ROUND(1/3,13) / 8,\n"
                        "                                                              ROUND(P.QUANTIDADE_CAIXA/P1.QUANTIDADE_CAIXA,13)))\n"
                        "                       * P2.QUANTIDADE_CAIXA) EMB_3\n           FROM ZELTA_MAT.MATERIAL M,\n"
                        "                ZELTA_VEN.PRODUTO P,\n                ZELTA_VEN.PRODUTO P1,\n                ZELTA_VEN.PRODUTO P2\n"
                        "          WHERE (TO_CHAR(M.CODIGO_MATERIAL,'FM0000')||1) = P.CODIGO_PRODUTO\n"
                        "            AND (TO_CHAR(M.CODIGO_MATERIAL,'FM0000')||2) = P1.CODIGO_PRODUTO(+)\n"
                        "            AND (TO_CHAR(M.CODIGO_MATERIAL,'FM0000')||0) = P2.CODIGO_PRODUTO(+)\n"
                        "            AND M.CODIGO_MATERIAL = :MATERIAL\n       )",
                        {{"almoxarifado", warehouse, numericOid}, {"DATA_BASE", countDate, timestampOid},
                         {"MATERIAL", material, numericOid}}},
        SystemStatement{"UnitsOfAMaterial",
                        "select /*PRG #1563*/ distinct u.descricao, \n       v.codigo_unidade_medida Codigo, \n       v.fator \n"
                        "from (  \n      select codigo_unidade_medida, 1 fator from zelta_mat.material  \n"
                        "       where codigo_material = :codigo_material  \n      union all  \n"
                        "      select codigo_unidade_medida, quantidade_caixa fator from zelta_ven.produto  \n"
                        "       where codigo_material = :codigo_material  \n      union all  \n"
                        "      select codigo_unidade_medida, fator_conversao fator from zelta_mat.unidade_equivalente  \n"
                        "       where codigo_material = :codigo_material  \n      ) v, zelta_mat.unidade_medida u  \n"
                        "where u.codigo_unidade_medida = v.codigo_unidade_medida  \norder by v.fator ",
                        {{"codigo_material", material, numericOid}}},
        SystemStatement{"ConvertedTotal",
                        "  SELECT zelta_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,"
                        ":quantidade_digitada,:codigo_unidade_medida)                \n"
                        "         + zelta_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,"
                        ":quantidade_digitada2,:codigo_unidade_medida2)  \n"
                        "         + zelta_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,"
                        ":quantidade_digitada3,:codigo_unidade_medida3) quantidade \n    FROM DUAL ",
                        {{"codigo_material", material, numericOid}, {"quantidade_digitada", QStringLiteral("2"), numericOid},
                         {"codigo_unidade_medida", QStringLiteral("CX")},
                         {"quantidade_digitada2", QStringLiteral("0"), numericOid}, {"codigo_unidade_medida2", std::nullopt},
                         {"quantidade_digitada3", QStringLiteral("0"), numericOid}, {"codigo_unidade_medida3", std::nullopt}}},
        SystemStatement{"ReadingsDeleted",
                        " delete from zelta_mat.balanco_contagem_material   where id_balanco      = :sequencial_balanco"
                        "     and codigo_material = :codigo_material ",
                        {{"sequencial_balanco", count, numericOid}, {"codigo_material", material, numericOid}}},
        SystemStatement{"LaterFinishedCounts",
                        "SELECT b.numero_contagem , count(*) over() contador\nFROM ZELTA_MAT.BALANCO B\n"
                        "WHERE B.SEQUENCIAL_BALANCO <> :SEQUENCIAL_BALANCO \n  AND B.SITUACAO = 2 \n"
                        "  AND B.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO\n  AND (trunc(B.DATA) > :DATA\n"
                        "       OR (trunc(B.DATA) = :DATA  AND  B.SEQUENCIAL_BALANCO > :SEQUENCIAL_BALANCO ))\n"
                        "  ORDER BY B.NUMERO_CONTAGEM DESC ",
                        {{"SEQUENCIAL_BALANCO", count, numericOid}, {"CODIGO_ALMOXARIFADO", warehouse, numericOid},
                         {"DATA", countDate, timestampOid}}},
        SystemStatement{"ReadingsFolded", "begin\n  zelta_mat.pkg_balanco.INSERIR_BALANCO_CONTAGEM(:sequencial_balanco);\nend;",
                        {{"sequencial_balanco", count, numericOid}}},
        SystemStatement{"StationReadings",
                        "select c.id_balanco_contagem_material,\n       c.codigo_material,\n       m.nome nome_material,\n"
                        "       m.UNIDADE_MEDIDA\n  from zelta_mat.balanco_contagem_material c,\n       zelta_mat.v_material m\n"
                        " where m.codigo_material  = c.codigo_material\n   and c.id_balanco       = :sequencial_balanco\n"
                        "   and c.estacao_trabalho = decode(:estacao,'X', c.estacao_trabalho, :estacao)\n"
                        " order by c.codigo_material",
                        {{"sequencial_balanco", count, numericOid}, {"estacao", QStringLiteral("X")}}},
        SystemStatement{"LatestReading",
                        "select t.*\nfrom\n(\nselect c.id_balanco_contagem_material,\n"
                        "       substr(c.codigo_material || ' - ' || m.nome, 1 , 200) dados_material,\n"
                        "       substr(to_Char(c.quantidade_contagem,'00') || ' ' || m.UNIDADE_MEDIDA, 1 , 50) lido,\n"
                        "       (zelta_mat.estoque_atual_almoxarifado(c.codigo_material ,:codigo_almoxarifado , "
                        "trunc(sysdate))) estoque\n\n  from zelta_mat.balanco_contagem_material c,\n"
                        "       zelta_mat.v_material m\n where m.codigo_material = c.codigo_material\n"
                        "   and c.id_balanco      = :sequencial_balanco\n order by c.id_balanco_contagem_material desc) t\n"
                        " where rownum <= 1",
                        {{"codigo_almoxarifado", warehouse, numericOid}, {"sequencial_balanco", count, numericOid}}},
        SystemStatement{"StationSummary",
                        "select c.codigo_material,\n       m.nome nome_material,\n       m.UNIDADE_MEDIDA,\n"
                        "       sum(c.quantidade_contagem)quantidade_contagem\n\n"
                        "  from zelta_mat.balanco_contagem_material c,\n       zelta_mat.v_material m\n"
                        " where m.codigo_material  = c.codigo_material\n   and c.id_balanco       = :sequencial_balanco\n"
                        "   and c.estacao_trabalho = decode(:estacao,'X', c.estacao_trabalho, :estacao)\n\n"
                        "group by c.codigo_material,\n         m.nome,\n         m.UNIDADE_MEDIDA\n\n"
                        " order by c.codigo_material",
                        {{"sequencial_balanco", count, numericOid}, {"estacao", QStringLiteral("ESTOQUE01")}}},
        SystemStatement{"ReaderType",
                        " SELECT tipo_leitor    FROM zelta_pcp.parametro_balanca   WHERE estacao        = :estacao     "
                        "AND codigo_empresa = :codigo_empresa ",
                        {{"estacao", QStringLiteral("ESTOQUE01")}, {"codigo_empresa", QStringLiteral("1"), numericOid}}},
        SystemStatement{"ImportRecordTypes",
                        "SELECT /*PRG #1562*/ LAYOUT_IMP_REGISTRO.*\n     , NVL( ( SELECT SUM(TAMANHO)\n"
                        "                FROM ZELTA_VEN.LAYOUT_IMP_CAMPO\n"
                        "               WHERE LAYOUT_IMP_REGISTRO.ID_LAYOUT_IMP_REGISTRO = "
                        "LAYOUT_IMP_CAMPO.ID_LAYOUT_IMP_REGISTRO ), 0) TAMANHO_LINHA\n"
                        "  FROM ZELTA_VEN.LAYOUT_IMP_REGISTRO\n WHERE ID_LAYOUT_IMP = :ID_LAYOUT_IMP",
                        {{"ID_LAYOUT_IMP", QStringLiteral("1"), numericOid}}},
        SystemStatement{"ImportFields",
                        "SELECT /*PRG #1562*/ LAYOUT_IMP_CAMPO.*,\n\n"
                        "       CASE WHEN (TIPO = 'C') THEN '('||TAMANHO||')'\n            WHEN (TIPO = 'D') THEN ''\n"
                        "            WHEN (TIPO = 'N') THEN CASE WHEN (INSTR(FORMATO, 'V') > 0) THEN "
                        "'('||TAMANHO||','||TO_CHAR(LENGTH(FORMATO) - INSTR(FORMATO, 'V'))||')'\n"
                        "                                        WHEN (INSTR(FORMATO, '.') > 0) THEN "
                        "'('||TO_CHAR(TAMANHO-1)||','||TO_CHAR(LENGTH(FORMATO) - INSTR(FORMATO, '.'))||')'\n"
                        "                                   ELSE '('||TAMANHO||')'\n                                   END\n"
                        "       END TAMANHO_ORCL,\n       \n"
                        "       DECODE(TIPO, 'N', 'NUMBER', 'C', 'VARCHAR2', 'D', 'DATE') TIPO_ORCL\n\n"
                        "FROM ZELTA_VEN.LAYOUT_IMP_CAMPO\n WHERE ID_LAYOUT_IMP_REGISTRO = :ID_LAYOUT_IMP_REGISTRO",
                        {{"ID_LAYOUT_IMP_REGISTRO", QStringLiteral("11"), numericOid}}},
        SystemStatement{"LayoutChooserWithSearch",
                        "SELECT * FROM (\n SELECT /*PRG #1562*/ DESCRICAO \"Descrição\"\n      , ID_LAYOUT_IMP \"Código\"\n"
                        "   FROM ZELTA_VEN.LAYOUT_IMP\n  WHERE ORIGEM = 'CO'\n    AND CODIGO_EMPRESA = 1\n)\n"
                        "/* Clausula WHERE */\nWHERE UPPER(\"Descrição\") LIKE '%COLETOR%' \n/* Clausula ORDER BY */\n"
                        "ORDER BY \"Código\"", {}},
        SystemStatement{"ExportFields",
                        "SELECT /*PRG #1562*/ CAMPO.NOME, CAMPO.CONTEUDO, CAMPO.TAMANHO\n"
                        "  FROM ZELTA_VEN.LAYOUT_EXP_CAMPO CAMPO\n     , ZELTA_VEN.LAYOUT_EXP_REGISTRO REGISTRO\n"
                        " WHERE CAMPO.TIPO = 'V'\n   AND REGISTRO.REGISTRO = 'S'\n"
                        "   AND CAMPO.ID_LAYOUT_EXP_REGISTRO = REGISTRO.ID_LAYOUT_EXP_REGISTRO\n"
                        "   AND REGISTRO.ID_LAYOUT_EXP = :ID_LAYOUT_EXP",
                        {{"ID_LAYOUT_EXP", QStringLiteral("1"), numericOid}}},
        SystemStatement{"ExportRendering",
                        "SELECT RPAD('01', 2) AS X1, RPAD(TRIM(TO_CHAR(\"CODIGO_MATERIAL\", '000000', "
                        "'NLS_NUMERIC_CHARACTERS='',.''')), 6) AS X2, RPAD(\"NOME\", 20) AS X3, "
                        "RPAD(TO_CHAR(\"DATA_GERACAO\" , 'DDMMYYYY'), 8) AS X4   FROM (SELECT M.CODIGO_MATERIAL, M.NOME, "
                        "SYSDATE DATA_GERACAO FROM ZELTA_MAT.MATERIAL M WHERE M.TIPO_MATERIAL = 'M' ORDER BY M.CODIGO_MATERIAL)",
                        {}}),
    [](const testing::TestParamInfo<SystemStatement>& info) { return std::string(info.param.name); });

// The statements administrators keep in the collector layouts of the database.
TEST_F(TranslatedOnDatabase, CollectorLayoutStatementsRun)
{
    const Rows imports = run(QStringLiteral(
        "select r.sql_atualizacao from zelta_ven.layout_imp_registro r where r.sql_atualizacao is not null"));
    const Rows exports = run(QStringLiteral(
        "select e.sql from zelta_ven.layout_exp e union all "
        "select e.sql_atualizacao from zelta_ven.layout_exp e where e.sql_atualizacao is not null"));
    ASSERT_FALSE(imports.isEmpty());
    ASSERT_FALSE(exports.isEmpty());
    for (const QStringList& row : imports + exports) {
        const QStringList names = oracle::parameterNames(row.front());
        std::vector<QByteArray> keptNames;  // Bind holds pointers to them
        keptNames.reserve(names.size());
        QList<Bind> binds;
        for (const QString& name : names) {
            keptNames.push_back(name.toUtf8());
            const bool isCount = name.compare(QLatin1StringView("SEQUENCIAL_BALANCO"), Qt::CaseInsensitive) == 0;
            binds.append(Bind{keptNames.back().constData(), isCount ? count : QStringLiteral("2"), numericOid});
        }
        SCOPED_TRACE(row.front().toStdString());
        run(row.front(), binds);
    }
}

} // namespace
