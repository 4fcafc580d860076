// Fields of an open query: names, types, old and new values, conversions, and the inputs a
// change check needs (text of old and new value, modified flag).

#include "tests/data/query_fixture.h"

using namespace balanco;
using namespace balanco::test;

TEST_F(QueryTest, FieldsAreFoundByNameWithoutRegardToCase)
{
    // The same column twice, as a screen's parameter query selects it.
    auto query = queryOf({"select 1 codigo_barras, 2 CODIGO_BARRAS, 'x' \"Nome\" from dual"});
    query->open();

    ASSERT_EQ(query->fieldCount(), 3);
    EXPECT_EQ(query->field(0)->name(), "CODIGO_BARRAS");
    EXPECT_EQ(query->field(1)->name(), "CODIGO_BARRAS_1");
    EXPECT_EQ(query->field(2)->name(), "Nome");
    EXPECT_EQ(query->fieldByName("Codigo_Barras")->asInteger(), 1);
    EXPECT_EQ(query->fieldByName("codigo_barras_1")->asInteger(), 2);
    EXPECT_EQ(query->fieldByName("NOME"), query->field(2));
    EXPECT_EQ(query->findField("OUTRO"), nullptr);
    try {
        query->fieldByName("OUTRO");
        FAIL() << "an unknown field was found";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("OUTRO")) << qPrintable(e.message());
    }
}

TEST_F(QueryTest, FieldsHaveTheTypeOfTheirColumn)
{
    auto query = queryOf({"SELECT 'abc' T, 1.5 F, SYSDATE D FROM DUAL"});
    query->open();
    EXPECT_EQ(query->fieldByName("T")->type(), DataType::String);
    EXPECT_EQ(query->fieldByName("F")->type(), DataType::Float);
    EXPECT_EQ(query->fieldByName("D")->type(), DataType::DateTime);
    EXPECT_TRUE(query->fieldByName("D")->asDateTime().isValid());
}

TEST_F(QueryTest, WritesAreConvertedToTheFieldType)
{
    auto query = queryOf({"SELECT 'abc' T, 1.5 F, SYSDATE D FROM DUAL"});
    query->setCachedUpdates(true);
    query->open();
    query->edit();
    Field* text = query->fieldByName("T");
    Field* number = query->fieldByName("F");
    Field* date = query->fieldByName("D");

    number->setAsString("2.25");
    EXPECT_EQ(number->value().typeId(), QMetaType::Double);
    EXPECT_EQ(number->asFloat(), 2.25);
    number->setAsInteger(3);
    EXPECT_EQ(number->value().typeId(), QMetaType::Double);
    text->setAsFloat(4.5);
    EXPECT_EQ(text->value().toString(), "4.5");
    date->setAsString("31/01/2024");
    EXPECT_EQ(date->asDateTime(), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));

    // A text that is not a number is refused and the value stays.
    EXPECT_THROW(number->setAsString("abc"), Error);
    EXPECT_EQ(number->asFloat(), 3.0);

    // An empty text is null whatever the type.
    for (Field* field : {text, number, date}) {
        field->setAsString("");
        EXPECT_TRUE(field->isNull()) << qPrintable(field->name());
    }
}

TEST_F(QueryTest, OldValuesStayAsReadUntilTheChangesAreCommitted)
{
    auto query = openThreeRows();
    Field* name = query->fieldByName("NOME");
    query->edit();
    name->setAsString("mudado");
    EXPECT_EQ(name->oldValue().toString(), "um");
    query->post();
    EXPECT_EQ(name->asString(), "mudado");
    EXPECT_EQ(name->oldAsString(), "um");

    query->edit();  // a second edit of the same row still sees the value as read
    name->setAsString("de novo");
    query->post();
    EXPECT_EQ(name->oldAsString(), "um");

    query->commitUpdates();
    EXPECT_EQ(name->oldAsString(), "de novo");
    EXPECT_FALSE(name->isModified());
}

TEST_F(QueryTest, ChangeCheckInputsTreatNullAndEmptyTextAlike)
{
    // A change check compares the text of old and new values while editing, and looks for
    // non-null fields while inserting.
    const struct {
        const char* name;
        const char* select;  // NOME as read
        QString written;
        bool sameText;
    } editing[] = {
        {"null to empty", "SELECT CAST(NULL AS VARCHAR2(10)) NOME FROM DUAL", QString(""), true},
        {"null to text", "SELECT CAST(NULL AS VARCHAR2(10)) NOME FROM DUAL", QString("a"), false},
        {"text to empty", "SELECT 'a' NOME FROM DUAL", QString(""), false},
        {"text to same text", "SELECT 'a' NOME FROM DUAL", QString("a"), true},
    };
    for (const auto& c : editing) {
        SCOPED_TRACE(c.name);
        auto query = queryOf({c.select});
        query->setCachedUpdates(true);
        query->open();
        query->edit();
        Field* name = query->fieldByName("NOME");
        name->setAsString(c.written);
        EXPECT_EQ(name->asString() == name->oldAsString(), c.sameText);
    }

    auto query = openThreeRows();
    query->append();
    for (int i = 0; i < query->fieldCount(); ++i)
        EXPECT_TRUE(query->field(i)->isNull());
    EXPECT_TRUE(query->fieldByName("NOME")->oldValue().isNull());
    EXPECT_FALSE(query->fieldByName("NOME")->isModified());
    query->fieldByName("NOME")->setAsString("a");
    EXPECT_TRUE(query->fieldByName("NOME")->isModified());
}

TEST_F(QueryTest, ABinaryFieldKnowsWhetherItsContentChanged)
{
    createScratchTable("qry_blob", "(id numeric, conteudo bytea)");
    look->exec("INSERT INTO qry_blob VALUES (1, '\\x0102')");
    auto query = queryOf({"SELECT ID, CONTEUDO FROM QRY_BLOB"});
    query->setCachedUpdates(true);
    query->open();
    Field* content = query->fieldByName("CONTEUDO");
    ASSERT_TRUE(content->isBinary());
    EXPECT_EQ(content->asBytes(), QByteArray("\x01\x02", 2));
    EXPECT_FALSE(content->isModified());

    query->edit();
    content->setValue(QByteArray("\x01\x02", 2));
    EXPECT_FALSE(content->isModified());
    content->setValue(QByteArray("\x03", 1));
    EXPECT_TRUE(content->isModified());
    query->post();
    EXPECT_TRUE(content->isModified());  // in browse state too, until committed
    query->cancelUpdates();
    EXPECT_FALSE(content->isModified());
}

TEST_F(QueryTest, DisplayFormatIsKeptForTheInterface)
{
    auto query = openThreeRows();
    query->fieldByName("ID")->setDisplayFormat(",0.000");
    EXPECT_EQ(query->fieldByName("ID")->displayFormat(), ",0.000");
    EXPECT_TRUE(query->fieldByName("NOME")->displayFormat().isEmpty());
}

TEST_F(QueryTest, TextsThatRepeatAcrossRowsReadAsEachRowsOwnValue)
{
    // A unit that repeats on every row, a name of its own on each of more rows than repeated
    // texts are kept for, and nulls between the repeated texts.
    auto query = queryOf({"select n, case when mod(n, 3) = 0 then 'UN' else 'CX' end unidade,",
                          "       'MATERIAL ' || n nome, case when mod(n, 2) = 0 then 'C' end origem",
                          "  from generate_series(1, 200) n order by n"});
    query->setCachedUpdates(true);
    query->open();
    ASSERT_EQ(query->recordCount(), 200);
    for (int row = 0; row < 200; ++row) {
        const int n = row + 1;
        EXPECT_EQ(query->value(row, 1).toString(), n % 3 == 0 ? "UN" : "CX") << n;
        EXPECT_EQ(query->value(row, 2).toString(), QStringLiteral("MATERIAL %1").arg(n)) << n;
        EXPECT_EQ(query->value(row, 3).isNull(), n % 2 != 0) << n;
    }
    // A change of one row's text leaves the rows that read the same text alone.
    query->moveTo(0);
    query->edit();
    query->fieldByName("UNIDADE")->setAsString("PCT");
    query->post();
    EXPECT_EQ(query->value(0, 1).toString(), "PCT");
    EXPECT_EQ(query->value(1, 1).toString(), "CX");
}
