// The list of accounting inconsistencies: shown by the error dialog for a refusal of the
// online accounting, with its columns, the row count in the footer and the report's header
// texts. Every warehouse of company 1 is left without a ledger account, so each pending count
// of that company that updates the stock is recorded as an inconsistency.

#include "data/errors.h"
#include "data/query.h"
#include "report/report_output.h"
#include "session/error_dialog.h"
#include "session/helpers.h"
#include "session/screens/inconsistency_report.h"
#include "session/screens/inconsistency_screen.h"
#include "tests/support/pdf_text.h"
#include "tests/support/pdf_words.h"
#include "tests/support/test_database.h"
#include "ui/datagrid.h"
#include "ui/gridfooter.h"
#include "ui/guard.h"
#include "ui/scripteddialogs.h"
#include "ui/toolbar.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace balanco;
using balanco::test::TestDatabase;

namespace {

// Tests the accounting inconsistency screen and its printed report against the shared database.
// The suite setup clears the ledger account of every company 1 warehouse once. Before each test,
// the screen is registered, the session is set to company 1 and an error handler collects error
// texts in errors. Teardown restores the previous handler, gives TF_Erro an empty screen maker and
// deletes every recorded inconsistency, so each test starts from an empty table. Rows come either
// from the package procedure that records refused counts or from addInconsistency. Printing goes
// through a printer override into a PDF, which the pdf helpers read back as text and as positioned
// words.
class InconsistencyScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestDatabase& db = TestDatabase::shared();
        db.connectAsAdmin().exec(
            QStringLiteral("update zelta_mat.almoxarifado set conta_contabil = null where codigo_empresa = 1;"));
        db.attachDataBase();
    }

    void SetUp() override
    {
        // TF_Erro must be able to make the screen before the refusal test calls Translate.
        // Teardown hands it an empty maker so no test leaves one behind.
        registerInconsistencyScreen();
        runOnDataBase(QStringLiteral("BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(1); END;"));
        // The old handler is kept to be put back in teardown. The lambda captures this, so texts
        // go into the running test's own errors list.
        m_previousHandler = ErrorHandler::install(
            [this](const std::exception& error) { errors << ErrorHandler::textOf(error); });
    }

    void TearDown() override
    {
        ErrorHandler::install(m_previousHandler);
        TF_Erro::setInconsistencyScreenMaker({});
        // The DELETE has no WHERE clause, so rows of every company go. Each test's counts then
        // come only from what that test recorded.
        runOnDataBase(QStringLiteral("DELETE ZELTA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    }

    static void runOnDataBase(const QString& sql)
    {
        Query query;
        query.sql().setText(sql);
        query.execSql();
    }

    // What the online accounting records for company 1, as the error dialog has it recorded.
    static void recordInconsistencies()
    {
        // Fills the table with one row for each pending count that the accounting refuses.
        runOnDataBase(QStringLiteral("BEGIN  ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    }

    // One inconsistency of company 1, dated `daysAgo` days before the server's day.
    static void addInconsistency(int key, int daysAgo, const QString& especie, const QString& documento,
                                 const QString& descricao)
    {
        // daysAgo is written into the SQL text, while the other values are bound. For example,
        // daysAgo 1 gives "sysdate - 1", the day before.
        Query insert;
        insert.sql().setLines({
            QStringLiteral("insert into zelta_fis.inconsistencia_contabilizacao"),
            QStringLiteral("  (codigo_empresa, data, chave, especie, documento, descricao_erro)"),
            QStringLiteral("values (1, sysdate - %1, :chave, :especie, :documento, :descricao)").arg(daysAgo),
        });
        insert.setParamAsFloat(QStringLiteral("chave"), key);
        insert.setParamAsString(QStringLiteral("especie"), especie);
        insert.setParamAsString(QStringLiteral("documento"), documento);
        insert.setParamAsString(QStringLiteral("descricao"), descricao);
        insert.execSql();
    }

    // Prints the screen's report with its button, on a printer that writes the PDF file.
    void printToPdf(TF_ProcessarContabilizacaoInconsistencia& screen, const QString& pdf)
    {
        // Both overrides last only for the click. The printer writes into pdf, and ScriptedDialogs
        // records any dialog so the check after the click can require that none was opened.
        report::printers::PrinterOverride printer(pdf);
        ScriptedDialogs dialogs;
        QTest::mouseClick(screen.B_Imprime, Qt::LeftButton);
        EXPECT_TRUE(dialogs.requests().isEmpty()) << "printing asks nothing";
    }

    static QString adminScalar(const QString& sql)
    {
        return TestDatabase::shared().connectAsAdmin().scalar(sql);
    }

    // The pending counts of company 1 that the accounting refuses.
    static int refusedCounts()
    {
        // Pending counts are those in situation 0 or 1 in the view of counts without an account.
        // This is the number of rows the dialog's recording should give.
        return adminScalar(QStringLiteral("select count(*) from zelta_fis.v_balanco_sem_conta_contabil "
                                          " where situacao in (0, 1) and codigo_empresa = 1"))
            .toInt();
    }

    // Finds the grid column bound to the field, then reads the model's display text at that row.
    // The check therefore sees what the grid shows, not the query's raw value.
    static QString cellText(const DataGrid* grid, int row, const QString& field)
    {
        const int column = int(grid->columns().indexOf(grid->columnOfField(field)));
        return grid->model()->index(row, column).data().toString();
    }

    QStringList errors;

private:
    ErrorHandler::Handler m_previousHandler;
};

// An error with the ORA-20900 CTB_ONLINE text makes Translate open the screen modally. The onModal
// callback reads the row count, the footer and the first row's kind while the screen is open,
// saves a screenshot, and closes the screen so Translate can return.
TEST_F(InconsistencyScreenTest, AnAccountingRefusalListsTheRecordedRowsAndTheirCount)
{
    const int expected = refusedCounts();
    // At least two rows, so the row and footer checks can't pass with an empty or single-row list.
    ASSERT_GE(expected, 2) << "the demo data has several pending counts in company 1";
    TF_Erro dialog;
    ScriptedDialogs dialogs;
    int rowsShown = -1;
    QString footer;
    QString firstKind;
    dialogs.onModal([&](QWidget* screen) {
        // A failed ASSERT here leaves only the lambda, so the values read below stay at their
        // starting values and the checks after Translate fail.
        ASSERT_EQ(screen, F_ProcessarContabilizacaoInconsistencia);
        const DataGrid* grid = F_ProcessarContabilizacaoInconsistencia->cxGrid1;
        rowsShown = grid->model()->rowCount();
        footer = F_ProcessarContabilizacaoInconsistencia->cxGrid1Footer->summaryText(QStringLiteral("CODIGO_EMPRESA"));
        firstKind = cellText(grid, 0, QStringLiteral("ESPECIE"));
        screen->grab().save(QDir::temp().filePath(QStringLiteral("balanco_inconsistency_screen.png")));
        screen->close();
    });

    dialog.Translate(Error(QStringLiteral("ORA-20900: CTB_ONLINE - Contabilização on-line recusada.")));

    EXPECT_EQ(rowsShown, expected);
    // The footer puts the count right after "Total:" with no space; for example, 5 rows give
    // "Total:5".
    EXPECT_EQ(footer, QStringLiteral("Total:%1").arg(expected));
    EXPECT_EQ(firstKind, QString::fromUtf8("BALANÇO DE MATERIAIS"));
    // Released once the message has been handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

// Each column is checked against the table below by object name, field, header title, centred
// title and width. The last column, marked with width 0, must end exactly at the viewport's right
// edge.
TEST_F(InconsistencyScreenTest, GridColumnsInOrderWithTitlesWidthsAndCentredTitles)
{
    struct Expected {
        const char* name;
        const char* field;
        const char* title;
        int width;  // 0: takes the rest of the grid's width
    };
    const Expected expected[] = {
        {"cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa", 76},
        {"cxGrid1DBTableView1DATA", "DATA", "Data", 74},
        {"cxGrid1DBTableView1CHAVE", "CHAVE", "Chave", 69},
        {"cxGrid1DBTableView1ESPECIE", "ESPECIE", "Espécie", 126},
        {"cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", "Documento", 146},
        {"cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição", 0},
    };
    recordInconsistencies();
    TF_ProcessarContabilizacaoInconsistencia screen;
    // The screen must be shown and exposed before header sections and the viewport have real sizes
    // to compare.
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    DataGrid* grid = screen.cxGrid1;
    const QHeaderView* titles = grid->horizontalHeader();

    ASSERT_EQ(grid->columns().size(), std::size(expected));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const GridColumn* column = grid->columns().at(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(column, screen.findChild<GridColumn*>(QLatin1String(expected[i].name)));
        EXPECT_EQ(column->fieldName(), QLatin1String(expected[i].field));
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(expected[i].title));
        EXPECT_EQ(column->titleAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        if (expected[i].width > 0)
            EXPECT_EQ(grid->columnWidth(i), expected[i].width);
        else
            EXPECT_EQ(titles->sectionViewportPosition(i) + titles->sectionSize(i), grid->viewport()->width());
    }
}

// The grid cell shows only the first 250 characters, while the query field keeps the whole text
// for the report.
TEST_F(InconsistencyScreenTest, TenRowsCountInTheFooterAndLongDescriptionsShowTheirFirst250Characters)
{
    const QString longText = QStringLiteral("Lançamento sem conta contábil; ").repeated(10);  // 310 characters
    ASSERT_GT(longText.size(), 250);
    for (int key = 1; key <= 10; ++key)
        addInconsistency(key, 0, QStringLiteral("NOTA FISCAL"), QStringLiteral("NF %1").arg(key), longText);
    TF_ProcessarContabilizacaoInconsistencia screen;

    // Only the ten rows inserted here exist, so the footer reads "Total:10".
    EXPECT_EQ(screen.cxGrid1Footer->summaryText(QStringLiteral("CODIGO_EMPRESA")), QStringLiteral("Total:10"));
    EXPECT_EQ(cellText(screen.cxGrid1, 0, QStringLiteral("DESCRICAO")), longText.left(250));
    EXPECT_EQ(screen.Q_Inconsistencia->fieldByName(QStringLiteral("DESCRICAO_ERRO"))->asString(), longText)
        << "the whole text stays for the printed report";
}

// The company header is company 1's name passed through UpperAsciiOnly. The period is the server's
// current date in DD/MM/YYYY, twice, joined by " a ".
TEST_F(InconsistencyScreenTest, TheHeaderTextsAreTheCompanyInCapitalsAndTheServersDayFromAndTo)
{
    TF_ProcessarContabilizacaoInconsistencia screen;

    const QString company = adminScalar(QStringLiteral("select razao_social from zelta_fis.empresa where codigo_empresa = 1"));
    ASSERT_FALSE(company.isEmpty());
    EXPECT_EQ(screen.sEmpresaContabil, UpperAsciiOnly(company));
    const QString today = adminScalar(QStringLiteral("select to_char(current_date, 'DD/MM/YYYY')"));
    EXPECT_EQ(screen.sPeriodoContabil, today + QStringLiteral(" a ") + today);
}

// A print click with no printer shows only the no-printer message and raises no error. It leaves
// the current row, the visibility and the record count as they were.
TEST_F(InconsistencyScreenTest, WindowAndToolBarAndAPrintClickWithoutPrinterThatChangesNothing)
{
    recordInconsistencies();
    TF_ProcessarContabilizacaoInconsistencia screen;
    EXPECT_EQ(screen.windowTitle(), QString::fromUtf8("Inconsistências Contábeis"));
    EXPECT_EQ(screen.size(), QSize(885, 560));
    EXPECT_TRUE(screen.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(screen.windowFlags() & Qt::WindowMinimizeButtonHint);

    // B_Sair, a divider, B_Imprime: in that order along the tool bar.
    const auto* row = qobject_cast<QHBoxLayout*>(screen.toolBarBand()->toolBar()->layout());
    ASSERT_NE(row, nullptr);
    const int exitAt = row->indexOf(screen.B_Sair);
    EXPECT_EQ(row->indexOf(screen.Divider_Imprime), exitAt + 1);
    EXPECT_EQ(row->indexOf(screen.B_Imprime), exitAt + 2);
    EXPECT_EQ(screen.B_Imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(screen.B_Imprime->toolTip(), QString::fromUtf8("Imprimir o relatório"));

    ScriptedDialogs dialogs;
    report::printers::PrinterOverride noPrinter(std::nullopt);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const int rows = screen.Q_Inconsistencia->recordCount();
    // The cursor is put on the last row so a print that moved it would show in the row check
    // below.
    screen.Q_Inconsistencia->moveTo(rows - 1);
    // Confirms the message box that the click opens.
    dialogs.answer(Dialogs::Answer::Ok);
    QTest::mouseClick(screen.B_Imprime, Qt::LeftButton);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{report::noPrinterMessage()});
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    EXPECT_EQ(screen.Q_Inconsistencia->currentRow(), rows - 1);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.Q_Inconsistencia->recordCount(), rows);
}

// Reads back the PDF text: the title, the capitalised company and the period, the column headings,
// the long description down to its last word, the new row's leading fields, and the footer with
// the issue date and page 1.
TEST_F(InconsistencyScreenTest, ThePrintedReportHoldsTheWholeDescriptionUnderTheCompanyAndTheDay)
{
    const QString longText = QStringLiteral("Lançamento sem conta contábil no almoxarifado; ").repeated(6) +
                             QStringLiteral("FIM_DA_DESCRICAO");
    ASSERT_GT(longText.size(), 250);
    recordInconsistencies();
    addInconsistency(123, 0, QStringLiteral("BALANCO"), QStringLiteral("CONTAGEM 4"), longText);
    TF_ProcessarContabilizacaoInconsistencia screen;
    ASSERT_GT(screen.Q_Inconsistencia->recordCount(), 1);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("inconsistencias.pdf"));
    printToPdf(screen, pdf);
    ASSERT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    // Saves an image of the first page for viewing; no check uses it.
    test::pdfFirstPageToPng(pdf, QStringLiteral("/tmp/shots/inconsistency_report"));

    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Relação Inconsistências Contabilização"))) << qPrintable(text);
    const QString today = adminScalar(QStringLiteral("select to_char(current_date, 'DD/MM/YYYY')"));
    EXPECT_TRUE(text.contains(QStringLiteral("Empresa: ") + screen.sEmpresaContabil));
    EXPECT_EQ(screen.sEmpresaContabil, screen.sEmpresaContabil.toUpper());
    // The spacing in the extracted text varies, so " +" accepts any run of spaces. escape makes
    // the date's slashes match literally.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Período: +") + QRegularExpression::escape(today + " a " + today))
                    .match(text)
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Empresa +Data +Chave +Espécie +Documento +Descrição")).match(text).hasMatch());
    // The whole description, wrapped over several lines, down to its last word.
    EXPECT_TRUE(text.contains(QStringLiteral("FIM_DA_DESCRICAO")));
    // The new row starts with company 1, today's date, key 123, its kind and its document.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("1 +") + QRegularExpression::escape(today) + QStringLiteral(" +123 +BALANCO +CONTAGEM 4"))
                    .match(text)
                    .hasMatch());
    // The issue date in the footer is compared with the local clock's date, not the server's.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Zelta - Sistemas Corporativos - RB +Emissão: +") +
                                   QRegularExpression::escape(QDate::currentDate().toString("dd/MM/yyyy")) +
                                   QStringLiteral(" +Pag.: +1"))
                    .match(text)
                    .hasMatch());
}

// Prints thirty short rows dated the day before, then a 4000-word description dated today. Every
// word must appear in order and above the footer band. The description must start on page 1 and
// end on page 2 or later, and each page must repeat the title, the headings and its own number.
TEST_F(InconsistencyScreenTest, ADescriptionOfFourThousandCharactersGoesOnOverTheNextPagesWhole)
{
    // Thirty short rows of the day before fill half the first page; the long one follows.
    for (int key = 1; key <= 30; ++key)
        addInconsistency(key, 1, QStringLiteral("NOTA FISCAL"), QStringLiteral("NF %1").arg(key), QStringLiteral("Sem conta"));
    const QStringList words = test::numberedWords(4000);
    addInconsistency(31, 0, QStringLiteral("BALANCO"), QStringLiteral("CONTAGEM 31"), words.join(QLatin1Char(' ')));
    TF_ProcessarContabilizacaoInconsistencia screen;
    ASSERT_EQ(screen.Q_Inconsistencia->recordCount(), 31);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("inconsistencias.pdf"));
    printToPdf(screen, pdf);
    ASSERT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    test::pdfPagesToPng(pdf, QStringLiteral("/tmp/shots/inconsistency_long"));

    const QList<test::PdfWord> printed = test::pdfWords(pdf);
    // An empty string means every generated word was found in order.
    EXPECT_EQ(test::wordsOutOfOrder(printed, words), QString());
    const InconsistencyReport& layout = *screen.Relatorio;
    // The footer band's top in PDF points. The layout's sizes are in millimetres, and 72/25.4
    // converts them; for example, 254 mm gives 720 points.
    const double footerTop = (layout.margins.top() + layout.printableHeight() - layout.FooterBand->height) * 72 / 25.4;
    int pages = 0;
    QList<int> pagesOfDescription;
    for (const test::PdfWord& word : printed) {
        pages = std::max(pages, word.page);
        if (words.contains(word.text)) {
            EXPECT_LT(word.box.bottom(), footerTop) << qPrintable(word.text) << " on page " << word.page;
            pagesOfDescription << word.page;
        }
    }
    // It starts below the thirty rows of the first page and goes on on the next.
    ASSERT_FALSE(pagesOfDescription.isEmpty());
    EXPECT_EQ(pagesOfDescription.first(), 1);
    EXPECT_GE(pagesOfDescription.last(), 2);
    // Every page has its header, its column headings and its footer with its number.
    const QStringList pageTexts = test::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const QString& text = pageTexts.at(page - 1);
        EXPECT_TRUE(text.contains(QStringLiteral("Relação Inconsistências Contabilização")));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Empresa +Data +Chave +Espécie +Documento +Descrição")).match(text).hasMatch());
        // The page number must be the last thing on the page, with only whitespace allowed after
        // it.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Pag\\.: +%1\\s*$").arg(page)).match(text).hasMatch())
            << qPrintable(text.right(300));
    }
}

} // namespace
