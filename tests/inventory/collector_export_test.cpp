// The collector export of the count detail screen on a database of each test's own: the
// records of text layouts as the collector reads them (widths, nulls, numbers, dates,
// constants, heading records, records running on in a line, the order of the fields), the
// statements sent, the failures that leave the previous file as it was, the follow-up
// statement, the layout choice, and the converter route through the outside program.

#include "count_list_fixture.h"
#include "data/connection.h"
#include "inventory/collector/collector_export.h"
#include "ui/outside_program.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace counttest;
using balanco::Dialogs;

namespace {

// A field of an export record type, as its author writes it.
struct ExportField {
    // Any tipo other than "V" is written as a constant; the cases use "C" for that.
    QString tipo;  // "V": a column of the data query; anything else: a constant
    // Holds the column name when tipo is "V" and the literal text otherwise. An apostrophe reaches
    // the wrapped statement doubled, so "O'K" is sent as 'O''K'.
    QString conteudo;
    // Width in the record. Longer values are cut and shorter ones padded with spaces on the right:
    // "ABCDEFGH" at 5 gives "ABCDE" and "ABC" gives "ABC  ". A null value fills the whole width
    // with spaces.
    int tamanho;
    // Format mask handed to TO_CHAR for numbers and dates; empty leaves text as it is. The export
    // makes the comma the decimal sign and the dot the group sign, so 12.5 with "990D00" gives
    // "12,50".
    QString formato;
    // Position of the field within its record type. Fields with equal ordem go by field key, and
    // addLayout hands out keys in falling order.
    int ordem;
};

// Record types are written in the order listed, and addLayout stores index plus one as their
// ordem. A type marked "S" writes one record per data row, as
// heading_and_closing_once_data_per_row shows.
struct ExportRecordType {
    QString registro;  // "N": once, from the first data row
    // 1 ends each record with CR LF, and 0 lets the next record continue on the same line. With 0
    // on the data and separator types, "ABC", "ABC", "|" and "FIM" make the single line
    // "ABCABC|FIM".
    int quebraLinha;
    // Written in ordem, not in list order: fields_in_their_order_then_by_key lists "3", "B", "A",
    // "1" and gets "1AB3".
    QList<ExportField> fields;
};

// A layout as the test writes it; addLayout spreads it over the layout, record and field tables.
// The defaults give the text route writing COLETOR.TXT, and converterLayout switches them to the
// converter route.
struct ExportLayout {
    ExportLayout(QString sql, QList<ExportRecordType> recordTypes)
        : sql(std::move(sql)), recordTypes(std::move(recordTypes))
    {
    }

    // Data query; the "V" fields name its columns, and the export wraps it as a subquery.
    QString sql;
    QList<ExportRecordType> recordTypes;
    // "TEXTO" takes the text route; converterLayout sets "DBASE" for the converter route.
    QString formato = QStringLiteral("TEXTO");
    // The file name is prefixo, a dot and extensao, so these defaults give COLETOR.TXT.
    QString prefixo = QStringLiteral("COLETOR");
    QString extensao = QStringLiteral("TXT");
    // Follow-up statement run after the file is written, with the count's key bound as
    // :sequencial_balanco. When empty it is stored as NULL.
    QString sqlAtualizacao;
};

// The texts of the boxes, compared whole against messages(). The two failure texts are separated
// with \r as the boxes show them.
const QString Confirmation = QStringLiteral("Confirma exportação de arquivo?");
const QString Done = QStringLiteral("Exportação de arquivo Concluída!");
// Only the start of the failure box: the database's message follows it (see
// FailedRunLeavesThePreviousFileAsItWas).
const QString FormatError = QStringLiteral(
    "Erro ao formatar campo do arquivo!\rVerifique Lay-Out de Exportação de dados e tente novamente! \r\r");
// Shown when the follow-up statement fails; the run still goes on to the Done box.
const QString FollowUpError = QStringLiteral(
    "Ocorreu um erro inesperado na execução das instruções SQL\rVerifique as instruções em SQL da tabela "
    "\"Lay-out exportação dados\" e tente novamente");

// Two rows of every kind of column the renderings know; the second row's values are null.
const QString TwoRowsSql = QStringLiteral(
    "SELECT 'ABCDEFGH' TEXTO, 12.5 NUMERO, TO_DATE('15/12/2026 08:30', 'DD/MM/YYYY HH24:MI') DATA FROM DUAL\n"
    "UNION ALL\n"
    "SELECT 'ABC', NULL, NULL FROM DUAL");

QString literal(const QString& text)
{
    // Uses PostgreSQL dollar quoting, so texts such as "D'AGUA" go in without escaping. A null
    // QString becomes SQL NULL, which lets registro, formato and an empty follow-up be stored as
    // NULL.
    return text.isNull() ? QStringLiteral("NULL") : QStringLiteral("$t$") + text + QStringLiteral("$t$");
}

// Adds to the count-screen fixture a temporary collector folder, plus helpers that write layouts
// into the database and read the folder after a run.
class CollectorExportTest : public CountScreenTest {
protected:
    void SetUp() override
    {
        CountScreenTest::SetUp();
        // exportFromCount writes this folder's path into the detail's Edit1, so the folder must
        // exist before any test runs.
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        // Clears any runner a converter test set. Those lambdas capture the test's locals by
        // reference, so no later test may call them.
        balanco::OutsideProgram::setRunner({});
        CountScreenTest::TearDown();
    }

    // The company's only export layout becomes this one (key 901).
    void useOnlyLayout(const ExportLayout& layout) const
    {
        // Removes every layout of company 1, so that the export finds exactly one and opens no
        // chooser.
        admin().exec(QStringLiteral("delete from zelta_ven.layout_exp where codigo_empresa = 1"));
        addLayout(901, layout);
    }

    // Keys of fields fall as they are written, so that neither the order of writing nor the
    // order of the keys passes for the order of the fields.
    void addLayout(int key, const ExportLayout& layout, const QString& description = QStringLiteral("TESTE")) const
    {
        // All the inserts go into one script sent by a single exec. destino 'CO' and company 1 are
        // what the export's lookup filters on (DESTINO = 'CO' AND CODIGO_EMPRESA = :EMPRESA).
        QString sql = QStringLiteral("insert into zelta_ven.layout_exp (id_layout_exp, descricao, destino, "
                                     "codigo_empresa, formato, sql, prefixo, extensao, sql_atualizacao) "
                                     "values (%1, %2, 'CO', 1, %3, %4, %5, %6, %7);")
                          .arg(key)
                          .arg(literal(description), literal(layout.formato), literal(layout.sql),
                               literal(layout.prefixo), literal(layout.extensao),
                               literal(layout.sqlAtualizacao.isEmpty() ? QString() : layout.sqlAtualizacao));
        // Field keys count down from key*100+99. For layout 901 the first field written gets 90199
        // and the next 90198, so the field listed last has the lowest key.
        int fieldKey = key * 100 + 99;
        for (int r = 0; r < layout.recordTypes.size(); ++r) {
            const ExportRecordType& type = layout.recordTypes.at(r);
            // Layout 901's record types get keys 9010, 9011 and 9012, with ordem 1, 2, 3 and names
            // R1, R2, R3.
            const int typeKey = key * 10 + r;
            sql += QStringLiteral("insert into zelta_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, "
                                  "ordem, nome, registro, quebra_linha) values (%1, %2, %3, 'R%3', %4, %5);")
                       .arg(typeKey)
                       .arg(key)
                       .arg(r + 1)
                       .arg(literal(type.registro))
                       .arg(type.quebraLinha);
            // Each field is named "F" followed by its ordem, so two fields with the same ordem
            // share a name.
            for (const ExportField& field : type.fields) {
                sql += QStringLiteral("insert into zelta_ven.layout_exp_campo (id_layout_exp_campo, "
                                      "id_layout_exp_registro, nome, tipo, conteudo, tamanho, formato, ordem) "
                                      "values (%1, %2, %3, %4, %5, %6, %7, %8);")
                           .arg(fieldKey--)
                           .arg(typeKey)
                           .arg(literal(QStringLiteral("F%1").arg(field.ordem)), literal(field.tipo),
                                literal(field.conteudo))
                           .arg(field.tamanho)
                           .arg(literal(field.formato))
                           .arg(field.ordem);
            }
        }
        admin().exec(sql);
    }

    // Opens a count and clicks "E&xportar" with the collector folder of the test; the dialogs
    // answer as queued before.
    void exportFromCount()
    {
        // openCount runs the lambda while the count's detail screen is open and returns after
        // B_Sair closes it.
        openList();
        openCount(4, [&] {
            detail()->Edit1->setText(folder.path());
            detail()->B_Exportar->show();
            // Returns only after the whole run, its boxes answered from the queue filled before.
            detail()->B_Exportar->click();
            // Whatever the outcome, the progress bar is hidden again, no override cursor is left
            // and the "Data_Base" connection has no open transaction.
            EXPECT_FALSE(detail()->ProgressBar1->isVisible());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            EXPECT_FALSE(balanco::Connection::named(QStringLiteral("Data_Base"))->inTransaction());
            detail()->B_Sair->click();
        });
    }

    // Exports with Yes to the confirmation and OK to every other box.
    void exportConfirmed(int otherBoxes = 1)
    {
        // Answers are taken in the order the boxes appear. The confirmation comes first, then one
        // OK per later box; a failing follow-up, for example, needs two (its error box, then
        // Done).
        dialogs.answer(Answer::Yes);
        for (int i = 0; i < otherBoxes; ++i)
            dialogs.answer(Answer::Ok);
        exportFromCount();
    }

    QString pathOf(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // "<no file>" marks a missing file, so a file that was never written does not match the empty
    // expectation of heading_without_data_rows_writes_nothing.
    QByteArray fileBytes(const QString& name) const
    {
        QFile file(pathOf(name));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArrayLiteral("<no file>");
        return file.readAll();
    }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(pathOf(name));
        // The ASSERT only leaves this helper, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The message boxes shown so far (modal screens left out).
    QList<balanco::DialogRequest> boxes() const
    {
        // The chooser and other modal screens are also logged as requests, so index 0 is always
        // the first message box.
        QList<balanco::DialogRequest> shown;
        for (const balanco::DialogRequest& request : dialogs.requests())
            if (request.kind == balanco::DialogRequest::Kind::Message)
                shown << request;
        return shown;
    }

    // Files only, sorted by name; the tests use this to show that no temporary or leftover file
    // remains.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir folder;
};

// --- Text route ------------------------------------------------------------------------------------

struct TextCase {
    const char* name;
    ExportLayout layout;
    QByteArray expected;
};

// gtest prints the case by its name instead of dumping the layout and bytes.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class TextRecordsTest : public CollectorExportTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRecordsTest, FileHoldsTheRecordsAsTheLayoutRendersThem)
{
    // Each case is the company's only layout, so no chooser is shown.
    useOnlyLayout(GetParam().layout);
    exportConfirmed();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(messages(), QStringList({Confirmation, Done}));
    EXPECT_EQ(fileBytes(QStringLiteral("COLETOR.TXT")), GetParam().expected);
    // COLETOR.TXT comes from the default prefixo and extensao, and it must be the only file in the
    // folder.
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("COLETOR.TXT")});
}

// TEXTO cut or padded to 5, ordem 1: "ABCDEFGH" gives "ABCDE" and "ABC" gives "ABC  ".
const ExportField text5{QStringLiteral("V"), QStringLiteral("TEXTO"), 5, {}, 1};

// Braces build ExportLayout through its constructor, and record types and fields in member order
// (tipo, conteudo, tamanho, formato, ordem). In null_keeps_the_width_of_its_field the second row's
// null number and date become 6 and 8 spaces between the bars.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TextRecordsTest,
    ::testing::Values(
        TextCase{"width_cuts_and_pads_text", {TwoRowsSql, {{"S", 1, {text5}}}}, "ABCDE\r\nABC  \r\n"},
        TextCase{"null_keeps_the_width_of_its_field",
                 {TwoRowsSql,
                  {{"S", 1,
                    {{"V", "NUMERO", 6, "990D00", 1},
                     {"C", "|", 1, {}, 2},
                     {"V", "DATA", 8, "DDMMYYYY", 3},
                     {"C", "|", 1, {}, 4},
                     {"V", "TEXTO", 9, {}, 5},
                     {"C", "|", 1, {}, 6}}}}},
                 "12,50 |15122026|ABCDEFGH |\r\n      |        |ABC      |\r\n"},
        TextCase{"number_format_with_comma_and_groups",
                 {"SELECT 1234567.891 NUMERO FROM DUAL UNION ALL SELECT -0.5 FROM DUAL",
                  {{"S", 1, {{"V", "NUMERO", 14, "9G999G990D00", 1}, {"C", "*", 1, {}, 2}}}}},
                 "1.234.567,89  *\r\n-0,50         *\r\n"},
        TextCase{"date_and_time_format",
                 {TwoRowsSql, {{"N", 1, {{"V", "DATA", 12, "DD/MM HH24:MI", 1}, {"C", "*", 1, {}, 2}}}}},
                 "15/12 08:30 *\r\n"},
        TextCase{"constant_cut_padded_and_with_apostrophe",
                 {TwoRowsSql,
                  {{"N", 1,
                    {{"C", "D'AGUA", 8, {}, 1}, {"C", "CONSTANTE", 5, {}, 2}, {"C", "'", 2, {}, 3}}}}},
                 "D'AGUA  CONST' \r\n"},
        TextCase{"heading_and_closing_once_data_per_row",
                 {TwoRowsSql,
                  {{"N", 1, {{"C", "H", 1, {}, 1}, {"V", "TEXTO", 4, {}, 2}}},
                   {"S", 1, {{"C", "D", 1, {}, 0}, text5}},
                   {"N", 1, {{"C", "T", 1, {}, 1}}}}},
                 "HABCD\r\nDABCDE\r\nDABC  \r\nT\r\n"},
        TextCase{"heading_without_data_rows_writes_nothing",
                 {"SELECT 'A' TEXTO FROM DUAL WHERE 1 = 0",
                  {{"N", 1, {{"C", "H", 1, {}, 1}}}, {"S", 1, {text5}}}},
                 ""},
        TextCase{"records_without_line_break_run_on_into_the_next_type",
                 {TwoRowsSql,
                  {{"S", 0, {{"V", "TEXTO", 3, {}, 1}}}, {"N", 0, {{"C", "|", 1, {}, 1}}},
                   {"N", 1, {{"C", "FIM", 3, {}, 1}}}}},
                 "ABCABC|FIM\r\n"},
        TextCase{"fields_of_unsupported_types_give_empty_records",
                 {"SELECT LOGOTIPO BINARIO FROM ZELTA_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (1, 2)",
                  {{"S", 1, {{"V", "BINARIO", 4, {}, 1}}}, {"N", 1, {{"C", "FIM", 3, {}, 1}}}}},
                 "\r\n\r\nFIM\r\n"},
        TextCase{"fields_in_their_order_then_by_key",
                 // Written third, second, first; the two fields numbered 2 go by their keys,
                 // and the one written last has the lower key.
                 {TwoRowsSql,
                  {{"N", 1,
                    {{"C", "3", 1, {}, 3}, {"C", "B", 1, {}, 2}, {"C", "A", 1, {}, 2}, {"C", "1", 1, {}, 1}}}}},
                 "1AB3\r\n"},
        TextCase{"text_in_the_ansi_code_page",
                 {"SELECT 'AÇÃO€' TEXTO FROM DUAL", {{"S", 1, {{"V", "TEXTO", 6, {}, 1}}}}},
                 QByteArray("A\xC7\xC3O\x80 \r\n")},
        TextCase{"character_the_code_page_lacks_becomes_a_question_mark",
                 {"SELECT 'AΩB' TEXTO FROM DUAL", {{"S", 1, {{"V", "TEXTO", 4, {}, 1}}}}},
                 "A?B \r\n"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(CollectorExportTest, StatementsAreSentAsTheLayoutBuildsThem)
{
    // One field of each kind, so the wrapped statement shows how a constant, a number, a date and
    // a text are each turned into a column.
    useOnlyLayout({TwoRowsSql,
                   {{"S", 1,
                     {{"C", "O'K", 3, {}, 1},
                      {"V", "NUMERO", 6, "990D00", 2},
                      {"V", "DATA", 8, "DDMMYYYY", 3},
                      {"V", "TEXTO", 5, {}, 4}}}}});
    exportConfirmed();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    // First the company's layouts are listed, then the one picked is read whole.
    EXPECT_EQ(sentContaining(QStringLiteral("FROM ZELTA_VEN.LAYOUT_EXP\n")),
              QStringList({QStringLiteral(" SELECT /*PRG #1562*/ ID_LAYOUT_EXP\n   FROM ZELTA_VEN.LAYOUT_EXP\n  WHERE "
                                          "DESTINO = 'CO'\n    AND CODIGO_EMPRESA = :EMPRESA"),
                           QStringLiteral(" SELECT /*PRG #1562*/ *\n    FROM ZELTA_VEN.LAYOUT_EXP\n   WHERE "
                                          "ID_LAYOUT_EXP = :ID_LAYOUT_EXP")}));
    // Record types are read in ORDEM.
    EXPECT_EQ(sentContaining(QStringLiteral("FROM ZELTA_VEN.LAYOUT_EXP_REGISTRO")),
              QStringList{QStringLiteral("SELECT /*PRG #1562*/ ID_LAYOUT_EXP_REGISTRO\n     , ID_LAYOUT_EXP\n     , "
                                         "ORDEM\n     , NOME\n     , REGISTRO\n     , QUEBRA_LINHA\n  FROM "
                                         "ZELTA_VEN.LAYOUT_EXP_REGISTRO\n WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP\n "
                                         "ORDER BY ORDEM")});
    // Fields are read in ORDEM and then by key. This is why addLayout's falling keys put the field
    // written last first among ties.
    EXPECT_EQ(sentContaining(QStringLiteral("CAMPO.*")),
              QStringList{QStringLiteral("SELECT /*PRG #1562*/ CAMPO.*\n  FROM ZELTA_VEN.LAYOUT_EXP_CAMPO CAMPO\n "
                                         "WHERE CAMPO.ID_LAYOUT_EXP_REGISTRO = :ID_LAYOUT_EXP_REGISTRO\n ORDER BY "
                                         "CAMPO.ORDEM, CAMPO.ID_LAYOUT_EXP_CAMPO")});
    // The data query once (its rows counted, its column types taken), then wrapped.
    EXPECT_EQ(sentContaining(QStringLiteral("SELECT 'ABCDEFGH'")).size(), 2);
    // Each field becomes an RPAD column X1, X2 and so on over the data query. Numbers go through
    // TRIM(TO_CHAR) with comma decimals, dates through TO_CHAR, and text and constants are padded
    // as they are.
    EXPECT_EQ(sentContaining(QStringLiteral("RPAD(")),
              QStringList{QStringLiteral("SELECT RPAD('O''K', 3) AS X1, RPAD(TRIM(TO_CHAR(\"NUMERO\", '990D00', "
                                         "'NLS_NUMERIC_CHARACTERS='',.''')), 6) AS X2, RPAD(TO_CHAR(\"DATA\" , "
                                         "'DDMMYYYY'), 8) AS X3, RPAD(\"TEXTO\", 5) AS X4   FROM (")
                          + TwoRowsSql + QStringLiteral(")")});
    // Box 1 is the Done box; box 0 is the confirmation.
    EXPECT_EQ(boxes().at(1).title, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(boxes().at(1).icon, Dialogs::Icon::Information);
    // In the second row, RPAD of the null number and date yields spaces of widths 6 and 8 between
    // "O'K" and "ABC  ".
    EXPECT_EQ(fileBytes(QStringLiteral("COLETOR.TXT")), QByteArray("O'K12,50 15122026ABCDE\r\nO'K              ABC  \r\n"));
}

TEST_F(CollectorExportTest, FollowUpStatementRunsWithTheCountAndItsFailureStillEndsInSuccess)
{
    // Key of count 4, the count exportFromCount opens; it is compared with the stamp column below.
    const QString key = scalar("select sequencial_balanco from zelta_mat.balanco where numero_contagem = 4");
    const struct {
        QString statement;
        QStringList messages;
        bool stamped;
    } cases[] = {
        {QStringLiteral("UPDATE ZELTA_MAT.BALANCO SET DATA_EXPORTACAO_COLETOR = SYSDATE\n"
                        " WHERE SEQUENCIAL_BALANCO = :sequencial_balanco"),
         {Confirmation, Done},
         true},
        {QStringLiteral("UPDATE ZELTA_MAT.BALANCO_QUE_NAO_EXISTE SET X = 1 WHERE SEQUENCIAL_BALANCO = "
                        ":SEQUENCIAL_BALANCO"),
         {Confirmation, FollowUpError, Done},
         false},
    };
    // The first statement names the parameter in lower case and still stamps the count. The second
    // targets a table that does not exist, so the error box comes between the confirmation and
    // Done.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        // Each case starts from an unstamped count.
        admin().exec("update zelta_mat.balanco set data_exportacao_coletor = null");
        ExportLayout layout{TwoRowsSql, {{"S", 1, {text5}}}};
        layout.sqlAtualizacao = c.statement;
        useOnlyLayout(layout);
        dialogs.clearRequests();
        // One OK for every box after the confirmation.
        exportConfirmed(int(c.messages.size()) - 1);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(fileBytes(QStringLiteral("COLETOR.TXT")), QByteArray("ABCDE\r\nABC  \r\n"));
        // scalar gives an empty text for a null stamp.
        EXPECT_EQ(!scalar("select data_exportacao_coletor from zelta_mat.balanco where sequencial_balanco = " + key)
                       .isEmpty(),
                  c.stamped);
        // Resets the fixture's list before exportFromCount opens it again in the next case.
        list.reset();
    }
}

TEST_F(CollectorExportTest, FailedRunLeavesThePreviousFileAsItWas)
{
    const QByteArray previous = "PREVIOUS FILE\r\n";
    // A valid first record type, so that the failure comes from the second type after records
    // could already have been rendered.
    const ExportRecordType goodRecords{"S", 1, {text5}};
    const struct {
        const char* name;
        ExportLayout layout;
        QString message;  // the box of the failure, or empty when the error dialog shows it
        QString error;    // the start of the error dialog's text
    } cases[] = {
        {"column_missing_from_the_query",
         {TwoRowsSql, {goodRecords, {"S", 1, {{"V", "NAO_EXISTE", 5, {}, 1}}}}},
         FormatError,
         {}},
        {"format_the_database_rejects",
         {TwoRowsSql, {goodRecords, {"S", 1, {{"V", "NUMERO", 8, "99V9.9", 1}}}}},
         FormatError,
         {}},
        {"field_the_data_layer_cannot_translate",
         {TwoRowsSql, {goodRecords, {"S", 1, {{"V", "NUMERO\"", 8, "990D00", 1}}}}},
         FormatError,
         {}},
        {"data_query_the_database_rejects",
         {"SELECT TEXTO FROM ZELTA_MAT.TABELA_QUE_NAO_EXISTE", {goodRecords}},
         {},
         QStringLiteral("relation")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Plants a known file, which every failing run must leave untouched.
        writeFile(QStringLiteral("COLETOR.TXT"), previous);
        useOnlyLayout(c.layout);
        dialogs.clearRequests();
        errors.clear();
        dialogs.answer(Answer::Yes);
        // An OK is queued only when a failure box follows. A rejected data query goes to the error
        // dialog instead (errors), not to a box.
        if (!c.message.isEmpty())
            dialogs.answer(Answer::Ok);
        exportFromCount();

        if (c.message.isEmpty()) {
            EXPECT_EQ(messages(), QStringList{Confirmation});
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().contains(c.error)) << errors.first().toStdString();
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            ASSERT_EQ(messages().size(), 2);
            EXPECT_TRUE(messages().at(1).startsWith(c.message)) << messages().at(1).toStdString();
            // The failure box carries more than the fixed text.
            EXPECT_GT(messages().at(1).size(), c.message.size());  // the database's message follows
            const balanco::DialogRequest box = boxes().at(1);
            EXPECT_EQ(box.title, QStringLiteral(".:: Erro ::."));
            EXPECT_EQ(box.icon, Dialogs::Icon::Error);
        }
        EXPECT_EQ(fileBytes(QStringLiteral("COLETOR.TXT")), previous);
        // Nothing else in the folder, so no partial file is left beside the previous one.
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("COLETOR.TXT")});  // no temporary file left
        list.reset();
    }
}

TEST_F(CollectorExportTest, RunEndsWithoutExportingWhenThereIsNoLayoutOrTheUserDeclines)
{
    // No layout for the company.
    admin().exec("delete from zelta_ven.layout_exp where codigo_empresa = 1");
    // The only box is the error box for the missing layout, so a single OK is queued.
    dialogs.answer(Answer::Ok);
    exportFromCount();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Lay-Out de Exportação não foi encontrado!")});
    EXPECT_EQ(boxes().at(0).title, QStringLiteral(".:: Erro ::."));
    EXPECT_EQ(boxes().at(0).icon, Dialogs::Icon::Error);
    list.reset();

    // The user declines the confirmation.
    useOnlyLayout({TwoRowsSql, {{"S", 1, {text5}}}});
    dialogs.clearRequests();
    // Declining ends the run right after the confirmation: no file and no error.
    dialogs.answer(Answer::No);
    exportFromCount();
    EXPECT_EQ(messages(), QStringList{Confirmation});
    EXPECT_EQ(boxes().at(0).title, QStringLiteral(".:: Confirmação ::."));
    EXPECT_EQ(boxes().at(0).buttons, Dialogs::Buttons::YesNo);
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CollectorExportTest, UserPicksOneOfSeveralLayouts)
{
    admin().exec("delete from zelta_ven.layout_exp where codigo_empresa = 1");
    ExportLayout first{TwoRowsSql, {{"S", 1, {text5}}}};
    ExportLayout second{TwoRowsSql, {{"S", 1, {{"V", "TEXTO", 2, {}, 1}}}}};
    // This layout writes SEGUNDO.TXT, so the file name tells which layout ran.
    second.prefixo = QStringLiteral("SEGUNDO");
    addLayout(901, first, QStringLiteral("PRIMEIRO LAYOUT"));
    addLayout(902, second, QStringLiteral("SEGUNDO LAYOUT"));

    // The export opens the chooser through this global, so the test creates it; the guard deletes
    // it and clears the pointer even when the test fails early.
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    const auto dropChooser = qScopeGuard([] {
        delete F_PesquisaGlobal2;
        F_PesquisaGlobal2 = nullptr;
    });
    openList();
    openCount(4, [&] {
        detail()->Edit1->setText(folder.path());
        // Runs when a screen is shown modally; here that is the chooser, listing both layouts.
        onModal([&](QWidget* screen) {
            EXPECT_EQ(screen, F_PesquisaGlobal2);
            EXPECT_EQ(F_PesquisaGlobal2->Query->recordCount(), 2);
            F_PesquisaGlobal2->Word_Search->setFocus();
            // Typing "segundo" and pressing Return finds the second layout; the next Return
            // confirms it.
            QTest::keyClicks(F_PesquisaGlobal2->Word_Search, QStringLiteral("segundo"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // searches
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // confirms
        });
        // Queued for the boxes that follow the chooser.
        dialogs.answer(Answer::Yes);
        dialogs.answer(Answer::Ok);
        detail()->B_Exportar->show();
        detail()->B_Exportar->click();
        saveShot(detail(), QStringLiteral("collector_export_done"));
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("SEGUNDO.TXT")});
    // The second layout cuts TEXTO to 2, so both rows give "AB".
    EXPECT_EQ(fileBytes(QStringLiteral("SEGUNDO.TXT")), QByteArray("AB\r\nAB\r\n"));
}

// --- Converter route -------------------------------------------------------------------------------

// A layout of the converter route on the collector records of the converter's command line
// (text of 5, integer, integer, text of 14).
ExportLayout converterLayout(const QString& sql)
{
    // The data record's widths and kinds line up with the converter argument "/FD:S5,I,I,S14". The
    // table's columns come from the data record alone (F1 to F4 in the CREATE TABLE below), and
    // the collector file holds one record per data row with no heading.
    ExportLayout layout{sql,
                        {{"N", 1, {{"C", "CAB", 3, {}, 1}, {"V", "NOME", 14, {}, 2}}},
                         {"S", 1,
                          {{"V", "UNIDADE", 5, {}, 1},
                           {"V", "CODIGO", 9, {}, 2},
                           {"V", "QUANTIDADE", 5, {}, 3},
                           {"V", "NOME", 14, {}, 4}}}}};
    // The converter route fills a desktop table named prefixo.extensao, MATCOL.DBF, and has the
    // converter write MATCOL.BIN from it.
    layout.formato = QStringLiteral("DBASE");
    layout.prefixo = QStringLiteral("MATCOL");
    layout.extensao = QStringLiteral("DBF");
    return layout;
}

// One record of the collector's binary file.
struct CollectorRecord {
    // Fixed 27-byte record: 5 bytes of text, two 32-bit little-endian integers and 14 bytes of
    // text.
    QByteArray unidade;
    qint32 codigo;
    qint32 quantidade;
    QByteArray nome;
    bool operator==(const CollectorRecord&) const = default;
};

void PrintTo(const CollectorRecord& r, std::ostream* out)
{
    *out << '"' << r.unidade.toStdString() << "\" " << r.codigo << ' ' << r.quantidade << " \"" << r.nome.toStdString()
         << '"';
}

QList<CollectorRecord> collectorRecords(const QByteArray& bytes)
{
    // 5 + 4 + 4 + 14 = 27 bytes per record.
    constexpr int size = 5 + 4 + 4 + 14;
    // A remainder means the records do not have this shape.
    EXPECT_EQ(bytes.size() % size, 0) << bytes.size();
    const auto integer = [](const char* at) { return qFromLittleEndian<qint32>(at); };
    QList<CollectorRecord> records;
    // Steps 27 bytes at a time, so a partial tail is not read as a record.
    for (qsizetype at = 0; at + size <= bytes.size(); at += size) {
        const char* record = bytes.constData() + at;
        // The fields start at offsets 0, 5, 9 and 13.
        records << CollectorRecord{QByteArray(record, 5), integer(record + 5), integer(record + 9),
                                   QByteArray(record + 13, 14)};
    }
    return records;
}

TEST_F(CollectorExportTest, ConverterRouteHandsTheDesktopTableToTheConverterAndRemovesIt)
{
    useOnlyLayout(converterLayout(
        QStringLiteral("SELECT 'UN' UNIDADE, 7 CODIGO, 2 QUANTIDADE, 'PARAFUSO' NOME FROM DUAL\n"
                       "UNION ALL SELECT 'CX', 8, 3, 'PORCA' FROM DUAL")));
    const struct {
        const char* name;
        bool converterFails;
    } cases[] = {{"converter_succeeds", false}, {"converter_fails", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An old collector file, which must be gone before the converter runs.
        writeFile(QStringLiteral("MATCOL.BIN"), "OLD");
        QList<balanco::OutsideProgramRun> runs;
        QStringList filesSeenByConverter;
        bool progressShown = false;
        // Stands in for the converter program. It records the call and the folder as the converter
        // finds it, then fails or writes the output path it was given.
        balanco::OutsideProgram::setRunner([&](const balanco::OutsideProgramRun& run) {
            runs << run;
            filesSeenByConverter = filesInFolder();
            // maximum() == 2 ties the progress bar to the two data rows.
            progressShown = detail()->ProgressBar1->isVisible() && detail()->ProgressBar1->maximum() == 2;
            saveShot(detail(), QStringLiteral("collector_export_converter_running"));
            // The thrown error reaches the error dialog (errors), not a message box.
            if (c.converterFails)
                throw balanco::Error(QStringLiteral("O conversor falhou."));
            QFile out(run.arguments.value(2));
            if (out.open(QIODevice::WriteOnly))
                out.write("BIN");
        });
        dialogs.clearRequests();
        errors.clear();
        // A failing converter shows no box after the confirmation, so no OK is queued.
        exportConfirmed(c.converterFails ? 0 : 1);

        ASSERT_EQ(runs.size(), 1);
        EXPECT_EQ(runs.at(0).program, balanco::OutsideProgram::converterPath(QStringLiteral("convfxp")));
        EXPECT_EQ(runs.at(0).arguments,
                  QStringList({QStringLiteral("/FD:S5,I,I,S14"), pathOf(QStringLiteral("MATCOL.DBF")),
                               pathOf(QStringLiteral("MATCOL.BIN"))}));
        EXPECT_EQ(runs.at(0).workingFolder, folder.path());
        // The converter finds the table and no collector file of an earlier run.
        EXPECT_EQ(filesSeenByConverter, QStringList{QStringLiteral("MATCOL.DBF")});
        EXPECT_TRUE(progressShown);
        if (c.converterFails) {
            EXPECT_EQ(messages(), QStringList{Confirmation});
            EXPECT_EQ(errors, QStringList{QStringLiteral("O conversor falhou.")});
            // After a failure, neither the table nor any collector file is left.
            EXPECT_TRUE(filesInFolder().isEmpty());
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            EXPECT_EQ(messages(), QStringList({Confirmation, Done}));
            // After success, the desktop table has been removed and only the converter's output
            // stays.
            EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("MATCOL.BIN")});
        }
        list.reset();
    }
    // Widths 9 and 5 of the integer fields become NUMERIC(9) and NUMERIC(5); the text fields
    // become CHAR of their widths.
    EXPECT_EQ(sentContaining(QStringLiteral("CREATE TABLE")).value(0),
              QStringLiteral("CREATE TABLE MATCOL\n           ( F1 CHAR(5)\n        , F2 NUMERIC(9)\n"
                             "        , F3 NUMERIC(5)\n        , F4 CHAR(14)\n           ) "));
    EXPECT_EQ(sentContaining(QStringLiteral("INSERT INTO MATCOL")).value(0),
              QStringLiteral(" INSERT INTO MATCOL\n           ( F1\n        , F2\n        , F3\n        , F4\n"
                             "           ) VALUES\n           ( :F1\n        , :F2\n        , :F3\n        , :F4\n"
                             "           )"));
}

TEST_F(CollectorExportTest, ConverterRouteRefusesAColumnTheDesktopTableCannotHold)
{
    // NOME is a binary column here, so the desktop table has no column type for it.
    ExportLayout layout = converterLayout(QStringLiteral(
        "SELECT 'UN' UNIDADE, 7 CODIGO, 2 QUANTIDADE, LOGOTIPO NOME FROM ZELTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"));
    useOnlyLayout(layout);
    bool converterRan = false;
    balanco::OutsideProgram::setRunner([&](const balanco::OutsideProgramRun&) { converterRan = true; });
    // The refusal goes to the error dialog, so no OK is queued.
    exportConfirmed(0);
    EXPECT_EQ(messages(), QStringList{Confirmation});
    EXPECT_EQ(errors, QStringList{QStringLiteral("A coluna NOME da consulta do Lay-Out de Exportação não é texto, "
                                                 "número nem data e não pode ser gravada na tabela do coletor.")});
    EXPECT_FALSE(converterRan);
}

TEST_F(CollectorExportTest, ConverterWritesTheCollectorRecordsOfTheDataRows)
{
    // Points the export at the folder holding the real converter program; the guard unsets it when
    // the test ends.
    qputenv("BALANCO_CONVERTER_FOLDER", QFileInfo(QStringLiteral(BALANCO_CONVFXP)).path().toLocal8Bit());
    const auto unset = qScopeGuard([] { qunsetenv("BALANCO_CONVERTER_FOLDER"); });
    useOnlyLayout(converterLayout(QStringLiteral(
        "SELECT 'UN' UNIDADE, 7 CODIGO, 2.5 QUANTIDADE, 'PARAFUSO M8' NOME FROM DUAL\n"
        "UNION ALL SELECT 'CAIXA', 123456, -3, 'AÇÚCAR CRISTAL 5KG' FROM DUAL\n"
        "UNION ALL SELECT 'M', 0, NULL, NULL FROM DUAL")));
    exportConfirmed();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(messages(), QStringList({Confirmation, Done}));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("MATCOL.BIN")});
    // 2.5 comes out as 3, and a null quantity as 0. A null name is 14 spaces, and the longer name
    // is cut to its first 14 characters in the code page.
    EXPECT_EQ(collectorRecords(fileBytes(QStringLiteral("MATCOL.BIN"))),
              QList<CollectorRecord>({
                  {"UN   ", 7, 3, "PARAFUSO M8   "},
                  {"CAIXA", 123456, -3, QByteArray("A\xC7\xDA" "CAR CRISTAL")},
                  {"M    ", 0, 0, "              "},
              }));
}

// --- Demo layouts ----------------------------------------------------------------------------------

// The demo company's collector layouts, each picked in the chooser by a word of its
// description, write the files of samples/export (the date of the heading record of the
// materials file aside). The files written are left under /tmp/shots/collector_samples.
TEST_F(CollectorExportTest, DemoLayoutsWriteTheSampleFiles)
{
    qputenv("BALANCO_CONVERTER_FOLDER", QFileInfo(QStringLiteral(BALANCO_CONVFXP)).path().toLocal8Bit());
    const auto unset = qScopeGuard([] { qunsetenv("BALANCO_CONVERTER_FOLDER"); });
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    const auto dropChooser = qScopeGuard([] {
        delete F_PesquisaGlobal2;
        F_PesquisaGlobal2 = nullptr;
    });
    // Key of count 4, used to check the stamp left by the materials layout.
    const QString key = scalar("select sequencial_balanco from zelta_mat.balanco where numero_contagem = 4");
    const struct {
        QString word;
        QString file;
        qsizetype dateAt;  // where the file holds the date of the export, or -1
    } layouts[] = {
        {QStringLiteral("para o coletor"), QStringLiteral("MATERIAIS.TXT"), 11},
        {QStringLiteral("registros"), QStringLiteral("MATCONT.TXT"), -1},
        {QStringLiteral("convfxp"), QStringLiteral("MATCOL.BIN"), -1},
    };
    // Expected files are read from the source tree. Copies of the written files go to the second
    // folder for inspection.
    const QString samples = QStringLiteral(BALANCO_SOURCE_DIR "/samples/export/");
    const QString written = QStringLiteral("/tmp/shots/collector_samples/");
    QDir().mkpath(written);
    openList();
    openCount(4, [&] {
        detail()->Edit1->setText(folder.path());
        detail()->B_Exportar->show();
        // Each export goes through the chooser, which lists all three demo layouts.
        for (const auto& layout : layouts) {
            SCOPED_TRACE(layout.file.toStdString());
            onModal([&](QWidget*) {
                EXPECT_EQ(F_PesquisaGlobal2->Query->recordCount(), 3);
                F_PesquisaGlobal2->Word_Search->setFocus();
                QTest::keyClicks(F_PesquisaGlobal2->Word_Search, layout.word);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // searches
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // confirms
            });
            dialogs.answer(Answer::Yes);
            dialogs.answer(Answer::Ok);
            // One export per layout into the same folder; each check reads only that layout's
            // file.
            detail()->B_Exportar->click();

            QByteArray bytes = fileBytes(layout.file);
            // QFile::copy does not overwrite, so an earlier copy is removed first.
            QFile::remove(written + layout.file);
            QFile::copy(pathOf(layout.file), written + layout.file);
            QFile sample(samples + layout.file);
            // A missing sample fails this layout but the loop goes on to the others.
            if (!sample.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "no sample " << sample.fileName().toStdString();
                continue;
            }
            QByteArray expected = sample.readAll();
            // The export date, 8 characters in ddMMyyyy form, is checked against today and then
            // masked in both files before the comparison.
            if (layout.dateAt >= 0) {
                EXPECT_EQ(bytes.mid(layout.dateAt, 8), QDate::currentDate().toString("ddMMyyyy").toLatin1());
                bytes.replace(layout.dateAt, 8, "DDMMYYYY");
                expected.replace(layout.dateAt, 8, "DDMMYYYY");
            }
            EXPECT_EQ(bytes, expected);
        }
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // One Done box per layout.
    EXPECT_EQ(messages().count(Done), 3);
    // The materials file's follow-up statement stamps the count.
    EXPECT_EQ(scalar("select data_exportacao_coletor::date = current_date from zelta_mat.balanco "
                     "where sequencial_balanco = " + key),
              QStringLiteral("t"));
}

} // namespace
