// The collector import of the count detail screen on a database of each test's own: the
// cutting of collector files, the staging of their records, the layouts' statements applied to
// the count, the failures that leave nothing applied, the buttons that reach it and the
// converter route with its outside program.

#include "count_list_fixture.h"
#include "data/connection.h"
#include "inventory/collector/collector_import.h"
#include "lookup/pesquisa_global2.h"
#include "ui/dbedit.h"
#include "ui/dbtext.h"
#include "ui/outside_program.h"
#include "ui/system.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace counttest;
using balanco::Dialogs;
using balanco::inventory::CollectorImport;

namespace {

// The question the import asks before doing any work; every test compares messages() against lists
// built from this text, so its wording must match the screen's exactly.
const QString Confirmation = QStringLiteral("Confirma importação de arquivo?");
// The success message. When some records changed no row, RecordsThatChangedNothingAreTold expects
// the note appended after two line breaks, so this text is only the start of that message.
const QString Done = QStringLiteral("Importação de arquivo Concluída!");

// --- Layouts written as the administrator ---------------------------------------------------------

struct FieldDef {
    // Column name of the staging table and also the parameter name the record's statement binds,
    // so a field named TEXTO feeds :TEXTO in ObservingStatement.
    QString name;
    // One letter. LayoutsThatCannotBeStagedAreRefusedBeforeAnyWork shows that only C, N and D are
    // accepted and any other letter is refused before any work.
    QString type;
    // Number of characters the field takes from its record; a line that ends earlier gives a
    // shorter text or, past its end, a null.
    int size;
    // Conversion format. In "9V99" the V marks a decimal point that is not in the file, so "125"
    // stages as 1.25; "DDMMYYYY" reads a date. defineLayout writes an empty format as NULL.
    QString format;
    // Start of the field within its record, counted from 1; with text5 at 1 and number3v at 6,
    // "ABCDE125" gives ABCDE and 125.
    int position;
};

// One row of layout_imp_registro with its fields. name is also the staging table's name, which is
// why tablesNamed checks names such as TMP_TESTE after each import.
struct RecordDef {
    QString name;
    // 1 means one record per line. 0 means continuous records cut by length, so two 8-character
    // records can share a line and records are numbered across lines.
    int lineBreak;
    QString condition;  // empty: NULL
    // The statement run for each staged row that passes the condition. Its parameters are field
    // names plus :SEQUENCIAL_BALANCO and :XLINHA, the record number.
    QString statement;
    QVector<FieldDef> fields;
};

// Makes an SQL literal. A null QString becomes NULL and quotes are doubled, so O'K becomes 'O''K'.
// An empty but non-null string becomes '', which is why callers turn empty texts into QString()
// first.
QString literal(const QString& text)
{
    if (text.isNull())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Every staged row leaves a reading on the count: its text, its number and its record number,
// so that a test sees what the import staged and applied.
const QString ObservingStatement = QStringLiteral(
    "INSERT INTO ZELTA_MAT.BALANCO_CONTAGEM_MATERIAL (ID_BALANCO_CONTAGEM_MATERIAL, ID_BALANCO, CODIGO_MATERIAL,\n"
    "       CODIGO_BARRAS_LIDO, QUANTIDADE_CONTAGEM, ESTACAO_TRABALHO)\n"
    "VALUES (ZELTA_MAT.SQ_BALANCO_CONTAGEM_MATERIAL.NEXTVAL, :SEQUENCIAL_BALANCO, 1,\n"
    "       NVL(:TEXTO, '(nulo)'), NVL(:NUMERO, -1), TO_CHAR(:XLINHA))");

// Adds to the typed quantity of the count's item of the material.
const QString AddingStatement = QStringLiteral(
    "UPDATE ZELTA_MAT.ITEM_BALANCO\n"
    "   SET QUANTIDADE_DIGITADA = QUANTIDADE_DIGITADA + :QUANTIDADE, QUANTIDADE = QUANTIDADE + :QUANTIDADE\n"
    " WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO AND CODIGO_MATERIAL = :CODIGO_MATERIAL");

// Fixture for count screens with the collector buttons switched on and a temporary folder for the
// files each test writes.
class CollectorImportTest : public CountScreenTest {
protected:
    void SetUp() override
    {
        CountScreenTest::SetUp();
        // With the setting at "1" B_Importar is visible.
        // CollectorButtonsFollowTheSettingAndTheCountState shows that an unset or "0" setting
        // hides it, and clicking a hidden button would test nothing.
        system.setEnvironmentVariable(QStringLiteral("BALANCO_COLLECTOR_BUTTONS"), QStringLiteral("1"));
        // Every path writeFile returns lies inside this folder, so an invalid folder would make
        // every import read nothing.
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        // Clears any runner a test installed, such as the one in
        // ConvertedTableIsAppliedToTheItems, so that it does not run in later tests.
        balanco::OutsideProgram::setRunner({});
        CountScreenTest::TearDown();
    }

    // The company's only collector layout from now on.
    void defineLayout(const QString& format, const QVector<RecordDef>& records, int company = 1)
    {
        // Removes every collector ('CO') layout of the company before inserting layout 900. This
        // lets a test call defineLayout again inside its loop with the same id and leaves one
        // layout for the import to find.
        admin().exec(QStringLiteral("delete from zelta_ven.layout_imp where origem = 'CO' and codigo_empresa = %1;"
                                    "insert into zelta_ven.layout_imp values (900, 'TESTE', 'CO', %1, %2)")
                         .arg(company)
                         .arg(literal(format)));
        // Record ids count up from 9001 and field ids from 90001, in the order the definitions are
        // given.
        int recordId = 9000;
        int fieldId = 90000;
        for (const RecordDef& r : records) {
            ++recordId;
            // Values go in by position: record id, layout 900, name, line break flag, condition
            // (NULL when empty) and statement.
            admin().exec(QStringLiteral("insert into zelta_ven.layout_imp_registro values (%1, 900, %2, %3, %4, %5)")
                             .arg(recordId)
                             .arg(literal(r.name))
                             .arg(r.lineBreak)
                             .arg(literal(r.condition.isEmpty() ? QString() : r.condition))
                             .arg(literal(r.statement)));
            // Each field row points at the record just inserted. Its format is written as NULL
            // when it is empty.
            for (const FieldDef& f : r.fields)
                admin().exec(QStringLiteral("insert into zelta_ven.layout_imp_campo values (%1, %2, %3, %4, %5, %6, %7)")
                                 .arg(++fieldId)
                                 .arg(recordId)
                                 .arg(literal(f.name), literal(f.type))
                                 .arg(f.size)
                                 .arg(literal(f.format.isEmpty() ? QString() : f.format))
                                 .arg(f.position));
        }
    }

    // Overwrites the file and returns its path. It uses EXPECT_TRUE because gtest's ASSERT_*
    // macros can only be used in functions that return void.
    QString writeFile(const QString& name, const QByteArray& content) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Opens the count, imports the file answering Yes, and leaves the screen. A run that fails
    // ends in `errors`; one that succeeds shows the success message.
    void import(int count, const QString& path, bool succeeds = true)
    {
        // openCount runs the lambda while the count's detail screen is open. The answers are given
        // in the order the import asks: the file's path, Yes to the confirmation, and Ok to the
        // success message only when one is expected.
        openCount(count, [&] {
            dialogs.answerText(path);
            dialogs.answer(Answer::Yes);
            if (succeeds)
                dialogs.answer(Answer::Ok);
            detail()->B_Importar->click();
            // Both readings are taken before B_Sair closes the screen. Converter tests check the
            // item count, and failure tests check that the progress bar is hidden again.
            itemsShownAfterImport = items()->recordCount();
            progressShownAfterImport = detail()->ProgressBar1->isVisible();
            detail()->B_Sair->click();
        });
    }

    // The readings the observing statement left: text|number|record number, in order.
    QStringList observed(int count) const
    {
        // Joins the readings as text|number|record number, ordered by their sequence id, which is
        // the order they were inserted. Rows whose barcode text is 'LIDO' are left out. With no
        // rows the result is empty and SkipEmptyParts gives an empty list.
        return scalar(QStringLiteral("select string_agg(codigo_barras_lido || '|' || quantidade_contagem || '|' || "
                                     "estacao_trabalho, ';' order by id_balanco_contagem_material) "
                                     "from zelta_mat.balanco_contagem_material where id_balanco = %1 "
                                     "and codigo_barras_lido <> 'LIDO'")
                          .arg(count))
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }

    // Typed quantities of the count's items by material: "1=3.5 2=1".
    QString typedQuantities(int count) const
    {
        // The float8 cast drops trailing zeros, so a quantity of 3.500 reads as "3.5" and whole
        // ones as "4".
        return scalar(QStringLiteral("select string_agg(codigo_material || '=' || quantidade_digitada::float8, ' ' "
                                     "order by codigo_material) from zelta_mat.item_balanco where sequencial_balanco = %1")
                          .arg(count));
    }

    // Tables of that name anywhere, temporary ones of every session included.
    int tablesNamed(const QString& name) const
    {
        // pg_class lists tables of every session, temporary ones included, and relkind 'r' keeps
        // ordinary tables. Unquoted names fold to lower case, hence lower(). A result of 0 means
        // no staging table of that name is left anywhere.
        return scalar(QStringLiteral("select count(*) from pg_class where relkind = 'r' and relname = lower(%1)")
                          .arg(literal(name)))
            .toInt();
    }

    // Changes the environment the screens read, here the collector button setting.
    balanco::SystemOverride system;
    QTemporaryDir folder;
    // Stays -1 when import() never reached the button, so a run that skips the import fails any
    // check on this value.
    int itemsShownAfterImport = -1;
    // Starts true so that EXPECT_FALSE on it fails if the import body never ran.
    bool progressShownAfterImport = true;
};

// A record type named TMP_TESTE that uses ObservingStatement. It defaults to one record per line
// and to no condition, which is written as NULL.
RecordDef observingRecord(const QVector<FieldDef>& fields, int lineBreak = 1, const QString& condition = {})
{
    return {QStringLiteral("TMP_TESTE"), lineBreak, condition, ObservingStatement, fields};
}

// --- Cutting the file, apart from the database ------------------------------------------------------

TEST(CollectorFileLines, LinesAsCollectorsWriteThem)
{
    // Each case holds raw file bytes and the lines linesOf must return from them.
    const struct {
        const char* name;
        QByteArray file;
        QStringList lines;
    } cases[] = {
        {"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"last line without a break", "ab\r\ncd", {"ab", "cd"}},
        {"bare line feeds", "ab\ncd\n", {"ab", "cd"}},
        {"empty lines count", "ab\r\n\r\ncd\r\n", {"ab", "", "cd"}},
        {"carriage return inside a line stays", "a\rb\r\n", {"a\rb"}},
        {"ctrl+z after the last line", "ab\r\ncd\r\n\x1a", {"ab", "cd"}},
        {"ctrl+z at the end of the first line: read on", "abc\x1a\r\nmore\r\n", {"abc", "more"}},
        {"ctrl+z at every join", "ab\r\n\x1a" "cd\r\n\x1a" "ef\x1a", {"ab", "cd", "ef"}},
        {"ctrl+z inside a line is removed", "a\x1a" "b\r\n", {"ab"}},
        {"a line of nothing but ctrl+z is no record", "ab\r\n\x1a\r\n\r\ncd\r\n", {"ab", "", "cd"}},
        {"nothing but ctrl+z", "\x1a", {}},
        {"empty file", "", {}},
        {"ansi text", "a\xe7\xe3o\r\n", {QStringLiteral("ação")}},
    };
    // From these cases: CRLF or a bare LF ends a line, a lone CR stays in the line, and a missing
    // final break loses nothing. Ctrl+Z is dropped wherever it appears, and a line holding only
    // Ctrl+Z disappears while a truly empty line is kept. Bytes are read as ANSI text.
    for (const auto& c : cases)
        EXPECT_EQ(CollectorImport::linesOf(c.file), c.lines) << c.name;
}

TEST(CollectorFileLines, RecordsPerLineFromTheFirstLine)
{
    // Records of 10 characters: two fields of 4 and 6 from position 1.
    CollectorImport::RecordLayout continuous;
    // A layout of continuous records 10 characters long whose first field starts at position 1.
    continuous.lineBreak = false;
    continuous.recordLength = 10;
    continuous.firstPosition = 1;
    // k is the number of records per line expected from recordsPerLine.
    const struct {
        const char* name;
        CollectorImport::RecordLayout record;
        QStringList lines;
        int k;
    } cases[] = {
        {"30 characters", continuous, {QString(30, 'x'), QString(5, 'y')}, 3},
        {"25 characters: 2.5 goes to 2", continuous, {QString(25, 'x')}, 2},
        {"35 characters: 3.5 goes to 4", continuous, {QString(35, 'x')}, 4},
        {"less than half a record", continuous, {QString(4, 'x')}, 0},
        {"ctrl+z at the end of the first line", continuous, {QString(30, 'x') + QChar(26)}, 3},
        {"no lines", continuous, {}, 1},
        {"records end with a line break", [] {
             // lineBreak keeps its default here; the expected 1 for a 30-character line shows that
             // this default means one record per line.
             CollectorImport::RecordLayout r;
             r.recordLength = 10;
             r.firstPosition = 1;
             return r;
         }(), {QString(30, 'x')}, 1},
        {"from the first field's position", [&] {
             CollectorImport::RecordLayout r = continuous;
             r.firstPosition = 6;
             return r;
         }(), {QString(35, 'x')}, 3},
    };
    // Only the first line counts. Its length from firstPosition, with a trailing Ctrl+Z ignored,
    // is divided by recordLength and rounded half to even: 25/10 gives 2, 35/10 gives 4, 4/10
    // gives 0. From position 6, 35 characters give 30/10, that is 3. No lines at all gives 1.
    for (const auto& c : cases)
        EXPECT_EQ(CollectorImport::recordsPerLine(c.record, c.lines), c.k) << c.name;
}

TEST(CollectorFileLines, FieldsOfRecordsWithinALine)
{
    // Records of 5 characters: record n starts at n*5, and a field's position is counted from
    // there.
    CollectorImport::RecordLayout record;
    record.recordLength = 5;
    const CollectorImport::FieldLayout code{QStringLiteral("A"), QStringLiteral("C"), 2, {}, 1, {}};
    const CollectorImport::FieldLayout quantity{QStringLiteral("B"), QStringLiteral("N"), 3, {}, 3, {}};
    // Nine characters hold one full record, AB123, and a partial one, CD45.
    const QString line = QStringLiteral("AB123CD45");
    // Record 1 starts at offset 5, so its code is CD and its quantity is only the two characters
    // 45 left. Record 2 would start at offset 10, past the end, which gives a null.
    EXPECT_EQ(CollectorImport::fieldText(line, record, code, 0), QStringLiteral("AB"));
    EXPECT_EQ(CollectorImport::fieldText(line, record, quantity, 0), QStringLiteral("123"));
    EXPECT_EQ(CollectorImport::fieldText(line, record, code, 1), QStringLiteral("CD"));
    EXPECT_EQ(CollectorImport::fieldText(line, record, quantity, 1), QStringLiteral("45"));  // cut short
    EXPECT_EQ(CollectorImport::fieldText(line, record, code, 2), QString());                // past the end
}

// --- Staging: what each record becomes ---------------------------------------------------------------

TEST_F(CollectorImportTest, RecordsAreStagedAsTheLayoutSays)
{
    // Count 901 receives every reading below; each case deletes the previous case's readings
    // first.
    addCount(901, 1, 1);
    const FieldDef text5{QStringLiteral("TEXTO"), QStringLiteral("C"), 5, {}, 1};
    // A 3-character number at position 6 with an implied decimal point after the first digit.
    const FieldDef number3v{QStringLiteral("NUMERO"), QStringLiteral("N"), 3, QStringLiteral("9V99"), 6};
    // staged lists the readings expected in insertion order. -1 and (nulo) come from
    // ObservingStatement's NVL on null parameters.
    const struct {
        const char* name;
        RecordDef record;
        QByteArray file;
        QStringList staged;  // text|number|record number
    } cases[] = {
        {"9V99 gives 1.25; a full text as it is", observingRecord({text5, number3v}), "ABCDE125\r\n",
         {"ABCDE|1.25|1"}},
        {"short line: a cut text padded on the left, a field past the end null", observingRecord({text5, number3v}),
         "AB\r\n", {"   AB|-1|1"}},
        {"empty line: every field null", observingRecord({text5, number3v}), "\r\nABCDE001\r\n",
         {"(nulo)|-1|1", "ABCDE|0.01|2"}},
        {"continuous records numbered across lines", observingRecord({text5, number3v}, 0),
         "AAAAA001BBBBB002\r\nCCCCC003DDDDD004\r\n",
         {"AAAAA|0.01|1", "BBBBB|0.02|2", "CCCCC|0.03|3", "DDDDD|0.04|4"}},
        {"first line shorter than half a record stages nothing", observingRecord({text5, number3v}, 0),
         "AB\r\nCCCCC003DDDDD004\r\n", {}},
        {"a condition selects the rows", observingRecord({text5, number3v}, 1, QStringLiteral("TEXTO LIKE 'B%'")),
         "AAAAA001\r\nBBBBB002\r\n", {"BBBBB|0.02|2"}},
        {"no condition applies every record", observingRecord({text5, number3v}), "AAAAA001\r\nBBBBB002\r\n",
         {"AAAAA|0.01|1", "BBBBB|0.02|2"}},
        {"a number with a decimal point", observingRecord({text5, {QStringLiteral("NUMERO"), QStringLiteral("N"), 6,
                                                                    QStringLiteral("999.99"), 6}}),
         "ABCDE 12.50\r\n", {"ABCDE|12.5|1"}},
        {"a number with blanks inside is converted by the database", observingRecord({text5, number3v}),
         "ABCDE1 5\r\nFGHIJ 25\r\n", {"ABCDE|0.15|1", "FGHIJ|0.25|2"}},
        {"ansi characters", observingRecord({text5, number3v}), "A\xc7\xc3O \r\n", {QStringLiteral("AÇÃO |-1|1")}},
        {"files joined with a ctrl+z at each join: read to the end", observingRecord({text5, number3v}),
         "AAAAA001\x1a\r\nBBBBB002\r\n\x1a\r\nCCCCC003\r\n\x1a", {"AAAAA|0.01|1", "BBBBB|0.02|2", "CCCCC|0.03|3"}},
    };
    // Each case clears the readings, redefines the layout, reopens the list and imports. It
    // expects only the confirmation and success messages and no TMP_TESTE table afterwards, since
    // staging tables must be dropped after success.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        admin().exec(QStringLiteral("delete from zelta_mat.balanco_contagem_material where id_balanco = 901"));
        defineLayout(QStringLiteral("TEXTO"), {c.record});
        openList();
        import(901, writeFile(QStringLiteral("coleta.txt"), c.file));
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(messages(), (QStringList{Confirmation, Done}));
        EXPECT_EQ(observed(901), c.staged);
        EXPECT_EQ(tablesNamed(QStringLiteral("TMP_TESTE")), 0);
        // Errors, recorded dialog requests and the list screen are reset so that the next case
        // starts as the first did.
        errors.clear();
        dialogs.clearRequests();
        list.reset();
    }
}

TEST_F(CollectorImportTest, DatesAndTheSameParameterTwice)
{
    addCount(902, 1, 1);
    // In "2512202607" DIA takes the first eight characters and NUMERO the last two, "07". :NUMERO
    // is bound twice in the statement, so the quantity is 7 + 7 = 14.
    defineLayout(QStringLiteral("TEXTO"),
                 {{QStringLiteral("TMP_DATAS"), 1, {},
                   QStringLiteral("INSERT INTO ZELTA_MAT.BALANCO_CONTAGEM_MATERIAL (ID_BALANCO_CONTAGEM_MATERIAL, "
                                  "ID_BALANCO, CODIGO_MATERIAL, QUANTIDADE_CONTAGEM, DATA_CONTAGEM, CODIGO_BARRAS_LIDO)\n"
                                  "VALUES (ZELTA_MAT.SQ_BALANCO_CONTAGEM_MATERIAL.NEXTVAL, :SEQUENCIAL_BALANCO, 1, "
                                  ":NUMERO + :NUMERO, :DIA, 'DATA')"),
                   {{QStringLiteral("DIA"), QStringLiteral("D"), 8, QStringLiteral("DDMMYYYY"), 1},
                    {QStringLiteral("NUMERO"), QStringLiteral("N"), 2, QStringLiteral("99"), 9}}}});
    openList();
    import(902, writeFile(QStringLiteral("datas.txt"), "2512202607\r\n"));
    // A date field means the records are staged by an INSERT whose values the database converts
    // with TO_DATE and TO_NUMBER, sent once per import.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Dates are converted by the database, through the staging insert.
    EXPECT_EQ(sentContaining(QStringLiteral("INSERT INTO TMP_DATAS ( XLINHA, DIA, NUMERO) VALUES ( :XLINHA, "
                                            "TO_DATE(:DIA , 'DDMMYYYY'), TO_NUMBER(:NUMERO , '99'))"))
                  .size(),
              1);
    // The stored quantity and date prove that both conversions and the repeated parameter took
    // effect.
    EXPECT_EQ(scalar("select quantidade_contagem || ' ' || to_char(data_contagem, 'DD/MM/YYYY') from "
                     "zelta_mat.balanco_contagem_material where id_balanco = 902 and codigo_barras_lido = 'DATA'"),
              QStringLiteral("14 25/12/2026"));
}

// --- The whole import on the screen -------------------------------------------------------------------

TEST_F(CollectorImportTest, ImportAddsToTheItemsAndShowsThemAgain)
{
    addCount(903, 1, 3);  // materials 1, 2, 3 with 1 typed each
    // The condition TIPO = 'I' leaves out the heading line H. The adding statement adds each
    // record's quantity to both quantity columns of the matching item.
    defineLayout(QStringLiteral("TEXTO"),
                 {{QStringLiteral("TMP_ITENS"), 1, QStringLiteral("TIPO = 'I'"), AddingStatement,
                   {{QStringLiteral("TIPO"), QStringLiteral("C"), 1, {}, 1},
                    {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("N"), 6, QStringLiteral("999999"), 2},
                    {QStringLiteral("QUANTIDADE"), QStringLiteral("N"), 9, QStringLiteral("999999V999"), 8}}}});
    // With format 999999V999 the quantities are 2.5, 10 and 0.5. Material 1 gets 2.5 + 0.5 added
    // to its 1, giving 4; material 3 gets 1 + 10, giving 11. The last line has no line break.
    const QString path = writeFile(QStringLiteral("itens.txt"), "H15122026\r\n"
                                                                "I000001000002500\r\n"
                                                                "I000003000010000\r\n"
                                                                "I000001000000500");
    openList();
    openCount(903, [&] {
        EXPECT_TRUE(detail()->B_Importar->isVisible());
        EXPECT_TRUE(detail()->B_Importar->isEnabled());
        EXPECT_EQ(items()->recordCount(), 3);
        dialogs.answerText(path);
        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Ok);
        detail()->B_Importar->click();
        // The items on the screen are read again.
        double typed = 0;
        // Summing over the dataset after the click proves the screen read its items again: the 3
        // units already typed plus the 13 imported.
        for (items()->first(); !items()->eof(); items()->next())
            typed += items()->fieldByName("QUANTIDADE_DIGITADA")->asFloat();
        EXPECT_DOUBLE_EQ(typed, 3 + 2.5 + 10 + 0.5);
        // The progress bar is shown only while the import runs.
        EXPECT_FALSE(detail()->ProgressBar1->isVisible());
        saveShot(detail(), QStringLiteral("collector_import_done"));
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(typedQuantities(903), QStringLiteral("1=4 2=1 3=11"));
    // Modal requests, among them the detail screen itself, are removed, which leaves the file
    // dialog, the confirmation and the success message in that order.
    QList<balanco::DialogRequest> requests = dialogs.requests();
    requests.removeIf([](const balanco::DialogRequest& r) { return r.kind == balanco::DialogRequest::Kind::Modal; });
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].kind, balanco::DialogRequest::Kind::OpenFile);
    EXPECT_EQ(requests[0].initialText, QStringLiteral("/tmp/coletor"));  // the collector folder
    EXPECT_EQ(requests[1].title, QStringLiteral(".:: Confirmação ::."));
    EXPECT_EQ(requests[1].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(requests[2].text, Done);
    // The layout's statements as the module sends them.
    EXPECT_EQ(sentContaining(QStringLiteral("LAYOUT_IMP_REGISTRO.*")).size(), 1);
    // The condition is appended to a select from the staging table; the count of 1 shows it is
    // sent once per import.
    EXPECT_EQ(sentContaining(QStringLiteral("SELECT /*PRG #1562*/ * FROM TMP_ITENS\n WHERE TIPO = 'I'")).size(), 1);
    // Texts and plain numbers need no conversion by the database: they are staged in one stream.
    EXPECT_EQ(sentContaining(QStringLiteral("COPY TMP_ITENS (XLINHA, TIPO, CODIGO_MATERIAL, QUANTIDADE) FROM STDIN")).size(), 1);
    EXPECT_TRUE(sentContaining(QStringLiteral("INSERT INTO TMP_ITENS")).isEmpty());
}

// Three attempts follow. A cancelled file dialog ends with no message. No to the confirmation ends
// after that one question. With the layout deleted, only the not-found message appears, with no
// confirmation before it.
TEST_F(CollectorImportTest, CancellingEndsSilentlyAndNoLayoutIsTold)
{
    addCount(904, 1, 1);
    defineLayout(QStringLiteral("TEXTO"), {observingRecord({{QStringLiteral("TEXTO"), QStringLiteral("C"), 5, {}, 1}, {QStringLiteral("NUMERO"), QStringLiteral("N"), 2, QStringLiteral("99"), 6}})});
    const QString path = writeFile(QStringLiteral("c.txt"), "ABCDE\r\n");
    openList();
    openCount(904, [&] {
        dialogs.cancelText();  // the file dialog
        detail()->B_Importar->click();
        dialogs.answerText(path);
        dialogs.answer(Answer::No);  // the confirmation
        detail()->B_Importar->click();
        admin().exec(QStringLiteral("delete from zelta_ven.layout_imp where origem = 'CO' and codigo_empresa = 1"));
        dialogs.answer(Answer::Ok);
        detail()->B_Importar->click();
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(messages(), (QStringList{Confirmation, QStringLiteral("Lay-Out de Importação não foi encontrado!")}));
    EXPECT_TRUE(observed(904).isEmpty());
}

TEST_F(CollectorImportTest, ANewCountIsSavedBeforeItsImport)
{
    defineLayout(QStringLiteral("TEXTO"), {observingRecord({{QStringLiteral("TEXTO"), QStringLiteral("C"), 5, {}, 1}, {QStringLiteral("NUMERO"), QStringLiteral("N"), 2, QStringLiteral("99"), 6}})});
    const QString path = writeFile(QStringLiteral("n.txt"), "NOVO1\r\n");
    openList();
    // The key the new count will get, as long as nothing else draws from the sequence in between.
    const QString key = scalar("select last_value + 1 from zelta_mat.sq_balanco");
    onModal([&](QWidget*) {
        // Typing into DBEdit13 and tabbing away puts the new count into Edit, which is the state
        // the import starts from.
        detail()->DBEdit13->setFocus();
        QTest::keyClicks(detail()->DBEdit13, QStringLiteral("1"));
        QTest::keyClick(detail()->DBEdit13, Qt::Key_Tab);
        dialogs.answerText(path);
        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Ok);
        detail()->B_Importar->click();
        // After the import the new count is still being edited and is only stored by B_Grava. The
        // reading under the new key shows that the import's rows refer to it.
        EXPECT_EQ(counts()->state(), Query::State::Edit);
        detail()->B_Grava->click();
    });
    // B_Novo opens the detail screen modally and onModal runs the lambda inside it.
    list->B_Novo->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(observed(key.toInt()), (QStringList{QStringLiteral("NOVO1|-1|1")}));
}

// --- Failures leave nothing applied -----------------------------------------------------------------

TEST_F(CollectorImportTest, AFailureLeavesNothingAppliedAndNoStagingTable)
{
    // Fixed-width records such as I00000100115122026: type at 1, material at 2 to 7, quantity at 8
    // to 10, and an 8-character date from 11.
    const FieldDef type{QStringLiteral("TIPO"), QStringLiteral("C"), 1, {}, 1};
    const FieldDef material{QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("N"), 6, QStringLiteral("999999"), 2};
    const FieldDef quantity{QStringLiteral("QUANTIDADE"), QStringLiteral("N"), 3, QStringLiteral("999"), 8};
    const FieldDef day{QStringLiteral("DIA"), QStringLiteral("D"), 8, QStringLiteral("DDMMYYYY"), 11};
    const RecordDef adding{QStringLiteral("TMP_SOMA"), 1, {}, AddingStatement, {type, material, quantity}};
    // The second record type adds a date field, so its records are staged one by one. The first
    // type has no date, so its records are streamed.
    const auto second = [&](const QString& condition, const QString& statement) {
        return RecordDef{QStringLiteral("TMP_SEGUNDO"), 1, condition, statement, {type, material, quantity, day}};
    };
    // Materials 1, 2 and 3 with quantities 1, 2 and 3 and valid dates.
    const QByteArray good = "I00000100115122026\r\nI00000200215122026\r\nI00000300315122026\r\n";
    const struct {
        const char* name;
        QVector<RecordDef> records;
        QByteArray file;
        QString message;  // the start of the error's text
    } cases[] = {
        {"staging: a date that is none, in the third record",
         {adding, second({}, AddingStatement)}, "I00000100115122026\r\nI00000200215122026\r\nI00000300399999999\r\n",
         QStringLiteral(" - Erro no registro 3 - ")},
        {"applying: the statement refused for the second row",
         {adding, second({}, QStringLiteral("UPDATE ZELTA_MAT.ITEM_BALANCO SET QUANTIDADE = 1 / (:QUANTIDADE - 2) "
                                            "WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO"))},
         good, QStringLiteral(" - Erro no registro 1 - ")},
        {"a parameter without a column", {adding, second({}, QStringLiteral("UPDATE ZELTA_MAT.ITEM_BALANCO SET "
                                                                             "QUANTIDADE = :NADA WHERE 1 = 0"))},
         good, QStringLiteral(" - Erro no registro 0 - O parâmetro NADA")},
        {"a condition the database rejects", {adding, second(QStringLiteral("COLUNA_QUE_NAO_EXISTE = 1"), AddingStatement)},
         good, QStringLiteral("column \"coluna_que_nao_existe\" does not exist")},
        {"a statement the database cannot read", {adding, second({}, QStringLiteral("UPDATE ZELTA_MAT.ITEM_BALANCO SET"))},
         good, QStringLiteral(" - Erro no registro 0 - ")},
    };
    addCount(905, 1, 3);
    // Each failure must leave the quantities at 1, even though TMP_SOMA was applied before
    // TMP_SEGUNDO failed. It must also leave no staging table, no open transaction, a hidden
    // progress bar and only the confirmation message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defineLayout(QStringLiteral("TEXTO"), c.records);
        openList();
        import(905, writeFile(QStringLiteral("falha.txt"), c.file), false);
        // Exactly one error text, whose start or part is given in the case's message.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(c.message)) << errors[0].toStdString();
        EXPECT_EQ(typedQuantities(905), QStringLiteral("1=1 2=1 3=1"));  // the first record type undone too
        EXPECT_EQ(tablesNamed(QStringLiteral("TMP_SOMA")) + tablesNamed(QStringLiteral("TMP_SEGUNDO")), 0);
        EXPECT_FALSE(balanco::Connection::named(QStringLiteral("Data_Base"))->inTransaction());
        EXPECT_FALSE(progressShownAfterImport);
        EXPECT_EQ(messages(), QStringList{Confirmation});  // no success message
        errors.clear();
        dialogs.clearRequests();
        list.reset();
    }

    // The same file again, once the layout is mended: applied once.
    defineLayout(QStringLiteral("TEXTO"), {adding, second(QStringLiteral("1 = 0"), AddingStatement)});
    openList();
    import(905, writeFile(QStringLiteral("bom.txt"), good));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(typedQuantities(905), QStringLiteral("1=2 2=3 3=4"));
}

// A record that cannot be staged is named in what the user reads, whether the records were
// streamed first (texts and plain numbers) or staged one by one (a date among the fields).
TEST_F(CollectorImportTest, TheUserReadsWhichRecordFailed)
{
    // The day at position 9 follows the 3-character number ending at 8; its presence makes the
    // layout stage records one by one.
    const FieldDef text5{QStringLiteral("TEXTO"), QStringLiteral("C"), 5, {}, 1};
    const FieldDef number3v{QStringLiteral("NUMERO"), QStringLiteral("N"), 3, QStringLiteral("9V99"), 6};
    const FieldDef day{QStringLiteral("DIA"), QStringLiteral("D"), 8, QStringLiteral("DDMMYYYY"), 9};
    const struct {
        const char* name;
        RecordDef record;
        QByteArray file;
        QString shown;  // the start of the error dialog's text
    } cases[] = {
        {"streamed first: a blank number", observingRecord({text5, number3v}), "ABCDE001\r\nFGHIJ \r\n",
         QStringLiteral(" - Erro no registro 2 - Número inválido")},
        {"staged one by one: a blank number", observingRecord({text5, number3v, day}),
         "ABCDE00115122026\r\nFGHIJ 1 15122026\r\nKLMNO \r\n", QStringLiteral(" - Erro no registro 3 - Número inválido")},
        {"staged one by one: a date that is none", observingRecord({text5, number3v, day}),
         "ABCDE00115122026\r\nFGHIJ00299999999\r\n", QStringLiteral(" - Erro no registro 2 - Data inválida")},
    };
    addCount(909, 1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defineLayout(QStringLiteral("TEXTO"), {c.record});
        openList();
        import(909, writeFile(QStringLiteral("erro.txt"), c.file), false);
        ASSERT_EQ(errors.size(), 1);
        const QString shown = scalar(QStringLiteral("select zelta.pkg_erro__mensagem_erro(%1)").arg(literal(errors[0])));
        EXPECT_TRUE(shown.startsWith(c.shown)) << shown.toStdString() << "\n" << errors[0].toStdString();
        // A staging failure applies none of the records that were read before it.
        EXPECT_TRUE(observed(909).isEmpty());
        errors.clear();
        dialogs.clearRequests();
        list.reset();
    }
}

// The closing message tells which records changed no row; those that did say nothing new.
TEST_F(CollectorImportTest, RecordsThatChangedNothingAreTold)
{
    const RecordDef adding{QStringLiteral("TMP_ITENS"), 1, QStringLiteral("TIPO = 'I'"), AddingStatement,
                           {{QStringLiteral("TIPO"), QStringLiteral("C"), 1, {}, 1},
                            {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("N"), 6, QStringLiteral("999999"), 2},
                            {QStringLiteral("QUANTIDADE"), QStringLiteral("N"), 3, QStringLiteral("999"), 8}}};
    const struct {
        const char* name;
        QByteArray file;
        QString note;  // after the success message; empty: nothing more
        QString typed;
    } cases[] = {
        {"every record changes its item", "I000001001\r\nI000003002\r\n", {}, QStringLiteral("1=2 2=1 3=3")},
        {"materials the count lacks, after a heading the condition leaves out",
         "H000000000\r\nI000001001\r\nI000099001\r\nI000003002\r\nI000098001\r\n\x1aI000097001\r\n",
         QStringLiteral("3 registros não alteraram nenhuma linha: 3, 5, 6."), QStringLiteral("1=2 2=1 3=3")},
        {"one record", "I000001001\r\nI000099001\r\n", QStringLiteral("1 registro não alterou nenhuma linha: 2."),
         QStringLiteral("1=2 2=1 3=1")},
    };
    defineLayout(QStringLiteral("TEXTO"), {adding});
    int count = 920;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh count per case, 921 to 923, so each starts with 1 typed for materials 1 to 3.
        addCount(++count, 1, 3);
        openList();
        import(count, writeFile(QStringLiteral("itens.txt"), c.file));
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // An empty note expects the plain success message; otherwise the note follows after a
        // blank line.
        EXPECT_EQ(messages(), (QStringList{Confirmation, c.note.isEmpty() ? Done : Done + QStringLiteral("\n\n") + c.note}));
        EXPECT_EQ(typedQuantities(count), c.typed);
        errors.clear();
        dialogs.clearRequests();
        list.reset();
    }
}

// Items that arrive from the collector import leave the count's state as it was: a pending
// count stays "Pendente" with its new items, as the state of a count changes only when an item
// is saved or deleted on the screens.
TEST_F(CollectorImportTest, ItemsTheImportAddsLeaveTheCountsState)
{
    // Inserts a new item with origin 'M' for each record instead of changing an existing one.
    const QString inserting = QStringLiteral(
        "INSERT INTO ZELTA_MAT.ITEM_BALANCO (SEQUENCIAL_ITEM_BALANCO, SEQUENCIAL_BALANCO, CODIGO_MATERIAL,\n"
        "       QUANTIDADE_DIGITADA, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, ORIGEM)\n"
        "VALUES (ZELTA_MAT.SQ_ITEM_BALANCO.NEXTVAL, :SEQUENCIAL_BALANCO, :CODIGO_MATERIAL,\n"
        "        :QUANTIDADE, 'CX', :QUANTIDADE, 2.5, 'M')");
    defineLayout(QStringLiteral("TEXTO"),
                 {{QStringLiteral("TMP_NOVOS"), 1, {}, inserting,
                   {{QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("N"), 6, QStringLiteral("999999"), 1},
                    {QStringLiteral("QUANTIDADE"), QStringLiteral("N"), 3, QStringLiteral("999"), 7}}}});
    // The count starts without items: after the import it holds only the two the file adds.
    addCount(930, 0, 0);
    const QString path = writeFile(QStringLiteral("novos.txt"), "000001002\r\n000002005\r\n");
    openList();
    QString shownState;
    openCount(930, [&] {
        dialogs.answerText(path);
        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Ok);
        detail()->B_Importar->click();
        EXPECT_EQ(items()->recordCount(), 2);
        // The state text must be read while the detail screen is still open.
        shownState = detail()->DBText2->text();
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(typedQuantities(930), QStringLiteral("1=2 2=5"));
    EXPECT_EQ(shownState, QStringLiteral("Pendente"));
    // The stored state is still '0', matching the "Pendente" the screen showed.
    EXPECT_EQ(scalar("select situacao from zelta_mat.balanco where sequencial_balanco = 930"), QStringLiteral("0"));
}

TEST(CollectorImportNote, TheFirstTenRecordsAreListed)
{
    // Record numbers passed in and the note expected for them.
    const struct {
        QVector<qint64> records;
        QString note;
    } cases[] = {
        {{}, QString()},
        {{7}, QStringLiteral("1 registro não alterou nenhuma linha: 7.")},
        {{2, 7, 9}, QStringLiteral("3 registros não alteraram nenhuma linha: 2, 7, 9.")},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, QStringLiteral("10 registros não alteraram nenhuma linha: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10.")},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         QStringLiteral("12 registros não alteraram nenhuma linha: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 e mais 2.")},
    };
    // No records gives a null note. One record uses the singular wording. Up to ten are listed,
    // and beyond ten the rest are counted: twelve records list 1 to 10 "e mais 2".
    for (const auto& c : cases)
        EXPECT_EQ(CollectorImport::unchangedRecordsNote(c.records), c.note);
}

TEST_F(CollectorImportTest, LayoutsThatCannotBeStagedAreRefusedBeforeAnyWork)
{
    addCount(906, 1, 1);
    const FieldDef text{QStringLiteral("TEXTO"), QStringLiteral("C"), 5, {}, 1};
    const struct {
        const char* name;
        QVector<RecordDef> records;
        QString message;
    } cases[] = {
        {"a record type without fields",
         {observingRecord({text}), {QStringLiteral("TMP_VAZIO"), 1, {}, ObservingStatement, {}}},
         QStringLiteral("O registro TMP_VAZIO do Lay-Out de Importação não tem campos.")},
        {"a field of another type",
         {observingRecord({text, {QStringLiteral("HORA"), QStringLiteral("T"), 4, {}, 6}})},
         QStringLiteral("O campo HORA do registro TMP_TESTE do Lay-Out de Importação tem o tipo \"T\"; "
                        "os tipos aceitos são C, N e D.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defineLayout(QStringLiteral("TEXTO"), c.records);
        // Clearing the log lets the later check see only statements sent by this import.
        balanco::StatementLog::instance().clear();
        openList();
        import(906, writeFile(QStringLiteral("x.txt"), "ABCDE1234\r\n"), false);
        EXPECT_EQ(errors, QStringList{c.message});
        // No CREATE sent means the layout was refused before any staging table was made.
        EXPECT_TRUE(sentContaining(QStringLiteral("CREATE")).isEmpty());
        EXPECT_TRUE(observed(906).isEmpty());
        errors.clear();
        dialogs.clearRequests();
        list.reset();
    }
}

// Another session's table of the same name is its own: the import neither sees nor drops it.
TEST_F(CollectorImportTest, StagingTablesArePrivateToTheSession)
{
    addCount(907, 1, 1);
    defineLayout(QStringLiteral("TEXTO"), {observingRecord({{QStringLiteral("TEXTO"), QStringLiteral("C"), 5, {}, 1}, {QStringLiteral("NUMERO"), QStringLiteral("N"), 2, QStringLiteral("99"), 6}})});
    // A second connection is a separate session, and its temporary tmp_teste shares the staging
    // table's name.
    PgConnection other(conninfo());
    other.exec(QStringLiteral("create temporary table tmp_teste (texto varchar(5)); insert into tmp_teste values ('OUTRO')"));
    openList();
    import(907, writeFile(QStringLiteral("p.txt"), "MEU01\r\n"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(observed(907), (QStringList{QStringLiteral("MEU01|-1|1")}));
    // The other session's row survives, so the import neither wrote into that table nor dropped
    // it.
    EXPECT_EQ(other.scalar(QStringLiteral("select texto from tmp_teste")), QStringLiteral("OUTRO"));
}

// --- Buttons --------------------------------------------------------------------------------------------

TEST_F(CollectorImportTest, CollectorButtonsFollowTheSettingAndTheCountState)
{
    // count is a demo count; visible and enabled are expected for both collector buttons.
    const struct {
        const char* setting;  // nullptr: not set
        int count;
        bool visible;
        bool enabled;
    } cases[] = {
        {nullptr, 4, false, true},
        {"0", 4, false, true},
        {"1", 4, true, true},
        {"1", 8, true, true},
        {"1", 1, true, false},  // finished
    };
    openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Each case sets or removes the setting before opening the count, because the buttons are
        // expected to follow it as it stands when the detail opens.
        if (c.setting)
            system.setEnvironmentVariable(QStringLiteral("BALANCO_COLLECTOR_BUTTONS"), QString::fromLatin1(c.setting));
        else
            system.unsetEnvironmentVariable(QStringLiteral("BALANCO_COLLECTOR_BUTTONS"));
        openCount(c.count, [&] {
            // The import and export buttons follow the same rules.
            for (QWidget* button : {static_cast<QWidget*>(detail()->B_Importar), static_cast<QWidget*>(detail()->B_Exportar)}) {
                EXPECT_EQ(button->isVisible(), c.visible) << button->objectName().toStdString();
                EXPECT_EQ(button->isEnabled(), c.enabled) << button->objectName().toStdString();
            }
            if (c.visible && c.enabled)
                saveShot(detail(), QStringLiteral("collector_buttons"));
            detail()->B_Sair->click();
        });
    }
}

// --- Bad input ---------------------------------------------------------------------------------------

// Chooses the file and answers Yes or OK to whatever the import asks, success or not.
class AnsweringEverything : public balanco::DialogResponder {
public:
    // install puts this responder in place and returns the one it replaced. The destructor puts
    // the replaced one back, so answers stop when the object goes out of scope.
    explicit AnsweringEverything(QString path) : m_path(std::move(path)), m_previous(install(this)) {}
    ~AnsweringEverything() override { install(m_previous); }
    Dialogs::Answer message(const balanco::DialogRequest& request) override
    {
        // Yes to questions and Ok to every other box, error boxes included, so a failing run never
        // waits for input.
        return request.buttons == Dialogs::Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> text(const balanco::DialogRequest&) override { return m_path; }
    // Modal screens are handed on to the replaced responder, so the screens this one does not
    // answer run as before.
    int showModal(const balanco::DialogRequest& request) override { return m_previous->showModal(request); }

private:
    QString m_path;
    DialogResponder* m_previous;
};

// Random files against a layout of continuous records: each import either applies every
// selected record or nothing, and never ends otherwise than with a message.
TEST_F(CollectorImportTest, RandomFilesImportWhollyOrNotAtAll)
{
    // Continuous records 5 characters long: a 3-character text and a 2-digit number.
    addCount(908, 1, 1);
    defineLayout(QStringLiteral("TEXTO"),
                 {observingRecord({{QStringLiteral("TEXTO"), QStringLiteral("C"), 3, {}, 1},
                                   {QStringLiteral("NUMERO"), QStringLiteral("N"), 2, QStringLiteral("99"), 4}},
                                  0)});
    // A fixed seed gives the same 25 files on every run.
    QRandomGenerator random(20261215);
    // Besides digits and letters, the alphabet holds blanks, line ends, Ctrl+Z and bytes outside
    // ASCII.
    const QByteArray alphabet = QByteArrayLiteral("0123456789ABC \r\n\x1a\xe7\x81\xff");
    openList();
    for (int run = 0; run < 25; ++run) {
        QByteArray file;
        const int size = random.bounded(60);
        for (int i = 0; i < size; ++i)
            file += run % 5 == 0 ? char(random.bounded(256)) : alphabet[random.bounded(alphabet.size())];
        // The file's bytes in hex appear with any failure, so the failing file can be written
        // again.
        SCOPED_TRACE(file.toHex().toStdString());
        admin().exec(QStringLiteral("delete from zelta_mat.balanco_contagem_material where id_balanco = 908"));
        const QString path = writeFile(QStringLiteral("r.txt"), file);
        openCount(908, [&] {
            AnsweringEverything answers(path);
            detail()->B_Importar->click();
            detail()->B_Sair->click();
        });
        // The expected count comes from the same helpers: k records per line from the first line,
        // times the number of lines. A first line of 12 characters gives 12/5, rounded to 2, and
        // three lines give 6 readings.
        const QStringList lines = CollectorImport::linesOf(file);
        CollectorImport::RecordLayout record;
        record.lineBreak = false;
        record.recordLength = 5;
        record.firstPosition = 1;
        const int k = CollectorImport::recordsPerLine(record, lines);
        const int staged = observed(908).size();
        // A run with no error must have staged every record; a run with an error must have staged
        // none.
        if (errors.isEmpty())
            EXPECT_EQ(staged, k < 1 ? 0 : lines.size() * k);
        else
            EXPECT_EQ(staged, 0) << errors.join('\n').toStdString();
        EXPECT_EQ(tablesNamed(QStringLiteral("TMP_TESTE")), 0);
        errors.clear();
    }
}

// --- Converter route ------------------------------------------------------------------------------------

// The converter layout of the demo: records whose first field is ITEM add their quantity
// (third field) to the item of their material (second field).
RecordDef convertedItems(const QString& statement = {})
{
    // CAMPO1 to CAMPO4 are the converted table's columns. The record needs no fields of its own,
    // and the condition keeps only ITEM rows.
    return {QStringLiteral("ITENS"), 1, QStringLiteral("CAMPO1 = 'ITEM'"),
            statement.isEmpty() ? QStringLiteral("UPDATE ZELTA_MAT.ITEM_BALANCO\n"
                                                 "   SET QUANTIDADE_DIGITADA = QUANTIDADE_DIGITADA + :CAMPO3\n"
                                                 " WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO AND CODIGO_MATERIAL = :CAMPO2")
                                : statement,
            {}};
}

// A fixed-width line matching /FD:C5,N5,N5,C14: type left-justified to 5, material and quantity
// right-justified to 5, and barcode left-justified to 14, followed by CRLF. Longer texts are not
// cut.
QByteArray collectorRecord(const char* type, int material, int quantity, const char* barcode)
{
    return QByteArray(type).leftJustified(5, ' ') + QByteArray::number(material).rightJustified(5, ' ')
         + QByteArray::number(quantity).rightJustified(5, ' ') + QByteArray(barcode).leftJustified(14, ' ') + "\r\n";
}

// Points the converter folder at the built converter and clears the time limit, so each test
// starts with the default limit.
class ConverterRouteTest : public CollectorImportTest {
protected:
    void SetUp() override
    {
        CollectorImportTest::SetUp();
        qputenv("BALANCO_CONVERTER_FOLDER", QByteArray(BALANCO_CONVERTER_DIR));
        qunsetenv("BALANCO_CONVERTER_TIME_LIMIT");
    }
    void TearDown() override
    {
        qunsetenv("BALANCO_CONVERTER_FOLDER");
        qunsetenv("BALANCO_CONVERTER_TIME_LIMIT");
        // Closes the connection named Data_Base_Tmp so that it is not left open for the next test.
        balanco::Connection::named(QStringLiteral("Data_Base_Tmp"))->close();
        CollectorImportTest::TearDown();
    }

    // A folder whose name a shell would take apart.
    QString awkwardFolder() const
    {
        // Blanks, quotes, $HOME and ; would be split or expanded if the path went through a shell;
        // the tests expect the path to reach the converter unchanged.
        const QString path = folder.filePath(QStringLiteral("coletor 'a' \"b\" $HOME; x"));
        QDir().mkpath(path);
        return path;
    }

    // A converter of the test's own: a shell script in a folder of its own.
    void useFakeConverter(const QByteArray& script)
    {
        // The script is written as convxpf with a shebang line and made executable by its owner,
        // and the converter folder is pointed at it, so the import runs it instead of the real
        // converter.
        const QString dir = folder.filePath(QStringLiteral("fake"));
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/convxpf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("BALANCO_CONVERTER_FOLDER", dir.toUtf8());
    }
};

// The real convxpf on a file in a folder with blanks, quotes, "$" and ";": the table it
// writes, read back by an independent dBASE reader, and the count's items after the import.
TEST_F(ConverterRouteTest, ConvertedTableIsAppliedToTheItems)
{
    addCount(910, 1, 3);
    defineLayout(QStringLiteral("DBASE"), {convertedItems()});
    const QString dir = awkwardFolder();
    const QString path = dir + QStringLiteral("/coleta 15.12.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One heading and three ITEM records: material 1 twice, with 12 and 2, and material 3 with 5,
    // followed by a final Ctrl+Z.
    file.write(collectorRecord("CAB", 0, 3, "COLETOR 01") + collectorRecord("ITEM", 1, 12, "7891234000011")
               + collectorRecord("ITEM", 3, 5, "7891234000035") + collectorRecord("ITEM", 1, 2, "") + "\x1a");
    file.close();

    // The converter run here (the real runner is another test's), its table kept aside before
    // the import removes it.
    QString converted;
    const QString keptTable = folder.filePath(QStringLiteral("kept.dbf"));
    QStringList arguments;
    // Runs the converter here with the run's program, arguments and working folder, and copies its
    // output table, the last argument, before the import removes it. A failed ASSERT inside the
    // lambda only leaves the lambda.
    balanco::OutsideProgram::Runner keep = [&](const balanco::OutsideProgramRun& run) {
        arguments = run.arguments;
        QProcess converter;
        converter.setWorkingDirectory(run.workingFolder);
        converter.start(run.program, run.arguments);
        ASSERT_TRUE(converter.waitForFinished(30000));
        ASSERT_EQ(converter.exitCode(), 0) << converter.readAllStandardError().toStdString();
        converted = run.arguments.last();
        QFile::copy(converted, keptTable);
    };
    balanco::OutsideProgram::setRunner(keep);
    openList();
    import(910, path);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Material 1 goes from 1 to 1 + 12 + 2 = 15 and material 3 from 1 to 6; material 2 is
    // untouched.
    EXPECT_EQ(typedQuantities(910), QStringLiteral("1=15 2=1 3=6"));
    EXPECT_EQ(itemsShownAfterImport, 3);
    // The field description, the source file, and an output table in the same folder. For "coleta
    // 15.12.txt" the expected name is coleta_15.DBF.
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("/FD:C5,N5,N5,C14"), path, dir + QStringLiteral("/coleta_15.DBF")}));
    EXPECT_FALSE(QFile::exists(converted));  // removed at the end

    // Reads the kept table in cp1252. It prints each field as name, type and length, then each row
    // joined with '|', with None shown as empty.
    const QString script = QStringLiteral(
        "import dbfread, sys\n"
        "t = dbfread.DBF(sys.argv[1], encoding='cp1252')\n"
        "print(' '.join(f.name + f.type + str(f.length) for f in t.fields))\n"
        "for r in t: print('|'.join('' if v is None else str(v) for v in r.values()))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, keptTable});
    ASSERT_TRUE(python.waitForFinished(30000));
    // Field types and lengths match the description, numbers read back as integers, and an empty
    // barcode reads back as empty.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("CAMPO1C5 CAMPO2N5 CAMPO3N5 CAMPO4C14"), QStringLiteral("CAB|0|3|COLETOR 01"),
                           QStringLiteral("ITEM|1|12|7891234000011"), QStringLiteral("ITEM|3|5|7891234000035"),
                           QStringLiteral("ITEM|1|2|")}))
        << python.readAllStandardError().toStdString();
}

// The records the converted table holds are numbered by their place in it, the file's order,
// also when the layout's condition leaves some out.
TEST_F(ConverterRouteTest, ConvertedRecordsThatChangedNothingAreTold)
{
    addCount(913, 1, 3);
    defineLayout(QStringLiteral("DBASE"), {convertedItems()});
    // Record 1 is the heading; 2 to 4 are items 1, 99 and 3. The Ctrl+Z before the last record
    // does not stop the reading, so material 98 becomes record 5.
    const QString path = writeFile(QStringLiteral("coleta.txt"),
                                   collectorRecord("CAB", 0, 3, "COLETOR 01") + collectorRecord("ITEM", 1, 12, "")
                                       + collectorRecord("ITEM", 99, 5, "") + collectorRecord("ITEM", 3, 1, "")
                                       + "\x1a" + collectorRecord("ITEM", 98, 1, ""));
    openList();
    import(913, path);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Materials 99 and 98 are not in the count, so records 3 and 5 are named.
    EXPECT_EQ(messages(), (QStringList{Confirmation, Done + QStringLiteral("\n\n2 registros não alteraram nenhuma linha: 3, 5.")}));
    // 1 + 12 for material 1 and 1 + 1 for material 3.
    EXPECT_EQ(typedQuantities(913), QStringLiteral("1=13 2=1 3=2"));
}

// A converter that cannot convert, fails, hangs past its time limit, or a driver that does not
// exist: a message, nothing applied, no table left.
TEST_F(ConverterRouteTest, ConverterFailuresApplyNothing)
{
    const struct {
        const char* name;
        QByteArray fakeScript;  // empty: the real convxpf
        QByteArray timeLimit;   // seconds; empty: the default
        QString driver;
        QByteArray file;
        QString message;  // part of the error's text
    } cases[] = {
        {"a bad collector file", {}, {}, QStringLiteral("DBASE"),
         collectorRecord("ITEM", 1, 12, "") + "ITEM     2  1,5\r\n", QStringLiteral("2")},
        {"a converter that fails", "echo 'disco cheio' >&2; exit 3", {}, QStringLiteral("DBASE"),
         collectorRecord("ITEM", 1, 12, ""), QStringLiteral("disco cheio")},
        {"a converter that hangs", "sleep 30", "1", QStringLiteral("DBASE"), collectorRecord("ITEM", 1, 12, ""),
         QStringLiteral("convxpf")},
        {"a driver that does not exist", "touch ran; exit 0", {}, QStringLiteral("PARADOX"),
         collectorRecord("ITEM", 1, 12, ""), QStringLiteral("PARADOX")},
        {"a statement the database rejects", {}, {}, QStringLiteral("DBASE"), collectorRecord("ITEM", 1, 12, ""),
         QStringLiteral("division by zero")},
    };
    addCount(911, 1, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the case whose name mentions a statement uses the update that divides by zero; the
        // others use the default adding statement.
        defineLayout(c.driver, {convertedItems(QString::fromLatin1(c.name).contains(QLatin1String("statement"))
                                                   ? QStringLiteral("UPDATE ZELTA_MAT.ITEM_BALANCO SET QUANTIDADE = "
                                                                    ":CAMPO3 / 0 WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO")
                                                   : QString())});
        // Reset on every case, because useFakeConverter in an earlier case pointed the folder at a
        // fake.
        qputenv("BALANCO_CONVERTER_FOLDER", QByteArray(BALANCO_CONVERTER_DIR));
        if (!c.fakeScript.isEmpty())
            useFakeConverter(c.fakeScript);
        if (!c.timeLimit.isEmpty())
            qputenv("BALANCO_CONVERTER_TIME_LIMIT", c.timeLimit);
        else
            qunsetenv("BALANCO_CONVERTER_TIME_LIMIT");
        const QString dir = awkwardFolder();
        // A marker left by an earlier run would make the check that the fake never ran fail on its
        // own.
        QFile::remove(dir + QStringLiteral("/ran"));
        QFile file(dir + QStringLiteral("/coleta.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();
        openList();
        import(911, file.fileName(), false);
        // Every failure ends in exactly one error and leaves the quantities, the folder and the
        // transaction as they were.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(c.message)) << errors[0].toStdString();
        EXPECT_EQ(typedQuantities(911), QStringLiteral("1=1 2=1 3=1"));
        EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/coleta.DBF")));
        // The marker is looked for both in the current folder and in the file's folder, so that
        // neither place shows the fake was started for the PARADOX layout.
        EXPECT_FALSE(QFile::exists(QStringLiteral("ran")) || QFile::exists(dir + QStringLiteral("/ran")));
        EXPECT_FALSE(balanco::Connection::named(QStringLiteral("Data_Base"))->inTransaction());
        errors.clear();
        dialogs.clearRequests();
        list.reset();
    }
}

// --- The demo's layouts and samples ------------------------------------------------------------------

// Each sample file through its demo layout, picked in the chooser, into the pending demo count 8
// (whose items are barcode items): the items of origin "M" the files add up to.
TEST_F(ConverterRouteTest, SampleFilesImportIntoADemoCount)
{
    // The screen uses the chooser through the global F_PesquisaGlobal2. The scope guard sets it
    // back to null even when a check fails, before the local chooser is destroyed.
    TF_PesquisaGlobal2 chooser;
    F_PesquisaGlobal2 = &chooser;
    const auto restore = qScopeGuard([] { F_PesquisaGlobal2 = nullptr; });
    const struct {
        const char* layoutWord;
        const char* file;
        QString typedAfter;  // typed quantities of the "M" items
    } cases[] = {
        {"symbol", "coletor_symbol.txt", QStringLiteral("1=12.5 2=3 5=7.25")},
        {"dolphin", "coletor_dolphin.txt", QStringLiteral("1=14 2=3 3=4 4=2.5 5=7.25 6=10")},
        {"bematech", "coletor_bematech.txt", QStringLiteral("1=14 2=5 3=4 4=2.5 5=7.25 6=10 7=6 9=12")},
    };
    // Only items of origin 'M' are compared; the count's barcode items are left out.
    const QString typedOfM = QStringLiteral(
        "select string_agg(codigo_material || '=' || quantidade_digitada::float8, ' ' order by codigo_material) "
        "from zelta_mat.item_balanco where sequencial_balanco = 8 and origem = 'M'");
    EXPECT_EQ(scalar(typedOfM), QString());
    openList();
    // The files go into the same count one after another, so each expected list includes the
    // earlier files' quantities, as material 1 rising from 12.5 to 14 shows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        openCount(8, [&] {
            const int before = items()->recordCount();
            // The layout chooser opens modally: the word is typed, the first Enter searches and
            // the next, on the focused widget, confirms the choice.
            dialogs.onModal([&](QWidget* screen) {
                QApplication::setActiveWindow(screen);
                chooser.Word_Search->setFocus();
                QTest::keyClicks(chooser.Word_Search, QString::fromLatin1(c.layoutWord));
                QTest::keyClick(chooser.Word_Search, Qt::Key_Return);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            dialogs.answerText(QStringLiteral(BALANCO_SOURCE_DIR "/samples/import/") + QString::fromLatin1(c.file));
            dialogs.answer(Answer::Yes);
            dialogs.answer(Answer::Ok);
            detail()->B_Importar->click();
            // More items after the import shows that the files also created items the count did
            // not have.
            EXPECT_GT(items()->recordCount(), before);
            saveShot(detail(), QStringLiteral("collector_sample_") + QString::fromLatin1(c.layoutWord));
            detail()->B_Sair->click();
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(scalar(typedOfM), c.typedAfter);
        errors.clear();
    }
}

} // namespace
