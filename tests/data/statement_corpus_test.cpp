// Every statement the module sends, written as the module writes it, run through the data
// layer (Data_Base, Query) on the demo data with its parameters bound as the screens bind
// them. Each case checks the columns the screens read and the values they rely on; what a
// statement changes is checked by a query run after it. Every case runs inside a
// transaction that is rolled back, so the cases neither see nor disturb each other.
#include "data/connection.h"
#include "data/errors.h"
#include "data/oracle/translator.h"
#include "data/query.h"
#include "tests/support/test_database.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

// Readable values in the failures.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// gtest prints a failing QString or QStringList through these overloads, so failures show readable
// text. List elements are joined with " | " so the boundary between two elements stays visible,
// for example in the column-list comparison of the parameterized test.
void PrintTo(const QStringList& list, std::ostream* os) { *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace {

using balanco::DataType;
using balanco::Query;
using balanco::Value;
namespace values = balanco::values;

// --- the table of cases --------------------------------------------------------------------

struct Bind {
    // Parameter name without the colon. Positional statements such as "... = :1" are bound under
    // the name "1".
    const char* name;
    // Type handed to Query::setParam together with the value. Text parameters use String and dates
    // use DateTime, even where the column is numeric.
    DataType type;
    // An empty Value (see nullOf) binds NULL of the given type.
    Value value;
};

// Every number goes in as Float, integer keys included. The one case that needs an Integer
// parameter (CountsByBarcode) builds its Bind by hand instead.
Bind num(const char* name, double value) { return {name, DataType::Float, value}; }
// Converted from UTF-8, so accented text such as "DEPÓSITO" reaches the database intact.
Bind text(const char* name, const char* value) { return {name, DataType::String, QString::fromUtf8(value)}; }
// Takes an ISO date ("2026-10-31") and binds it at midnight. Statements that compare trunc(DATA)
// with the parameter therefore match rows of that same day.
Bind date(const char* name, const char* isoDate)
{
    return {name, DataType::DateTime, QDateTime(QDate::fromString(QString::fromLatin1(isoDate), Qt::ISODate), QTime(0, 0))};
}
// A typed NULL. The item statements use it to reach their DECODE(:x, NULL, 0, :x) branch, which
// stores 0 in place of the missing quantity.
Bind nullOf(const char* name, DataType type) { return {name, type, Value()}; }

// One cell of the result: its text (as values::asString gives it; binary values as the hex of
// their first four bytes) equals the text, or matches the pattern when `pattern` is set. The
// row is given by its number, or, for a result in no fixed order, by the text of a key column.
struct Check {
    // Zero-based row number. It is used only when keyColumn is null.
    int row;
    // Looked up with findField; the check stops the test if the result has no such column.
    const char* column;
    // Compared with the cell text from cellText, or used as a regular expression when pattern is
    // set.
    QString expected;
    // When true, the whole cell must match: the expression is anchored, so "9|[1-9][0-9]+" accepts
    // "9" and "12" but not "8" or "129x".
    bool pattern = false;
    // When set, row is ignored. The row is the first one whose keyColumn text equals key, found by
    // rowWith. This serves results with no ORDER BY.
    const char* keyColumn = nullptr;
    QString key;
};

// Checks the first row unless another row number is given.
Check is(const char* column, const char* expected, int row = 0) { return {row, column, QString::fromUtf8(expected)}; }
// The row field is left at 0 only because the struct needs a value. The key column decides the
// row.
Check inRow(const char* keyColumn, const char* key, const char* column, const char* expected)
{
    return {0, column, QString::fromUtf8(expected), false, keyColumn, QString::fromUtf8(key)};
}
// Same as is, but the expected text is a pattern. It serves values that move between runs, such as
// sequence values and the server clock.
Check matches(const char* column, const char* pattern, int row = 0)
{
    return {row, column, QString::fromUtf8(pattern), true};
}

// What is true after a statement that changes data: the first value of a query.
struct After {
    // Run with no parameters after the case's statement, inside the same transaction, so it sees
    // the change.
    QString sql;
    // Text of the first column of the first row, as cellText gives it, or "<no row>" when the
    // query returns nothing.
    QString expected;
};

// Cases are built with positional brace initialisation, so the member order below is part of every
// case in the file. Members left out take the defaults: no row count check, no checks, no setup,
// nothing afterwards, not refused.
struct Case {
    // Becomes the gtest parameter name through caseName. It must be a valid identifier and unique
    // within its instantiation.
    const char* name;
    QString sql;                 // as the module writes it
    // Bound by name after the SQL text is set. The test also expects paramCount to equal this
    // list's size. A name used twice in the statement, such as :QUANTIDADE_DIGITADA in
    // ItemModified, is therefore bound once and counted once.
    QList<Bind> binds;
    QStringList columns;         // a query's columns, in order; empty for other statements
    int rows = -1;               // rows returned, or rows touched; -1: not checked
    // Checked in order after the column list and row count. Only queries (non-empty columns) run
    // them.
    QList<Check> checks;
    QStringList setup;           // statements run first, in the same transaction
    // Run for every kind of case, refused statements included. This is how a refusal is shown to
    // leave the data unchanged.
    QList<After> after;
    const char* refusal = nullptr;  // a statement the database refuses: part of its message
};

// Only the name is printed, so gtest does not dump the whole SQL when it reports a parameter.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// gtest joins this with the instantiation prefix, for example
// Session/StatementCorpus.GivesWhatTheModuleReads/Role.
std::string caseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

// Converts from UTF-8 so accented aliases such as "Código" compare equal to the field names the
// layer reports.
QStringList columnsOf(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    return list;
}

// The demo data the cases use: count 4 (started, central warehouse 1, 31/10/2026, company 1,
// typed items and barcode readings), material 1 (CX 1, PCT 10, UN 500).

// --- running ---------------------------------------------------------------------------------

QString cellText(const Value& value)
{
    // Binary values are compared by the hex of at most their first four bytes. An empty array
    // gives "", as CompanyWithoutLogo expects.
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().left(4).toHex());
    // Everything else uses the layer's own text form. The cases rely on it for dates
    // ("10/12/2026"), numbers without trailing zeros ("35.3") and NULL as "".
    return values::asString(value);
}

// Data_Base on the demo data, inside a transaction that is rolled back at the end.
class OnDemoData : public testing::Test {
protected:
    // Each test gets the one shared test database. The connection is borrowed by pointer and not
    // owned by the fixture.
    void SetUp() override
    {
        connection = &balanco::test::TestDatabase::shared().attachDataBase();
        // The transaction starts before any setup statement. Setup rows and the changes a case
        // makes are therefore undone by the rollback in TearDown, and no case sees another's data.
        connection->startTransaction();
    }

    // Runs even after a failed ASSERT, so a failing case still rolls back.
    void TearDown() override
    {
        // Rolls back only when a transaction is still open on the connection.
        if (connection->inTransaction())
            connection->rollback();
    }

    // A fresh Query for every statement, owned by the caller through the unique_ptr. The text is
    // set first, then each bind by name, in list order.
    static std::unique_ptr<Query> queryOf(const QString& sql, const QList<Bind>& binds = {})
    {
        auto query = std::make_unique<Query>();
        query->setObjectName(QStringLiteral("Q_Corpus"));
        query->sql().setText(sql);
        for (const Bind& bind : binds)
            query->setParam(QString::fromUtf8(bind.name), bind.type, bind.value);
        return query;
    }

    // The first value of a query, as text.
    static QString firstValue(const QString& sql)
    {
        // Opened with no binds, so an After statement must carry its values as literals.
        auto query = queryOf(sql);
        query->open();
        // "<no row>" keeps a missing row apart from a row whose value is NULL or empty, both of
        // which read as "".
        return query->isEmpty() ? QStringLiteral("<no row>") : cellText(query->value(0, 0));
    }

    // The row whose column holds that text; -1 when none does.
    static int rowWith(const Query& query, const char* column, const QString& text)
    {
        // The column must exist: the field pointer is used directly.
        const int index = query.fieldByName(QString::fromUtf8(column))->index();
        // A linear scan over the whole result; the first matching row wins.
        for (int row = 0; row < query.recordCount(); ++row) {
            // Compares with cellText, the same text the checks use. So key "401" finds a numeric
            // 401.
            if (cellText(query.value(row, index)) == text)
                return row;
        }
        // The -1 reaches the ASSERT_GE in the test body, which reports the missing key.
        return -1;
    }

    // Set in SetUp and valid until the test ends.
    balanco::Connection* connection = nullptr;
};

// The parameterized fixture. Each INSTANTIATE_TEST_SUITE_P below adds a named group of cases to
// the one test body.
class StatementCorpus : public OnDemoData, public testing::WithParamInterface<Case> {};

// The order of steps: setup statements, the parameter count, then one of three branches (refusal,
// change, query), then the After queries.
TEST_P(StatementCorpus, GivesWhatTheModuleReads)
{
    // The case lives in gtest's parameter list for the whole run, so a reference is enough.
    const Case& c = GetParam();
    // Setup statements run without binds and with no check of their result. A failing one throws
    // and fails the case before its statement runs.
    for (const QString& setup : c.setup)
        queryOf(setup)->execSql();

    // Built after the setup, so the setup's tables exist when the statement is prepared.
    auto query = queryOf(c.sql, c.binds);
    // Catches a bind whose name is not in the statement and a parameter left unbound, which the
    // case list could otherwise hide.
    EXPECT_EQ(query->paramCount(), c.binds.size()) << "every parameter of the statement is bound, and only those";
    // A refused statement must throw balanco::Error whose message contains the fragment. The
    // fragment can be a constraint name ("fk_item_balanco_balanco"), a keyword ("MERGE") or a
    // value ("1O").
    if (c.refusal) {
        try {
            query->execSql();
            // Reached only when execSql returns normally.
            ADD_FAILURE() << "the statement was not refused";
        } catch (const balanco::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
        }
    } else if (c.columns.isEmpty()) {
        // Compared only when the case gives a count. PL/SQL blocks give -1.
        const qint64 touched = query->execSql();
        if (c.rows >= 0)
            EXPECT_EQ(touched, c.rows);
    } else {
        // Queries are opened, so their rows can be read.
        query->open();
        // Compared by name and in order. A repeated column comes back with a "_1" suffix, as
        // CountsByBarcode expects.
        QStringList columns;
        for (int i = 0; i < query->fieldCount(); ++i)
            columns << query->field(i)->name();
        EXPECT_EQ(columns, c.columns);
        // recordCount is the number of rows fetched by open.
        if (c.rows >= 0)
            EXPECT_EQ(query->recordCount(), c.rows);
        // Each check names its column in any failure through SCOPED_TRACE.
        for (const Check& check : c.checks) {
            SCOPED_TRACE(check.column);
            const balanco::Field* field = query->findField(QString::fromUtf8(check.column));
            // An ASSERT, so a missing column ends the whole test here and not just this check.
            ASSERT_NE(field, nullptr);
            // A key lookup replaces the fixed row number.
            const int row = check.keyColumn ? rowWith(*query, check.keyColumn, check.key) : check.row;
            // The upper bound is checked first, and -1 passes it. The next line then reports the
            // missing key with its name and text.
            ASSERT_LT(row, query->recordCount());
            ASSERT_GE(row, 0) << "no row with " << check.keyColumn << " " << check.key.toStdString();
            // The same text conversion as firstValue and rowWith, so all three compare alike.
            const QString actual = cellText(query->value(row, field->index()));
            // anchoredPattern wraps the expression so an alternation applies to the whole cell,
            // not just its first branch.
            if (check.pattern)
                EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(check.expected)).match(actual).hasMatch())
                    << actual.toStdString() << " does not match " << check.expected.toStdString();
            else
                EXPECT_EQ(actual, check.expected) << "row " << row;
        }
    }
    // Each After query gets its own failure message naming the SQL, so several can fail
    // independently.
    for (const After& after : c.after)
        EXPECT_EQ(firstValue(after.sql), after.expected) << after.sql.toStdString();
}

// --- the module's session and its shared helpers -----------------------------------------------

const QStringList sessionRows{
    QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 2)"),
    QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*SERVER NAME', null, 1)"),
    QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values ('HOST*BDE*', 'x', 0)")};

// sessionRows adds three rows. LIKE '*BDE*%' treats '*' as an ordinary character, so only the two
// names that begin with "*BDE*" match and "HOST*BDE*" does not. After the delete one added row
// remains, which is the "1" SessionParametersDeleted expects.
const QString countOfSessionRows = QStringLiteral("select count(*) from zelta.zelta_session");

// The read orders by n_value, so "*BDE*SERVER NAME" (1) is row 0 and its NULL c_value reads as "".
// CompanyChosen sets company 2 and reads it back. CompanyWithoutLogo switches to company 2 in its
// setup and gets an empty LOGOTIPO. The positional ":1" lookups bind the name "1". The inactive
// warehouse 4 is absent from the view and gives no row. Sequence values are matched by pattern,
// because NEXTVAL moves on each run.
INSTANTIATE_TEST_SUITE_P(Session, StatementCorpus, testing::Values(
    Case{"SessionParametersRead",
         "select * from zelta.zelta_session where name like '*BDE*%' order by n_value", {},
         columnsOf({"NAME", "C_VALUE", "N_VALUE"}), 2,
         {is("NAME", "*BDE*SERVER NAME"), is("C_VALUE", ""), is("NAME", "*BDE*LANGUAGE", 1), is("C_VALUE", "3", 1)},
         sessionRows},
    Case{"SessionParametersDeleted", "delete zelta.zelta_session where name like '*BDE*%'", {}, {}, 2, {},
         sessionRows, {{countOfSessionRows, "1"}}},
    Case{"Role", "SET ROLE ZELTA_USER IDENTIFIED BY senha_da_configuracao", {}, {}, -1, {}, {},
         {{"select current_user from dual", "zelta_user"}, {"select user from dual", "ALMOXARIFE"}}},
    Case{"NlsSettings", "BEGIN ZELTA.SET_NLS_PARAMETERS; END;", {}, {}, -1, {}, {},
         {{"select to_char(to_date('31/12/2026'), 'YYYY-MM-DD') from dual", "2026-12-31"}}},
    Case{"CompanyChosen", "BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa); END;", {num("empresa", 2)}, {}, -1, {}, {},
         {{"select ZELTA.PKG_ZELTA.Get_Empresa EMPRESA from dual", "2"}}},
    Case{"CompanyName", "select RAZAO_SOCIAL NOME from ZELTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
         {num("empresa", 2)}, columnsOf({"NOME"}), 1, {is("NOME", "Distribuidora Vale Verde S.A.")}},
    Case{"CompanyLogoOfTheSessionsCompany",
         "SELECT LOGOTIPO FROM ZELTA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ZELTA.PKG_ZELTA.GET_EMPRESA", {},
         columnsOf({"LOGOTIPO"}), 1, {is("LOGOTIPO", "89504e47")}},
    Case{"CompanyWithoutLogo",
         "SELECT LOGOTIPO FROM ZELTA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ZELTA.PKG_ZELTA.GET_EMPRESA", {},
         columnsOf({"LOGOTIPO"}), 1, {is("LOGOTIPO", "")}, {"BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(2); END;"}},
    Case{"DatabaseUser", "select user \"USER\" from dual", {}, columnsOf({"USER"}), 1, {is("USER", "ALMOXARIFE")}},
    Case{"WarehouseName",
         "SELECT nome FROM Zelta_Mat.v_Almoxarifado WHERE codigo_almoxarifado = :1", {text("1", "2")},
         columnsOf({"NOME"}), 1, {is("NOME", "ALMOXARIFADO DE MANUTENÇÃO")}},
    Case{"InactiveWarehouseHasNoName",
         "SELECT nome FROM Zelta_Mat.v_Almoxarifado WHERE codigo_almoxarifado = :1", {text("1", "4")},
         columnsOf({"NOME"}), 0},
    Case{"UnitDescription",
         "SELECT descricao FROM Zelta_Mat.Unidade_Medida WHERE codigo_unidade_medida = :1", {text("1", "PCT")},
         columnsOf({"DESCRICAO"}), 1, {is("DESCRICAO", "Pacote")}},
    Case{"LookupWithExtraCondition",
         "SELECT descricao FROM Zelta_Mat.Unidade_Medida WHERE codigo_unidade_medida = :1\nAND (descricao like 'P%')",
         {text("1", "PCT")}, columnsOf({"DESCRICAO"}), 1, {is("DESCRICAO", "Pacote")}},
    Case{"EmptyKeyFindsNothing",
         "SELECT descricao FROM Zelta_Mat.Unidade_Medida WHERE codigo_unidade_medida = :1", {text("1", "")},
         columnsOf({"DESCRICAO"}), 0},
    Case{"CurrentCompany", "select ZELTA.PKG_ZELTA.Get_Empresa EMPRESA from dual", {}, columnsOf({"EMPRESA"}), 1,
         {is("EMPRESA", "1")}},
    Case{"CountKey", "SELECT ZELTA_MAT.SQ_BALANCO.NEXTVAL SEQUENCIAL FROM DUAL", {}, columnsOf({"SEQUENCIAL"}), 1,
         {matches("SEQUENCIAL", "9|[1-9][0-9]+")}},
    Case{"CountNumber", "SELECT ZELTA_MAT.SQ_NUMERO_CONTAGEM.NEXTVAL SEQUENCIAL FROM DUAL", {},
         columnsOf({"SEQUENCIAL"}), 1, {matches("SEQUENCIAL", "9|[1-9][0-9]+")}},
    Case{"ItemKey", "SELECT ZELTA_MAT.SQ_ITEM_BALANCO.NEXTVAL SEQUENCIAL FROM DUAL", {}, columnsOf({"SEQUENCIAL"}), 1,
         {matches("SEQUENCIAL", "[1-9][0-9]*")}},
    Case{"ReadingKey", "SELECT ZELTA_MAT.SQ_BALANCO_CONTAGEM_MATERIAL.NEXTVAL SEQUENCIAL FROM DUAL", {},
         columnsOf({"SEQUENCIAL"}), 1, {matches("SEQUENCIAL", "[1-9][0-9]+")}},
    Case{"ServerClock", "SELECT SYSDATE \"Data\" FROM DUAL", {}, columnsOf({"Data"}), 1,
         {matches("Data", "\\d\\d/\\d\\d/\\d{4}( \\d\\d:\\d\\d:\\d\\d)?")}}), caseName);

// --- the error dialog and the accounting inconsistencies ----------------------------------------

const QString recordInconsistencies =
    QStringLiteral("BEGIN  ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
// Used before and after the inconsistency blocks. Recording gives "1"; recording and then clearing
// gives "0".
const QString countOfInconsistencies = QStringLiteral("select count(*) from zelta_fis.inconsistencia_contabilizacao");

// mensagem_erro is fed a raw error text with a leading prefix and a trailing CONTEXT line, and
// must return only the sentence for the user. InconsistenciesCleared records first in its setup,
// so its "0" shows that the block removed a row. InconsistenciesListed expects i.* followed by the
// added DESCRICAO, which is DESCRICAO_ERRO cut to 250 characters.
INSTANTIATE_TEST_SUITE_P(Errors, StatementCorpus, testing::Values(
    Case{"MessageForTheUser", "select zelta.pkg_erro.mensagem_erro(:1) mensagem from dual",
         {text("1", "ERROR:  ZELTA-20002: O inventário nº 7 já está finalizado.\nCONTEXT:  PL/pgSQL function")},
         columnsOf({"MENSAGEM"}), 1, {is("MENSAGEM", "O inventário nº 7 já está finalizado.")}},
    Case{"InconsistenciesRecorded", recordInconsistencies, {}, {}, -1, {}, {}, {{countOfInconsistencies, "1"}}},
    Case{"InconsistenciesCleared",
         "BEGIN  ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE ZELTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
         {}, {}, -1, {}, {recordInconsistencies}, {{countOfInconsistencies, "0"}}},
    Case{"InconsistenciesListed",
         "select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n  from zelta_fis.inconsistencia_contabilizacao i\n"
         "order by i.data,\n         i.especie\n ",
         {}, columnsOf({"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO", "DESCRICAO"}), 1,
         {is("CODIGO_EMPRESA", "1"), is("CHAVE", "5"), matches("DESCRICAO", ".*almoxarifado 3.*")},
         {recordInconsistencies}}), caseName);

// --- the list and detail screen bases, the lookups and the filter builder -------------------------

const QString countList = QStringLiteral(R"sql(SELECT /*PRG #1561*/
       V.*,
       DECODE(ATUALIZA_ESTOQUE, 0, 'Não', 'Sim') DESCRICAO_ATUALIZA_ESTOQUE,
       v.CODIGO_ALMOXARIFADO || ' - ' || V.NOME_ALMOXARIFADO CODIGO_NOME_ALMOXARIFADO
  FROM ZELTA_MAT.V_Balanco V
order by v.data desc ,  v.numero_contagem desc)sql");
// TAMANHO_ORCL turns a field's size and format into a column size. A 'C' field of size 1 gives
// "(1)". A 'D' field gives "", so DATE has no size. For 'N', a format with 'V', such as
// '999999V999' with size 9, gives "(9,3)": LENGTH 10 minus the V's position 7. A format with '.',
// such as '9999.99' with size 7, gives "(6,2)", since the point takes one place of the size.
// TIPO_ORCL is NULL for any other TIPO.
const QString importFields = QStringLiteral(R"sql(SELECT /*PRG #1562*/ LAYOUT_IMP_CAMPO.*,

       CASE WHEN (TIPO = 'C') THEN '('||TAMANHO||')'
            WHEN (TIPO = 'D') THEN ''
            WHEN (TIPO = 'N') THEN CASE WHEN (INSTR(FORMATO, 'V') > 0) THEN '('||TAMANHO||','||TO_CHAR(LENGTH(FORMATO) - INSTR(FORMATO, 'V'))||')'
                                        WHEN (INSTR(FORMATO, '.') > 0) THEN '('||TO_CHAR(TAMANHO-1)||','||TO_CHAR(LENGTH(FORMATO) - INSTR(FORMATO, '.'))||')'
                                   ELSE '('||TAMANHO||')'
                                   END
       END TAMANHO_ORCL,
       
       DECODE(TIPO, 'N', 'NUMBER', 'C', 'VARCHAR2', 'D', 'DATE') TIPO_ORCL

FROM ZELTA_VEN.LAYOUT_IMP_CAMPO
 WHERE ID_LAYOUT_IMP_REGISTRO = :ID_LAYOUT_IMP_REGISTRO)sql");
// Shared by the ExportFieldsOfARecordType case and the export run in CollectorRun, which builds
// one rendering expression per returned field.
const QString exportFieldsOfARecordType = QStringLiteral(R"sql(SELECT /*PRG #1562*/ CAMPO.*
  FROM ZELTA_VEN.LAYOUT_EXP_CAMPO CAMPO
 WHERE CAMPO.ID_LAYOUT_EXP_REGISTRO = :ID_LAYOUT_EXP_REGISTRO)sql");
// One layout row. Its SQL and SQL_ATUALIZACAO columns drive the export run in CollectorRun.
const QString exportLayout = QStringLiteral(R"sql( SELECT /*PRG #1562*/ *
    FROM ZELTA_VEN.LAYOUT_EXP
   WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP)sql");

// The sorted and filtered lists wrap countList as a subquery. Ascending by DATA puts count 1 first
// and count 6 in row 7. Excluding SITUACAO 2 leaves five counts, 8 down to 4. FilterTrial ends in
// "and 1 = 0", so it only has to be accepted and return nothing. Applying UPPER to the number
// column "Código" still finds 1, 10 and 11 in numeric order. The apostrophe in 'D''AGUA' is
// doubled. ROWID reads as "(n,m)". The inactive warehouse in the multi-select lookup has ATIVO 0
// in row 2.
INSTANTIATE_TEST_SUITE_P(Framework, StatementCorpus, testing::Values(
    Case{"Permissions",
         "SELECT NVL(zelta.pkg_zelta.get_NO_INSERT,0) NO_INSERT, NVL(zelta.pkg_zelta.get_NO_UPDATE,0) NO_UPDATE, "
         "NVL(zelta.pkg_zelta.get_NO_DELETE,0) NO_DELETE from DUAL",
         {}, columnsOf({"NO_INSERT", "NO_UPDATE", "NO_DELETE"}), 1,
         {is("NO_INSERT", "0"), is("NO_UPDATE", "0"), is("NO_DELETE", "0")}},
    Case{"RowRefreshedByItsKey",
         "SELECT * FROM ( " + countList + " )\n WHERE SEQUENCIAL_BALANCO = :pChaveUnica", {num("pChaveUnica", 4)},
         {}, 1, {}},
    Case{"ChangeThatChangesNothing", "UPDATE DUAL SET DUMMY = DUMMY", {}, {}, 1, {}, {},
         {{"select dummy from dual", "X"}}},
    Case{"ListSortedByATitleClick",
         "SELECT * FROM (\n" + countList + "\n) X\n/* Clausula ORDER BY */\nORDER BY \"DATA\" ASC /* ORDER ASC */", {},
         {}, 8, {is("NUMERO_CONTAGEM", "1"), is("NUMERO_CONTAGEM", "6", 7)}},
    Case{"ListSortedDescendingAfterAFilter",
         "SELECT * FROM (\nSELECT * FROM ( " + countList + ") X where (\"SITUACAO\" <> 2)\n) X\n"
         "/* Clausula ORDER BY */\nORDER BY \"NUMERO_CONTAGEM\" DESC /* ORDER DESC */", {},
         {}, 5, {is("NUMERO_CONTAGEM", "8"), is("NUMERO_CONTAGEM", "4", 4)}},
    Case{"FilterTrial",
         "SELECT * FROM ( " + countList + ") X where (\"DATA\" BETWEEN TO_DATE('01/01/2026', 'DD-MM-YYYY') AND "
         "TO_DATE('31/12/2026', 'DD-MM-YYYY') AND UPPER(\"NUMERO_CONTAGEM\") like '%1%') and 1 = 0"
         "/* Clausula ORDER BY */ order by NUMERO_CONTAGEM,\"NOME_ALMOXARIFADO\" desc",
         {}, {}, 0},
    Case{"FilterResult",
         "SELECT * FROM ( " + countList + ") X where ((\"DATA\" BETWEEN TO_DATE('01/01/2026', 'DD-MM-YYYY') AND "
         "TO_DATE('30/11/2026', 'DD-MM-YYYY') AND \"NOME_ALMOXARIFADO\" like 'ALMOX%') AND (\"SITUACAO\" <> 2))"
         "/* Clausula ORDER BY */ order by \"NUMERO_CONTAGEM\" desc,NUMERO_CONTAGEM",
         {}, {}, 2, {is("NUMERO_CONTAGEM", "7"), is("NUMERO_CONTAGEM", "4", 1)}},
    Case{"FirstLookupSortedByATitle",
         "select /*PRG #1562*/ Nome \"Nome\", codigo_almoxarifado \"Código\" from zelta_mat.v_almoxarifado \n"
         "  where Nome like :wordsearch order by \"Código\" DESC /* ORDER DESC */",
         {text("wordsearch", "%A%")}, columnsOf({"Nome", "Código"}), 5,
         {is("Código", "11"), is("Código", "1", 4)}},
    Case{"WrappedLookupSearchedAndSorted",
         "SELECT * FROM (\n SELECT /*PRG #1562*/ DESCRICAO \"Descrição\"      , ID_LAYOUT_IMP \"Código\"   FROM "
         "ZELTA_VEN.LAYOUT_IMP  WHERE ORIGEM = 'CO'    AND CODIGO_EMPRESA = 1\n)\n/* Clausula WHERE */\n"
         "WHERE UPPER(\"Descrição\") LIKE '%COLETOR%' \n/* Clausula ORDER BY */\nORDER BY \"Código\"",
         {}, columnsOf({"Descrição", "Código"}), 3, {is("Código", "1"), is("Descrição", "COLETOR BEMATECH - CONVERSOR CONVXPF", 2)}},
    Case{"WrappedLookupWithAnApostropheSearched",
         "SELECT * FROM (\nselect nome \"Nome\", codigo_almoxarifado \"Código\"\n  from zelta_mat.v_almoxarifado\n)\n"
         "/* Clausula WHERE */\nWHERE \"Nome\" = 'D''AGUA' \n/* Clausula ORDER BY */", {},
         columnsOf({"Nome", "Código"}), 0},
    Case{"WrappedLookupSearchingANumberColumn",
         "SELECT * FROM (\nselect nome \"Nome\", codigo_almoxarifado \"Código\"\n  from zelta_mat.v_almoxarifado\n)\n"
         "/* Clausula WHERE */\nWHERE UPPER(\"Código\") LIKE '1%' \n/* Clausula ORDER BY */\nORDER BY \"Código\"", {},
         columnsOf({"Nome", "Código"}), 3, {is("Código", "1"), is("Código", "10", 1), is("Código", "11", 2)}},
    Case{"ThirdLookupWithRowid",
         "SELECT * FROM (\nselect rowid, nome \"Nome\" from zelta_mat.almoxarifado where ativo = 1\n)\n"
         "/* Clausula WHERE */\nWHERE UPPER(\"Nome\") LIKE 'DEP%' \n/* Clausula ORDER BY */\nORDER BY \"Nome\"", {},
         columnsOf({"ROWID", "Nome"}), 2, {matches("ROWID", "\\(\\d+,\\d+\\)"), is("Nome", "DEPÓSITO DE EMBALAGENS")}},
    Case{"MultiSelectLookup",
         "SELECT T.*  FROM (\nselect 0 SEL, nome \"Nome\", codigo_almoxarifado \"Código\", ativo from zelta_mat.almoxarifado\n"
         ") T \n/* Clausula WHERE */\nWHERE UPPER(\"Nome\") LIKE '%ALMOX%' \n/* Clausula ORDER BY */\nORDER BY \"Código\"",
         {}, columnsOf({"SEL", "Nome", "Código", "ATIVO"}), 4, {is("SEL", "0"), is("ATIVO", "0", 2)}}), caseName);

// --- the count list ----------------------------------------------------------------------------

const QString countOf4 = QStringLiteral("select %1 from zelta_mat.balanco where sequencial_balanco = 4");

// Counts expects V_Balanco's ten columns followed by the two computed ones. Newest date first puts
// count 6 (10/12/2026) in row 0 and count 1 in row 7. CountModified binds the same key as both new
// and old, so only the other columns change. Deleting count 8 is refused by
// fk_item_balanco_balanco while it has items. CountDeletedWithItsReadings deletes the items in its
// setup first, and afterwards finds no readings left for count 8.
INSTANTIATE_TEST_SUITE_P(CountList, StatementCorpus, testing::Values(
    Case{"Counts", countList, {},
         columnsOf({"SEQUENCIAL_BALANCO", "NUMERO_CONTAGEM", "DATA", "CODIGO_ALMOXARIFADO", "NOME_ALMOXARIFADO",
                    "CODIGO_USUARIO", "NOME_USUARIO", "ATUALIZA_ESTOQUE", "SITUACAO", "DESCRICAO_SITUACAO",
                    "DESCRICAO_ATUALIZA_ESTOQUE", "CODIGO_NOME_ALMOXARIFADO"}),
         8,
         {is("NUMERO_CONTAGEM", "6"), is("DATA", "10/12/2026"), is("DESCRICAO_SITUACAO", "Pendente"),
          is("CODIGO_NOME_ALMOXARIFADO", "2 - ALMOXARIFADO DE MANUTENÇÃO"), is("NUMERO_CONTAGEM", "1", 7),
          is("DESCRICAO_ATUALIZA_ESTOQUE", "Não", 6), is("DESCRICAO_ATUALIZA_ESTOQUE", "Sim", 0)}},
    Case{"CountModified", QStringLiteral(R"sql(update ZELTA_MAT.Balanco
set
  SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO,
  NUMERO_CONTAGEM = :NUMERO_CONTAGEM,
  DATA = :DATA,
  ATUALIZA_ESTOQUE = :ATUALIZA_ESTOQUE, 
  CODIGO_USUARIO = :CODIGO_USUARIO,
  CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO ,
  SITUACAO                           = :SITUACAO
where
  SEQUENCIAL_BALANCO = :OLD_SEQUENCIAL_BALANCO)sql"),
         // A count with items keeps its warehouse and day.
         {num("SEQUENCIAL_BALANCO", 4), num("NUMERO_CONTAGEM", 4), date("DATA", "2026-10-31"), num("ATUALIZA_ESTOQUE", 0),
          text("CODIGO_USUARIO", "consulta"), num("CODIGO_ALMOXARIFADO", 1), num("SITUACAO", 1),
          num("OLD_SEQUENCIAL_BALANCO", 4)},
         {}, 1, {}, {},
         {{countOf4.arg("to_char(data, 'DD/MM/YYYY') || ' ' || codigo_almoxarifado || ' ' || codigo_usuario || ' ' || atualiza_estoque"),
           "31/10/2026 1 consulta 0"}}},
    Case{"CountInserted", QStringLiteral(R"sql(insert into ZELTA_MAT.Balanco
  (SEQUENCIAL_BALANCO, NUMERO_CONTAGEM, DATA, CODIGO_USUARIO, 
  CODIGO_ALMOXARIFADO, 
   ATUALIZA_ESTOQUE ,
  SITUACAO 
  )
values
  (:SEQUENCIAL_BALANCO, :NUMERO_CONTAGEM, :DATA, :CODIGO_USUARIO, 
:CODIGO_ALMOXARIFADO, 
   :ATUALIZA_ESTOQUE,
   :SITUACAO))sql"),
         {num("SEQUENCIAL_BALANCO", 90), num("NUMERO_CONTAGEM", 91), date("DATA", "2026-12-15"),
          text("CODIGO_USUARIO", "almoxarife"), num("CODIGO_ALMOXARIFADO", 3), num("ATUALIZA_ESTOQUE", 1),
          num("SITUACAO", 0)},
         {}, 1, {}, {},
         {{"select numero_contagem || ' ' || nome_almoxarifado || ' ' || descricao_situacao from zelta_mat.v_balanco "
           "where sequencial_balanco = 90",
           "91 DEPÓSITO DE OBRAS Pendente"}}},
    Case{"CountDeletedWithItsReadings", QStringLiteral(R"sql(delete from ZELTA_MAT.Balanco
where
  SEQUENCIAL_BALANCO = :OLD_SEQUENCIAL_BALANCO)sql"), {num("OLD_SEQUENCIAL_BALANCO", 8)}, {}, 1,
         {}, {"delete from zelta_mat.item_balanco where sequencial_balanco = 8"},
         {{"select count(*) from zelta_mat.balanco_contagem_material where id_balanco = 8", "0"}}},
    Case{"CountWithItemsRefused", QStringLiteral(R"sql(delete from ZELTA_MAT.Balanco
where
  SEQUENCIAL_BALANCO = :OLD_SEQUENCIAL_BALANCO)sql"), {num("OLD_SEQUENCIAL_BALANCO", 8)}, {}, -1,
         {}, {}, {}, "fk_item_balanco_balanco"}), caseName);

// --- the count detail screen ---------------------------------------------------------------------

const QString itemOf401 = QStringLiteral("select %1 from zelta_mat.item_balanco where sequencial_item_balanco = 401");

// In Items, QUANTIDADE_DIFERENCA is QUANTIDADE minus QUANTIDADE_ESTOQUE. For item 401, -22.76 with
// a stock of 35.3 means QUANTIDADE 12.54. ENDERECO_ALMOXARIFADO is max over no rows for item 407,
// so it is NULL and reads as "". The rows have no order, so they are found by key. In ItemModified
// the NULL quantities become 0 through DECODE, and the empty second unit is stored as NULL, hence
// "3 0 0 nulo 100.5". '%%' finds all five warehouses.
INSTANTIATE_TEST_SUITE_P(CountDetail, StatementCorpus, testing::Values(
    Case{"Items", QStringLiteral(R"sql(SELECT /*PRG #1562*/
       V.*,
       (V.QUANTIDADE - V.QUANTIDADE_ESTOQUE) QUANTIDADE_DIFERENCA ,
       (SELECT max(EA.DESCRICAO)
          FROM ZELTA_MAT.ESTOQUE E ,
               ZELTA_MAT.ENDERECO_ALMOXARIFADO EA  ,
               ZELTA_MAT.BALANCO B
         WHERE EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO
           AND B.SEQUENCIAL_BALANCO = V.SEQUENCIAL_BALANCO
           AND B.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO
           AND E.CODIGO_MATERIAL = V.CODIGO_MATERIAL  )   ENDERECO_ALMOXARIFADO 
  FROM ZELTA_MAT.V_Item_Balanco V
 WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO)sql"), {num("SEQUENCIAL_BALANCO", 4)},
         columnsOf({"SEQUENCIAL_ITEM_BALANCO", "SEQUENCIAL_BALANCO", "CODIGO_MATERIAL", "NOME_MATERIAL",
                    "UNIDADE_MEDIDA_MATERIAL", "QUANTIDADE_ESTOQUE", "QUANTIDADE_DIGITADA", "CODIGO_UNIDADE_MEDIDA",
                    "DESCRICAO_UNIDADE_MEDIDA", "QUANTIDADE_DIGITADA2", "CODIGO_UNIDADE_MEDIDA2",
                    "DESCRICAO_UNIDADE_MEDIDA2", "QUANTIDADE_DIGITADA3", "CODIGO_UNIDADE_MEDIDA3",
                    "DESCRICAO_UNIDADE_MEDIDA3", "QUANTIDADE", "VALOR_UNITARIO", "VALOR", "ORIGEM",
                    "QUANTIDADE_DIFERENCA", "ENDERECO_ALMOXARIFADO"}),
         12, {inRow("SEQUENCIAL_ITEM_BALANCO", "401", "NOME_MATERIAL", "PARAFUSO SEXTAVADO 1/4\" X 2\" ZINCADO"),
              inRow("SEQUENCIAL_ITEM_BALANCO", "401", "QUANTIDADE_DIGITADA", "12"),
              inRow("SEQUENCIAL_ITEM_BALANCO", "401", "DESCRICAO_UNIDADE_MEDIDA2", "Pacote"),
              inRow("SEQUENCIAL_ITEM_BALANCO", "401", "QUANTIDADE_ESTOQUE", "35.3"),
              inRow("SEQUENCIAL_ITEM_BALANCO", "401", "QUANTIDADE_DIFERENCA", "-22.76"),
              inRow("SEQUENCIAL_ITEM_BALANCO", "401", "ENDERECO_ALMOXARIFADO", "RUA A - ESTANTE 01 - NÍVEL 1"),
              inRow("SEQUENCIAL_ITEM_BALANCO", "407", "ENDERECO_ALMOXARIFADO", "")}},
    Case{"ItemModified", QStringLiteral(R"sql(update /*PRG #1562*/ ZELTA_MAT.ITEM_BALANCO
   set SEQUENCIAL_ITEM_BALANCO = :SEQUENCIAL_ITEM_BALANCO,
       CODIGO_MATERIAL         = :CODIGO_MATERIAL,
       SEQUENCIAL_BALANCO      = :SEQUENCIAL_BALANCO,
       CODIGO_UNIDADE_MEDIDA   = :CODIGO_UNIDADE_MEDIDA,
       QUANTIDADE_DIGITADA     = DECODE(:QUANTIDADE_DIGITADA,NULL,0,:QUANTIDADE_DIGITADA),
       QUANTIDADE_DIGITADA2    = DECODE(:QUANTIDADE_DIGITADA2,NULL,0,:QUANTIDADE_DIGITADA2),
       CODIGO_UNIDADE_MEDIDA2  = :CODIGO_UNIDADE_MEDIDA2,
       QUANTIDADE_DIGITADA3    = DECODE(:QUANTIDADE_DIGITADA3,NULL,0,:QUANTIDADE_DIGITADA3),
       CODIGO_UNIDADE_MEDIDA3  = :CODIGO_UNIDADE_MEDIDA3,
       VALOR                   = :VALOR,
       VALOR_UNITARIO          = :VALOR_UNITARIO ,
       QUANTIDADE_ESTOQUE      = :QUANTIDADE_ESTOQUE,
       QUANTIDADE              = :QUANTIDADE,
       ORIGEM                  = :ORIGEM
where SEQUENCIAL_ITEM_BALANCO = :OLD_SEQUENCIAL_ITEM_BALANCO)sql"),
         {num("SEQUENCIAL_ITEM_BALANCO", 401), num("CODIGO_MATERIAL", 1), num("SEQUENCIAL_BALANCO", 4),
          text("CODIGO_UNIDADE_MEDIDA", "CX"), num("QUANTIDADE_DIGITADA", 3), nullOf("QUANTIDADE_DIGITADA2", DataType::Float),
          text("CODIGO_UNIDADE_MEDIDA2", ""), nullOf("QUANTIDADE_DIGITADA3", DataType::Float),
          text("CODIGO_UNIDADE_MEDIDA3", ""), num("VALOR", 0), num("VALOR_UNITARIO", 100.5), num("QUANTIDADE_ESTOQUE", 35.3),
          num("QUANTIDADE", 3), text("ORIGEM", "M"), num("OLD_SEQUENCIAL_ITEM_BALANCO", 401)},
         {}, 1, {}, {},
         {{itemOf401.arg("quantidade_digitada || ' ' || quantidade_digitada2 || ' ' || quantidade_digitada3 || ' ' || "
                         "coalesce(codigo_unidade_medida2, 'nulo') || ' ' || valor_unitario"),
           "3 0 0 nulo 100.5"}}},
    Case{"ItemInserted", QStringLiteral(R"sql(insert /*PRG #1562*/ into ZELTA_MAT.ITEM_BALANCO
  (SEQUENCIAL_ITEM_BALANCO,
   CODIGO_MATERIAL,
   SEQUENCIAL_BALANCO,
   CODIGO_UNIDADE_MEDIDA,
   QUANTIDADE_DIGITADA,
   QUANTIDADE_DIGITADA2,
   CODIGO_UNIDADE_MEDIDA2,
   QUANTIDADE_DIGITADA3,
   CODIGO_UNIDADE_MEDIDA3,
   VALOR_UNITARIO,
   VALOR ,
   QUANTIDADE_ESTOQUE,
   QUANTIDADE,
   ORIGEM)
values
  (:SEQUENCIAL_ITEM_BALANCO,
   :CODIGO_MATERIAL,
   :SEQUENCIAL_BALANCO,
   :CODIGO_UNIDADE_MEDIDA,
   DECODE(:QUANTIDADE_DIGITADA,NULL,0,:QUANTIDADE_DIGITADA),
   DECODE(:QUANTIDADE_DIGITADA2,NULL,0,:QUANTIDADE_DIGITADA2),
   :CODIGO_UNIDADE_MEDIDA2,
   DECODE(:QUANTIDADE_DIGITADA3,NULL,0,:QUANTIDADE_DIGITADA3),
   :CODIGO_UNIDADE_MEDIDA3,
   :VALOR_UNITARIO,
   :VALOR ,
   :QUANTIDADE_ESTOQUE,
   :QUANTIDADE,
   :ORIGEM))sql"),
         {num("SEQUENCIAL_ITEM_BALANCO", 9001), num("CODIGO_MATERIAL", 5), num("SEQUENCIAL_BALANCO", 4),
          text("CODIGO_UNIDADE_MEDIDA", "CX"), num("QUANTIDADE_DIGITADA", 2), num("QUANTIDADE_DIGITADA2", 3),
          text("CODIGO_UNIDADE_MEDIDA2", "PCT"), nullOf("QUANTIDADE_DIGITADA3", DataType::Float),
          text("CODIGO_UNIDADE_MEDIDA3", ""), num("VALOR_UNITARIO", 12.5), num("VALOR", 0), num("QUANTIDADE_ESTOQUE", 10),
          num("QUANTIDADE", 2.5), text("ORIGEM", "M")},
         {}, 1, {}, {},
         {{"select quantidade_digitada3 || ' ' || quantidade || ' ' || origem from zelta_mat.item_balanco "
           "where sequencial_item_balanco = 9001",
           "0 2.5 M"}}},
    Case{"ItemDeleted", QStringLiteral(R"sql(delete /*PRG #1562*/ from ZELTA_MAT.Item_Balanco
 where SEQUENCIAL_ITEM_BALANCO = :OLD_SEQUENCIAL_ITEM_BALANCO)sql"), {num("OLD_SEQUENCIAL_ITEM_BALANCO", 401)}, {}, 1, {}, {},
         {{itemOf401.arg("count(*)"), "0"}}},
    Case{"CountsByBarcode", QStringLiteral(R"sql(select codigo_barras_saida_material, CODIGO_BARRAS_SAIDA_MATERIAL
  from zelta_mat.parametro_materiais
 where codigo_empresa = :codigo_empresa)sql"), {{"codigo_empresa", DataType::Integer, qint64(1)}},
         columnsOf({"CODIGO_BARRAS_SAIDA_MATERIAL", "CODIGO_BARRAS_SAIDA_MATERIAL_1"}), 1,
         {is("CODIGO_BARRAS_SAIDA_MATERIAL", "1")}},
    Case{"CompanyWithoutBarcodeParameters", QStringLiteral(R"sql(select codigo_barras_saida_material, CODIGO_BARRAS_SAIDA_MATERIAL
  from zelta_mat.parametro_materiais
 where codigo_empresa = :codigo_empresa)sql"), {{"codigo_empresa", DataType::Integer, qint64(2)}},
         columnsOf({"CODIGO_BARRAS_SAIDA_MATERIAL", "CODIGO_BARRAS_SAIDA_MATERIAL_1"}), 0},
    Case{"CollectorFolder", QStringLiteral(R"sql(Select /*PRG #1562*/ pasta_destino_coletor from zelta_ven.parametros 
 where codigo_empresa = :empresa )sql"), {num("empresa", 1)}, columnsOf({"PASTA_DESTINO_COLETOR"}), 1,
         {is("PASTA_DESTINO_COLETOR", "/tmp/coletor")}},
    Case{"WarehouseLookup", QStringLiteral(R"sql(select /*PRG #1562*/ Nome "Nome", codigo_almoxarifado "Código" from zelta_mat.v_almoxarifado 
 WHERE Nome like :wordsearch  )sql"), {text("wordsearch", "%MANUT%")},
         columnsOf({"Nome", "Código"}), 1, {is("Nome", "ALMOXARIFADO DE MANUTENÇÃO"), is("Código", "2")}},
    Case{"WarehouseLookupEverything", QStringLiteral(R"sql(select /*PRG #1562*/ Nome "Nome", codigo_almoxarifado "Código" from zelta_mat.v_almoxarifado 
 WHERE Nome like :wordsearch  )sql"), {text("wordsearch", "%%")},
         columnsOf({"Nome", "Código"}), 5, {}}), caseName);

// --- the count item entry and its posting rules ----------------------------------------------------

INSTANTIATE_TEST_SUITE_P(ItemEntry, StatementCorpus, testing::Values(
    Case{"AverageCost", QStringLiteral(R"sql(SELECT /*PRG #1563*/
       zelta_mat.custo_medio(:codigo_material, b.data, a.codigo_empresa) custo_medio
  FROM zelta_mat.almoxarifado a,
       zelta_mat.balanco b
 WHERE a.codigo_almoxarifado = b.codigo_almoxarifado
   AND b.sequencial_balanco  = :sequencial_balanco)sql"), {num("codigo_material", 1), num("sequencial_balanco", 4)},
         columnsOf({"CUSTO_MEDIO"}), 1, {is("CUSTO_MEDIO", "100.675217")}},
    Case{"MaterialLookup", QStringLiteral(R"sql( Select /*PRG #1563*/ Codigo_Material "Código", Nome "Material" 
   FROM ZELTA_MAT.Material   
 WHERE Nome like :wordsearch 
   AND tipo_material = 'M' 
 ORDER BY nome )sql"), {text("wordsearch", "%PARAFUSO%")},
         columnsOf({"Código", "Material"}), 2,
         {is("Código", "40"), is("Material", "PARAFUSO SEXTAVADO 1/4\" X 2\" ZINCADO", 1)}},
    Case{"BarcodeOnlyMaterial",
         " SELECT count(1) Q from zelta_mat.material_saida_codbarras s   WHERE s.codigo_empresa  = :codigo_empresa     "
         "AND s.codigo_material = :codigo_material ",
         {num("codigo_empresa", 1), num("codigo_material", 18)}, columnsOf({"Q"}), 1, {is("Q", "1")}},
    Case{"MaterialCountedByHand",
         " SELECT count(1) Q from zelta_mat.material_saida_codbarras s   WHERE s.codigo_empresa  = :codigo_empresa     "
         "AND s.codigo_material = :codigo_material ",
         {num("codigo_empresa", 1), num("codigo_material", 1)}, columnsOf({"Q"}), 1, {is("Q", "0")}},
    Case{"MaterialWithStock", QStringLiteral(R"sql(select /*PRG #1563*/ nome,
       codigo_unidade_medida,
       zelta_mat.estoque_atual_almoxarifado(:codigo_material, :codigo_almoxarifado, :data) estoque
  from zelta_mat.material  
 where codigo_material = :codigo_material  )sql"),
         {num("codigo_material", 1), num("codigo_almoxarifado", 1), date("data", "2026-10-31")},
         columnsOf({"NOME", "CODIGO_UNIDADE_MEDIDA", "ESTOQUE"}), 1,
         {is("NOME", "PARAFUSO SEXTAVADO 1/4\" X 2\" ZINCADO"), is("CODIGO_UNIDADE_MEDIDA", "CX"), is("ESTOQUE", "35.3")}},
    Case{"UnitsOfTheMaterial", QStringLiteral(R"sql(select /*PRG #1563*/ distinct u.descricao, 
       v.codigo_unidade_medida Codigo, 
       v.fator 
from (  
      select codigo_unidade_medida, 1 fator from zelta_mat.material  
       where codigo_material = :codigo_material  
      union all  
      select codigo_unidade_medida, quantidade_caixa fator from zelta_ven.produto  
       where codigo_material = :codigo_material  
      union all  
      select codigo_unidade_medida, fator_conversao fator from zelta_mat.unidade_equivalente  
       where codigo_material = :codigo_material  
      ) v, zelta_mat.unidade_medida u  
where u.codigo_unidade_medida = v.codigo_unidade_medida  
order by v.fator )sql"), {num("codigo_material", 1)},
         columnsOf({"DESCRICAO", "CODIGO", "FATOR"}), 3,
         {is("CODIGO", "CX"), is("FATOR", "1"), is("CODIGO", "PCT", 1), is("FATOR", "10", 1), is("CODIGO", "UN", 2),
          is("FATOR", "500", 2)}},
    Case{"Packaging", QStringLiteral(R"sql(SELECT /*PRG #1563*/ EMB_1,
       EMB_2,
       DECODE(EMB_3, FATOR3/FATOR2, 0, EMB_3) EMB_3
  FROM (
         SELECT P.QUANTIDADE_CAIXA FATOR1,
                P1.QUANTIDADE_CAIXA FATOR2,
                P2.QUANTIDADE_CAIXA FATOR3,
                TRUNC(ROUND(ZELTA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL,:almoxarifado, :DATA_BASE)*P.QUANTIDADE_CAIXA,13))  EMB_1,
                TRUNC(ROUND( MOD( ROUND(ZELTA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL,:almoxarifado, :DATA_BASE),13) , P.QUANTIDADE_CAIXA) * P1.QUANTIDADE_CAIXA + 0.0000000000005, 12 ))  EMB_2,
                ROUND(MOD( ROUND( ZELTA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL,:almoxarifado, :DATA_BASE), 13),
                            DECODE(P1.QUANTIDADE_CAIXA, NULL, P.QUANTIDADE_CAIXA,
                                                        6   , ROUND(1/3,13) / 2,
                                                        18  , ROUND(1/3,13) / 6,
                                                        24  , ROUND(1/3,13) / 8,
                                                              ROUND(P.QUANTIDADE_CAIXA/P1.QUANTIDADE_CAIXA,13)))
                       * P2.QUANTIDADE_CAIXA) EMB_3
           FROM ZELTA_MAT.MATERIAL M,
                ZELTA_VEN.PRODUTO P,
                ZELTA_VEN.PRODUTO P1,
                ZELTA_VEN.PRODUTO P2
          WHERE (TO_CHAR(M.CODIGO_MATERIAL,'FM0000')||1) = P.CODIGO_PRODUTO
            AND (TO_CHAR(M.CODIGO_MATERIAL,'FM0000')||2) = P1.CODIGO_PRODUTO(+)
            AND (TO_CHAR(M.CODIGO_MATERIAL,'FM0000')||0) = P2.CODIGO_PRODUTO(+)
            AND M.CODIGO_MATERIAL = :MATERIAL
       ))sql"),
         {num("almoxarifado", 1), date("DATA_BASE", "2026-10-31"), num("MATERIAL", 1)},
         columnsOf({"EMB_1", "EMB_2", "EMB_3"}), 1, {is("EMB_1", "35"), is("EMB_2", "3"), is("EMB_3", "0")}},
    Case{"StorageAddress", QStringLiteral(R"sql(         SELECT EA.DESCRICAO  
           FROM ZELTA_MAT.ESTOQUE E,
                ZELTA_MAT.ENDERECO_ALMOXARIFADO EA 
          WHERE EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO 
            AND E.CODIGO_MATERIAL = :MATERIAL
            AND E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO )sql"), {num("MATERIAL", 1), num("CODIGO_ALMOXARIFADO", 1)},
         columnsOf({"DESCRICAO"}), 1, {is("DESCRICAO", "RUA A - ESTANTE 01 - NÍVEL 1")}},
    Case{"MaterialWithoutAddress", QStringLiteral(R"sql(         SELECT EA.DESCRICAO  
           FROM ZELTA_MAT.ESTOQUE E,
                ZELTA_MAT.ENDERECO_ALMOXARIFADO EA 
          WHERE EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO 
            AND E.CODIGO_MATERIAL = :MATERIAL
            AND E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO )sql"), {num("MATERIAL", 7), num("CODIGO_ALMOXARIFADO", 1)},
         columnsOf({"DESCRICAO"}), 0},
    Case{"UnitLookup", QStringLiteral(R"sql(select /*PRG #1563*/ distinct u.descricao "Descrição", 
       v.codigo_unidade_medida "Código" 
from (  
      select codigo_unidade_medida from zelta_mat.material  
       where codigo_material = :codigo_material  
      union all  
      select codigo_unidade_medida from zelta_ven.produto  
       where codigo_material = :codigo_material  
      union all  
      select codigo_unidade_medida from zelta_mat.unidade_equivalente  
       where codigo_material = :codigo_material  
      ) v, zelta_mat.unidade_medida u  
where u.codigo_unidade_medida = v.codigo_unidade_medida  )sql"), {num("codigo_material", 40)},
         columnsOf({"Descrição", "Código"}), 5, {}},
    Case{"UnitOfTheMaterial", QStringLiteral(R"sql(select /*PRG #1562*/ distinct v.* 
from (  
            select codigo_unidade_medida 
              from zelta_mat.material 
             where codigo_material = :codigo_material 
            union all 
            select codigo_unidade_medida 
             from zelta_ven.produto pr 
             where pr.codigo_material = :codigo_material 
            union all 
            select uq.codigo_unidade_medida 
              from zelta_mat.unidade_equivalente uq 
             where uq.codigo_material = :codigo_material 
      ) v  
where v.codigo_unidade_medida = :codigo_unidade_medida  )sql"),
         {num("codigo_material", 1), text("codigo_unidade_medida", "PCT")}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 1,
         {is("CODIGO_UNIDADE_MEDIDA", "PCT")}},
    Case{"UnitOfAnotherMaterial", QStringLiteral(R"sql(select /*PRG #1562*/ distinct v.* 
from (  
            select codigo_unidade_medida 
              from zelta_mat.material 
             where codigo_material = :codigo_material 
            union all 
            select codigo_unidade_medida 
             from zelta_ven.produto pr 
             where pr.codigo_material = :codigo_material 
            union all 
            select uq.codigo_unidade_medida 
              from zelta_mat.unidade_equivalente uq 
             where uq.codigo_material = :codigo_material 
      ) v  
where v.codigo_unidade_medida = :codigo_unidade_medida  )sql"),
         {num("codigo_material", 11), text("codigo_unidade_medida", "PCT")}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 0},
    Case{"ConvertedTotal", QStringLiteral(R"sql(  SELECT zelta_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,:quantidade_digitada,:codigo_unidade_medida)                
         + zelta_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,:quantidade_digitada2,:codigo_unidade_medida2)  
         + zelta_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,:quantidade_digitada3,:codigo_unidade_medida3) quantidade 
    FROM DUAL )sql"),
         {num("codigo_material", 1), num("quantidade_digitada", 2), text("codigo_unidade_medida", "CX"),
          num("quantidade_digitada2", 5), text("codigo_unidade_medida2", "PCT"), num("quantidade_digitada3", 0),
          text("codigo_unidade_medida3", "")},
         columnsOf({"QUANTIDADE"}), 1, {is("QUANTIDADE", "2.5")}},
    Case{"MaterialType",
         "SELECT TIPO_MATERIAL        \n  FROM ZELTA_MAT.MATERIAL   \n WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL",
         {num("CODIGO_MATERIAL", 1)}, columnsOf({"TIPO_MATERIAL"}), 1, {is("TIPO_MATERIAL", "M")}},
    Case{"MaterialOfAnotherType",
         "SELECT TIPO_MATERIAL        \n  FROM ZELTA_MAT.MATERIAL   \n WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL",
         {num("CODIGO_MATERIAL", 41)}, columnsOf({"TIPO_MATERIAL"}), 1, {matches("TIPO_MATERIAL", "[^M]")}},
    Case{"ReadingsOfTheItemDeleted", QStringLiteral(R"sql( delete from zelta_mat.balanco_contagem_material   where id_balanco      = :sequencial_balanco     and codigo_material = :codigo_material )sql"), {num("sequencial_balanco", 4), num("codigo_material", 18)},
         {}, 4, {}, {},
         {{"select count(*) from zelta_mat.balanco_contagem_material where id_balanco = 4 and codigo_material = 18", "0"}}}),
    caseName);

// --- finishing and undoing a count ----------------------------------------------------------------

const QString stateOf = QStringLiteral("select situacao from zelta_mat.balanco where sequencial_balanco = %1");
// Stock movements linked to a count. "0" after a refused finish or an undo shows that nothing
// posted by that count remains.
const QString adjustmentsOf =
    QStringLiteral("select count(*) from zelta_mat.movimento_estoque where sequencial_balanco = %1");

// The probe's unnamed column is reported as "?COLUMN?". count(*) over() repeats the total row
// count on every row, so CONTADOR is 1 when one later finished count exists. DATA is bound at
// midnight, so trunc(B.DATA) = :DATA matches counts of that day, and the sequence key breaks ties.
// Finishing count 4 sets SITUACAO 2 and a finishing date. Count 5 is refused with "CTB_ONLINE" in
// the message and stays at 1 with no movements. Undoing count 3 puts it back to 1.
INSTANTIATE_TEST_SUITE_P(Finishing, StatementCorpus, testing::Values(
    Case{"TransactionProbe", "select 1 from dual", {}, columnsOf({"?COLUMN?"}), 1, {is("?COLUMN?", "1")}},
    Case{"BarcodeReadings",
         " SELECT COUNT(1) Q FROM ZELTA_MAT.BALANCO_CONTAGEM_MATERIAL \n  WHERE ID_BALANCO = :SEQUENCIAL_BALANCO ",
         {num("SEQUENCIAL_BALANCO", 4)}, columnsOf({"Q"}), 1, {is("Q", "12")}},
    Case{"LaterFinishedCounts", QStringLiteral(R"sql(SELECT b.numero_contagem , count(*) over() contador
FROM ZELTA_MAT.BALANCO B
WHERE B.SEQUENCIAL_BALANCO <> :SEQUENCIAL_BALANCO 
  AND B.SITUACAO = 2 
  AND B.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO
  AND (trunc(B.DATA) > :DATA
       OR (trunc(B.DATA) = :DATA  AND  B.SEQUENCIAL_BALANCO > :SEQUENCIAL_BALANCO ))
  ORDER BY B.NUMERO_CONTAGEM DESC )sql"),
         {num("SEQUENCIAL_BALANCO", 1), num("CODIGO_ALMOXARIFADO", 1), date("DATA", "2026-03-31")},
         columnsOf({"NUMERO_CONTAGEM", "CONTADOR"}), 1, {is("NUMERO_CONTAGEM", "3"), is("CONTADOR", "1")}},
    Case{"NoLaterFinishedCount", QStringLiteral(R"sql(SELECT b.numero_contagem , count(*) over() contador
FROM ZELTA_MAT.BALANCO B
WHERE B.SEQUENCIAL_BALANCO <> :SEQUENCIAL_BALANCO 
  AND B.SITUACAO = 2 
  AND B.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO
  AND (trunc(B.DATA) > :DATA
       OR (trunc(B.DATA) = :DATA  AND  B.SEQUENCIAL_BALANCO > :SEQUENCIAL_BALANCO ))
  ORDER BY B.NUMERO_CONTAGEM DESC )sql"),
         {num("SEQUENCIAL_BALANCO", 4), num("CODIGO_ALMOXARIFADO", 1), date("DATA", "2026-10-31")},
         columnsOf({"NUMERO_CONTAGEM", "CONTADOR"}), 0},
    Case{"EarlierOpenCounts", QStringLiteral(R"sql(SELECT b.numero_contagem , b.situacao 
FROM ZELTA_MAT.BALANCO B
WHERE B.SEQUENCIAL_BALANCO <> :SEQUENCIAL_BALANCO 
  AND B.SITUACAO <> 2 
  AND B.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO
  AND (trunc(B.DATA) < :DATA
       OR (trunc(B.DATA) = :DATA  AND  B.SEQUENCIAL_BALANCO < :SEQUENCIAL_BALANCO ))
  ORDER BY B.NUMERO_CONTAGEM DESC )sql"),
         {num("SEQUENCIAL_BALANCO", 8), num("CODIGO_ALMOXARIFADO", 1), date("DATA", "2026-12-01")},
         columnsOf({"NUMERO_CONTAGEM", "SITUACAO"}), 1, {is("NUMERO_CONTAGEM", "4"), is("SITUACAO", "1")}},
    Case{"LaterFinishedCountBeforeUndoing", QStringLiteral(R"sql(SELECT b.numero_contagem  
FROM ZELTA_MAT.BALANCO B
WHERE B.SEQUENCIAL_BALANCO <> :SEQUENCIAL_BALANCO 
  AND B.SITUACAO = 2  
  AND B.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO
  AND (TRUNC(B.DATA) > :DATA
       OR (TRUNC(B.DATA) = :DATA  AND  B.SEQUENCIAL_BALANCO > :SEQUENCIAL_BALANCO ))
  ORDER BY B.NUMERO_CONTAGEM DESC )sql"),
         {num("SEQUENCIAL_BALANCO", 1), num("CODIGO_ALMOXARIFADO", 1), date("DATA", "2026-03-31")},
         columnsOf({"NUMERO_CONTAGEM"}), 1, {is("NUMERO_CONTAGEM", "3")}},
    Case{"CountFinished", QStringLiteral(R"sql(begin
  zelta_mat.pkg_balanco.finalizar_inventario_material(:sequencial_balanco);
end;)sql"), {num("sequencial_balanco", 4)}, {}, -1, {}, {},
         {{stateOf.arg(4), "2"}, {countOf4.arg("case when data_finalizacao is null then 'não' else 'sim' end"), "sim"}}},
    Case{"FinishRefusedWithoutLedgerAccountLeavesTheCount", QStringLiteral(R"sql(begin
  zelta_mat.pkg_balanco.finalizar_inventario_material(:sequencial_balanco);
end;)sql"), {num("sequencial_balanco", 5)},
         {}, -1, {}, {}, {{stateOf.arg(5), "1"}, {adjustmentsOf.arg(5), "0"}}, "CTB_ONLINE"},
    Case{"CountUndone", QStringLiteral(R"sql(begin
  zelta_mat.pkg_balanco.desfazer_inventario_material(:sequencial_balanco);
end;)sql"), {num("sequencial_balanco", 3)}, {}, -1, {}, {},
         {{stateOf.arg(3), "1"}, {adjustmentsOf.arg(3), "0"}}}), caseName);

// --- the barcode counting station -------------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(Station, StatementCorpus, testing::Values(
    Case{"ReadingsFoldedIntoItems", QStringLiteral(R"sql(begin
  zelta_mat.pkg_balanco.INSERIR_BALANCO_CONTAGEM(:sequencial_balanco);
end;)sql"), {num("sequencial_balanco", 4)}, {}, -1, {},
         {"insert into zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, "
          "codigo_barras_lido, quantidade_contagem, data_contagem, usuario_contagem, estacao_trabalho) "
          "values (900, 4, 22, '22', 5, sysdate, 'almoxarife', 'ESTOQUE01')"},
         {{"select sum(quantidade) from zelta_mat.item_balanco where sequencial_balanco = 4 and codigo_material = 22 "
           "and origem = 'C'",
           "31"}}},
    Case{"StationReadings", QStringLiteral(R"sql(select c.id_balanco_contagem_material,
       c.id_balanco,
       c.codigo_material,
       c.codigo_barras_lido,
       c.quantidade_contagem,
       c.data_contagem,
       c.usuario_contagem,
       c.estacao_trabalho,
       m.nome nome_material,
       m.UNIDADE_MEDIDA
  from zelta_mat.balanco_contagem_material c,
       zelta_mat.v_material m
 where m.codigo_material  = c.codigo_material
   and c.id_balanco       = :sequencial_balanco
   and c.estacao_trabalho = decode(:estacao,'X', c.estacao_trabalho, :estacao)
 order by c.codigo_material)sql"), {num("sequencial_balanco", 4), text("estacao", "ESTOQUE02")},
         columnsOf({"ID_BALANCO_CONTAGEM_MATERIAL", "ID_BALANCO", "CODIGO_MATERIAL", "CODIGO_BARRAS_LIDO",
                    "QUANTIDADE_CONTAGEM", "DATA_CONTAGEM", "USUARIO_CONTAGEM", "ESTACAO_TRABALHO", "NOME_MATERIAL",
                    "UNIDADE_MEDIDA"}),
         6, {is("ID_BALANCO_CONTAGEM_MATERIAL", "7"), is("ESTACAO_TRABALHO", "ESTOQUE02", 5)}},
    Case{"ReadingsOfEveryStation", QStringLiteral(R"sql(select c.id_balanco_contagem_material,
       c.id_balanco,
       c.codigo_material,
       c.codigo_barras_lido,
       c.quantidade_contagem,
       c.data_contagem,
       c.usuario_contagem,
       c.estacao_trabalho,
       m.nome nome_material,
       m.UNIDADE_MEDIDA
  from zelta_mat.balanco_contagem_material c,
       zelta_mat.v_material m
 where m.codigo_material  = c.codigo_material
   and c.id_balanco       = :sequencial_balanco
   and c.estacao_trabalho = decode(:estacao,'X', c.estacao_trabalho, :estacao)
 order by c.codigo_material)sql"), {num("sequencial_balanco", 4), text("estacao", "X")},
         columnsOf({"ID_BALANCO_CONTAGEM_MATERIAL", "ID_BALANCO", "CODIGO_MATERIAL", "CODIGO_BARRAS_LIDO",
                    "QUANTIDADE_CONTAGEM", "DATA_CONTAGEM", "USUARIO_CONTAGEM", "ESTACAO_TRABALHO", "NOME_MATERIAL",
                    "UNIDADE_MEDIDA"}),
         12, {is("CODIGO_MATERIAL", "1"), is("NOME_MATERIAL", "PARAFUSO SEXTAVADO 1/4\" X 2\" ZINCADO"),
              is("UNIDADE_MEDIDA", "CX"), is("CODIGO_MATERIAL", "32", 11)}},
    Case{"ReadingStored", QStringLiteral(R"sql(insert into zelta_mat.balanco_contagem_material
  (id_balanco_contagem_material,
   id_balanco,
   codigo_material,
   codigo_barras_lido,
   quantidade_contagem,
   data_contagem,
   usuario_contagem,
   estacao_trabalho)
values
  (:id_balanco_contagem_material,
   :id_balanco,
   :codigo_material,
   :codigo_barras_lido,
   :quantidade_contagem,
   :data_contagem,
   :usuario_contagem,
   :estacao_trabalho))sql"),
         {num("id_balanco_contagem_material", 900), num("id_balanco", 4), num("codigo_material", 42),
          text("codigo_barras_lido", "(2)42(Q)10"), num("quantidade_contagem", 10),
          {"data_contagem", DataType::DateTime, QDateTime(QDate(2026, 10, 31), QTime(9, 30, 15))},
          text("usuario_contagem", "ALMOXARIFE"), text("estacao_trabalho", "ESTOQUE01")},
         {}, 1, {}, {},
         {{"select to_char(data_contagem, 'DD/MM/YYYY HH24:MI:SS') || ' ' || quantidade_contagem from "
           "zelta_mat.balanco_contagem_material where id_balanco_contagem_material = 900",
           "31/10/2026 09:30:15 10"}}},
    Case{"ReadingDeleted",
         "delete zelta_mat.balanco_contagem_material where id_balanco_contagem_material = :old_id_balanco_contagem_material",
         {num("old_id_balanco_contagem_material", 1)}, {}, 1, {}},
    Case{"LatestReading", QStringLiteral(R"sql(select t.*
from
(
select c.id_balanco_contagem_material,
       substr(c.codigo_material || ' - ' || m.nome, 1 , 200) dados_material,
       substr(to_Char(c.quantidade_contagem,'00') || ' ' || m.UNIDADE_MEDIDA, 1 , 50) lido,
       (zelta_mat.estoque_atual_almoxarifado(c.codigo_material ,:codigo_almoxarifado , trunc(sysdate))) estoque

  from zelta_mat.balanco_contagem_material c,
       zelta_mat.v_material m
 where m.codigo_material = c.codigo_material
   and c.id_balanco      = :sequencial_balanco
 order by c.id_balanco_contagem_material desc) t
 where rownum <= 1)sql"), {num("codigo_almoxarifado", 1), num("sequencial_balanco", 4)},
         columnsOf({"ID_BALANCO_CONTAGEM_MATERIAL", "DADOS_MATERIAL", "LIDO", "ESTOQUE"}), 1,
         {is("ID_BALANCO_CONTAGEM_MATERIAL", "12"), is("DADOS_MATERIAL", "18 - COPO DESCARTÁVEL 200ML"),
          matches("LIDO", " ?01 \\S+"), matches("ESTOQUE", "-?[0-9.]+")}},
    Case{"ReadingsSummedPerMaterial", QStringLiteral(R"sql(select c.codigo_material,
       m.nome nome_material,
       m.UNIDADE_MEDIDA,
       sum(c.quantidade_contagem)quantidade_contagem

  from zelta_mat.balanco_contagem_material c,
       zelta_mat.v_material m
 where m.codigo_material  = c.codigo_material
   and c.id_balanco       = :sequencial_balanco
   and c.estacao_trabalho = decode(:estacao,'X', c.estacao_trabalho, :estacao)

group by c.codigo_material,
         m.nome,
         m.UNIDADE_MEDIDA

 order by c.codigo_material)sql"), {num("sequencial_balanco", 4), text("estacao", "X")},
         columnsOf({"CODIGO_MATERIAL", "NOME_MATERIAL", "UNIDADE_MEDIDA", "QUANTIDADE_CONTAGEM"}), 5,
         {is("CODIGO_MATERIAL", "18", 1), is("QUANTIDADE_CONTAGEM", "18", 1), is("NOME_MATERIAL", "COPO DESCARTÁVEL 200ML", 1),
          is("CODIGO_MATERIAL", "22", 3), is("QUANTIDADE_CONTAGEM", "26", 3)}},
    Case{"ReadingsOfOneStationSummed", QStringLiteral(R"sql(select c.codigo_material,
       m.nome nome_material,
       m.UNIDADE_MEDIDA,
       sum(c.quantidade_contagem)quantidade_contagem

  from zelta_mat.balanco_contagem_material c,
       zelta_mat.v_material m
 where m.codigo_material  = c.codigo_material
   and c.id_balanco       = :sequencial_balanco
   and c.estacao_trabalho = decode(:estacao,'X', c.estacao_trabalho, :estacao)

group by c.codigo_material,
         m.nome,
         m.UNIDADE_MEDIDA

 order by c.codigo_material)sql"), {num("sequencial_balanco", 4), text("estacao", "ESTOQUE02")},
         columnsOf({"CODIGO_MATERIAL", "NOME_MATERIAL", "UNIDADE_MEDIDA", "QUANTIDADE_CONTAGEM"}), 4,
         {is("CODIGO_MATERIAL", "18"), is("QUANTIDADE_CONTAGEM", "16")}},
    Case{"ReaderType",
         " SELECT tipo_leitor    FROM zelta_pcp.parametro_balanca   WHERE estacao        = :estacao     "
         "AND codigo_empresa = :codigo_empresa ",
         {text("estacao", "ESTOQUE01"), num("codigo_empresa", 1)}, columnsOf({"TIPO_LEITOR"}), 1,
         {is("TIPO_LEITOR", "S")}},
    Case{"TerminalWithoutSerialPort",
         " SELECT TERMINAL_SEM_PORTA_SERIAL    FROM zelta_pcp.parametro_balanca   WHERE estacao        = :estacao     "
         "AND codigo_empresa = :codigo_empresa ",
         {text("estacao", "BALCAO-OBRAS"), num("codigo_empresa", 1)}, columnsOf({"TERMINAL_SEM_PORTA_SERIAL"}), 1,
         {is("TERMINAL_SEM_PORTA_SERIAL", "1")}}), caseName);

// --- collector import and export --------------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(Collector, StatementCorpus, testing::Values(
    Case{"ImportLayouts",
         " SELECT /*PRG #1562*/ ID_LAYOUT_IMP\n   FROM ZELTA_VEN.LAYOUT_IMP\n  WHERE ORIGEM = 'CO'\n"
         "    AND CODIGO_EMPRESA = :EMPRESA",
         {num("EMPRESA", 1)}, columnsOf({"ID_LAYOUT_IMP"}), 3, {}},
    Case{"ImportLayoutChooser", QString(QStringLiteral(R"sql( SELECT /*PRG #1562*/ DESCRICAO "Descrição"
      , ID_LAYOUT_IMP "Código"
   FROM ZELTA_VEN.LAYOUT_IMP
  WHERE ORIGEM = 'CO'
    AND CODIGO_EMPRESA = )sql")).remove(u'\n') + QStringLiteral("1"), {},
         columnsOf({"Descrição", "Código"}), 3, {}},
    Case{"ImportLayout", QStringLiteral(R"sql(SELECT /*PRG #1562*/ * FROM ZELTA_VEN.LAYOUT_IMP
 WHERE ID_LAYOUT_IMP = :ID_LAYOUT_IMP)sql"), {num("ID_LAYOUT_IMP", 1)},
         columnsOf({"ID_LAYOUT_IMP", "DESCRICAO", "ORIGEM", "CODIGO_EMPRESA", "FORMATO"}), 1, {is("FORMATO", "TEXTO")}},
    Case{"ImportRecordTypes", QStringLiteral(R"sql(SELECT /*PRG #1562*/ LAYOUT_IMP_REGISTRO.*
     , NVL( ( SELECT SUM(TAMANHO)
                FROM ZELTA_VEN.LAYOUT_IMP_CAMPO
               WHERE LAYOUT_IMP_REGISTRO.ID_LAYOUT_IMP_REGISTRO = LAYOUT_IMP_CAMPO.ID_LAYOUT_IMP_REGISTRO ), 0) TAMANHO_LINHA
     , NVL( ( SELECT MIN(POSICAO_INICIAL)
                FROM ZELTA_VEN.LAYOUT_IMP_CAMPO
               WHERE LAYOUT_IMP_REGISTRO.ID_LAYOUT_IMP_REGISTRO = LAYOUT_IMP_CAMPO.ID_LAYOUT_IMP_REGISTRO ), 0) PRIMEIRA_POSICAO
  FROM ZELTA_VEN.LAYOUT_IMP_REGISTRO
 WHERE ID_LAYOUT_IMP = :ID_LAYOUT_IMP)sql"), {num("ID_LAYOUT_IMP", 1)},
         columnsOf({"ID_LAYOUT_IMP_REGISTRO", "ID_LAYOUT_IMP", "NOME", "QUEBRA_LINHA", "CRITERIO_ATUALIZACAO",
                    "SQL_ATUALIZACAO", "TAMANHO_LINHA", "PRIMEIRA_POSICAO"}),
         1, {is("NOME", "TMP_COLETOR_ITEM"), is("TAMANHO_LINHA", "24"), is("PRIMEIRA_POSICAO", "1")}},
    Case{"ImportFields", importFields, {num("ID_LAYOUT_IMP_REGISTRO", 11)},
         columnsOf({"ID_LAYOUT_IMP_CAMPO", "ID_LAYOUT_IMP_REGISTRO", "NOME", "TIPO", "TAMANHO", "FORMATO",
                    "POSICAO_INICIAL", "TAMANHO_ORCL", "TIPO_ORCL"}),
         4, {}},
    Case{"ExportLayouts",
         " SELECT /*PRG #1562*/ ID_LAYOUT_EXP\n   FROM ZELTA_VEN.LAYOUT_EXP\n  WHERE DESTINO = 'CO'\n"
         "    AND CODIGO_EMPRESA = :EMPRESA",
         {num("EMPRESA", 2)}, columnsOf({"ID_LAYOUT_EXP"}), 1, {is("ID_LAYOUT_EXP", "3")}},
    Case{"ExportLayoutChooser", QString(QStringLiteral(R"sql( SELECT /*PRG #1562*/ DESCRICAO "Descrição"
      , ID_LAYOUT_EXP "Código"
   FROM ZELTA_VEN.LAYOUT_EXP
  WHERE DESTINO = 'CO'
    AND CODIGO_EMPRESA = )sql")).remove(u'\n') + QStringLiteral("1"), {},
         columnsOf({"Descrição", "Código"}), 3, {}},
    Case{"ExportLayout", exportLayout, {num("ID_LAYOUT_EXP", 1)},
         columnsOf({"ID_LAYOUT_EXP", "DESCRICAO", "DESTINO", "CODIGO_EMPRESA", "FORMATO", "SQL", "PREFIXO", "EXTENSAO",
                    "SQL_ATUALIZACAO"}),
         1, {is("PREFIXO", "MATERIAIS")}},
    Case{"ExportRecordTypes", QStringLiteral(R"sql(SELECT /*PRG #1562*/ ID_LAYOUT_EXP_REGISTRO
     , ID_LAYOUT_EXP
     , ORDEM
     , NOME
     , REGISTRO
     , QUEBRA_LINHA
  FROM ZELTA_VEN.LAYOUT_EXP_REGISTRO
 WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP
 ORDER BY ORDEM)sql"), {num("ID_LAYOUT_EXP", 1)},
         columnsOf({"ID_LAYOUT_EXP_REGISTRO", "ID_LAYOUT_EXP", "ORDEM", "NOME", "REGISTRO", "QUEBRA_LINHA"}), 3,
         {is("NOME", "CABECALHO"), is("NOME", "MATERIAL", 1), is("NOME", "RODAPE", 2)}},
    Case{"ExportDataFields", QStringLiteral(R"sql(SELECT /*PRG #1562*/ CAMPO.NOME, CAMPO.CONTEUDO, CAMPO.TAMANHO
  FROM ZELTA_VEN.LAYOUT_EXP_CAMPO CAMPO
     , ZELTA_VEN.LAYOUT_EXP_REGISTRO REGISTRO
 WHERE CAMPO.TIPO = 'V'
   AND REGISTRO.REGISTRO = 'S'
   AND CAMPO.ID_LAYOUT_EXP_REGISTRO = REGISTRO.ID_LAYOUT_EXP_REGISTRO
   AND REGISTRO.ID_LAYOUT_EXP = :ID_LAYOUT_EXP)sql"), {num("ID_LAYOUT_EXP", 2)},
         columnsOf({"NOME", "CONTEUDO", "TAMANHO"}), 4, {}},
    Case{"ExportFieldsOfARecordType", exportFieldsOfARecordType, {num("ID_LAYOUT_EXP_REGISTRO", 12)},
         columnsOf({"ID_LAYOUT_EXP_CAMPO", "ID_LAYOUT_EXP_REGISTRO", "NOME", "TIPO", "CONTEUDO", "TAMANHO", "FORMATO",
                    "ORDEM"}),
         4, {}}), caseName);

// --- the Oracle dialect of the statements administrators write (layouts, extra conditions) -----
// Each statement with the result Oracle gives for it.

// A query of one row whose column R holds what Oracle gives.
Case oracleGives(const char* name, const char* sql, const char* expected, QList<Bind> binds = {},
                 QStringList setup = {})
{
    // One column R, one row, one check. The optional setup lands in Case::setup, the seventh
    // member, because members are filled in order.
    return Case{name, QString::fromUtf8(sql), binds, columnsOf({"R"}), 1, {is("R", expected)}, setup};
}

// Oracle has no empty text: whatever makes one gives NULL, so NVL's default applies.
INSTANTIATE_TEST_SUITE_P(EmptyTextIsNull, StatementCorpus, testing::Values(
    oracleGives("SubstrPastTheEnd", "select nvl(substr('abc', 5, 2), 'nulo') r from dual", "nulo"),
    oracleGives("SubstrPastTheEndWithoutLength", "select nvl(substr('abc', 4), 'nulo') r from dual", "nulo"),
    oracleGives("SubstrOfAParameter", "select nvl(substr(:texto, 5, 2), 'nulo') r from dual", "nulo",
                {text("texto", "abc")}),
    oracleGives("SubstrOfAColumn",
                "select nvl(substr(descricao, 40, 5), '-') r from zelta_mat.unidade_medida "
                "where codigo_unidade_medida = 'PCT'", "-"),
    oracleGives("SubstrThatFindsText", "select nvl(substr('abcdef', 2, 3), 'nulo') r from dual", "bcd"),
    oracleGives("ReplaceRemovingEverything", "select nvl(replace('aaa', 'a'), 'nulo') r from dual", "nulo"),
    oracleGives("ReplaceByTheEmptyString", "select nvl(replace('aaa', 'a', ''), 'nulo') r from dual", "nulo"),
    oracleGives("ReplaceByNull", "select nvl(replace('aba', 'a', null), 'nulo') r from dual", "b"),
    oracleGives("RegexpReplaceByTheEmptyString", "select nvl(regexp_replace('aba', 'a', ''), 'nulo') r from dual", "b"),
    oracleGives("RegexpReplaceWithoutReplacement", "select nvl(regexp_replace('a1b2', '[0-9]'), 'nulo') r from dual", "ab"),
    oracleGives("RegexpReplaceByANullParameter", "select nvl(regexp_replace(:texto, 'a', :nada), 'nulo') r from dual", "b",
                {text("texto", "aba"), nullOf("nada", DataType::String)}),
    oracleGives("RegexpReplaceRemovingEverything", "select nvl(regexp_replace('aaa', 'a+'), 'nulo') r from dual", "nulo"),
    oracleGives("TranslateRemovingEverything", "select nvl(translate('aa', 'xa', 'x'), 'nulo') r from dual", "nulo"),
    oracleGives("TrimOfBlanks", "select nvl(trim('   '), 'nulo') r from dual", "nulo"),
    oracleGives("TrimOfACharacter", "select nvl(trim(both '0' from '000'), 'nulo') r from dual", "nulo"),
    oracleGives("LtrimOfBlanks", "select nvl(ltrim('   '), 'nulo') r from dual", "nulo"),
    oracleGives("RtrimOfZeros", "select nvl(rtrim('000', '0'), 'nulo') r from dual", "nulo"),
    oracleGives("LpadToZero", "select nvl(lpad('abc', 0), 'nulo') r from dual", "nulo"),
    oracleGives("RpadToZero", "select nvl(rpad('abc', 0, '*'), 'nulo') r from dual", "nulo"),
    oracleGives("LpadThatPads", "select nvl(lpad('7', 3, '0'), 'nulo') r from dual", "007"),
    oracleGives("ConcatenationOfNullsAndEmpties", "select nvl(null || '' || null, 'nulo') r from dual", "nulo"),
    oracleGives("ConcatenationOfEmptyResults", "select nvl(substr('a', 3) || trim(' '), 'nulo') r from dual", "nulo"),
    oracleGives("ToCharOfNull", "select nvl(to_char(null), 'nulo') r from dual", "nulo"),
    oracleGives("ToCharOfANullNumber", "select nvl(to_char(n_value), 'nulo') r from zelta.zelta_session", "nulo",
                {}, {"insert into zelta.zelta_session (name, c_value, n_value) values ('X', null, null)"}),
    oracleGives("EmptyResultIsNull", "select count(*) r from dual where substr('abc', 5) is null", "1"),
    oracleGives("DecodeOfAnEmptyResult", "select decode(trim(' '), null, 'nulo', 'texto') r from dual", "nulo")),
    caseName);

// A work table for MERGE: three balances.
const QStringList balances{
    QStringLiteral("CREATE TABLE TMP_SALDO (CODIGO NUMBER(6) PRIMARY KEY, NOME VARCHAR2(20), QUANTIDADE NUMBER)"),
    QStringLiteral("INSERT INTO TMP_SALDO VALUES (1, 'UM', 10)"),
    QStringLiteral("INSERT INTO TMP_SALDO VALUES (2, 'DOIS', 5)"),
    QStringLiteral("INSERT INTO TMP_SALDO VALUES (3, 'TRES', 0)"),
    QStringLiteral("CREATE TABLE TMP_ENTRADA (CODIGO NUMBER(6), QUANTIDADE NUMBER)"),
};

// Starts from a copy of balances, so the work tables exist before the entries are inserted. For
// example, {"1, 7"} adds "INSERT INTO TMP_ENTRADA VALUES (1, 7)".
QStringList balancesWithEntries(std::initializer_list<const char*> entries)
{
    // A copy: balances itself stays unchanged for the cases that use it directly.
    QStringList setup = balances;
    // Each entry is pasted as the VALUES list, so it must be literal SQL: a code, a comma, a
    // quantity.
    for (const char* entry : entries)
        setup << QStringLiteral("INSERT INTO TMP_ENTRADA VALUES (%1)").arg(QString::fromUtf8(entry));
    return setup;
}

// Every balance as code=quantity, in the order of the codes.
const QString balancesAfter = QStringLiteral(
    "select listagg(codigo || '=' || quantidade, ' ') within group (order by codigo) from tmp_saldo");

// A single-row MERGE over DUAL: it adds to an existing balance or inserts a new one. :CODIGO,
// :QUANTIDADE and :NOME each appear twice but are bound once. With NOME bound as "", SUBSTR gives
// NULL and NVL keeps the old name. That is why code 1 stays "UM" while its quantity goes from 10
// to 12.5.
const QString upsert = QStringLiteral(R"sql(MERGE INTO TMP_SALDO S
USING DUAL
   ON (S.CODIGO = :CODIGO)
 WHEN MATCHED THEN
      UPDATE SET S.QUANTIDADE = S.QUANTIDADE + :QUANTIDADE, S.NOME = NVL(SUBSTR(:NOME, 1, 20), S.NOME)
 WHEN NOT MATCHED THEN
      INSERT (S.CODIGO, S.NOME, S.QUANTIDADE) VALUES (:CODIGO, :NOME, :QUANTIDADE))sql");

// %1 is appended right after the UPDATE SET clause. It can hold " DELETE WHERE ..." or " WHERE ...
// DELETE WHERE ...". Matched rows get their entry's quantity subtracted.
const QString mergeOfEntries = QStringLiteral(R"sql(MERGE INTO TMP_SALDO S
USING (SELECT CODIGO, QUANTIDADE FROM TMP_ENTRADA) E
   ON (S.CODIGO = E.CODIGO)
 WHEN MATCHED THEN UPDATE SET S.QUANTIDADE = S.QUANTIDADE - E.QUANTIDADE
%1)sql");

// Worked outcomes follow. In BranchesWithConditions, entry 1,7 updates, 2,-1 is skipped, 4,3
// inserts and 5,0 is skipped, so two rows change. In DeleteWhereOnTheUpdatedValues, balance 1
// drops to 0 and is deleted, while 3 stays at 0 because it was never updated. In
// UpdateWhereAndDeleteWhere, entry 2,1 is skipped, 1 drops to 2 and is deleted, and 3 rises to 7.
// Two entries for one code are refused with "MERGE" in the message.
INSTANTIATE_TEST_SUITE_P(Merge, StatementCorpus, testing::Values(
    Case{"UpsertUpdatesTheRowThatExists", upsert, {num("CODIGO", 1), num("QUANTIDADE", 2.5), text("NOME", "")}, {}, 1,
         {}, balances, {{balancesAfter, "1=12.5 2=5 3=0"}, {"select nome from tmp_saldo where codigo = 1", "UM"}}},
    Case{"UpsertInsertsTheRowThatIsMissing", upsert, {num("CODIGO", 9), num("QUANTIDADE", 4), text("NOME", "NOVE")},
         {}, 1, {}, balances, {{balancesAfter, "1=10 2=5 3=0 9=4"}, {"select nome from tmp_saldo where codigo = 9", "NOVE"}}},
    Case{"UpsertInABlock", QStringLiteral("BEGIN\n") + upsert + QStringLiteral(";\nEND;"),
         {num("CODIGO", 2), num("QUANTIDADE", 1), text("NOME", "DOIS B")}, {}, -1, {}, balances,
         {{balancesAfter, "1=10 2=6 3=0"}, {"select nome from tmp_saldo where codigo = 2", "DOIS B"}}},
    Case{"BranchesWithConditions", QStringLiteral(R"sql(MERGE INTO TMP_SALDO S
USING (SELECT CODIGO, QUANTIDADE FROM TMP_ENTRADA) E
   ON (S.CODIGO = E.CODIGO)
 WHEN MATCHED THEN UPDATE SET S.QUANTIDADE = E.QUANTIDADE WHERE E.QUANTIDADE > 0
 WHEN NOT MATCHED THEN INSERT (CODIGO, QUANTIDADE) VALUES (E.CODIGO, E.QUANTIDADE) WHERE E.QUANTIDADE > 0)sql"),
         {}, {}, 2, {}, balancesWithEntries({"1, 7", "2, -1", "4, 3", "5, 0"}), {{balancesAfter, "1=7 2=5 3=0 4=3"}}},
    Case{"InsertBranchFirst", QStringLiteral(R"sql(MERGE INTO TMP_SALDO S
USING (SELECT CODIGO, QUANTIDADE FROM TMP_ENTRADA) E ON (S.CODIGO = E.CODIGO)
 WHEN NOT MATCHED THEN INSERT VALUES (E.CODIGO, 'NOVO', E.QUANTIDADE)
 WHEN MATCHED THEN UPDATE SET QUANTIDADE = CASE WHEN E.QUANTIDADE > 0 THEN E.QUANTIDADE ELSE 0 END)sql"),
         {}, {}, 2, {}, balancesWithEntries({"2, -3", "6, 1"}), {{balancesAfter, "1=10 2=0 3=0 6=1"}}},
    // DELETE WHERE sees the values after the update, and only the rows updated.
    Case{"DeleteWhereOnTheUpdatedValues", mergeOfEntries.arg(" DELETE WHERE S.QUANTIDADE = 0"), {}, {}, 2, {},
         balancesWithEntries({"1, 10", "2, 1"}), {{balancesAfter, "2=4 3=0"}}},
    Case{"DeleteWhereWithABareColumn", mergeOfEntries.arg(" DELETE WHERE QUANTIDADE <= 0"), {}, {}, 3, {},
         balancesWithEntries({"1, 4", "2, 6", "3, -1"}), {{balancesAfter, "1=6 3=1"}}},
    Case{"UpdateWhereAndDeleteWhere",
         mergeOfEntries.arg(" WHERE E.QUANTIDADE <> 1 DELETE WHERE S.QUANTIDADE < 6"), {}, {}, 2, {},
         balancesWithEntries({"1, 8", "2, 1", "3, -7"}), {{balancesAfter, "2=5 3=7"}}},
    Case{"SourceWithoutAlias", QStringLiteral("MERGE INTO TMP_SALDO USING (SELECT 3 COD FROM DUAL) "
                                              "ON (TMP_SALDO.CODIGO = COD) WHEN MATCHED THEN UPDATE SET NOME = 'TRÊS'"),
         {}, {}, 1, {}, balances, {{"select nome from tmp_saldo where codigo = 3", "TRÊS"}}},
    Case{"UpdateWithoutInsertFindingNothing", QStringLiteral("MERGE INTO TMP_SALDO S USING DUAL ON (S.CODIGO = :C) "
                                                             "WHEN MATCHED THEN UPDATE SET S.QUANTIDADE = 1"),
         {num("C", 8)}, {}, 0, {}, balances, {{balancesAfter, "1=10 2=5 3=0"}}},
    Case{"TwoSourceRowsForOneTargetRow", QStringLiteral("MERGE INTO TMP_SALDO S USING TMP_ENTRADA E "
                                                        "ON (S.CODIGO = E.CODIGO) WHEN MATCHED THEN UPDATE SET S.QUANTIDADE = E.QUANTIDADE"),
         {}, {}, -1, {}, balancesWithEntries({"1, 1", "1, 2"}), {}, "MERGE"}),
    caseName);

// ROWNUM numbers the rows as they pass the WHERE: pages, and conditions that no row passes.
const QString unitsInOrder =
    QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM ZELTA_MAT.UNIDADE_MEDIDA ORDER BY CODIGO_UNIDADE_MEDIDA");
// %1 is a whole condition. The demo data holds 17 units, so "finds all" means 17 rows.
const QString unitsWhere = QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM ZELTA_MAT.UNIDADE_MEDIDA WHERE %1");

// A row that fails a ROWNUM test leaves the next candidate with the same number. So "ROWNUM > 1"
// and "ROWNUM = 2" find nothing. "ROWNUM <> 3" stops after rows 1 and 2. "ROWNUM < 2.5" keeps 2.
// Pages filter ROWNUM inside and the aliased RN outside: ROWNUM <= 4, then RN >= 2, gives rows 2
// to 4. RN between 16 and 20 gives 16 and 17 of the 17 units. A bound value acts like the literal:
// 1 finds nothing, 0 finds all.
INSTANTIATE_TEST_SUITE_P(Rownum, StatementCorpus, testing::Values(
    Case{"PageWithALowerBound",
         QStringLiteral("SELECT * FROM (SELECT ROWNUM RN, U.* FROM (%1) U WHERE ROWNUM <= 4) WHERE RN >= 2").arg(unitsInOrder),
         {}, columnsOf({"RN", "CODIGO_UNIDADE_MEDIDA"}), 3,
         {is("RN", "2"), is("CODIGO_UNIDADE_MEDIDA", "CT"), is("RN", "4", 2), is("CODIGO_UNIDADE_MEDIDA", "DZ", 2)}},
    Case{"PageWithParameters",
         QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM (SELECT U.*, ROWNUM RN FROM (%1) U WHERE ROWNUM <= :ULTIMA) "
                        "WHERE RN > :ANTES").arg(unitsInOrder),
         {num("ULTIMA", 6), num("ANTES", 4)}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 2,
         {is("CODIGO_UNIDADE_MEDIDA", "FD"), is("CODIGO_UNIDADE_MEDIDA", "FL", 1)}},
    Case{"PageBetweenBounds",
         QStringLiteral("SELECT RN, CODIGO_UNIDADE_MEDIDA FROM (SELECT ROWNUM RN, U.* FROM (%1) U) WHERE RN BETWEEN 16 AND 20")
             .arg(unitsInOrder),
         {}, columnsOf({"RN", "CODIGO_UNIDADE_MEDIDA"}), 2, {is("CODIGO_UNIDADE_MEDIDA", "SC"), is("RN", "17", 1)}},
    Case{"RownumSelectedAlone", QStringLiteral("SELECT ROWNUM, CODIGO_UNIDADE_MEDIDA FROM (%1) WHERE ROWNUM < 3").arg(unitsInOrder),
         {}, columnsOf({"ROWNUM", "CODIGO_UNIDADE_MEDIDA"}), 2, {is("ROWNUM", "1"), is("ROWNUM", "2", 1)}},
    Case{"GreaterThanOneFindsNothing", unitsWhere.arg("ROWNUM > 1"), {}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 0},
    Case{"AtLeastTwoFindsNothing", unitsWhere.arg("ROWNUM >= 2 AND CODIGO_UNIDADE_MEDIDA LIKE 'C%'"), {},
         columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 0},
    Case{"EqualToTwoFindsNothing", unitsWhere.arg("ROWNUM = 2"), {}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 0},
    Case{"CountOfNothing", QStringLiteral("SELECT COUNT(*) R FROM ZELTA_MAT.UNIDADE_MEDIDA WHERE ROWNUM > 1"), {},
         columnsOf({"R"}), 1, {is("R", "0")}},
    Case{"GreaterThanZeroFindsAll", unitsWhere.arg("ROWNUM > 0"), {}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 17},
    Case{"AtLeastOneFindsAll", unitsWhere.arg("1 <= ROWNUM"), {}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 17},
    Case{"BelowAFraction", unitsWhere.arg("ROWNUM < 2.5"), {}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 2},
    Case{"OtherThanThree", unitsWhere.arg("ROWNUM <> 3"), {}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 2},
    Case{"OtherThanOneFindsNothing", unitsWhere.arg("ROWNUM != 1"), {}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 0},
    Case{"AboveAParameterOfOneFindsNothing", unitsWhere.arg("ROWNUM > :ANTES"), {num("ANTES", 1)},
         columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 0},
    Case{"AboveAParameterOfZeroFindsAll", unitsWhere.arg("ROWNUM > :ANTES"), {num("ANTES", 0)},
         columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 17},
    Case{"EqualToAParameterOfOne", unitsWhere.arg("ROWNUM = :N"), {num("N", 1)}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 1},
    Case{"EqualToAParameterOfTwo", unitsWhere.arg("ROWNUM = :N"), {num("N", 2)}, columnsOf({"CODIGO_UNIDADE_MEDIDA"}), 0}),
    caseName);

// A text compared with a number is converted to a number, as Oracle does.
const QStringList codes{
    QStringLiteral("CREATE TABLE TMP_CODIGO (CODIGO_TEXTO VARCHAR2(10), CODIGO_FIXO CHAR(4), DESCRICAO VARCHAR2(20))"),
    QStringLiteral("INSERT INTO TMP_CODIGO VALUES ('10', '10', 'dez')"),
    QStringLiteral("INSERT INTO TMP_CODIGO VALUES ('010', '0010', 'dez com zero')"),
    QStringLiteral("INSERT INTO TMP_CODIGO VALUES (' 7', '7', 'sete')"),
    QStringLiteral("INSERT INTO TMP_CODIGO VALUES (NULL, NULL, 'sem código')"),
};

// The shared codes plus one more insert, used by the case whose extra row cannot convert to a
// number.
QStringList codesWith(const char* insert)
{
    // A new list: codes itself stays unchanged for the other cases.
    return codes + QStringList{QString::fromUtf8(insert)};
}

// Ordered by DESCRICAO, so the joined result does not depend on row order. For example, "dez, dez
// com zero, sete".
const QString descriptionsWhere = QStringLiteral(
    "select listagg(descricao, ', ') within group (order by descricao) r from tmp_codigo where %1");

// The condition is pasted into descriptionsWhere as SQL text. Only binds go through parameters.
Case codesGive(const char* name, const char* condition, const char* expected, QList<Bind> binds = {})
{
    // Every case gets codes as its setup, so TMP_CODIGO is created and filled inside the case's
    // transaction.
    return Case{name, descriptionsWhere.arg(QString::fromUtf8(condition)), binds, columnsOf({"R"}), 1,
                {is("R", expected)}, codes};
}

// A number on either side turns the text into a number: '10' and '010' both equal 10, and ' 7'
// equals 7. The NULL row matches no comparison, so "<> 10" gives only "sete". In
// AgainstANumberColumn, length('sete') + 3 = 7 matches ' 7'; 'dez' gives 6 and 'dez com zero'
// gives 15, so neither matches. Text against text compares as text, so '10' finds only "dez" and
// "010" finds only "dez com zero". The row '1O' cannot convert, and the refusal names it.
INSTANTIATE_TEST_SUITE_P(TextAgainstNumber, StatementCorpus, testing::Values(
    codesGive("EqualToANumber", "codigo_texto = 10", "dez, dez com zero"),
    codesGive("NumberFirst", "10 = codigo_texto", "dez, dez com zero"),
    codesGive("EqualToANumberParameter", "codigo_texto = :codigo", "dez, dez com zero", {num("codigo", 10)}),
    codesGive("FixedWidthText", "codigo_fixo = 10", "dez, dez com zero"),
    codesGive("InAListOfNumbers", "codigo_texto in (7, 10)", "dez, dez com zero, sete"),
    codesGive("GreaterThan", "codigo_texto > 8", "dez, dez com zero"),
    codesGive("Between", "codigo_texto between 5 and 9", "sete"),
    codesGive("OtherThan", "codigo_texto <> 10", "sete"),
    codesGive("AgainstANumberColumn", "codigo_texto = length(descricao) + 3", "sete"),
    codesGive("TextAgainstTextStaysText", "codigo_texto = '10'", "dez"),
    codesGive("TextParameterStaysText", "codigo_texto = :codigo", "dez com zero", {text("codigo", "010")}),
    Case{"JoinOfANumberWithAText",
         descriptionsWhere.arg("exists (select 1 from zelta_mat.material m where m.codigo_material = codigo_texto)"), {},
         columnsOf({"R"}), 1, {is("R", "dez, dez com zero, sete")}, codes},
    Case{"TextThatIsNoNumber", descriptionsWhere.arg("codigo_texto = 10"), {}, {}, -1, {},
         codesWith("INSERT INTO TMP_CODIGO VALUES ('1O', '1O', 'letra O')"), {}, "1O"}),
    caseName);

// --- the statements the collector exchange builds from the layouts, and those the layouts hold ------

class CollectorRun : public OnDemoData {
protected:
    // The open result of a statement.
    static std::unique_ptr<Query> opened(const QString& sql, const QList<Bind>& binds = {})
    {
        // Opened at once, so the caller reads the first record right away.
        auto query = queryOf(sql, binds);
        query->open();
        return query;
    }

    // Makes a SQL literal. Each apostrophe is doubled inside quotes, so D'AGUA becomes 'D''AGUA'.
    static QString quoted(const QString& text)
    {
        // The argument is copied before replace, so the caller's text is not changed.
        return u'\'' + QString(text).replace(u'\'', QLatin1StringView("''")) + u'\'';
    }

    // Reads the current record. The column must exist, since the field pointer is used directly.
    static QString textOf(const Query& query, const char* column)
    {
        return query.fieldByName(QString::fromLatin1(column))->asString();
    }
};

// Text route of the import, layout 1: the work table made from the layout's fields, the records
// staged, the item records selected by the layout's criterion and applied to count 4.
TEST_F(CollectorRun, ImportStagesTheRecordsAndAppliesThemToTheCount)
{
    // The layout's fields for record type 11, with the derived TIPO_ORCL and TAMANHO_ORCL columns.
    auto fields = opened(importFields, {num("ID_LAYOUT_IMP_REGISTRO", 11)});
    // XLINHA comes first in the table, the insert and the values list. It holds the line number of
    // each staged record.
    QString create = QStringLiteral("CREATE TABLE TMP_COLETOR_ITEM ( XLINHA NUMBER");
    QString insert = QStringLiteral("INSERT INTO TMP_COLETOR_ITEM ( XLINHA");
    QString values = QStringLiteral("VALUES ( :XLINHA");
    // One column, one insert name and one value expression per field, in the order the field query
    // returns them. The expected CREATE below fixes that order.
    for (fields->first(); !fields->eof(); fields->next()) {
        const QString name = textOf(*fields, "NOME");
        // Quoted once here, so the format can be pasted straight into the SQL built below.
        const QString format = quoted(textOf(*fields, "FORMATO"));
        const QString type = textOf(*fields, "TIPO");
        // Each column is the field name followed by its derived type and size, for example
        // ",QUANTIDADE NUMBER(9,3)".
        create += QStringLiteral("\n,%1 %2%3").arg(name, textOf(*fields, "TIPO_ORCL"), textOf(*fields, "TAMANHO_ORCL"));
        insert += QStringLiteral(", ") + name;
        // Text fields are LPADded to their size. Dates go through TO_DATE with the field's format.
        // The one type-dependent step is the conversion written into the SQL; the parameters
        // themselves are all bound as text.
        if (type == u"C")
            values += QStringLiteral(", LPAD(:%1 , %2)").arg(name, textOf(*fields, "TAMANHO"));
        else if (type == u"D")
            values += QStringLiteral(", TO_DATE(:%1 , %2)").arg(name, format);
        else if (format.contains(u'V', Qt::CaseInsensitive))
            values += QStringLiteral(", TO_NUMBER(:%1 , REPLACE(%2 , 'V', '')) / (POWER(10 , LENGTH(%2) - INSTR(%2, 'V')))")
                          .arg(name, format);
        else
            values += QStringLiteral(", TO_NUMBER(:%1 , %2)").arg(name, format);
    }
    // Pins the derived DDL for layout 1. A change to the TAMANHO_ORCL or TIPO_ORCL expressions
    // shows up here first.
    EXPECT_EQ(create, QStringLiteral("CREATE TABLE TMP_COLETOR_ITEM ( XLINHA NUMBER\n,TIPO_REGISTRO VARCHAR2(1)\n"
                                     ",CODIGO_MATERIAL NUMBER(6)\n,QUANTIDADE NUMBER(9,3)\n,DATA_LEITURA DATE"));
    // The DROP may fail when the table is absent. The error is swallowed, so the CREATE always
    // starts from no table.
    try {
        queryOf(QStringLiteral("DROP TABLE TMP_COLETOR_ITEM"))->execSql();
    } catch (const balanco::Error&) {
        // as the import does: the table is normally not there
    }
    // The closing parenthesis is added only here, because the loop kept appending columns.
    queryOf(create + QStringLiteral("\n)"))->execSql();

    // The insert and values lists are closed here, and the statement is built once and executed
    // per record.
    auto staging = queryOf(insert + QStringLiteral(") ") + values + QStringLiteral(")"));
    // Values in field order: record type, material code, quantity, reading date. The quantity
    // "000002500" with three places after V stages as 2500 / 10^3 = 2.5.
    const QList<QStringList> records{{"1", "000000", "000000000", "31102026"}, {"2", "000001", "000002500", "31102026"}};
    for (int n = 0; n < records.size(); ++n) {
        // Parameter 0 is XLINHA, numbered from 1.
        staging->setParam(0, DataType::Float, double(n + 1));
        for (int i = 0; i < records[n].size(); ++i)
            staging->setParam(i + 1, DataType::String, records[n][i]);
        EXPECT_EQ(staging->execSql(), 1);
    }

    // Only the type '2' record is an item. The type '1' record is staged but not applied.
    auto staged = opened(QStringLiteral("SELECT /*PRG #1562*/ * FROM TMP_COLETOR_ITEM\n WHERE TIPO_REGISTRO = '2'"));
    ASSERT_EQ(staged->recordCount(), 1);
    EXPECT_EQ(textOf(*staged, "QUANTIDADE"), QStringLiteral("2.5"));
    // "31102026" staged through TO_DATE reads back as 31/10/2026.
    EXPECT_EQ(textOf(*staged, "DATA_LEITURA"), QStringLiteral("31/10/2026"));

    // The layout's statement, its parameters filled from the staged row and the count's key.
    auto layout = opened(QStringLiteral("select sql_atualizacao from zelta_ven.layout_imp_registro "
                                        "where id_layout_imp_registro = 11"));
    // The statement stored in the layout's record type 11, run through the same layer.
    auto apply = queryOf(textOf(*layout, "SQL_ATUALIZACAO"));
    // Each of its parameters is bound by name. SEQUENCIAL_BALANCO gets count 4. Every other name
    // must be a staged column and takes that column's type and value.
    for (const balanco::Param& param : apply->params()) {
        if (param.name.toUpper() == u"SEQUENCIAL_BALANCO")
            apply->setParam(param.name, DataType::Float, 4.0);
        else
            apply->setParam(param.name, staged->fieldByName(param.name)->type(), staged->fieldByName(param.name)->value());
    }
    apply->execSql();
    // Item 401 had 12 typed. Applying the staged 2.5 gives 14.5.
    EXPECT_EQ(firstValue(QStringLiteral("select quantidade_digitada from zelta_mat.item_balanco "
                                        "where sequencial_item_balanco = 401")),
              QStringLiteral("14.5"));

    // The work table is dropped explicitly after use.
    queryOf(QStringLiteral("DROP TABLE TMP_COLETOR_ITEM"))->execSql();
}

// Text route of the export, layout 1: each record type rendered by the statement built from its
// fields around the layout's statement, then the layout's follow-up statement on count 4.
TEST_F(CollectorRun, ExportRendersEveryRecordTypeAndMarksTheCount)
{
    // Layout 1. Its SQL column is the data statement and SQL_ATUALIZACAO the follow-up.
    auto layout = opened(exportLayout, {num("ID_LAYOUT_EXP", 1)});
    const QString data = textOf(*layout, "SQL");
    // Opened once just to learn each column's type, which decides how a field is formatted below.
    auto rows = opened(data);
    // Column name to type. A name not in the result gets the default DataType, so it falls to the
    // plain RPAD branch.
    QHash<QString, DataType> typeOf;
    for (int i = 0; i < rows->fieldCount(); ++i)
        typeOf.insert(rows->field(i)->name(), rows->field(i)->type());

    QStringList firstLines;
    // The three record types whose first lines are compared below: header, material, footer.
    for (const double recordType : {11.0, 12.0, 13.0}) {
        auto fields = opened(exportFieldsOfARecordType, {num("ID_LAYOUT_EXP_REGISTRO", recordType)});
        QStringList expressions;
        for (fields->first(); !fields->eof(); fields->next()) {
            const QString content = textOf(*fields, "CONTEUDO");
            const QString size = textOf(*fields, "TAMANHO");
            const QString order = textOf(*fields, "ORDEM");
            const QString format = quoted(textOf(*fields, "FORMATO"));
            // Constant 'C' fields become padded literals. Float columns go through TO_CHAR with
            // ',' as decimal and '.' as group separator, trimmed and padded. Dates use TO_CHAR
            // with the field's format. Anything else is padded as it is. Each expression is
            // aliased X<ORDEM>.
            if (textOf(*fields, "TIPO") == u"C")
                expressions << QStringLiteral("RPAD(%1, %2) AS X%3").arg(quoted(content), size, order);
            else if (typeOf.value(content) == DataType::Float)
                expressions << QStringLiteral("RPAD(TRIM(TO_CHAR(\"%1\", %2, 'NLS_NUMERIC_CHARACTERS='',.''')), %3) AS X%4")
                                   .arg(content, format, size, order);
            else if (typeOf.value(content) == DataType::DateTime)
                expressions << QStringLiteral("RPAD(TO_CHAR(\"%1\" , %2), %3) AS X%4").arg(content, format, size, order);
            else
                expressions << QStringLiteral("RPAD(\"%1\", %2) AS X%3").arg(content, size, order);
        }
        // The expressions are wrapped around the layout's statement as a subquery, so they can
        // name its columns.
        auto rendered = opened(QStringLiteral("SELECT ") + expressions.join(QStringLiteral(", ")) + QStringLiteral("   FROM (")
                               + data + QStringLiteral(")"));
        // An ASSERT: with no row there is no line to build, and the test stops.
        ASSERT_FALSE(rendered->isEmpty());
        QString line;
        // The line is the first row's fields concatenated in select order.
        for (int i = 0; i < rendered->fieldCount(); ++i)
            line += rendered->field(i)->asString();
        firstLines << line;
    }
    // Taken from the server clock, the same source as the header's date, so the comparison holds
    // across midnight on the client.
    const QString today = firstValue(QStringLiteral("select to_char(sysdate, 'DDMMYYYY') from dual"));
    // RPAD cuts the material name to its field size, which is why the name ends in "ZCX ".
    EXPECT_EQ(firstLines, QStringList({QStringLiteral("HMATERIAIS ") + today,
                                       QStringLiteral("D000001PARAFUSO SEXTAVADO 1/4\" X 2\" ZCX "), QStringLiteral("TFIM")}));

    // Wrapping the data statement in a one-column SELECT must keep the alias LINHA and the same
    // row count as the statement itself.
    auto nothing = opened(QStringLiteral("SELECT NULL LINHA FROM (") + data + QStringLiteral(")"));
    EXPECT_EQ(nothing->field(0)->name(), QStringLiteral("LINHA"));
    EXPECT_EQ(nothing->recordCount(), rows->recordCount());

    // The follow-up marks count 4 as exported. It touches one row, and the export date becomes
    // today.
    auto followUp = queryOf(textOf(*layout, "SQL_ATUALIZACAO"));
    followUp->setParam(QStringLiteral("SEQUENCIAL_BALANCO"), DataType::Float, 4.0);
    EXPECT_EQ(followUp->execSql(), 1);
    EXPECT_EQ(firstValue(countOf4.arg("to_char(data_exportacao_coletor, 'DDMMYYYY')")), today);
}

// Every statement that the demo layouts hold runs through the layer, bound as the exchange
// binds it (the count's key; numbers for the staged columns).
TEST_F(CollectorRun, StatementsOfEveryLayoutRun)
{
    // The import record statements, every export data statement and the export follow-ups, all in
    // one list.
    auto stored = opened(QStringLiteral(
        "select r.sql_atualizacao from zelta_ven.layout_imp_registro r where r.sql_atualizacao is not null "
        "union all select e.sql from zelta_ven.layout_exp e "
        "union all select e.sql_atualizacao from zelta_ven.layout_exp e where e.sql_atualizacao is not null"));
    // Pins the number of stored statements, so a layout added or removed in the demo data is
    // noticed.
    ASSERT_EQ(stored->recordCount(), 10);
    for (stored->first(); !stored->eof(); stored->next()) {
        const QString sql = stored->field(0)->asString();
        SCOPED_TRACE(sql.toStdString());
        auto statement = queryOf(sql);
        // Every parameter is bound as a Float: 4 for SEQUENCIAL_BALANCO, the demo count, and 2 for
        // the rest, standing for the staged numeric columns.
        for (const balanco::Param& param : statement->params())
            statement->setParam(param.name, DataType::Float, param.name.toUpper() == u"SEQUENCIAL_BALANCO" ? 4.0 : 2.0);
        // Chosen by the leading keyword, ignoring leading blanks and case. A SELECT is opened and
        // must return rows with a CODIGO_MATERIAL column; anything else goes through execSql.
        if (sql.trimmed().startsWith(QLatin1StringView("SELECT"), Qt::CaseInsensitive)) {
            EXPECT_NO_THROW(statement->open());
            EXPECT_GT(statement->recordCount(), 0);
            EXPECT_NE(statement->findField(QStringLiteral("CODIGO_MATERIAL")), nullptr);
        } else {
            // A failure here does not stop the loop, so each stored statement is reported under
            // its own SQL trace.
            EXPECT_NO_THROW(statement->execSql());
        }
    }
}

} // namespace
