// The Oracle-dialect translator as pure text work: statements in, PostgreSQL steps out.
#include "data/errors.h"
#include "data/oracle/translator.h"

#include <gtest/gtest.h>

using balanco::Error;
namespace oracle = balanco::oracle;

namespace {

struct Case {
    const char* name;
    const char* oracle;
    const char* postgres;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string caseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

QString single(const QString& sql)
{
    const oracle::Translation translation = oracle::translate(sql);
    if (translation.steps.size() != 1)
        ADD_FAILURE() << "expected one step, got " << translation.steps.size();
    return translation.steps.value(0).sql;
}

QString refusal(const QString& sql)
{
    try {
        oracle::translate(sql);
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("<translated>");
}

class TranslationCase : public testing::TestWithParam<Case> {};

TEST_P(TranslationCase, GivesThePostgresText)
{
    EXPECT_EQ(single(QString::fromUtf8(GetParam().oracle)).toStdString(), GetParam().postgres);
}

// Statements the system itself sends.
INSTANTIATE_TEST_SUITE_P(SystemStatements, TranslationCase, testing::Values(
    Case{"SessionRowsRead",
         "select * from zelta.zelta_session where name like '*BDE*%' order by n_value",
         "select * from zelta.zelta_session where name like '*BDE*%' order by n_value"},
    Case{"SessionRowsDeletedWithoutFrom",
         "delete zelta.zelta_session where name like '*BDE*%'",
         "delete FROM zelta.zelta_session where name like '*BDE*%'"},
    Case{"PermissionFlags",
         "SELECT NVL(zelta.pkg_zelta.get_NO_INSERT,0) NO_INSERT, NVL(zelta.pkg_zelta.get_NO_UPDATE,0) NO_UPDATE, "
         "NVL(zelta.pkg_zelta.get_NO_DELETE,0) NO_DELETE from DUAL",
         "SELECT COALESCE(zelta.pkg_zelta__get_no_insert(), 0) NO_INSERT, COALESCE(zelta.pkg_zelta__get_no_update(), 0) "
         "NO_UPDATE, COALESCE(zelta.pkg_zelta__get_no_delete(), 0) NO_DELETE from DUAL"},
    Case{"DatabaseUser", "select user \"USER\" from dual", "select upper(session_user) \"user\" from dual"},
    Case{"ServerClock", "SELECT SYSDATE \"Data\" FROM DUAL",
         "SELECT CAST(date_trunc('second', statement_timestamp()) AS timestamp) \"Data\" FROM DUAL"},
    Case{"SequenceWithSchema", "SELECT ZELTA_MAT.SQ_BALANCO.NEXTVAL SEQUENCIAL FROM DUAL",
         "SELECT nextval('zelta_mat.sq_balanco') SEQUENCIAL FROM DUAL"},
    Case{"ErrorMessage", "select zelta.pkg_erro.mensagem_erro(:1) mensagem from dual",
         "select zelta.pkg_erro__mensagem_erro($1) mensagem from dual"},
    Case{"CurrentCompanyWithoutParentheses", "select ZELTA.PKG_ZELTA.Get_Empresa EMPRESA from dual",
         "select zelta.pkg_zelta__get_empresa() EMPRESA from dual"},
    Case{"CompanyLogoOnTwoLines",
         "SELECT LOGOTIPO FROM ZELTA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ZELTA.PKG_ZELTA.GET_EMPRESA",
         "SELECT LOGOTIPO FROM ZELTA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = zelta.pkg_zelta__get_empresa()"},
    Case{"ItemUpdateWithDecodeOfParameters",
         "update ZELTA_MAT.ITEM_BALANCO set QUANTIDADE_DIGITADA = DECODE(:QUANTIDADE_DIGITADA,NULL,0,:QUANTIDADE_DIGITADA) "
         "where SEQUENCIAL_ITEM_BALANCO = :OLD_SEQUENCIAL_ITEM_BALANCO",
         "update ZELTA_MAT.ITEM_BALANCO set QUANTIDADE_DIGITADA = CASE WHEN CAST($1 AS numeric) IS NULL THEN 0 "
         "ELSE CAST($1 AS numeric) END where SEQUENCIAL_ITEM_BALANCO = $2"},
    Case{"WrappedWithClauseMarkers",
         "SELECT * FROM (\nselect a.NOME from t a\n)\n/* Clausula WHERE */\nWHERE \"NOME\" like 'A%'\n"
         "/* Clausula ORDER BY */\nORDER BY \"NUMERO_CONTAGEM\" ASC /* ORDER ASC */",
         "SELECT * FROM (\nselect a.NOME from t a\n) ora_dt1\n/* Clausula WHERE */\nWHERE \"nome\" like 'A%'\n"
         "/* Clausula ORDER BY */\nORDER BY \"numero_contagem\" ASC"},
    Case{"FilterBuilderWrapper",
         "SELECT * FROM ( select x.CODIGO, x.NOME from t x) X where (\"NOME\" like 'A%') and 1 = 0"
         "/* Clausula ORDER BY */ order by CODIGO,\"NOME\" desc",
         "SELECT * FROM ( select x.CODIGO, x.NOME from t x) X where (\"nome\" like 'A%') and 1 = 0"
         "/* Clausula ORDER BY */ order by CODIGO,\"nome\" desc"},
    Case{"LatestReadingOfTheCountingStation",
         "select t.*\nfrom\n(\nselect c.id,\n       substr(to_Char(c.quantidade,'00') || ' ' || m.UNIDADE_MEDIDA, 1 , 50) lido\n"
         "  from leituras c, materiais m\n where m.codigo = c.codigo\n order by c.id desc) t\n where rownum <= 1",
         "select t.*\nfrom\n(\nselect c.id,\n       NULLIF(substr(NULLIF(concat(to_Char(c.quantidade,'00'), ' ', "
         "m.UNIDADE_MEDIDA), ''), 1 , 50), '') lido\n  from leituras c, materiais m\n where m.codigo = c.codigo\n order by c.id desc) t LIMIT 1"},
    Case{"DummyColumnSelected", "select 1 from dual", "select 1 from dual"}), caseName);

// Oracle functions and pseudo-columns.
INSTANTIATE_TEST_SUITE_P(Expressions, TranslationCase, testing::Values(
    Case{"Nvl", "select nvl(a, 'x') from t", "select COALESCE(a, 'x') from t"},
    Case{"Nvl2", "select nvl2(a, b, 0) from t", "select CASE WHEN a IS NOT NULL THEN b ELSE 0 END from t"},
    Case{"Nvl2WithNumberFirst", "select nvl2(a, 1, b) from t", "select CASE WHEN a IS NOT NULL THEN 1 ELSE CAST(b AS numeric) END from t"},
    Case{"DecodeWithNullSearch", "select decode(a, null, 'none', 1, 'one', 'many') from t",
         "select CASE WHEN a IS NULL THEN 'none' WHEN a IS NOT DISTINCT FROM 1 THEN 'one' ELSE 'many' END from t"},
    Case{"DecodeResultsConvertToTheFirstResultsText", "select decode(a, 1, 'x', 2, 5, b) from t",
         "select CASE WHEN CAST(a AS numeric) IS NOT DISTINCT FROM 1 THEN 'x' WHEN CAST(a AS numeric) "
         "IS NOT DISTINCT FROM 2 THEN '5' ELSE CAST(b AS text) END from t"},
    Case{"DecodeResultsConvertToTheFirstResultsNumber", "select decode(a, 'S', 1, b) from t",
         "select CASE WHEN a IS NOT DISTINCT FROM 'S' THEN 1 ELSE CAST(b AS numeric) END from t"},
    Case{"DecodeOfAnExpression", "select decode(a + 1, b * 2, 'x') from t",
         "select CASE WHEN (a + 1) IS NOT DISTINCT FROM (b * 2) THEN 'x' END from t"},
    Case{"DecodeOfAParameterAgainstText", "select decode(:e, 'X', c, :e) from t",
         "select CASE WHEN $1 IS NOT DISTINCT FROM 'X' THEN c ELSE $1 END from t"},
    Case{"DecodeOfAParameterAgainstANumber", "select decode(:e, 1, 'a', 'b') from t",
         "select CASE WHEN CAST($1 AS numeric) IS NOT DISTINCT FROM 1 THEN 'a' ELSE 'b' END from t"},
    Case{"GreatestIsNullWithAnyNull", "select greatest(a, b, 0) from t",
         "select CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE greatest(a, b, 0) END from t"},
    Case{"LeastOfLiterals", "select least(1, 2) from dual", "select least(1, 2) from dual"},
    Case{"Listagg", "select listagg(nome, ', ') within group (order by codigo) from t",
         "select string_agg(CAST(nome AS text), ', ' order by codigo) from t"},
    Case{"ListaggWithoutSeparator", "select listagg(nome) within group (order by nome desc) from t",
         "select string_agg(CAST(nome AS text), '' order by nome desc) from t"},
    Case{"ReplaceWithoutReplacement", "select replace(a, 'V') from t", "select NULLIF(replace(a, 'V', ''), '') from t"},
    Case{"ReplaceWithTheEmptyString", "select replace(a, 'V', '') from t",
         "select NULLIF(replace(a, 'V', ''), '') from t"},
    Case{"ReplaceWithAValue", "select replace(a, 'V', b) from t",
         "select NULLIF(replace(a, 'V', COALESCE(b, '')), '') from t"},
    Case{"RegexpReplaceWithoutReplacement", "select regexp_replace(a, '[0-9]') from t",
         "select NULLIF(regexp_replace(a, '[0-9]', ''), '') from t"},
    Case{"RegexpReplaceWithTheEmptyStringFromTheFirstMatch", "select regexp_replace(a, 'x', '', 2, 1, 'i') from t",
         "select NULLIF(regexp_replace(a, 'x', '', 2, 1, 'i'), '') from t"},
    Case{"RegexpReplaceWithAValue", "select regexp_replace(a, 'x', :b) from t",
         "select NULLIF(regexp_replace(a, 'x', COALESCE($1, '')), '') from t"},
    Case{"TrimOfAValue", "select trim(a) from t", "select NULLIF(btrim(a), '') from t"},
    Case{"TrimWithFromStaysStandard", "select trim(leading '0' from a) from t",
         "select NULLIF(trim(leading '0' from a), '') from t"},
    // An empty text is NULL in Oracle, whichever function made it.
    Case{"EmptySubstrIsNull", "select nvl(substr(a, 5, 2), 'x') from t",
         "select COALESCE(NULLIF(substr(a, 5, 2), ''), 'x') from t"},
    Case{"EmptyPaddingIsNull", "select lpad(a, :n), rpad(a, 0, '*'), ltrim(a), rtrim(a, '0'), translate(a, 'x', 'y') from t",
         "select NULLIF(lpad(a, $1), ''), NULLIF(rpad(a, 0, '*'), ''), NULLIF(ltrim(a), ''), NULLIF(rtrim(a, '0'), ''), "
         "NULLIF(translate(a, 'x', 'y'), '') from t"},
    Case{"EmptyResultsInsideAConcatenationNeedNoTest", "select substr(a, 2) || trim(b) from t",
         "select NULLIF(concat(substr(a, 2), btrim(b)), '') from t"},
    Case{"ToCharOfNull", "select to_char(null), to_char(a) from t",
         "select CAST(NULL AS text), NULLIF(to_char(a), '') from t"},
    Case{"FunctionsThatKeepTheTextStayAsWritten", "select upper(a) from t where lower(b) = 'x'",
         "select upper(a) from t where lower(b) = 'x'"},
    Case{"ConcatFunction", "select concat(a, :b) from t", "select NULLIF(concat(a, CAST($1 AS text)), '') from t"},
    Case{"ConcatenationOperator", "select 'a' || b || 1 from t", "select NULLIF(concat('a', b, 1), '') from t"},
    Case{"ConcatenationOfParameters", "select '%' || :p || '%' from t",
         "select NULLIF(concat('%', CAST($1 AS text), '%'), '') from t"},
    Case{"ConcatenationWithArithmetic", "select a + 1 || b from t", "select NULLIF(concat(a + 1, b), '') from t"},
    Case{"EmptyStringIsNull", "select '' a, x from t where y = ''", "select NULL a, x from t where y = NULL"},
    Case{"IntegerDivisionIsDecimal", "select round(1/3, 13), a / b, c / 2.5 from t",
         "select round(1/CAST(3 AS numeric), 13), a / CAST(b AS numeric), c / 2.5 from t"},
    Case{"DivisionByAnExpression", "select a / (b - 1) * 2 from t", "select a / CAST((b - 1) AS numeric) * 2 from t"},
    Case{"SequenceWithoutSchema", "select sq_x.nextval, sq_x.currval from dual",
         "select nextval('sq_x'), currval('sq_x') from dual"},
    Case{"PackageMemberWithArguments",
         "select zelta_mat.pkg_balanco.finalizar_inventario_material(:x) from dual",
         "select zelta_mat.pkg_balanco__finalizar_inventario_material($1) from dual"},
    Case{"TwoPartFunctionStaysAFunction", "select zelta_mat.custo_medio(:m, b.data, 1) from b",
         "select zelta_mat.custo_medio($1, b.data, 1) from b"},
    Case{"ColumnsOfATable", "select zelta_ven.layout_imp.* from zelta_ven.layout_imp",
         "select zelta_ven.layout_imp.* from zelta_ven.layout_imp"},
    Case{"SysdateArithmetic", "select trunc(sysdate) - 1 from dual",
         "select trunc(CAST(date_trunc('second', statement_timestamp()) AS timestamp)) - 1 from dual"},
    Case{"QuotedNamesInCapitalsFold", "select \"NOME\", \"Código\", \"Nome\", \"A_1\" from t",
         "select \"nome\", \"Código\", \"Nome\", \"a_1\" from t"},
    Case{"CastToOracleTypes", "select cast(a as number(10,2)), cast(b as varchar2(5)), cast(c as date) from t",
         "select cast(a as numeric(10,2)), cast(b as varchar(5)), cast(c as timestamp(0)) from t"},
    Case{"OracleNotEqual", "select 1 from t where a ^= 1", "select 1 from t where a <> 1"},
    Case{"CaseExistsAndIn",
         "select case when exists (select 1 from u where u.a = t.a) then nvl(b, 0) else 1/2 end from t where c in (1, 2)",
         "select case when exists (select 1 from u where u.a = t.a) then COALESCE(b, 0) else 1/CAST(2 AS numeric) end "
         "from t where c in (1, 2)"},
    Case{"ToCharWithNlsStaysForTheDatabase",
         "select to_char(v, '990D00', 'NLS_NUMERIC_CHARACTERS='',.''') from t",
         "select NULLIF(to_char(v, '990D00', 'NLS_NUMERIC_CHARACTERS='',.'''), '') from t"},
    Case{"AlternativeQuoting", "select q'[it's]' from dual", "select 'it''s' from dual"}), caseName);

// Queries: derived tables, (+) outer joins, ROWNUM, set operators.
INSTANTIATE_TEST_SUITE_P(Queries, TranslationCase, testing::Values(
    Case{"DerivedTableGetsAnAlias", "select * from (select 1 a from dual)",
         "select * from (select 1 a from dual) ora_dt1"},
    Case{"DerivedTablesInAListAndAJoin",
         "select * from (select 1 a from dual), t join (select 2 b from dual) on 1 = 1, (select 3 c from dual) z",
         "select * from (select 1 a from dual) ora_dt1, t join (select 2 b from dual) ora_dt2 on 1 = 1, "
         "(select 3 c from dual) z"},
    Case{"OuterJoinOnSeveralColumns",
         "select a.x from a, b where a.k1 = b.k1(+) and a.k2 = b.k2 (+) and a.z = 1",
         "select a.x from a LEFT JOIN b ON a.k1 = b.k1 AND a.k2 = b.k2 where a.z = 1"},
    Case{"OuterJoinWithAConstant", "select a.x from a, b where b.k(+) = a.k and b.tipo(+) = 'C'",
         "select a.x from a LEFT JOIN b ON b.k = a.k AND b.tipo = 'C'"},
    Case{"SeveralOuterTablesAfterTheInnerOnes",
         "select * from m, p1, p, p2 where m.c = p.c and m.c = p1.c(+) and p1.d = p2.d(+)",
         "select * from m CROSS JOIN p LEFT JOIN p1 ON m.c = p1.c LEFT JOIN p2 ON p1.d = p2.d where m.c = p.c"},
    Case{"OuterTableWithSchemaAndAlias",
         "select * from zelta_mat.material m, zelta_ven.produto p where m.codigo = p.codigo_material(+)",
         "select * from zelta_mat.material m LEFT JOIN zelta_ven.produto p ON m.codigo = p.codigo_material"},
    Case{"OuterJoinMarkInsideAFunction", "select * from a, b where trunc(b.d(+)) = a.d",
         "select * from a LEFT JOIN b ON trunc(b.d) = a.d"},
    Case{"OuterJoinWithBetween",
         "select * from a, b where b.v(+) between 1 and 2 and a.k = b.k(+) and a.z between 3 and 4",
         "select * from a LEFT JOIN b ON b.v between 1 and 2 AND a.k = b.k where a.z between 3 and 4"},
    Case{"RownumAtMost", "select * from t where a = 1 and rownum <= 3", "select * from t where a = 1 LIMIT 3"},
    Case{"RownumBelow", "select * from t where rownum < 3 and a = 1", "select * from t where a = 1 LIMIT 2"},
    Case{"RownumEqualsOne", "select * from t where rownum = 1", "select * from t LIMIT 1"},
    Case{"RownumWrittenTheOtherWay", "select * from t where 5 >= rownum", "select * from t LIMIT 5"},
    Case{"RownumWithAParameter", "select * from t where rownum <= :n", "select * from t LIMIT $1"},
    Case{"RownumBeforeForUpdate", "select * from t where rownum = 1 for update",
         "select * from t LIMIT 1 for update"},
    Case{"RownumInTheSelectList", "select rownum, a from t order by a",
         "select row_number() OVER () AS rownum, a from t order by a"},
    Case{"PageWithALowerBound",
         "select * from (select rownum rn, x.* from (select a from t order by a) x where rownum <= :ultima) where rn >= 2",
         "select * from (select row_number() OVER () rn, x.* from (select a from t order by a) x LIMIT $1) ora_dt1 "
         "where rn >= 2"},
    Case{"RownumGreaterThanOneLetsNoRowThrough", "select count(*) from t where rownum > 1 and b = 2",
         "select count(*) from t where b = 2 AND FALSE"},
    Case{"RownumEqualsTwoLetsNoRowThrough", "select a from t where rownum = 2", "select a from t where FALSE"},
    Case{"RownumAtLeastOneLetsEveryRowThrough", "select a from t where b = 2 and rownum >= 1 order by a",
         "select a from t where b = 2 order by a"},
    Case{"RownumOtherThanThree", "select a from t where rownum != 3", "select a from t LIMIT 2"},
    Case{"RownumBelowAFraction", "select a from t where rownum < 2.5", "select a from t LIMIT 2"},
    Case{"RownumAboveAParameterDependsOnRowOne", "select a from t where rownum > :n and b = 1",
         "select a from t where 1 > $1 and b = 1"},
    Case{"RownumEqualToAParameter", "select a from t where :n = rownum", "select a from t where 1 = $1 LIMIT 1"},
    Case{"TopNOverAnOrderedSubquery",
         "select * from (select a from t order by a desc) where rownum <= 3",
         "select * from (select a from t order by a desc) ora_dt1 LIMIT 3"},
    Case{"Minus", "select a from t minus select a from u", "select a from t EXCEPT select a from u"},
    Case{"UnionAllKeepsBothBranches", "select 1 from (select 1 from dual) union all select 2 from dual",
         "select 1 from (select 1 from dual) ora_dt1 union all select 2 from dual"},
    Case{"SelectUnique", "select unique a from t", "select DISTINCT a from t"},
    Case{"WithClause", "with x as (select 1 a from dual) select * from x, (select 2 b from dual)",
         "with x as (select 1 a from dual) select * from x, (select 2 b from dual) ora_dt1"}), caseName);

// ROWID of a row of one table: its ctid as text, named ROWID when selected alone.
INSTANTIATE_TEST_SUITE_P(Rowid, TranslationCase, testing::Values(
    Case{"SelectedAloneIsNamedRowid", "select rowid, nome from t",
         "select CAST(ctid AS text) AS rowid, nome from t"},
    Case{"AliasOfTheTable", "SELECT A.ROWID, A.NOME FROM ZELTA_MAT.ALMOXARIFADO A",
         "SELECT CAST(A.ctid AS text) AS rowid, A.NOME FROM ZELTA_MAT.ALMOXARIFADO A"},
    Case{"AliasedItemKeepsItsAlias", "select rowid rid, distinct_col from t where rowid = :r order by rowid",
         "select CAST(ctid AS text) rid, distinct_col from t where CAST(ctid AS text) = $1 order by CAST(ctid AS text)"},
    Case{"InsideAnExpression", "select distinct substr(rowid, 1, 4) from t",
         "select distinct NULLIF(substr(CAST(ctid AS text), 1, 4), '') from t"},
    Case{"QualifiedInAQueryOfTwoTables",
         "select a.rowid, b.x from t a, u b where a.k = b.k and b.rowid = :r",
         "select CAST(a.ctid AS text) AS rowid, b.x from t a, u b where a.k = b.k and CAST(b.ctid AS text) = $1"},
    Case{"InTheInnerQueryOfTheLookupWrapper",
         "SELECT * FROM (\nSELECT ROWID, NOME \"Nome\" FROM ZELTA_MAT.ALMOXARIFADO\n)\n/* Clausula WHERE */\n"
         "/* Clausula ORDER BY */\nORDER BY \"Nome\"",
         "SELECT * FROM (\nSELECT CAST(ctid AS text) AS rowid, NOME \"Nome\" FROM ZELTA_MAT.ALMOXARIFADO\n) ora_dt1\n"
         "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"Nome\""},
    Case{"QuotedRowidIsAColumnName", "select \"ROWID\" from (select rowid from t) x",
         "select \"rowid\" from (select CAST(ctid AS text) AS rowid from t) x"}), caseName);

// Statements other than queries.
INSTANTIATE_TEST_SUITE_P(Statements, TranslationCase, testing::Values(
    Case{"DeleteWithoutFromOrWhere", "DELETE ZELTA_FIS.INCONSISTENCIA_CONTABILIZACAO;",
         "DELETE FROM ZELTA_FIS.INCONSISTENCIA_CONTABILIZACAO"},
    Case{"DeleteWithFrom", "delete from t where a = :a", "delete from t where a = $1"},
    Case{"SetRoleDropsThePassword", "SET ROLE ZELTA_USER IDENTIFIED BY segredo", "SET ROLE ZELTA_USER"},
    Case{"SetRoleQuotedPassword", "set role \"ZELTA_USER\" identified by \"Se gre;do\"", "SET ROLE \"zelta_user\""},
    Case{"CreateTableWithOracleTypes",
         "CREATE TABLE T ( XLINHA NUMBER\n,A VARCHAR2(5)\n,B DATE\n,C NUMBER(3,2)\n,D NUMBER(5) DEFAULT 0 NOT NULL\n)",
         "CREATE TABLE T ( XLINHA numeric, A varchar(5), B timestamp(0), C numeric(3,2), D numeric(5) DEFAULT 0 NOT NULL\n)"},
    Case{"CreateTableWithConstraint", "create table t (a number(*,0), b varchar2(10 char), constraint pk primary key (a))",
         "create table t (a numeric(38,0), b varchar(10), constraint pk primary key (a))"},
    Case{"PrivateTemporaryTableDroppedAtCommit",
         "CREATE PRIVATE TEMPORARY TABLE T ( XLINHA NUMBER\n,A VARCHAR2(5)\n) ON COMMIT DROP DEFINITION",
         "CREATE TEMPORARY TABLE T ( XLINHA numeric, A varchar(5)\n) ON COMMIT DROP"},
    Case{"PrivateTemporaryTableKeptForTheSession",
         "create private temporary table t (a number(3,2)) on commit preserve definition",
         "create TEMPORARY table t (a numeric(3,2))"},
    Case{"DropTable", "DROP TABLE T CASCADE CONSTRAINTS PURGE", "DROP TABLE T CASCADE"},
    Case{"InsertWithValues",
         "insert into t (a, b, c) values (:a, lpad(:b , 5), to_number(:c , replace('9V99' , 'V', '')) / "
         "(power(10 , length('9V99') - instr('9V99', 'V'))))",
         "insert into t (a, b, c) values ($1, NULLIF(lpad($2 , 5), ''), to_number($3 , NULLIF(replace('9V99', 'V', ''), '')) / "
         "CAST((power(10 , length('9V99') - instr('9V99', 'V'))) AS numeric))"},
    Case{"InsertFromAQuery", "insert into t (a) select nvl(b, 0) from u, v where u.k = v.k(+)",
         "insert into t (a) select COALESCE(b, 0) from u LEFT JOIN v ON u.k = v.k"}), caseName);

// MERGE: PostgreSQL's columns without the alias, branch conditions after WHEN, and the rows
// that DELETE WHERE finds with the values the update gives them.
INSTANTIATE_TEST_SUITE_P(Merge, TranslationCase, testing::Values(
    Case{"Upsert",
         "merge into t a using dual on (a.k = :k) when matched then update set a.v = :v "
         "when not matched then insert (a.k, a.v) values (:k, :v)",
         "merge into t a using dual on (a.k = $1) WHEN MATCHED THEN UPDATE SET v = $2 "
         "WHEN NOT MATCHED THEN INSERT (k, v) VALUES ($1, $2)"},
    Case{"BranchConditions",
         "merge into t a using u b on (a.k = b.k) when matched then update set a.v = nvl(b.v, '') where b.v > 0 "
         "when not matched then insert values (b.k, b.v) where b.v > 0",
         "merge into t a using u b on (a.k = b.k) WHEN MATCHED AND (b.v > 0) THEN UPDATE SET v = COALESCE(b.v, NULL) "
         "WHEN NOT MATCHED AND (b.v > 0) THEN INSERT VALUES (b.k, b.v)"},
    Case{"DeleteWhereBecomesADeleteBranchBeforeTheUpdate",
         "merge into t a using u b on (a.k = b.k) when matched then update set a.v = a.v - b.v, a.w = 1 "
         "where b.v > 0 delete where a.v = 0 and w = 1",
         "merge into t a using u b on (a.k = b.k) WHEN MATCHED AND (b.v > 0) AND ((a.v - b.v) = 0 and (1) = 1) THEN DELETE "
         "WHEN MATCHED AND (b.v > 0) THEN UPDATE SET v = a.v - b.v, w = 1"},
    Case{"InsertFirstAndASourceQueryWithoutAlias",
         "merge into t using (select 1 k from dual) on (t.k = k) when not matched then insert (t.k) values (k) "
         "when matched then update set t.v = case when k = 1 then 'a' else 'b' end",
         "merge into t using (select 1 k from dual) ora_dt1 on (t.k = k) WHEN NOT MATCHED THEN INSERT (k) VALUES (k) "
         "WHEN MATCHED THEN UPDATE SET v = case when k = 1 then 'a' else 'b' end"},
    Case{"TargetWithItsSchemaAndAColumnNamedLog",
         "merge into s.t using u on (t.k = u.k) when matched then update set t.log = u.log delete where t.log = 0",
         "merge into s.t using u on (t.k = u.k) WHEN MATCHED AND ((u.log) = 0) THEN DELETE "
         "WHEN MATCHED THEN UPDATE SET log = u.log"}), caseName);

TEST(Translation, MergeInABlockIsOneStep)
{
    const oracle::Translation translation = oracle::translate(QStringLiteral(
        "BEGIN\n  MERGE INTO T A USING DUAL ON (A.K = :K) WHEN MATCHED THEN UPDATE SET A.V = 1;\n  PROC(:K);\nEND;"));
    ASSERT_EQ(translation.steps.size(), 2);
    EXPECT_EQ(translation.steps[0].sql,
              QStringLiteral("MERGE INTO T A USING DUAL ON (A.K = $1) WHEN MATCHED THEN UPDATE SET V = 1"));
    EXPECT_FALSE(translation.returnsRows);
}

TEST(Translation, StatementsReturningRows)
{
    EXPECT_TRUE(oracle::translate(QStringLiteral("select 1 from dual")).returnsRows);
    EXPECT_TRUE(oracle::translate(QStringLiteral("with x as (select 1 a from dual) select a from x")).returnsRows);
    EXPECT_TRUE(oracle::translate(QStringLiteral("(select 1 from dual) union (select 2 from dual)")).returnsRows);
    EXPECT_FALSE(oracle::translate(QStringLiteral("delete t")).returnsRows);
    EXPECT_FALSE(oracle::translate(QStringLiteral("BEGIN ZELTA.SET_NLS_PARAMETERS; END;")).returnsRows);
}

TEST(Translation, UpdateOfDualOnlyReadsItsRow)
{
    const oracle::Translation translation = oracle::translate(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY"));
    ASSERT_EQ(translation.steps.size(), 1);
    EXPECT_EQ(translation.steps[0].sql, QStringLiteral("SELECT dummy FROM dual"));
    EXPECT_FALSE(translation.returnsRows);
}

TEST(Translation, BlockGivesOneStepPerStatement)
{
    const oracle::Translation translation = oracle::translate(QStringLiteral(
        "BEGIN  ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE ZELTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    ASSERT_EQ(translation.steps.size(), 2);
    EXPECT_EQ(translation.steps[0].sql, QStringLiteral("SELECT zelta_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"));
    EXPECT_EQ(translation.steps[1].sql, QStringLiteral("DELETE FROM ZELTA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    EXPECT_FALSE(translation.returnsRows);
}

TEST(Translation, BlockCallsProceduresWithAndWithoutArguments)
{
    const oracle::Translation translation = oracle::translate(QStringLiteral(
        "begin\n  ZELTA.SET_NLS_PARAMETERS;\n  ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa);\n  null;\n  proc;\n"
        "  update t set a = :a where b = :empresa;\nend;"));
    ASSERT_EQ(translation.steps.size(), 4);
    EXPECT_EQ(translation.steps[0].sql, QStringLiteral("SELECT ZELTA.SET_NLS_PARAMETERS()"));
    EXPECT_TRUE(translation.steps[0].parameterNames.isEmpty());
    EXPECT_EQ(translation.steps[1].sql, QStringLiteral("SELECT zelta.pkg_zelta__set_empresa($1)"));
    EXPECT_EQ(translation.steps[1].parameterNames, QStringList{QStringLiteral("empresa")});
    EXPECT_EQ(translation.steps[2].sql, QStringLiteral("SELECT proc()"));
    // Each step numbers its own parameters.
    EXPECT_EQ(translation.steps[3].sql, QStringLiteral("update t set a = $1 where b = $2"));
    EXPECT_EQ(translation.steps[3].parameterNames, (QStringList{QStringLiteral("a"), QStringLiteral("empresa")}));
}

TEST(Translation, ScriptTerminatorIsDropped)
{
    EXPECT_EQ(oracle::translate(QStringLiteral("begin\n  proc;\nend;\n/\n")).steps.size(), 1);
    EXPECT_EQ(single(QStringLiteral("select 1 from dual\n/")), QStringLiteral("select 1 from dual"));
    EXPECT_EQ(single(QStringLiteral("select a / b from t")), QStringLiteral("select a / CAST(b AS numeric) from t"));
}

TEST(Translation, EmptyBlockSendsNothing)
{
    EXPECT_TRUE(oracle::translate(QStringLiteral("BEGIN NULL; END;")).steps.isEmpty());
}

TEST(Translation, SetRoleNeverShowsThePassword)
{
    const oracle::Translation translation =
        oracle::translate(QStringLiteral("SET ROLE ZELTA_USER IDENTIFIED BY segredo"));
    ASSERT_EQ(translation.steps.size(), 1);
    EXPECT_FALSE(translation.steps[0].sql.contains(QStringLiteral("segredo")));
    EXPECT_FALSE(refusal(QStringLiteral("SET ROLE a, b IDENTIFIED BY segredo")).contains(QStringLiteral("segredo")));
}

// --- parameters -------------------------------------------------------------------------

TEST(Parameters, NamesInOrderOfFirstUseOnceEachAsWritten)
{
    EXPECT_EQ(oracle::parameterNames(QStringLiteral("select :B, :a, :b, :A_1, :1 from t where x = :a")),
              (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("A_1"), QStringLiteral("1")}));
}

TEST(Parameters, NeverFoundInLiteralsQuotedNamesOrComments)
{
    const QString sql = QStringLiteral(
        "select to_char(d, 'HH24:MI:SS'), \"a:b\" /* :hidden */ from t -- :also hidden\n where x = :real");
    EXPECT_EQ(oracle::parameterNames(sql), QStringList{QStringLiteral("real")});
    const oracle::Translation translation = oracle::translate(sql);
    EXPECT_EQ(translation.steps[0].parameterNames, QStringList{QStringLiteral("real")});
    EXPECT_TRUE(translation.steps[0].sql.contains(QStringLiteral("'HH24:MI:SS'")));
    EXPECT_TRUE(translation.steps[0].sql.contains(QStringLiteral("/* :hidden */")));
}

TEST(Parameters, FoundWhileTheTextIsIncomplete)
{
    // A dataset's text written line by line: the comment and the literal close later.
    EXPECT_EQ(oracle::parameterNames(QStringLiteral("select :a /* :b")), QStringList{QStringLiteral("a")});
    EXPECT_EQ(oracle::parameterNames(QStringLiteral("select :a, 'x:b")), QStringList{QStringLiteral("a")});
}

TEST(Parameters, NameUsedTwiceTakesOneNumber)
{
    const oracle::Translation translation = oracle::translate(
        QStringLiteral("select decode(:estacao,'X', c.e, :ESTACAO) from c where c.id = :id"));
    EXPECT_EQ(translation.steps[0].sql,
              QStringLiteral("select CASE WHEN $1 IS NOT DISTINCT FROM 'X' THEN c.e ELSE $1 END from c where c.id = $2"));
    EXPECT_EQ(translation.steps[0].parameterNames, (QStringList{QStringLiteral("estacao"), QStringLiteral("id")}));
}

// --- comments ---------------------------------------------------------------------------

TEST(Comments, TextInsideCommentsIsNeverTranslated)
{
    const QString sql = QStringLiteral("select /*PRG #1561*/ a /* nvl(x,y) rownum (+) sysdate 1/3 */ from t");
    EXPECT_EQ(single(sql), QStringLiteral("select /*PRG #1561*/ a /* nvl(x,y) rownum (+) sysdate 1/3 */ from t"));
}

TEST(Comments, LineCommentAtTheEndDoesNotSwallowWhatIsAdded)
{
    const QString pg = single(QStringLiteral("select * from t where rownum <= 2 -- first two"));
    EXPECT_EQ(pg, QStringLiteral("select * from t LIMIT 2"));
    const QString inside = single(QStringLiteral("select * from (select a -- note\n from t)"));
    EXPECT_EQ(inside, QStringLiteral("select * from (select a -- note\n from t) ora_dt1"));
}

// --- refusals ---------------------------------------------------------------------------

struct Refusal {
    const char* name;
    const char* oracle;
    const char* construct;  // must appear in the message
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

std::string refusalName(const testing::TestParamInfo<Refusal>& info) { return info.param.name; }

class RefusalCase : public testing::TestWithParam<Refusal> {};

TEST_P(RefusalCase, NamesTheConstruct)
{
    const QString message = refusal(QString::fromUtf8(GetParam().oracle));
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().construct))) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Unsupported, RefusalCase, testing::Values(
    Refusal{"ConnectBy", "select level from t connect by prior a = b", "CONNECT BY"},
    Refusal{"StartWith", "select a from t start with a = 1 connect by prior a = b", "START WITH"},
    Refusal{"MergeDeleteBranch", "merge into t using u on (t.a = u.a) when matched then delete", "só UPDATE"},
    Refusal{"MergeLogErrors",
            "merge into t using u on (t.a = u.a) when matched then update set t.b = u.b log errors into e", "LOG ERRORS"},
    Refusal{"MergeWithoutBranches", "merge into t using u on (t.a = u.a)", "MERGE sem WHEN"},
    Refusal{"MergeWithTwoUpdates",
            "merge into t using u on (t.a = u.a) when matched then update set b = 1 when matched then update set b = 2",
            "dois ramos"},
    Refusal{"Declare", "declare x number; begin null; end;", "DECLARE"},
    Refusal{"LoopInBlock", "begin for r in (select 1 from dual) loop null; end loop; end;", "FOR"},
    Refusal{"IfInBlock", "begin if 1 = 1 then proc; end if; end;", "IF"},
    Refusal{"AssignmentInBlock", "begin x := 1; end;", ":="},
    Refusal{"ExceptionInBlock", "begin proc; exception when others then null; end;", "EXCEPTION"},
    Refusal{"SelectInBlock", "begin select 1 into x from dual; end;", "SELECT"},
    Refusal{"CommitInBlock", "begin proc; commit; end;", "COMMIT"},
    Refusal{"RownumInTheSelectListOfAGroupedQuery", "select rownum, count(*) from t group by a", "ROWNUM na lista"},
    Refusal{"RownumOtherThanAParameter", "select a from t where rownum <> :n", "ROWNUM <> :parâmetro"},
    Refusal{"RownumInAnOrderBy", "select a from t order by rownum", "ROWNUM"},
    Refusal{"RownumInAnOr", "select a from t where rownum <= 3 or a = 1", "ROWNUM"},
    Refusal{"RownumWithOrderBy", "select a from t where rownum <= 3 order by a", "ORDER BY"},
    Refusal{"RownumWithCount", "select count(*) from t where rownum <= 3", "agregação"},
    Refusal{"RownumInAnUpdate", "update t set a = 1 where rownum = 1", "ROWNUM"},
    Refusal{"OuterJoinWithoutQualifier", "select * from a, b where a.k = k2(+)", "(+)"},
    Refusal{"OuterJoinInsideOr", "select * from a, b where a.k = b.k(+) or a.z = 1", "(+)"},
    Refusal{"OuterJoinOnTwoTables", "select * from a, b, c where a.k(+) = b.k(+)", "mais de uma tabela"},
    Refusal{"OuterJoinOnEveryTable", "select * from a, b where a.k(+) = 1 and b.k(+) = 2", "todas as tabelas"},
    Refusal{"OuterJoinWithAnsiJoin", "select * from a join b on a.k = b.k, c where c.k(+) = a.k", "JOIN"},
    Refusal{"OuterJoinInAnUpdate", "update a set x = 1 where a.k(+) = 1", "(+)"},
    Refusal{"ListaggOver", "select listagg(a, ',') within group (order by a) over (partition by b) from t",
            "LISTAGG … OVER"},
    Refusal{"RowidWithoutQualifierOverTwoTables", "select rowid from a, b", "ROWID sem o apelido"},
    Refusal{"RowidWithoutQualifierInAJoin", "select rowid from a join b on a.k = b.k", "ROWID sem o apelido"},
    Refusal{"RowidQualifiedInAJoin", "select a.rowid from a join b on a.k = b.k", "ROWID numa consulta com JOIN"},
    Refusal{"RowidOfADerivedTable", "select rowid from (select a from t)", "ROWID de uma subconsulta"},
    Refusal{"RowidOfAnOuterQuery", "select (select max(1) from u where u.k = t.rowid) from t", "ROWID de t"},
    Refusal{"RowidWithTheSchema", "select zelta_mat.almoxarifado.rowid from zelta_mat.almoxarifado", "esquema"},
    Refusal{"RowidWithoutFrom", "select rowid", "sem FROM"},
    Refusal{"RowidInAnUpdate", "update t set a = 1 where rowid = :r", "ROWID fora de uma consulta"},
    Refusal{"DatabaseLink", "select * from t@remoto", "@"},
    Refusal{"SeveralStatements", "delete t; delete u", "vários comandos"},
    Refusal{"CreateView", "create view v as select 1 a from dual", "CREATE VIEW"},
    Refusal{"GlobalTemporaryTable", "create global temporary table t (a number)", "GLOBAL TEMPORARY"},
    Refusal{"UpdateOfDualThatChangesSomething", "update dual set dummy = 'Y'", "UPDATE DUAL"},
    Refusal{"SetRoleAll", "set role all", "SET ROLE ALL"},
    Refusal{"Returning", "delete t where a = 1 returning b into :b", "RETURNING"},
    Refusal{"DecodeWithTwoArguments", "select decode(a, 1) from t", "DECODE"},
    Refusal{"UnterminatedString", "select 'abc from t", "sem fim"},
    Refusal{"UnbalancedParentheses", "select (1 from t", "parêntese"},
    Refusal{"Empty", "  /* nothing */ ", "vazio"},
    Refusal{"OnlyASemicolon", " ; ", "vazio"}), refusalName);

// --- redaction --------------------------------------------------------------------------

TEST(Redacted, MasksThePasswordOfSetRole)
{
    EXPECT_EQ(oracle::redacted(QStringLiteral("SET ROLE ZELTA_USER IDENTIFIED BY segredo")),
              QStringLiteral("SET ROLE ZELTA_USER IDENTIFIED BY ***"));
    EXPECT_EQ(oracle::redacted(QStringLiteral("set role x identified by \"Se gre do\";")),
              QStringLiteral("set role x identified by ***"));
    // A password that is not one token is hidden whole, up to the end of the statement.
    EXPECT_EQ(oracle::redacted(QStringLiteral("SET ROLE X IDENTIFIED BY ab-cd$1")),
              QStringLiteral("SET ROLE X IDENTIFIED BY ***"));
}

// Whatever the password's characters, nothing of it is left: comment marks, statement
// separators, quotes, line breaks.
TEST(Redacted, HidesEveryPartOfAPasswordWhateverItsCharacters)
{
    const struct {
        const char* sql;
        QStringList secrets;
    } cases[] = {
        {"SET ROLE X IDENTIFIED BY --Segredo1", {"Segredo1", "--"}},
        {"SET ROLE X IDENTIFIED BY /*Segredo2", {"Segredo2", "/*"}},
        {"SET ROLE X IDENTIFIED BY /*Seg*/redo3", {"Seg", "redo3"}},
        {"SET ROLE X IDENTIFIED BY ab;S3cret", {"ab", "S3cret"}},
        {"SET ROLE X IDENTIFIED BY ab ; S3cret ; more", {"ab", "S3cret", "more"}},
        {"SET ROLE X IDENTIFIED BY 'Se;gredo4'", {"Se", "gredo4"}},
        {"SET ROLE X IDENTIFIED BY Se\ngredo5", {"Se", "gredo5"}},
        {"SET ROLE X IDENTIFIED BY \"Se\"\"gredo6\"", {"Se", "gredo6"}},
        {"set role x identified  by\t:Segredo7", {"Segredo7"}},
        {"SET ROLE X IDENTIFIED BY", {}},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const QString shown = oracle::redacted(sql);
        EXPECT_TRUE(shown.endsWith(QStringLiteral(" ***"))) << qPrintable(shown);
        for (const QString& secret : c.secrets)
            EXPECT_FALSE(shown.mid(shown.indexOf(QStringLiteral("by"), 0, Qt::CaseInsensitive)).contains(secret))
                << qPrintable(shown);
    }
    // IDENTIFIED BY inside a literal or a comment is no password.
    const QString text = QStringLiteral("select 'identified by x' from dual -- identified by y");
    EXPECT_EQ(oracle::redacted(text), text);
}

TEST(Redacted, HidesAnUnterminatedPassword)
{
    const QString shown = oracle::redacted(QStringLiteral("SET ROLE X IDENTIFIED BY \"segr'edo"));
    EXPECT_FALSE(shown.contains(QStringLiteral("segr")));
}

TEST(Redacted, LeavesOtherTextsAlone)
{
    const QString sql = QStringLiteral("select 'IDENTIFIED BY x' from dual /* IDENTIFIED BY y */");
    EXPECT_EQ(oracle::redacted(sql), sql);
}

} // namespace
