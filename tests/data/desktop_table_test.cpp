// The desktop-table connection on real dBASE files in a folder of the test's own: creating,
// filling, reading back (also with an independent reader), conditions, file names in
// another case, dropping, and the messages of what it refuses.

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "data/statement_log.h"
#include "tests/support/dbf_reader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace balanco;

namespace {

// Name the fixture's connection is registered under. The case-insensitivity test gives the same
// name to its Query so that it reads through the connection tmp opened, and the log test expects
// entries to carry this name.
const QString workConnection = QStringLiteral("Data_Base_Tmp");

// The creation and insert as the export writes them: one line per column.
const QStringList createItems = {
    QStringLiteral("CREATE TABLE ITENS"),
    QStringLiteral("           ( CODIGO CHAR(14)"),
    QStringLiteral("        , NOME CHAR(20)"),
    QStringLiteral("        , QTDE NUMERIC(10,3)"),
    QStringLiteral("        , ESTOQUE NUMERIC(5)"),
    QStringLiteral("        , VALIDADE DATE"),
    QStringLiteral("           ) "),
};
// The parameter names in this statement do not match the bound names in case. ":nome" is bound as
// "NOME", and ":ESTOQUE" is bound as "estoque". Every insert made by createAndFill therefore also
// checks that parameters are matched without regard to case.
const QStringList insertItems = {
    QStringLiteral(" INSERT INTO ITENS"),   QStringLiteral("           ( CODIGO"),
    QStringLiteral("        , NOME"),        QStringLiteral("        , QTDE"),
    QStringLiteral("        , ESTOQUE"),     QStringLiteral("        , VALIDADE"),
    QStringLiteral("           ) VALUES"),   QStringLiteral("           ( :CODIGO"),
    QStringLiteral("        , :nome"),       QStringLiteral("        , :QTDE"),
    QStringLiteral("        , :ESTOQUE"),    QStringLiteral("        , :VALIDADE"),
    QStringLiteral("           )"),
};

// One sample row in insert order. A default Value leaves that field empty.
struct Item {
    Value codigo, nome, qtde, estoque, validade;
};

// Midnight of the given day, because the DATE column holds no time of day. Values read back are
// compared with exactly this QDateTime.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// The three rows cover accented text and a symbol outside Latin-1, leading blanks, a negative
// value with three decimals, a zero, and an empty field of each column kind. The independent
// reader later sees the empty NOME as "" but the empty numbers and date as null.
const QList<Item> sampleItems = {
    {QStringLiteral("7891000100103"), QStringLiteral("Açúcar cristal ã €"), 12.5, 40.0, day(2027, 3, 1)},
    {QStringLiteral("  PAD"), QStringLiteral("Café"), -0.125, 0.0, Value()},
    {QStringLiteral("X"), Value(), Value(), Value(), day(1999, 12, 31)},
};

// Each test gets a fresh temporary folder, and tmp is opened on it in dBASE format before the test
// body runs.
class DesktopTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked first, because reopen points PATH at this folder.
        ASSERT_TRUE(folder.isValid());
        tmp = Connection::named(workConnection);
        reopen(QStringLiteral("DBASE"));
    }
    // Closes the connection before the members are destroyed, so the files are no longer held open
    // when the QTemporaryDir removes the folder.
    void TearDown() override { tmp->close(); }

    // Closes first so the new parameters take effect on open. An empty path means the test's own
    // folder. Refusals from open come out of here, which is why the format tests wrap reopen in
    // messageOf.
    void reopen(const QString& format, const QString& path = {})
    {
        tmp->close();
        tmp->setDriverName(QStringLiteral("STANDARD"));
        tmp->setParams({QStringLiteral("PATH=") + (path.isEmpty() ? folder.path() : path),
                        QStringLiteral("DEFAULT DRIVER=") + format, QStringLiteral("ENABLE BCD=FALSE")});
        tmp->open();
    }

    // Runs the CREATE once and then one INSERT per item. On a table that already exists this fails
    // with "already exists", so the drop test only calls it again after the table is gone.
    void createAndFill(const QList<Item>& items)
    {
        tmp->run(createItems.join(QLatin1Char('\n')));
        for (const Item& item : items)
            tmp->run(insertItems.join(QLatin1Char('\n')),
                     {{QStringLiteral("CODIGO"), DataType::String, item.codigo},
                      {QStringLiteral("NOME"), DataType::String, item.nome},
                      {QStringLiteral("QTDE"), DataType::Float, item.qtde},
                      {QStringLiteral("estoque"), DataType::Float, item.estoque},
                      {QStringLiteral("VALIDADE"), DataType::DateTime, item.validade}});
    }

    // Full path of a file in the test folder, with the name's case kept as given, so that tests
    // can check the exact name on disk.
    QString file(const QString& name) const { return QDir(folder.path()).filePath(name); }

    QTemporaryDir folder;
    // Set in SetUp and closed in TearDown. The fixture never deletes it.
    Connection* tmp = nullptr;
};

// Returns the message of an Error thrown by action. If nothing is thrown it returns a marker that
// none of the expected parts contain, so a missing refusal fails the contains() checks. Exceptions
// of other types pass through.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

TEST_F(DesktopTableTest, RowsWrittenComeBackFromTheFileWithTheirTypes)
{
    createAndFill(sampleItems);
    ASSERT_TRUE(QFile::exists(file("ITENS.DBF")));

    reopen(QStringLiteral("dBase IV"));  // a fresh connection reads the file
    const ResultSet rs = tmp->run(QStringLiteral("SELECT * FROM ITENS"));
    ASSERT_EQ(rs.columns.size(), 5);
    const QList<QPair<QString, DataType>> expectedColumns = {{"CODIGO", DataType::String},
                                                             {"NOME", DataType::String},
                                                             {"QTDE", DataType::Float},
                                                             {"ESTOQUE", DataType::Float},
                                                             {"VALIDADE", DataType::DateTime}};
    for (int c = 0; c < expectedColumns.size(); ++c) {
        EXPECT_EQ(rs.columns[c].name, expectedColumns[c].first);
        EXPECT_EQ(rs.columns[c].type, expectedColumns[c].second) << c;
    }
    ASSERT_EQ(rs.rows.size(), sampleItems.size());
    for (int r = 0; r < sampleItems.size(); ++r) {
        const Item& item = sampleItems[r];
        const QVector<Value>& row = rs.rows[r];
        EXPECT_EQ(row[0], item.codigo) << r;  // leading blanks stay, trailing ones go
        EXPECT_EQ(row[1], item.nome) << r;
        EXPECT_EQ(row[2], item.qtde) << r;
        EXPECT_EQ(row[3], item.estoque) << r;
        EXPECT_EQ(row[4], item.validade) << r;
        for (int c = 0; c < 5; ++c) {
            // Expected type by column index: 0 and 1 are strings, 2 and 3 are doubles, and 4 is a
            // datetime. Only values that are not null are checked.
            const int expectedType = c < 2 ? QMetaType::QString : c < 4 ? QMetaType::Double : QMetaType::QDateTime;
            if (!row[c].isNull()) {
                EXPECT_EQ(row[c].typeId(), expectedType) << r << "," << c;
            }
        }
    }

    // Texts are in the ANSI code page in the file.
    QFile dbf(file("ITENS.DBF"));
    ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
    const QByteArray bytes = dbf.readAll();
    EXPECT_TRUE(bytes.contains(QByteArray("A\xE7\xFA" "car cristal \xE3 \x80")));
    EXPECT_FALSE(bytes.contains("Açúcar"));
}

TEST_F(DesktopTableTest, AnIndependentReaderReadsTheFile)
{
    createAndFill(sampleItems);
    // Closed first so that every write is in the file before the other reader opens it.
    tmp->close();

    const QJsonObject read = balanco::test::readWithDbfread(file("ITENS.DBF"));

    // Each field is name, type letter, length and decimals. NUMERIC(5) gets 0 decimals, and DATE
    // gets length 8.
    const QJsonArray expectedFields = QJsonDocument::fromJson(R"([["CODIGO","C",14,0],["NOME","C",20,0],
        ["QTDE","N",10,3],["ESTOQUE","N",5,0],["VALIDADE","D",8,0]])").array();
    EXPECT_EQ(read["fields"].toArray(), expectedFields);
    // The reader gives numbers back as text, without trailing zeros: 12.5 becomes "12.5" and 40.0
    // becomes "40". A blank CHAR field comes back as "", while empty numbers and dates come back
    // as null.
    const QJsonArray expectedRows = QJsonDocument::fromJson(
        QStringLiteral(R"([["7891000100103","Açúcar cristal ã €","12.5","40","2027-03-01"],
                           ["  PAD","Café","-0.125","0",null],
                           ["X","",null,null,"1999-12-31"]])").toUtf8()).array();
    EXPECT_EQ(read["rows"].toArray(), expectedRows);
}

TEST_F(DesktopTableTest, ConditionsSelectRowsOfAFileNamedInAnotherCase)
{
    // Created in lower case but inserted in upper case, with parameter "campo1" bound against
    // ":CAMPO1". The rename below expects the file to be named "coletor.DBF".
    tmp->run(QStringLiteral("CREATE TABLE coletor (CAMPO1 CHAR(5), CAMPO2 NUMERIC(5))"));
    const QList<QPair<QString, double>> rows = {{"ITEM", 10}, {"CAB", 1}, {"ITEM", 20}};
    for (const auto& [kind, count] : rows)
        tmp->run(QStringLiteral("INSERT INTO COLETOR (CAMPO1, CAMPO2) VALUES (:CAMPO1, :CAMPO2)"),
                 {{QStringLiteral("campo1"), DataType::String, kind}, {QStringLiteral("CAMPO2"), DataType::Float, count}});
    tmp->close();
    // The mixed-case rename shows that opening the table by name does not depend on the case of
    // the file name.
    ASSERT_TRUE(QFile::rename(file("coletor.DBF"), file("CoLeToR.dbf")));

    reopen(QStringLiteral("DBASE"));
    Query query;
    query.setDatabaseName(workConnection);
    query.sql().setLines({QStringLiteral("SELECT * FROM COLETOR"), QStringLiteral(" WHERE CAMPO1 = 'ITEM'")});
    query.open();
    // The WHERE keeps the two "ITEM" rows out of three, in file order: 10 first, then 20.
    ASSERT_EQ(query.recordCount(), 2);
    EXPECT_EQ(query.fieldByName(QStringLiteral("campo2"))->asFloat(), 10);
    query.next();
    EXPECT_EQ(query.fieldByName(QStringLiteral("CAMPO2"))->asFloat(), 20);
}

TEST_F(DesktopTableTest, DropRemovesTheTableAndItsFiles)
{
    createAndFill(sampleItems.mid(0, 1));
    // Companion files with the table's name in any case and with these extensions must go with it.
    // ITENS2.DBF only begins with the table name and must stay.
    for (const char* companion : {"itens.dbt", "ITENS.cpg", "Itens.MDX"}) {
        QFile f(file(companion));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile other(file("ITENS2.DBF"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    tmp->run(QStringLiteral("DROP TABLE ITENS"));
    // The folder must end up holding exactly one file, so the drop also removed ITENS.DBF.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"ITENS2.DBF"});

    // The same table made again, and dropped by a later connection that never read it.
    createAndFill(sampleItems);
    // The drop comes through a connection opened after the table was written, and the name is
    // given in another case.
    reopen(QStringLiteral("DBASE"));
    tmp->run(QStringLiteral("DROP TABLE itens"));
    EXPECT_FALSE(QFile::exists(file("ITENS.DBF")));
    // Dropping a table that is gone is refused, and the message names it.
    const QString again = messageOf([&] { tmp->run(QStringLiteral("DROP TABLE ITENS")); });
    EXPECT_TRUE(again.contains(QStringLiteral("ITENS"))) << again.toStdString();
}

TEST_F(DesktopTableTest, RefusalsSayWhatIsWrong)
{
    tmp->run(QStringLiteral("CREATE TABLE T (C CHAR(3), N NUMERIC(4,1))"));
    // The missing-table message is expected to contain the folder path in native separator form.
    const QString folderName = QDir::toNativeSeparators(folder.path());
    const QStringList noParams;
    struct Case {
        const char* what;
        QString sql;
        QList<Param> params;
        QStringList expected;
    };
    // Each message must contain every listed part. For example, 1234.5 needs more than the 4
    // digits allowed by N NUMERIC(4,1), so the message must name the value, the column and the
    // width. Likewise, the 13-character NOME_COMPRIDO is refused against the limit of 10.
    const QList<Case> cases = {
        {"missing table", "SELECT * FROM SUMIDA WHERE X = 1", {}, {"SUMIDA", folderName}},
        {"bad statement", "SELEC * FROM T", {}, {"syntax error"}},
        {"unknown column", "SELECT * FROM T WHERE NADA = 1", {}, {"no such column: NADA"}},
        {"unsupported type", "CREATE TABLE U (X BLOB)", {}, {"X", "BLOB", "CHAR(n)"}},
        {"long column name", "CREATE TABLE U (NOME_COMPRIDO CHAR(2))", {}, {"NOME_COMPRIDO", "10"}},
        {"table exists", "CREATE TABLE T (X CHAR(1))", {}, {"already exists"}},
        {"update", "UPDATE T SET C = 'a'", {}, {"SELECT, CREATE TABLE, DROP TABLE e INSERT"}},
        {"number too wide", "INSERT INTO T (C, N) VALUES (:C, :N)",
         {{"C", DataType::String, "a"}, {"N", DataType::Float, 1234.5}}, {"1234.5", "N", "4"}},
        {"missing parameter", "INSERT INTO T (C, N) VALUES (:C, :N)", {{"C", DataType::String, "a"}}, {"'N'"}},
    };
    for (const Case& c : cases) {
        const QString message = messageOf([&] { tmp->run(c.sql, c.params); });
        for (const QString& part : c.expected)
            EXPECT_TRUE(message.contains(part)) << c.what << ": " << message.toStdString();
    }
    // Nothing refused reached the file or the table.
    EXPECT_EQ(tmp->run(QStringLiteral("SELECT * FROM T")).rows.size(), 0);
    // Reopening checks the file itself, not just what the first connection holds in memory.
    reopen(QStringLiteral("DBASE"));
    EXPECT_EQ(tmp->run(QStringLiteral("SELECT * FROM T")).rows.size(), 0);
    EXPECT_FALSE(QFile::exists(file("U.DBF")));
    // Transactions are refused on this connection, and the message says so.
    EXPECT_TRUE(messageOf([&] { tmp->startTransaction(); }).contains(QStringLiteral("transações")));
}

TEST_F(DesktopTableTest, OnlyDbaseFilesInAnExistingFolderOpen)
{
    tmp->run(QStringLiteral("CREATE TABLE T (C CHAR(3))"));
    // Format names are accepted in any case and with extra spaces, as in "dBASE  IV" with two
    // spaces.
    for (const QString& format : {QStringLiteral("DBASE"), QStringLiteral("dbf"), QStringLiteral("DBASE III"),
                                  QStringLiteral("dBASE  IV")})
        EXPECT_NO_THROW(reopen(format)) << format.toStdString();

    // Another format name is refused, and the message quotes it.
    const QString paradox = messageOf([&] { reopen(QStringLiteral("PARADOX")); });
    EXPECT_TRUE(paradox.contains(QStringLiteral("\"PARADOX\""))) << paradox.toStdString();
    // A refused open leaves the connection closed.
    EXPECT_FALSE(tmp->isOpen());
    // A folder that does not exist is refused, and the message names it.
    const QString nowhere = messageOf([&] { reopen(QStringLiteral("DBASE"), folder.filePath("nada")); });
    EXPECT_TRUE(nowhere.contains(QStringLiteral("nada"))) << nowhere.toStdString();
    // Neither failed open created a file. Only the T.DBF made above is present.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"T.DBF"});
}

TEST_F(DesktopTableTest, StatementsAreLogged)
{
    // The log is cleared and enabled only around the two statements, so entries holds exactly
    // these two.
    StatementLog::instance().clear();
    StatementLog::instance().setEnabled(true);
    tmp->run(QStringLiteral("CREATE TABLE T (C CHAR(3))"));
    // The failed statement is logged too, with its error text.
    messageOf([&] { tmp->run(QStringLiteral("SELECT * FROM NADA")); });
    StatementLog::instance().setEnabled(false);
    const QList<StatementLogEntry> entries = StatementLog::instance().entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].connection, workConnection);
    // The entry keeps the statement text exactly as it was run.
    EXPECT_EQ(entries[0].original, QStringLiteral("CREATE TABLE T (C CHAR(3))"));
    EXPECT_TRUE(entries[0].error.isEmpty());
    EXPECT_TRUE(entries[1].error.contains(QStringLiteral("NADA")));
}

// Many rows, as an export of a large stock writes them: each insert appends to the file
// without rewriting it.
TEST_F(DesktopTableTest, AHundredThousandRowsAreAppended)
{
    tmp->run(QStringLiteral("CREATE TABLE MUITOS (CODIGO CHAR(14), QTDE NUMERIC(9))"));
    const QString insert = QStringLiteral("INSERT INTO MUITOS (CODIGO, QTDE) VALUES (:CODIGO, :QTDE)");
    // With codes 0 to 99999, COUNT is 100000 and SUM is 100000·99999/2 = 4999950000, which a
    // double holds exactly.
    constexpr int rows = 100000;
    for (int i = 0; i < rows; ++i)
        tmp->run(insert, {{QStringLiteral("CODIGO"), DataType::String, QString::number(i)},
                          {QStringLiteral("QTDE"), DataType::Float, double(i)}});
    reopen(QStringLiteral("DBASE"));
    const ResultSet rs = tmp->run(QStringLiteral("SELECT COUNT(*), SUM(QTDE), MAX(CODIGO) FROM MUITOS"));
    EXPECT_EQ(rs.rows[0][0], double(rows));
    EXPECT_EQ(rs.rows[0][1], double(rows) * (rows - 1) / 2);
    // CODIGO is text, so MAX compares strings, and "99999" sorts after "100000" because '9' > '1'.
    EXPECT_EQ(rs.rows[0][2], QStringLiteral("99999"));
}

} // namespace
