// Parameters of a query: parsed from the text, bound by name and by position, kept across
// changes of the text.

#include "tests/data/query_fixture.h"

using namespace balanco;
using namespace balanco::test;

namespace {

// Lists the parameter names in the order the query holds them, so a test sees both how many
// distinct names were parsed and which spelling each kept.
QStringList namesOf(const Query& query)
{
    QStringList names;
    for (const Param& param : query.params())
        names << param.name;
    return names;
}

} // namespace

TEST_F(QueryTest, AParameterUsedSeveralTimesTakesOneValue)
{
    // Only colon names in plain text count: ':nome' is a string literal, ":aspas" a quoted alias,
    // and both comments are skipped, while :Codigo, :CODIGO and :codigo fold into one entry
    // spelled as first seen, leaving Codigo and Limite.
    auto query = queryOf({"SELECT :Codigo A, :CODIGO + 1 B, ':nome' C, 1 \":aspas\" /* :comentario */",
                          "  FROM DUAL -- :outro",
                          " WHERE :codigo = :Limite"});
    EXPECT_EQ(namesOf(*query), (QStringList{"Codigo", "Limite"}));

    // The name lookup ignores case, and position 1 is Limite, so the WHERE reads 7 = 7 and one row
    // comes back with A 7 and B 8.
    query->setParamAsFloat("codigo", 7);
    query->setParam(1, DataType::Float, 7.0);
    query->open();

    ASSERT_EQ(query->recordCount(), 1);
    EXPECT_EQ(query->fieldByName("A")->asFloat(), 7.0);
    EXPECT_EQ(query->fieldByName("B")->asFloat(), 8.0);
    EXPECT_EQ(query->fieldByName("C")->asString(), ":nome");
    EXPECT_TRUE(query->findField(":aspas"));
}

TEST_F(QueryTest, ParametersKeepTheirValuesWhenTheTextChanges)
{
    auto query = queryOf({"SELECT :ID ID, :NOME NOME FROM DUAL"});
    query->setParamAsFloat("ID", 5);
    query->setParamAsString("NOME", "cinco");
    query->open();

    // As a title click does: the text is wrapped and an ordering added, line by line.
    query->sql().insert(0, "SELECT * FROM (");
    query->sql().append(") X");
    query->sql().append("/* Clausula ORDER BY */");
    query->sql().append("ORDER BY \"ID\" ASC /* ORDER ASC */");
    // Any change to the text closes the query, so it must be opened again.
    EXPECT_FALSE(query->isActive());
    query->open();
    EXPECT_EQ(query->fieldByName("ID")->asFloat(), 5.0);
    EXPECT_EQ(query->fieldByName("NOME")->asString(), "cinco");

    // A name that goes is dropped; one that stays, in any case, keeps type and value.
    query->sql().setText("SELECT :nome NOME, :novo NOVO FROM DUAL");
    // The surviving parameter takes the new spelling nome but keeps String and cinco; novo starts
    // with no type and an invalid value.
    EXPECT_EQ(namesOf(*query), (QStringList{"nome", "novo"}));
    EXPECT_EQ(query->param(0).type, DataType::String);
    EXPECT_EQ(query->param(0).value.toString(), "cinco");
    EXPECT_EQ(query->param(1).type, DataType::Unknown);
    EXPECT_FALSE(query->param(1).value.isValid());
    EXPECT_EQ(query->findParam("ID"), nullptr);
}

TEST_F(QueryTest, ParametersAreReachedByPositionAndByName)
{
    auto query = queryOf({"SELECT COUNT(*) N FROM DUAL WHERE :DATA < SYSDATE AND :NOME = 'x'"});
    EXPECT_EQ(query->paramCount(), 2);
    query->setParamAsDateTime("data", QDateTime(QDate(2020, 1, 31), QTime(0, 0)));
    query->param(1) = Param{"NOME", DataType::String, QString("x")};
    query->open();
    EXPECT_EQ(query->fieldByName("N")->asInteger(), 1);

    EXPECT_EQ(query->paramByName("Data").type, DataType::DateTime);
    // Unknown names and positions outside 0 to paramCount() - 1 throw rather than return a
    // default.
    EXPECT_THROW(query->paramByName("OUTRO"), Error);
    EXPECT_THROW(query->param(2), Error);
    EXPECT_THROW(query->setParam(-1, DataType::Float, 1.0), Error);
}

TEST_F(QueryTest, ExecuteRunsAStatementThatReturnsNoRows)
{
    createScratchTable("qry_exec", "(id numeric)");
    // :A appears twice with one value, so 1 and 2 are inserted; execSql returns the rows affected,
    // and the plain session sees their sum, 3.
    auto query = queryOf({"INSERT INTO QRY_EXEC (ID)", "SELECT :A FROM DUAL UNION ALL SELECT :A + 1 FROM DUAL"});
    query->setParamAsFloat("A", 1);
    EXPECT_EQ(query->execSql(), 2);
    EXPECT_EQ(query->rowsAffected(), 2);
    EXPECT_EQ(look->scalar("SELECT sum(id) FROM qry_exec"), "3");

    // Lines holding only blanks make no statement, and both execSql and open refuse them.
    auto empty = queryOf({"  ", ""});
    EXPECT_THROW(empty->execSql(), Error);
    EXPECT_THROW(empty->open(), Error);
}
