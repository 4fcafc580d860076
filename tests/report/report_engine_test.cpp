// The report engine over a table of the test's own: how rows fall onto pages (without
// painting), what the painted pages say (read back from PDF), totals, memos that grow and go
// on over the next pages, texts too wide for their boxes, the dataset's current row left
// alone, the preview window and the workstation without printer.

#include "data/errors.h"
#include "data/query.h"
#include "report/page_model.h"
#include "report/report.h"
#include "report/report_output.h"
#include "report/report_painter.h"
#include "report/report_preview.h"
#include "report/text_metrics.h"
#include "tests/support/pdf_text.h"
#include "tests/support/pdf_words.h"
#include "tests/support/test_database.h"
#include "ui/scripteddialogs.h"
#include "ui/system.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace balanco;
using namespace balanco::report;
using balanco::test::TestDatabase;

// Lets gtest show a QString in a failure message as quoted UTF-8 text instead of raw bytes.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// 100 rows at 47 per full page give the 47, 47 and 6 that the pagination tests expect.
constexpr int kRows = 100;
// Sixty copies of "palavra " (480 characters) followed by the marker, 491 characters in all. The
// marker comes last, so finding it in the PDF shows that the memo's final line was printed.
const QString LongText = QString(60, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("palavra ")) +
                         QStringLiteral("FIM_DO_MEMO");

// Page header 20 mm, column header 10, detail 5, summary 8, footer 10 on A4 portrait with
// 10 mm margins: 277 mm of printable height, 237 for rows on a page with both headers.
class Listing : public Report {
public:
    // The dataset may be nullptr; tests that only need bands or elements build the report that
    // way. Bands are added in the order header, column header, detail, summary, footer.
    explicit Listing(Query* rows)
    {
        dataSet = rows;
        header = addBand(ReportBand::Kind::PageHeader, "Cabecalho", 20);
        header->addLabel("Titulo", "Relatório de teste", 0, 2);
        columns = addBand(ReportBand::Kind::ColumnHeader, "Colunas", 10);
        columns->addLabel("TituloNome", "Nome", 0, 1);
        detail = addBand(ReportBand::Kind::Detail, "Detalhe", 5);
        detail->addDataText("Nome", "NOME", 0, 0, 40);
        ReportElement* value = detail->addDataText("Valor", "VALOR", 50, 0, 40);
        // With this format, 1234.5 prints as "1.234,500": a period groups thousands and a comma
        // starts the three decimals.
        value->displayFormat = ",0.000";
        value->alignment = Qt::AlignRight;
        summary = addBand(ReportBand::Kind::Summary, "Resumo", 8);
        // A Sum element over the VALOR field; the PDF test reads it back after the "Total: "
        // prefix of its format.
        ReportElement* total = summary->add(ReportElement::Kind::Sum, "Total", 50, 1, 40);
        total->fieldName = "VALOR";
        total->displayFormat = "Total: ,0.000";
        total->alignment = Qt::AlignRight;
        // Counts the printed rows; with the "Itens: 0" format, 100 rows print as "Itens: 100".
        ReportElement* count = summary->add(ReportElement::Kind::RowCount, "Itens", 100, 1, 40);
        count->displayFormat = "Itens: 0";
        footer = addBand(ReportBand::Kind::PageFooter, "Rodape", 10);
        footer->add(ReportElement::Kind::PageNumber, "Pagina", 0, 1, 20);
    }

    // The band pointers are kept so tests can compare the bands placed on a page against each one
    // by identity.
    ReportBand* header;
    ReportBand* columns;
    ReportBand* detail;
    ReportBand* summary;
    ReportBand* footer;
};

class ReportEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite. Row n gets nome "Linha n", valor n * 1234.5 and descricao
        // "curta n". The grant lets zelta_user read the table, and memo tests later overwrite and
        // restore single descriptions.
        TestDatabase::shared().connectAsAdmin().exec(QString(
            "drop table if exists public.rel_linhas;"
            "create table public.rel_linhas (id numeric(8) primary key, nome varchar(40), valor numeric,"
            "  descricao varchar(4000));"
            "insert into public.rel_linhas select n, 'Linha ' || n, n * 1234.5, 'curta ' || n"
            "  from generate_series(1, %1) n;"
            "grant select on public.rel_linhas to zelta_user;").arg(kRows));
        TestDatabase::shared().attachDataBase();
    }

    // Every test gets its own empty temporary folder for the PDFs it writes.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The first `count` rows, in order.
    void openRows(int count)
    {
        // The ULTIMO parameter limits the rows to ids 1..count; a count of 0 opens an empty
        // dataset.
        rows.sql().setLines({"SELECT ID, NOME, VALOR, DESCRICAO FROM REL_LINHAS WHERE ID <= :ULTIMO ORDER BY ID"});
        rows.setParamAsInteger("ULTIMO", count);
        rows.open();
    }

    // The bands of a page in placement order, so a whole page layout can be compared with one
    // list.
    static QList<const ReportBand*> bandsOf(const PageLayout& page)
    {
        QList<const ReportBand*> bands;
        for (const PlacedBand& placed : page.bands)
            bands << placed.band;
        return bands;
    }

    // Counts placed Detail entries; a detail split over several pages counts once on each page it
    // appears on.
    static int detailRows(const PageLayout& page)
    {
        return int(std::count_if(page.bands.begin(), page.bands.end(),
                                 [](const PlacedBand& b) { return b.band->kind() == ReportBand::Kind::Detail; }));
    }

    QString pdf(const QString& name) const { return folder.filePath(name); }

    // The dataset that openRows fills and each Listing reads.
    Query rows;
    QTemporaryDir folder;
    // Answers the modal dialogs a test triggers and records what was asked and shown.
    ScriptedDialogs dialogs;
};

// --- Page model ------------------------------------------------------------------------------

TEST_F(ReportEngineTest, RowsFillPagesUnderRepeatedHeadersAndTheSummaryFollowsTheLastRow)
{
    openRows(kRows);
    Listing report(&rows);
    // Lays out bands and rows without painting, so positions can be checked in millimetres.
    const PageModel model = paginate(report);

    // 237 mm hold 47 rows of 5 mm: 47 + 47 + 6, then the summary on the third page.
    ASSERT_EQ(model.pageCount(), 3);
    EXPECT_EQ(detailRows(model.pages[0]), 47);
    EXPECT_EQ(detailRows(model.pages[1]), 47);
    EXPECT_EQ(detailRows(model.pages[2]), 6);
    for (const PageLayout& page : model.pages) {
        const auto bands = bandsOf(page);
        EXPECT_EQ(bands.first(), report.header);
        EXPECT_EQ(bands.at(1), report.columns);
        EXPECT_EQ(bands.last(), report.footer);
        // The printable height is 277 and the footer is 10 tall, so it starts at 267 on every
        // page.
        EXPECT_DOUBLE_EQ(page.bands.last().top, 277 - 10);  // the footer sits at the bottom
    }
    const auto last = bandsOf(model.pages[2]);
    EXPECT_EQ(last.count(report.summary), 1);
    // The summary sits second to last, between the last row and the footer.
    EXPECT_EQ(last.at(last.size() - 2), report.summary);
    EXPECT_EQ(bandsOf(model.pages[0]).count(report.summary), 0);
    // Index 2 is the first detail after the header and column header; row 47 counts from zero, so
    // it is id 48.
    EXPECT_EQ(model.pages[1].bands.at(2).row, 47);  // rows continue in order
}

TEST_F(ReportEngineTest, PageHeaderAndLastFooterFollowTheOptions)
{
    openRows(kRows);
    Listing report(&rows);
    // Only the first page loses its header; with the footer also dropped on the last page, that
    // page ends with the summary.
    report.pageHeaderOnFirstPage = false;
    report.pageFooterOnLastPage = false;
    const PageModel model = paginate(report);

    // 257 mm without the page header hold 51 rows, then 47 and 2.
    ASSERT_EQ(model.pageCount(), 3);
    EXPECT_EQ(bandsOf(model.pages[0]).first(), report.columns);
    EXPECT_EQ(detailRows(model.pages[0]), 51);
    EXPECT_EQ(bandsOf(model.pages[1]).first(), report.header);
    EXPECT_EQ(detailRows(model.pages[2]), 2);
    EXPECT_EQ(bandsOf(model.pages[1]).last(), report.footer);
    EXPECT_EQ(bandsOf(model.pages[2]).last(), report.summary);
}

TEST_F(ReportEngineTest, ASummaryThatDoesNotFitGoesToANewPageWithItsHeaders)
{
    // 47 rows take 235 of the 237 mm, so the 8 mm summary cannot fit on the first page.
    openRows(47);  // the first page is full
    Listing report(&rows);
    const PageModel model = paginate(report);
    ASSERT_EQ(model.pageCount(), 2);
    EXPECT_EQ(bandsOf(model.pages[1]), (QList<const ReportBand*>{report.header, report.columns, report.summary,
                                                                 report.footer}));
}

TEST_F(ReportEngineTest, AnEmptyDatasetPrintsNothingUnlessAsked)
{
    openRows(0);
    Listing report(&rows);
    // With no rows and printIfEmpty unset there are no pages, and writePdf returns 0 without
    // creating a file.
    EXPECT_EQ(paginate(report).pageCount(), 0);
    EXPECT_EQ(writePdf(report, pdf("vazio.pdf")), 0);
    EXPECT_FALSE(QFile::exists(pdf("vazio.pdf")));

    // A report with no dataset at all also yields zero pages.
    Listing withoutData(nullptr);
    EXPECT_EQ(paginate(withoutData).pageCount(), 0);

    // The same empty report, when asked to print anyway, gets exactly one page.
    report.printIfEmpty = true;
    EXPECT_EQ(paginate(report).pageCount(), 1);
}

TEST_F(ReportEngineTest, AMemoGrowsItsBandToHoldTheWholeText)
{
    TestDatabase::shared().connectAsAdmin().exec(
        QStringLiteral("update public.rel_linhas set descricao = '%1' where id = 2").arg(LongText));
    openRows(3);
    Listing report(&rows);
    // The memo is 60 wide at position 100, so the long text wraps over many lines.
    ReportElement* memo = report.detail->add(ReportElement::Kind::Memo, "Descricao", 100, 0, 60);
    memo->fieldName = "DESCRICAO";

    const PageModel model = paginate(report);
    const QList<PlacedBand>& bands = model.pages[0].bands;
    EXPECT_DOUBLE_EQ(bands[2].height, 5);   // a short text keeps the band's height
    EXPECT_GT(bands[3].height, 5 * 4);      // 500 characters take several lines
    // The row after the grown band starts exactly where the grown band ends.
    EXPECT_DOUBLE_EQ(bands[4].top, bands[3].top + bands[3].height);

    ASSERT_GT(writePdf(report, pdf("memo.pdf")), 0);
    const QString text = test::pdfText(pdf("memo.pdf"));
    EXPECT_TRUE(text.contains("FIM_DO_MEMO"));
    // Puts row 2 back to its original description so later tests in the suite see the short text.
    TestDatabase::shared().connectAsAdmin().exec("update public.rel_linhas set descricao = 'curta 2' where id = 2");
}

// A memo of 4,000 characters on the 20th of 30 rows: taller than what is left of the first
// page, and than a whole page.
class LongMemoTest : public ReportEngineTest {
protected:
    // The index counts from zero; the memo itself is written to id 20.
    static constexpr int kMemoRow = 19;  // id 20

    void SetUp() override
    {
        ReportEngineTest::SetUp();
        words = test::numberedWords(4000);
        // The joined words must come to exactly 4,000 characters, the size of the descricao
        // column.
        ASSERT_EQ(words.join(' ').size(), 4000);
        TestDatabase::shared().connectAsAdmin().exec(
            QStringLiteral("update public.rel_linhas set descricao = '%1' where id = 20").arg(words.join(' ')));
        openRows(30);
        // The report is built in SetUp, after the rows are open, and kept alive by the fixture for
        // the test body.
        report = std::make_unique<Listing>(&rows);
        memo = report->detail->add(ReportElement::Kind::Memo, "Descricao", 100, 0, 60);
        memo->fieldName = "DESCRICAO";
    }

    void TearDown() override
    {
        // Restores id 20's short description for the rest of the suite.
        TestDatabase::shared().connectAsAdmin().exec("update public.rel_linhas set descricao = 'curta 20' where id = 20");
    }

    QStringList words;
    std::unique_ptr<Listing> report;
    ReportElement* memo = nullptr;
};

TEST_F(LongMemoTest, AGrownBandGoesOnOverTheNextPagesBetweenTheirHeadersAndFooters)
{
    const PageModel model = paginate(*report);
    // The memo's line height, used below to check that every cut falls between two lines.
    const double lineHeight = metrics::lineHeight(elementFont(*memo));
    // The full height the memo row would need, before it is split over pages.
    const double grown = bandHeight(*report->detail, kMemoRow);
    ASSERT_GT(grown, 277.0) << "taller than a whole page";

    QList<PlacedBand> slices;
    for (int page = 0; page < model.pageCount(); ++page) {
        SCOPED_TRACE(page);
        const QList<PlacedBand>& bands = model.pages[page].bands;
        const auto kinds = bandsOf(model.pages[page]);
        EXPECT_EQ(kinds.first(), report->header);
        EXPECT_EQ(kinds.at(1), report->columns);
        EXPECT_EQ(kinds.last(), report->footer);
        // Nothing reaches into the footer.
        for (const PlacedBand& placed : bands.mid(0, bands.size() - 1))
            EXPECT_LE(placed.top + placed.height, bands.last().top + 1e-6);
        // Every slice of the memo row, collected in page order.
        for (const PlacedBand& placed : bands) {
            if (placed.row == kMemoRow)
                slices << placed;
        }
    }
    // The first page takes what is left below 19 rows; each slice starts where the last ended,
    // between two lines of the memo, and the last one is followed by the next row.
    ASSERT_GE(slices.size(), 3);
    EXPECT_DOUBLE_EQ(slices.first().offset, 0);
    // Header 20 plus column header 10 plus 19 rows of 5 mm: the first slice starts at 125.
    EXPECT_DOUBLE_EQ(slices.first().top, 20 + 10 + 19 * 5);
    double shown = 0;
    for (const PlacedBand& slice : slices) {
        // Each slice's offset equals the summed heights of the slices before it, so no part of the
        // band is skipped or repeated.
        EXPECT_NEAR(slice.offset, shown, 1e-6);
        // The offset, measured from the memo's top, is a whole number of line heights: a cut never
        // splits a line of text.
        const double lines = (slice.offset - memo->top) / lineHeight;
        EXPECT_NEAR(lines, std::round(lines), 1e-6);
        // Every slice except the last is flagged as continued.
        EXPECT_EQ(slice.continued, &slice != &slices.last());
        shown += slice.height;
    }
    // The slice heights add up to the full grown height.
    EXPECT_NEAR(shown, grown, 1e-6);
    const PageLayout& last = model.pages[model.pageCount() - 1];
    const auto placedAfter = std::find_if(last.bands.begin(), last.bands.end(),
                                          [](const PlacedBand& b) { return b.row == kMemoRow + 1; });
    ASSERT_NE(placedAfter, last.bands.end());
    // Row 21 follows directly below the last slice on the final page.
    EXPECT_NEAR(placedAfter->top, slices.last().top + slices.last().height, 1e-6);
}

TEST_F(LongMemoTest, EveryWordOfTheMemoPrintsOnceInOrderAndAboveTheFooter)
{
    const int pages = writePdf(*report, pdf("memo_longo.pdf"));
    ASSERT_GE(pages, 3);
    // Writes page images to a fixed folder for inspection by eye; nothing in them is checked here.
    test::pdfPagesToPng(pdf("memo_longo.pdf"), "/tmp/shots/report_long_memo");
    const QList<test::PdfWord> printed = test::pdfWords(pdf("memo_longo.pdf"));

    // An empty result means every memo word was printed once, in order.
    EXPECT_EQ(test::wordsOutOfOrder(printed, words), QString());
    // The footer starts 267 mm below the top margin of 10: 277 mm = 785.2 points.
    const double footerTop = 277 * 72 / 25.4;
    // Counts page numbers printed at or below the footer's top; one per page is expected.
    int footersSeen = 0;
    for (const test::PdfWord& word : printed) {
        // Only memo words are checked against the footer line; other text, such as the page
        // number, may sit lower.
        if (words.contains(word.text)) {
            EXPECT_LT(word.box.bottom(), footerTop) << word.text.toStdString() << " on page " << word.page;
        }
        // The footer's page number must match the page it is printed on.
        if (word.box.top() >= footerTop && word.text == QString::number(word.page))
            ++footersSeen;
    }
    EXPECT_EQ(footersSeen, pages);
    // The row's other fields print once, on the slice that starts it.
    const QString text = test::pdfText(pdf("memo_longo.pdf"));
    // The word boundaries keep "Linha 20" from matching inside a longer number; the row's other
    // fields print only on the slice that starts it.
    EXPECT_EQ(text.count(QRegularExpression("\\bLinha 20\\b")), 1);
    // The page header prints once on each page, continuation pages included.
    EXPECT_EQ(text.count("Relatório de teste"), pages);
}

// --- Texts wider than their boxes ------------------------------------------------------------

TEST_F(ReportEngineTest, ATextTooWideForItsBoxIsCutEllipsedOrShrunkAsTheElementSays)
{
    using Overflow = ReportElement::Overflow;
    // No dataset is needed: the report only hosts the element that fitToBox reads.
    Listing report(nullptr);
    const QString wide = "Maria Helena Souza (consultora externa)";
    const QFont font = reportFont("Arial", 9);
    const double width = 30;
    // Precondition for the cut cases: the text must be wider than the 30 mm box in this font.
    ASSERT_GT(metrics::textWidth(font, wide), width);

    struct Case {
        Overflow overflow;
        Qt::Alignment alignment;
        QString text;
        QString printed;  // what must show: its start, its end or all of it
        bool atStart;
        bool smallerFont;
    };
    // Left alignment keeps the start of the text and right alignment keeps the end. Shrink keeps
    // the whole text in a smaller font. The last two texts already fit and must come back
    // unchanged.
    const Case cases[] = {
        {Overflow::Cut, Qt::AlignLeft, wide, "Maria Helena", true, false},
        {Overflow::Cut, Qt::AlignRight, wide, "externa)", false, false},
        {Overflow::Ellipsis, Qt::AlignLeft, wide, "Maria Helena", true, false},
        {Overflow::Ellipsis, Qt::AlignRight, wide, "externa)", false, false},
        {Overflow::Shrink, Qt::AlignLeft, wide, wide, true, true},
        {Overflow::Ellipsis, Qt::AlignLeft, "Maria", "Maria", true, false},
        {Overflow::Shrink, Qt::AlignLeft, "PCT", "PCT", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(int(c.overflow)));
        // Added for one case and removed after it, so each case starts from the detail band as
        // Listing built it.
        ReportElement* element = report.detail->addDataText("Texto", "NOME", 0, 0, width);
        element->overflow = c.overflow;
        element->alignment = c.alignment;
        QString text = c.text;
        QFont fitted = font;
        // Changes text and font in place; the element supplies the overflow mode and alignment.
        ReportPainter::fitToBox(text, fitted, width, *element);
        report.detail->remove(element);

        EXPECT_LE(metrics::textWidth(fitted, text), width);
        EXPECT_TRUE(c.atStart ? text.startsWith(c.printed) : text.endsWith(c.printed)) << text.toStdString();
        const bool cut = text != c.text;
        // The ellipsis character U+2026 appears only when Ellipsis mode actually cut the text.
        EXPECT_EQ(cut && c.overflow == Overflow::Ellipsis, text.contains(QChar(0x2026)));
        if (c.overflow == Overflow::Ellipsis && cut) {
            // A left-aligned cut ends with the ellipsis; a right-aligned cut starts with it.
            EXPECT_EQ(c.atStart ? text.back() : text.front(), QChar(0x2026)) << "the ellipsis is where the text is cut";
        }
        // The font shrinks only when Shrink is chosen and the text does not fit; "PCT" fits, so it
        // keeps the full size.
        EXPECT_EQ(fitted.pointSizeF() < font.pointSizeF(), c.smallerFont);
    }
}

// --- Painted pages ---------------------------------------------------------------------------

TEST_F(ReportEngineTest, ThePdfHoldsFormattedValuesTotalsAndPageNumbers)
{
    openRows(kRows);
    Listing report(&rows);
    ASSERT_EQ(writePdf(report, pdf("lista.pdf")), 3);
    const QString text = test::pdfText(pdf("lista.pdf"));

    // Row 1's value, 1234.5, in the element's display format.
    EXPECT_TRUE(text.contains("1.234,500")) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("Linha 100"));
    // Row 100's value is 100 × 1234.5 = 123450.
    EXPECT_TRUE(text.contains("123.450,000"));
    // 1234.5 * (1 + ... + 100)
    EXPECT_TRUE(text.contains("Total: 6.234.225,000"));
    // The row count over all 100 rows.
    EXPECT_TRUE(text.contains("Itens: 100"));
    EXPECT_EQ(text.count("Relatório de teste"), 3);
    // pdfText separates pages with form feeds, so splitting on them gives one string per page.
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    // The last line of each page is the footer's page number, counted from 1.
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(pages[page].trimmed().split('\n').last().trimmed(), QString::number(page + 1));
}

TEST_F(ReportEngineTest, TotalsStartFromNothingAtEachPrinting)
{
    openRows(2);
    Listing report(&rows);
    // The first printing runs only to accumulate totals that a reset must clear.
    ASSERT_GT(writePdf(report, pdf("um.pdf")), 0);
    ASSERT_GT(writePdf(report, pdf("dois.pdf")), 0);
    // 1234.5 + 2469 = 3703.5. A sum carried over from the first printing would show 7407.
    EXPECT_TRUE(test::pdfText(pdf("dois.pdf")).contains("Total: 3.703,500"));
}

TEST_F(ReportEngineTest, PrintingLeavesTheDatasetsCurrentRowWhereItWas)
{
    openRows(kRows);
    // The current row is moved away from the start; printing walks every row and must restore it.
    rows.moveTo(41);
    Listing report(&rows);
    int runs = 0;
    // Counts the beforePrint calls; one printing must call it exactly once.
    report.beforePrint = [&] { ++runs; };
    ASSERT_EQ(writePdf(report, pdf("linha.pdf")), 3);
    EXPECT_EQ(rows.currentRow(), 41);
    EXPECT_EQ(runs, 1);
}

TEST_F(ReportEngineTest, DateTimeAndPageNumberComeFromTheClockAndThePage)
{
    openRows(kRows);
    Listing report(&rows);
    ReportElement* printed = report.footer->add(ReportElement::Kind::PrintDateTime, "Emissao", 50, 1, 50);
    // Fixes the clock for this scope, so the printed date and time are known.
    SystemOverride system;
    system.setCurrentDateTime(QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7)));
    const PageModel model = paginate(report);
    // The time is taken once here and given to the painter, so every page shows the same moment.
    const ReportPainter painter(report, model, printingTime());
    // The date prints as day/month/year and the time with hours, minutes and seconds, each in two
    // digits.
    EXPECT_EQ(painter.textOf(*printed, -1, 0), "15/12/2026 09:05:07");
    // The model's page index 2 gives the text "3": the index counts from zero and the printed
    // number from one.
    EXPECT_EQ(painter.textOf(*report.footer->elements().first(), -1, 2), "3");
}

TEST_F(ReportEngineTest, AFileThatCannotBeWrittenIsAnErrorForTheUser)
{
    openRows(2);
    Listing report(&rows);
    try {
        // The folder does not exist, so writing must raise an Error and not return a page count.
        writePdf(report, "/nao/existe/lista.pdf");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "Não foi possível gravar o arquivo \"/nao/existe/lista.pdf\".");
    }
}

// --- Printer and preview ---------------------------------------------------------------------

TEST_F(ReportEngineTest, WithoutPrinterTheUserIsToldAndNothingIsPrinted)
{
    openRows(2);
    Listing report(&rows);
    // No default printer for this scope.
    printers::PrinterOverride none(std::nullopt);
    // Dismisses the message box that tells the user no printer was found.
    dialogs.answer(Dialogs::Answer::Ok);
    EXPECT_FALSE(printOnDefaultPrinter(report));
    // That message is the only one shown.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{noPrinterMessage()});
}

TEST_F(ReportEngineTest, TheDefaultPrinterGetsEveryPage)
{
    openRows(kRows);
    Listing report(&rows);
    // The default printer's output goes to this PDF, so its pages can be read back.
    printers::PrinterOverride printer(pdf("impressora.pdf"));
    EXPECT_TRUE(printOnDefaultPrinter(report));
    EXPECT_EQ(test::pdfText(pdf("impressora.pdf")).count("Relatório de teste"), 3);
}

TEST_F(ReportEngineTest, ThePreviewShowsThePagesAndSavesPdfByDefault)
{
    openRows(kRows);
    Listing report(&rows);
    report.title = "Lista de teste";
    // The path given to the save dialog, without an extension; the file appears as salvo.pdf.
    dialogs.answerText(pdf("salvo"));
    // Runs when the preview opens modally; it checks the window, jumps to the last page, saves and
    // closes.
    dialogs.onModal([&](QWidget* screen) {
        auto* preview = qobject_cast<ReportPreview*>(screen);
        ASSERT_TRUE(preview);
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(preview->pageCount(), 3);
        EXPECT_TRUE(preview->B_SalvarPdf->isDefault());
        preview->lastPageAction->trigger();
        EXPECT_EQ(preview->currentPage(), 3);
        preview->B_SalvarPdf->click();
        preview->B_Fechar->click();
    });
    // Returns only after the scripted handler has closed the preview.
    ReportPreview::preview(report);

    // Two requests: the preview window itself, then the save-file dialog.
    ASSERT_EQ(dialogs.requests().size(), 2);
    EXPECT_EQ(dialogs.requests()[1].kind, DialogRequest::Kind::SaveFile);
    // The suggested file name comes from the report's title plus ".pdf".
    EXPECT_TRUE(dialogs.requests()[1].initialText.endsWith("/Lista de teste.pdf"));
    EXPECT_TRUE(test::pdfText(pdf("salvo.pdf")).contains("Linha 100"));
}

TEST_F(ReportEngineTest, PrintingFromThePreviewWithoutPrinterTellsTheUser)
{
    openRows(2);
    Listing report(&rows);
    printers::PrinterOverride none(std::nullopt);
    dialogs.answer(Dialogs::Answer::Ok);
    dialogs.onModal([&](QWidget* screen) {
        auto* preview = qobject_cast<ReportPreview*>(screen);
        // Printing from the preview with no printer shows the same message as printing directly.
        preview->printAction->trigger();
        preview->close();
    });
    ReportPreview::preview(report);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{noPrinterMessage()});
}

} // namespace
