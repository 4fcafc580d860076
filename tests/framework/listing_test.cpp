// Listings of a grid: the columns that fit the portrait page, the turn to landscape with the
// footer moved, columns left out while later narrower ones are kept, hidden columns, the
// second variant's alignments, columns widened to their titles and values cut with an
// ellipsis, and the list screen's print button previewing the listing.

#include "framework/entry_grid.h"
#include "framework/listing.h"
#include "report/page_model.h"
#include "report/report_output.h"
#include "report/report_preview.h"
#include "report/text_metrics.h"
#include "screen_fixture.h"
#include "tests/support/pdf_text.h"
#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/scripteddialogs.h"
#include "ui/toolbar.h"

#include <QPushButton>
#include <QTemporaryDir>

using namespace balanco;
using namespace balanco::report;
using namespace fwtest;

namespace {

// Builds the warehouse query, a data source and a grid on them, all children of one widget, and
// opens the query, so each test only adds columns and builds a listing from the grid.
class ListingTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        query = makeWarehouseQuery(&owner);
        source = new DataSource(QStringLiteral("DS_Almoxarifado"), &owner);
        source->setDataSet(query);
        grid = new DataGrid(QStringLiteral("Grid"), &owner);
        grid->setDataSource(source);
        query->open();
    }

    // Columns of the given widths, all on the warehouse's name but the first on its code.
    void addColumns(std::initializer_list<int> widths)
    {
        // Counts the columns, so the first one takes the code field and the titles run "Coluna 1",
        // "Coluna 2" and so on.
        int n = 0;
        for (int width : widths) {
            const QString field = n == 0 ? QStringLiteral("CODIGO_ALMOXARIFADO") : QStringLiteral("NOME");
            ++n;
            grid->addColumn(field, QStringLiteral("Coluna %1").arg(n), width);
        }
    }

    // Gives the header texts in the band's element order, which the tests expect to follow the
    // grid's column order.
    static QStringList titlesOf(const TF_Listagem& listing)
    {
        QStringList titles;
        for (const ReportElement* element : listing.ColumnHeaderBand1->elements())
            titles << element->text;
        return titles;
    }

    // Element positions are in millimetres; times 96 over 25.4 turns them into pixels at 96 per
    // inch, so the tests can compare them with the grid widths they set.
    static QList<int> leftsInPixels(const ReportBand& band)
    {
        QList<int> lefts;
        for (const ReportElement* element : band.elements())
            lefts << qRound(element->left * 96 / 25.4);
        return lefts;
    }

    // Parent of the query, the source and the grid, so they go with the fixture; the three
    // pointers below own nothing.
    QWidget owner;
    Query* query = nullptr;
    DataSource* source = nullptr;
    DataGrid* grid = nullptr;
};

TEST_F(ListingTest, ColumnsThatFitPrintInPortraitTenPixelsApart)
{
    addColumns({100, 300, 288});  // 10 + 100 + 10 + 300 + 10 + 288 = 718
    TF_Listagem listing;
    listing.CriaRelatorio(grid);

    EXPECT_EQ(listing.orientation, QPageLayout::Portrait);
    EXPECT_EQ(titlesOf(listing), (QStringList{"Coluna 1", "Coluna 2", "Coluna 3"}));
    // Each left is the previous left plus its width plus a 10-pixel gap: 10, then 10 + 100 + 10 =
    // 120, then 120 + 300 + 10 = 430.
    EXPECT_EQ(leftsInPixels(*listing.ColumnHeaderBand1), (QList<int>{10, 120, 430}));
    EXPECT_EQ(leftsInPixels(*listing.DetailBand1), (QList<int>{10, 120, 430}));
    EXPECT_EQ(listing.DetailBand1->elements().at(0)->fieldName, QStringLiteral("CODIGO_ALMOXARIFADO"));
    EXPECT_EQ(listing.DetailBand1->elements().at(1)->fieldName, QStringLiteral("NOME"));
    // The footer's first label sits at 435 pixels in portrait; the landscape test measures its
    // shift from this value.
    EXPECT_EQ(qRound(listing.QRLabel5->left * 96 / 25.4), 435);
    // The listing reads its rows from the query behind the grid's data source.
    EXPECT_EQ(listing.dataSet, query);
}

TEST_F(ListingTest, AnOverflowTurnsThePageOnceAndLaterNarrowColumnsStillFit)
{
    // Portrait holds 718 pixels, landscape 1047: the third column turns the page, the fourth
    // does not fit even then, the fifth does.
    addColumns({300, 300, 300, 200, 80});
    TF_Listagem listing;
    listing.CriaRelatorio(grid);

    // 10 + 300 + 10 + 300 + 10 + 300 = 930 exceeds portrait's 718, so the page turns. The fourth
    // column would end at 930 + 10 + 200 = 1140, past 1047, and is skipped. The fifth ends at 930
    // + 10 + 80 = 1020, which fits, so it takes left 940.
    EXPECT_EQ(listing.orientation, QPageLayout::Landscape);
    EXPECT_EQ(titlesOf(listing), (QStringList{"Coluna 1", "Coluna 2", "Coluna 3", "Coluna 5"}));
    EXPECT_EQ(leftsInPixels(*listing.DetailBand1), (QList<int>{10, 320, 630, 940}));
    const QList<int> footer{qRound(listing.QRLabel5->left * 96 / 25.4), qRound(listing.QRSysData1->left * 96 / 25.4),
                            qRound(listing.QRLabel6->left * 96 / 25.4), qRound(listing.QRSysData2->left * 96 / 25.4)};
    // All four footer items move right by the same 328 pixels from their portrait places.
    EXPECT_EQ(footer, (QList<int>{435 + 328, 496 + 328, 624 + 328, 676 + 328}));
    EXPECT_EQ(qRound(listing.QRLabel4->left * 96 / 25.4), -2);  // the product line stays
}

TEST_F(ListingTest, AHiddenColumnIsNeverPrinted)
{
    addColumns({100, 100, 100});
    // Hides the middle column only.
    grid->columns().at(1)->setVisible(false);
    TF_Listagem listing;
    listing.CriaRelatorio(grid);
    EXPECT_EQ(titlesOf(listing), (QStringList{"Coluna 1", "Coluna 3"}));

    TF_Listagem5 all;
    all.CriaRelatorio(grid);  // the second variant takes every column of a data grid
    EXPECT_EQ(all.ColumnHeaderBand1->elements().size(), 3);
    TF_Listagem5 banded;
    // The banded view, unlike the second variant's plain build, leaves the hidden column out.
    banded.CriaRelatorioBandedView(grid);
    EXPECT_EQ(banded.ColumnHeaderBand1->elements().size(), 2);
}

TEST_F(ListingTest, TheVariantsAlignByTheirRules)
{
    addColumns({100, 100});
    // Centres only the first column, values and title; the second keeps its default alignment.
    grid->columns().at(0)->setAlignment(Qt::AlignCenter);
    grid->columns().at(0)->setTitleAlignment(Qt::AlignCenter);

    TF_Listagem asTheGrid;
    asTheGrid.CriaRelatorio(grid);
    TF_Listagem5 numbersRight;
    numbersRight.CriaRelatorio(grid);
    TF_Listagem5 textsRight;
    textsRight.CriaRelatorioTableView(grid);

    auto alignments = [](const ReportBand* band) {
        QList<Qt::Alignment> found;
        for (const ReportElement* element : band->elements())
            found << element->alignment;
        return found;
    };
    using A = QList<Qt::Alignment>;
    // The first variant copies the grid's alignments, keeping only their horizontal part:
    // AlignCenter becomes AlignHCenter.
    EXPECT_EQ(alignments(asTheGrid.ColumnHeaderBand1), (A{Qt::AlignHCenter, Qt::AlignLeft}));
    EXPECT_EQ(alignments(asTheGrid.DetailBand1), (A{Qt::AlignHCenter, Qt::AlignLeft}));
    // The second variant's plain build right-aligns the code column despite its centring and keeps
    // the name left.
    EXPECT_EQ(alignments(numbersRight.DetailBand1), (A{Qt::AlignRight, Qt::AlignLeft}));
    // The table view right-aligns every value.
    EXPECT_EQ(alignments(textsRight.DetailBand1), (A{Qt::AlignRight, Qt::AlignRight}));
    EXPECT_TRUE(asTheGrid.ColumnHeaderBand1->elements().at(0)->font->bold());
}

TEST_F(ListingTest, AGridWithoutDatasetGivesAnEmptyListing)
{
    // A grid with no data source, so the listing has no dataset to read.
    DataGrid alone(QStringLiteral("Sozinha"));
    alone.addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 100);
    TF_Listagem listing;
    listing.CriaRelatorio(&alone);
    EXPECT_TRUE(listing.ColumnHeaderBand1->elements().isEmpty());
    // With no columns and no rows, pagination yields no page at all.
    EXPECT_EQ(paginate(listing).pageCount(), 0);
}

TEST_F(ListingTest, AColumnIsAtLeastAsWideAsItsTitleAndTheWiderColumnCountsInTheFitting)
{
    // 10 + 300 + 10 + 300 + 10 + 40 = 670 would fit portrait; the third title needs more than
    // the 48 pixels left, so the page turns.
    grid->addColumn(QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Código"), 300);
    grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 300);
    grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Almoxarifado de destino"), 40);
    TF_Listagem listing;
    listing.CriaRelatorio(grid);

    const QList<ReportElement*> titles = listing.ColumnHeaderBand1->elements();
    ASSERT_EQ(titles.size(), 3);
    for (const ReportElement* title : titles)
        EXPECT_GE(title->width, metrics::textWidth(*title->font, title->text)) << qPrintable(title->text);
    EXPECT_EQ(qRound(titles[0]->width * 96 / 25.4), 300);  // wide enough already
    // Portrait had 718 - 670 = 48 pixels left for the third column, so a wider title no longer
    // fits there.
    EXPECT_GT(qRound(titles[2]->width * 96 / 25.4), 48);
    // The value takes its widened title's width, so values stay under their titles.
    EXPECT_EQ(listing.DetailBand1->elements().at(2)->width, titles[2]->width);
    EXPECT_EQ(listing.orientation, QPageLayout::Landscape);
}

TEST_F(ListingTest, AValueTooLongForItsColumnEndsInAnEllipsisAndTitlesPrintWhole)
{
    // A 20-pixel column whose title is wider, so it grows to the title and the header prints
    // whole.
    grid->addColumn(QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado"), 20);
    grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 120);
    TF_Listagem listing;
    listing.CriaRelatorio(grid);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("estreita.pdf"));
    // The listing fits one page.
    ASSERT_EQ(writePdf(listing, pdf), 1);
    // A picture of the page to look at; nothing checks it.
    balanco::test::pdfFirstPageToPng(pdf, QStringLiteral("/tmp/shots/listing_narrow"));

    const QString text = balanco::test::pdfText(pdf);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Almoxarifado +Nome")).match(text).hasMatch()) << qPrintable(text);
    // "ALMOXARIFADO DE MANUTENÇÃO" does not fit 120 pixels: its beginning and an ellipsis.
    const QRegularExpression cut(QStringLiteral("\\n +2 +(ALMOXARIFADO[^\\n]*)\\x{2026}\\s*\\n"));
    const QRegularExpressionMatch found = cut.match(text);
    ASSERT_TRUE(found.hasMatch()) << qPrintable(text);
    // The printed part must be a prefix of the full name, so the value was cut and not changed.
    EXPECT_TRUE(QStringLiteral("ALMOXARIFADO DE MANUTENÇÃO").startsWith(found.captured(1)));
}

// A list screen that prints its grid.
class TF_Lista_Almoxarifado : public TF_EntryGrid2 {
public:
    // Set up as a list screen: the warehouse query is the main table, and a grid on its data
    // source sits in the client area with two columns.
    TF_Lista_Almoxarifado()
    {
        setWindowTitle(QStringLiteral("Almoxarifados"));
        Q_Almoxarifado = makeWarehouseQuery(this);
        MainTable = Q_Almoxarifado;
        auto* source = new DataSource(QStringLiteral("DS_Almoxarifado"), this);
        source->setDataSet(Q_Almoxarifado);
        DBGrid1 = new DataGrid(QStringLiteral("DBGrid1"), clientArea());
        DBGrid1->setDataSource(source);
        DBGrid1->addColumn(QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Código"), 80);
        DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 300);
        // Enabled here so the test can click it.
        B_Print->setEnabled(true);
    }

    void B_PrintClick() override
    {
        // Points the inherited Grid at this screen's grid before the base handles the click; the
        // test expects the listing of exactly these columns.
        Grid = DBGrid1;
        TF_EntryGrid2::B_PrintClick();
    }

    Query* Q_Almoxarifado;
    DataGrid* DBGrid1;
};

TEST_F(ListingTest, ThePrintButtonPreviewsTheListingOfTheScreensGrid)
{
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    TF_Lista_Almoxarifado list;
    showActive(&list);
    // Moves to row 2 so the test can check that printing leaves the current row where it was.
    list.Q_Almoxarifado->moveTo(2);

    // Queues the file name given when the preview asks where to save the PDF.
    dialogs.answerText(folder.filePath(QStringLiteral("lista.pdf")));
    // Runs when the print opens its modal preview: it checks the title and page count, saves the
    // PDF and closes, so the click returns.
    dialogs.onModal([&](QWidget* screen) {
        auto* preview = qobject_cast<ReportPreview*>(screen);
        ASSERT_TRUE(preview);
        EXPECT_TRUE(preview->windowTitle().endsWith(QStringLiteral("Listagem Almoxarifados")));
        EXPECT_EQ(preview->pageCount(), 1);
        preview->B_SalvarPdf->click();
        preview->B_Fechar->click();
    });
    list.B_Print->click();

    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    // Printing walked the rows, yet the query is back on row 2.
    EXPECT_EQ(list.Q_Almoxarifado->currentRow(), 2);
    const QString text = balanco::test::pdfText(folder.filePath(QStringLiteral("lista.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Listagem Almoxarifados")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Código +Nome")).match(text).hasMatch()) << qPrintable(text);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\n +2 +ALMOXARIFADO DE MANUTENÇÃO")).match(text).hasMatch());
    // The footer has the emission date and time and the page number.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Emissão: +\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d +Página: +1"))
                    .match(text)
                    .hasMatch());
    balanco::test::pdfFirstPageToPng(folder.filePath(QStringLiteral("lista.pdf")), QStringLiteral("/tmp/shots/listing"));
}

} // namespace
