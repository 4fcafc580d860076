// The collector converters as the module runs them: the real programs on files of a folder
// of the test's own, their tables read back by an independent dBASE reader.

#include "data/connection.h"
#include "data/desktop/dbf_file.h"
#include "tests/support/dbf_reader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <random>

using balanco::Value;
using balanco::desktop::DbfColumn;
using balanco::desktop::DbfFile;

namespace {

// The exit code is -1 when the process did not exit normally, so a crash never passes as exit 0 or
// 1. err holds the program's standard error.
struct Outcome {
    int exitCode = -1;
    QString err;
};

// Each test gets an empty temporary folder, and the converters run there as separate programs
// (CONVXPF_BINARY turns collector files into tables, CONVFXP_BINARY turns tables back).
class ConvertersTest : public ::testing::Test {
protected:
    // QTemporaryDir can fail to create its folder, and no test may run without one.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        // An ASSERT inside a void helper returns only from the helper; the failure is still
        // recorded for the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        // A missing file reads as "(missing)", so a comparison shows it plainly instead of
        // matching an empty expectation.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    static Outcome run(const char* program, const QStringList& arguments)
    {
        QProcess process;
        process.start(QString::fromUtf8(program), arguments);
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }
    // The arguments are the field switch, then the input and the output, both inside the folder.
    Outcome toTable(const QString& fields, const QString& input, const QString& output) const
    {
        return run(CONVXPF_BINARY, {fields, path(input), path(output)});
    }
    Outcome toCollector(const QString& fields, const QString& input, const QString& output) const
    {
        return run(CONVFXP_BINARY, {fields, path(input), path(output)});
    }

    // The table as dbfread sees it: its fields, then its rows with every value as text.
    QJsonObject readByDbfread(const QString& name) const { return balanco::test::readWithDbfread(path(name)); }

    // The table as the data layer reads it: each value as the file holds it.
    QList<QByteArrayList> tableRows(const QString& name) const
    {
        const std::unique_ptr<DbfFile> table = DbfFile::open(path(name), DbfFile::Access::Read);
        QList<QByteArrayList> rows;
        for (int r = 0; r < table->recordCount(); ++r) {
            QByteArrayList row;
            for (int c = 0; c < table->columns().size(); ++c)
                row.append(table->rawText(r, c));
            rows.append(row);
        }
        return rows;
    }

    QTemporaryDir folder;
};

// Invalid JSON gives an empty array, which makes the comparison fail visibly.
QJsonArray json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).array(); }

TEST_F(ConvertersTest, TextFileToTableAndBack)
{
    // Numbers with blanks or zeros before them, a sign, an empty number, a text in the code
    // page, CR LF, a Ctrl+Z at the end.
    write("COLETA.TXT", QByteArray("ITEM " "00012" "   -3" "789100010010\xE7" "\r\n"
                                   "CAB  " "   7 " "   +5" "LOJA 1" "\r\n"
                                   "ITEM " "     " "   42" "\r\n"
                                   "\x1A"));
    // Cn is text of width n and Nn a number of width n, cut by fixed columns 5+5+5+14. The third
    // line has only 15 characters, so its CAMPO4 is empty. The fields are named CAMPO1, CAMPO2 and
    // so on, in order.
    const Outcome outcome = toTable("/FD:C5,N5,N5,C14", "COLETA.TXT", "COLETA.DBF");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();

    const QJsonObject table = readByDbfread("COLETA.DBF");
    EXPECT_EQ(table["fields"].toArray(),
              json(R"([["CAMPO1","C",5,0],["CAMPO2","N",5,0],["CAMPO3","N",5,0],["CAMPO4","C",14,0]])"));
    // "00012" reads as 12 and "+5" as 5. A blank number is null while blank text is "", \xE7 is ç
    // in cp1252, and the Ctrl+Z gives no row.
    EXPECT_EQ(table["rows"].toArray(), json(R"([["ITEM","12","-3","789100010010ç"],
                                               ["CAB","7","5","LOJA 1"],
                                               ["ITEM",null,"42",""]])"));

    // Named in another case, as a layout's extension may name the table's file.
    const Outcome back = toCollector("/FD:C5,N5,N5,C14", "coleta.dbf", "VOLTA.TXT");
    // Going back, numbers stand right-aligned in their width, text is padded with blanks, a null
    // number becomes blanks, and each line ends in CR LF with no Ctrl+Z.
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    EXPECT_EQ(read("VOLTA.TXT"), QByteArray("ITEM " "   12" "   -3" "789100010010\xE7 " "\r\n"
                                            "CAB  " "    7" "    5" "LOJA 1        " "\r\n"
                                            "ITEM " "     " "   42" "              " "\r\n"));
}

TEST_F(ConvertersTest, BinaryFileToTableAndBack)
{
    QByteArray collector;
    const QList<std::tuple<QByteArray, qint32, qint32, QByteArray>> records = {
        {"ITEM ", 12, -3, "7891000100103 "},
        {"\xC9" "CRAN", std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(), "              "},
    };
    for (const auto& [kind, first, second, code] : records) {
        char le[8];
        qToLittleEndian<qint32>(first, le);
        qToLittleEndian<qint32>(second, le + 4);
        collector += kind + QByteArray(le, 8) + code;
    }
    write("ESTOQUE.BIN", collector);
    const Outcome outcome = toTable("/FD:S5,I,I,S14", "ESTOQUE.BIN", "ESTOQUE.DBF");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();

    const QJsonObject table = readByDbfread("ESTOQUE.DBF");
    EXPECT_EQ(table["fields"].toArray(),
              json(R"([["CAMPO1","C",5,0],["CAMPO2","N",11,0],["CAMPO3","N",11,0],["CAMPO4","C",14,0]])"));
    EXPECT_EQ(table["rows"].toArray(), json(R"([["ITEM","12","-3","7891000100103"],
                                               ["ÉCRAN","2147483647","-2147483648",""]])"));

    const Outcome back = toCollector("/FD:S5,I,I,S14", "ESTOQUE.DBF", "VOLTA.BIN");
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    // The round trip must give back every byte, the blank padding of the S fields and the cp1252 É
    // included.
    EXPECT_EQ(read("VOLTA.BIN"), collector);
}

// The converters and the work connection meet in the collector folder: a converted
// collector file is read with a condition on its columns, and a table the connection
// writes is converted for the collector.
TEST_F(ConvertersTest, TheWorkConnectionReadsAndWritesTheConvertersTables)
{
    write("COLETA.TXT", "ITEM 00012    1789100010010\r\nCAB     7     2LOJA\r\nITEM    30    1789100010027\r\n");
    ASSERT_EQ(toTable("/FD:C5,N5,N5,C14", "COLETA.TXT", "COLETA.DBF").exitCode, 0);

    // Data_Base_Tmp is closed before its parameters change, then reopened as a dBASE folder
    // connection on the test's folder.
    balanco::Connection* tmp = balanco::Connection::named(QStringLiteral("Data_Base_Tmp"));
    tmp->close();
    tmp->setDriverName(QStringLiteral("STANDARD"));
    tmp->setParams({QStringLiteral("PATH=") + folder.path(), QStringLiteral("DEFAULT DRIVER=DBASE"),
                    QStringLiteral("ENABLE BCD=FALSE")});
    tmp->open();
    // The lower-case name coleta must find COLETA.DBF. The condition leaves out the CAB row, and
    // the N columns come back as doubles.
    const balanco::ResultSet items = tmp->run(QStringLiteral("SELECT * FROM coleta\n WHERE CAMPO1 = 'ITEM'"));
    ASSERT_EQ(items.rows.size(), 2);
    EXPECT_EQ(items.rows[0], (QVector<Value>{QStringLiteral("ITEM"), 12.0, 1.0, QStringLiteral("789100010010")}));
    EXPECT_EQ(items.rows[1], (QVector<Value>{QStringLiteral("ITEM"), 30.0, 1.0, QStringLiteral("789100010027")}));

    tmp->run(QStringLiteral("CREATE TABLE ESTOQUE\n           ( TIPO CHAR(5)\n        , QTDE NUMERIC(9)\n"
                            "        , LOJA NUMERIC(4)\n        , CODIGO CHAR(14)\n           ) "));
    tmp->run(QStringLiteral(" INSERT INTO ESTOQUE ( TIPO, QTDE, LOJA, CODIGO ) VALUES ( :TIPO, :QTDE, :LOJA, :CODIGO )"),
             {{QStringLiteral("TIPO"), balanco::DataType::String, QStringLiteral("SALDO")},
              {QStringLiteral("QTDE"), balanco::DataType::Float, 1234.0},
              {QStringLiteral("LOJA"), balanco::DataType::Float, 2.0},
              {QStringLiteral("CODIGO"), balanco::DataType::String, QStringLiteral("789100010010")}});
    // The converter runs while the connection is still open, as the export does.
    const Outcome outcome = toCollector("/FD:S5,I,I,S14", "ESTOQUE.DBF", "ESTOQUE.BIN");
    // The connection is closed before the assertion, so an early return still leaves it closed.
    tmp->close();
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // 27 bytes: "SALDO", then 1234 as D2 04 00 00, then 2 as 02 00 00 00, then the code padded to
    // 14. The length is given explicitly because the literal holds zero bytes.
    EXPECT_EQ(read("ESTOQUE.BIN"), QByteArray("SALDO\xD2\x04\x00\x00\x02\x00\x00\x00" "789100010010  ", 27));
}

TEST_F(ConvertersTest, LinesAreCutIntoRecordsWhateverTheirEnds)
{
    struct Case {
        const char* what;
        QByteArray input;
        QList<QByteArrayList> rows;
    };
    // With /FD:C3,N2 each line is cut at columns 3 and 5. A line of blanks is not empty and gives
    // a row, while empty lines give none.
    const QList<Case> cases = {
        {"CR LF", "AB 12\r\nCD 34\r\n", {{"AB", "12"}, {"CD", "34"}}},
        {"lone LF", "AB 12\nCD 34\n", {{"AB", "12"}, {"CD", "34"}}},
        {"no break after the last line", "AB 12\r\nCD 34", {{"AB", "12"}, {"CD", "34"}}},
        {"CR at the very end", "AB 12\r\nCD 34\r", {{"AB", "12"}, {"CD", "34"}}},
        {"Ctrl+Z at a join: read on", "AB 12\r\n\x1A" "CD 34\r\n", {{"AB", "12"}, {"CD", "34"}}},
        {"Ctrl+Z at the end of a line", "AB 12\x1A\r\nCD 34\r\n\x1A", {{"AB", "12"}, {"CD", "34"}}},
        {"Ctrl+Z inside a line is removed", "AB 12\r\nCD\x1A 34\r\n", {{"AB", "12"}, {"CD", "34"}}},
        {"a line of nothing but Ctrl+Z", "AB 12\r\n\x1A\x1A\r\nCD 34", {{"AB", "12"}, {"CD", "34"}}},
        {"short lines leave fields empty", "AB\r\nA\r\n", {{"AB", ""}, {"A", ""}}},
        {"long lines lose the rest", "ABC123456\r\n", {{"ABC", "12"}}},
        {"empty lines are skipped", "\r\n\r\nAB 12\r\n\n", {{"AB", "12"}}},
        {"blank line is a record", "     \r\n", {{"", ""}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        write("IN.TXT", c.input);
        // Every case writes the same IN.TXT and OUT.DBF, so each case replaces the files of the
        // one before.
        const Outcome outcome = toTable("/FD:C3,N2", "IN.TXT", "OUT.DBF");
        ASSERT_EQ(outcome.exitCode, 0) << c.what << ": " << outcome.err.toStdString();
        EXPECT_EQ(tableRows("OUT.DBF"), c.rows) << c.what;
    }
}

TEST_F(ConvertersTest, TableNumbersAreRoundedIntoTheFields)
{
    {
        const std::unique_ptr<DbfFile> table =
            DbfFile::create(path("T.DBF"), {{"QTDE", 'N', 10, 2}, {"TEXTO", 'C', 8, 0}, {"DIA", 'D', 8, 0}});
        table->append({{2.5, QByteArray("-7"), QDateTime(QDate(2027, 1, 31), QTime(0, 0))},
                       {-2.5, QByteArray("  3.5"), Value()},
                       {1.49, QByteArray(), Value()},
                       {Value(), QByteArray("0"), Value()}});
    }
    const Outcome binary = toCollector("/FD:I,I,S8", "T.DBF", "OUT.BIN");
    ASSERT_EQ(binary.exitCode, 0) << binary.err.toStdString();
    QByteArray expected;
    for (const auto& [first, second, text] : QList<std::tuple<qint32, qint32, QByteArray>>{
             {3, -7, "20270131"}, {-3, 4, "        "}, {1, 0, "        "}, {0, 0, "        "}}) {
        char le[8];
        qToLittleEndian<qint32>(first, le);
        qToLittleEndian<qint32>(second, le + 4);
        expected += QByteArray(le, 8) + text;
    }
    EXPECT_EQ(read("OUT.BIN"), expected);
}

TEST_F(ConvertersTest, BadInputGetsAMessageAndLeavesTheOutputAlone)
{
    write("BOM.TXT", "AB 12\r\nCD 34\r\n");
    write("RUIM.TXT", "AB 12\r\nCD 34\r\nEF 1,5\r\n");
    write("CURTO.BIN", QByteArray("ABCD\x01\x00\x00\x00" "EF", 10));
    {
        const std::unique_ptr<DbfFile> table = DbfFile::create(path("GRANDE.DBF"), {{"Q", 'N', 12, 0}, {"T", 'C', 4, 0}});
        // 3000000000 exceeds both 2147483647, the 32-bit maximum, and the 5 digits of N5.
        table->append({{42.0, QByteArray("A")}, {3000000000.0, QByteArray("B")}});
        const std::unique_ptr<DbfFile> text = DbfFile::create(path("TEXTO.DBF"), {{"Q", 'C', 6, 0}});
        text->append({{QByteArray("12")}, {QByteArray("doze")}});
    }
    struct Case {
        const char* what;
        const char* program;
        QStringList arguments;  // the output is always SAIDA
        int exitCode;
        QStringList expected;
    };
    // Exit code 2 covers errors in the arguments or the switch. Exit code 1 covers errors in the
    // files or their data, and the message names the record and the field.
    const QList<Case> cases = {
        {"no switch", CONVXPF_BINARY, {"C3,N2", "BOM.TXT"}, 2, {"/FD:"}},
        {"wrong switch", CONVXPF_BINARY, {"/FX:C3,N2", "BOM.TXT"}, 2, {"/FX:C3,N2", "/FD:"}},
        {"zero width", CONVXPF_BINARY, {"/FD:C0,N2", "BOM.TXT"}, 2, {"campo 1"}},
        {"number too wide", CONVXPF_BINARY, {"/FD:C3,N16", "BOM.TXT"}, 2, {"campo 2", "15"}},
        {"unknown letter", CONVXPF_BINARY, {"/FD:C3,X2", "BOM.TXT"}, 2, {"campo 2", "X2"}},
        {"width on I", CONVFXP_BINARY, {"/FD:S3,I4", "GRANDE.DBF"}, 2, {"campo 2"}},
        {"mixed letters", CONVXPF_BINARY, {"/FD:C3,I", "BOM.TXT"}, 2, {"não se misturam"}},
        {"bad number", CONVXPF_BINARY, {"/FD:C3,N3", "RUIM.TXT"}, 1, {"RUIM.TXT", "Registro 3", "campo 2", "1,5"}},
        {"binary cut short", CONVXPF_BINARY, {"/FD:S4,I", "CURTO.BIN"}, 1, {"Registro 2", "2 de 8 bytes"}},
        {"missing input", CONVXPF_BINARY, {"/FD:C3,N2", "NADA.TXT"}, 1, {"NADA.TXT"}},
        {"missing table", CONVFXP_BINARY, {"/FD:N5,C4", "NADA.DBF"}, 1, {"NADA.DBF"}},
        {"columns and fields differ", CONVFXP_BINARY, {"/FD:N5", "GRANDE.DBF"}, 1, {"2 colunas", "1 campos"}},
        {"number too big for N", CONVFXP_BINARY, {"/FD:N5,C4", "GRANDE.DBF"}, 1, {"Registro 2", "3000000000", "5 dígitos"}},
        {"number too big for I", CONVFXP_BINARY, {"/FD:I,S4", "GRANDE.DBF"}, 1, {"Registro 2", "32 bits"}},
        {"text that is no number", CONVFXP_BINARY, {"/FD:N5", "TEXTO.DBF"}, 1, {"Registro 2", "doze"}},
        {"too few arguments", CONVFXP_BINARY, {"/FD:N5"}, 2, {"Uso: convfxp"}},
    };
    for (const Case& c : cases) {
        write("SAIDA", "what was there");
        // A case with one argument passes only the switch, to get the usage message. Every other
        // case passes the input and SAIDA.
        const Outcome outcome = run(c.program, c.arguments.size() < 2 ? QStringList{c.arguments[0]}
                                                                       : QStringList{c.arguments[0], path(c.arguments[1]), path("SAIDA")});
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.what << ": " << outcome.err.toStdString();
        for (const QString& part : c.expected)
            EXPECT_TRUE(outcome.err.contains(part)) << c.what << ": " << outcome.err.toStdString();
        // SAIDA was filled beforehand, so every refusal must leave its contents untouched.
        EXPECT_EQ(read("SAIDA"), "what was there") << c.what;
    }
    // No file whose name contains .convxpf may remain in the folder, hidden files included.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(".convxpf"), QStringList());
}

// Random collector files: each one is either converted as the format says or refused with
// a message, never a crash nor a half-written table.
TEST_F(ConvertersTest, RandomFilesAreConvertedOrRefusedCleanly)
{
    // A fixed seed makes the rounds repeatable, so a failing round number can be run again.
    std::mt19937 random(20261215);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Letters, digits, signs, a comma (no valid number), bytes above 0x7F, tab, CR, LF three times
    // over (so line breaks come often) and Ctrl+Z.
    const QByteArray alphabet("ABCXYZ 0123456789-+,.\xE7\xC3\x80\x81\x9D\xFF\t\r\n\n\n\x1A");
    for (int round = 0; round < 150; ++round) {
        QByteArray input;
        // A quarter of the rounds use an empty file and the rest up to 199 bytes. One byte in six
        // is any value at all.
        const int length = pick(4) == 0 ? 0 : pick(200);
        for (int i = 0; i < length; ++i)
            input += pick(6) == 0 ? char(pick(256)) : alphabet.at(pick(alphabet.size()));
        write("FUZZ.TXT", input);
        // The old table is removed first, so a refused round shows that no table was written,
        // rather than that an old one was left in place.
        QFile::remove(path("FUZZ.DBF"));
        const Outcome outcome = toTable("/FD:C4,N3,C2", "FUZZ.TXT", "FUZZ.DBF");
        // Only 0 or 1 may come back: 2 means an argument error and -1 a crash.
        ASSERT_TRUE(outcome.exitCode == 0 || outcome.exitCode == 1)
            << "round " << round << ": " << outcome.exitCode << " " << outcome.err.toStdString();
        if (outcome.exitCode != 0) {
            EXPECT_TRUE(outcome.err.contains("Registro")) << "round " << round << ": " << outcome.err.toStdString();
            EXPECT_FALSE(QFile::exists(path("FUZZ.DBF"))) << "round " << round;
            continue;
        }
        // The lines that are not empty once every Ctrl+Z is gone, one row each.
        const auto text = [](const QByteArray& field) {
            QByteArray t = field;
            while (t.endsWith(' '))
                t.chop(1);
            return t;
        };
        // The model of the expected rows: remove every Ctrl+Z, split at LF, drop one trailing CR
        // and skip empty lines.
        const QByteArray data = QByteArray(input).replace('\x1A', QByteArray());
        QList<QByteArrayList> expected;
        for (QByteArray line : data.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            // C4 takes bytes 0-3, N3 bytes 4-6 and C2 bytes 7-8. Text loses only trailing blanks.
            // A blank number is null, and any other number is written back plainly: " +7" and
            // "007" both give "7".
            const QByteArray number = line.mid(4, 3).trimmed();
            expected.append({text(line.mid(0, 4)), number.isEmpty() ? QByteArray() : QByteArray::number(number.toLongLong()),
                             text(line.mid(7, 2))});
        }
        EXPECT_EQ(tableRows("FUZZ.DBF"), expected) << "round " << round;
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(".convxpf"), QStringList());
}

} // namespace
