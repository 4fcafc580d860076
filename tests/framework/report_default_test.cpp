// The page frame of the printed reports: the company's logo on every page of a report of a
// company that has one, read from the database once however often the report prints; an
// empty logo area for a company without one. Both variants of the frame.

#include "framework/report_default.h"
#include "screen_fixture.h"
#include "report/report_output.h"
#include "tests/support/pdf_text.h"
#include "tests/support/pdf_words.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

using namespace balanco;
using namespace balanco::report;
using namespace fwtest;

namespace {

// A frame variant: its name for the failure trace and a factory that builds a fresh one.
struct Frame {
    const char* name;
    std::function<std::unique_ptr<TF_Relatorio_Default>()> make;
};

// Both factories return a TF_Relatorio_Default pointer, so every check below runs the same way on
// each variant.
const Frame kFrames[] = {
    {"TF_Relatorio_Default", [] { return std::make_unique<TF_Relatorio_Default>(); }},
    {"TF_Relatorio_Default5", [] { return std::make_unique<TF_Relatorio_Default5>(); }},
};

class ReportFrameTest : public ScreenTest {
protected:
    // Puts company 1 back, so later tests do not inherit a company set here.
    void TearDown() override
    {
        setCompany(1);
        ScreenTest::TearDown();
    }

    static void setCompany(int company)
    {
        Query query;
        // Sets the session's company through a package call, which decides whose logo the frame
        // loads.
        query.sql().setText(QStringLiteral("BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(%1); END;").arg(company));
        query.execSql();
    }

    // The materials, 60 mm a row: several pages.
    void fill(TF_Relatorio_Default& frame)
    {
        // Closed first because fill runs once per variant on the same query.
        materials.close();
        materials.sql().setText(QStringLiteral("select codigo_material, nome from zelta_mat.material order by 1"));
        materials.open();
        frame.dataSet = &materials;
        ReportBand* detail = frame.addBand(ReportBand::Kind::Detail, QStringLiteral("DetailBand1"), 60);
        detail->addDataText(QStringLiteral("Nome"), QStringLiteral("NOME"), 0, 0, 150);
        frame.QRLabel1->text = QStringLiteral("Materiais");
    }

    static int logoReads()
    {
        // Counts the logged statements that mention LOGOTIPO, that is, the logo reads.
        return int(sentStatements().filter(QStringLiteral("LOGOTIPO")).size());
    }

    static int pagesOf(const QString& pdf)
    {
        // The extracted text splits pages with form feeds, so the non-empty parts count the pages.
        return int(balanco::test::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts).size());
    }

    Query materials;
    QTemporaryDir folder;
};

TEST_F(ReportFrameTest, ACompanyWithALogoHasItOnEveryPageReadOnce)
{
    setCompany(1);
    for (const Frame& variant : kFrames) {
        SCOPED_TRACE(variant.name);
        // Cleared for each variant, so the read count belongs to this frame alone.
        balanco::StatementLog::instance().clear();
        const auto frame = variant.make();
        fill(*frame);
        const QString first = folder.filePath(QStringLiteral("%1_a.pdf").arg(variant.name));
        const QString second = folder.filePath(QStringLiteral("%1_b.pdf").arg(variant.name));
        const int pages = writePdf(*frame, first);
        ASSERT_GE(pages, 3);
        // The second print must give as many pages; the read count below covers both prints.
        ASSERT_EQ(writePdf(*frame, second), pages);
        EXPECT_EQ(logoReads(), 1) << qPrintable(sentStatements().join('\n'));
        EXPECT_FALSE(frame->QRImage1->image.isNull());

        // One picture on each page, the same one embedded once.
        const QList<QList<int>> images = balanco::test::pdfImagesByPage(second);
        ASSERT_EQ(images.size(), pages);
        for (const QList<int>& page : images)
            EXPECT_EQ(page, QList<int>{images.first().first()});
        balanco::test::pdfPagesToPng(second, QStringLiteral("/tmp/shots/logo_%1").arg(variant.name));
    }
}

TEST_F(ReportFrameTest, ACompanyWithoutALogoLeavesTheAreaEmpty)
{
    // Company 2 has no logo.
    setCompany(2);
    for (const Frame& variant : kFrames) {
        SCOPED_TRACE(variant.name);
        const auto frame = variant.make();
        fill(*frame);
        const QString pdf = folder.filePath(QStringLiteral("%1_sem.pdf").arg(variant.name));
        const int pages = writePdf(*frame, pdf);
        ASSERT_GE(pages, 3);
        EXPECT_TRUE(frame->QRImage1->image.isNull());
        EXPECT_TRUE(balanco::test::pdfImagesByPage(pdf).isEmpty());
        EXPECT_EQ(pagesOf(pdf), pages);
        // The title prints once per page, so the frame still draws every page without the logo.
        EXPECT_EQ(balanco::test::pdfText(pdf).count(QStringLiteral("Materiais")), pages);
        balanco::test::pdfPagesToPng(pdf, QStringLiteral("/tmp/shots/no_logo_%1").arg(variant.name));
    }
}

} // namespace
