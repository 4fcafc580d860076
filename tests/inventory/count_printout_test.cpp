// The count printout: "&Imprime" of the count detail screen previews it and saves it as PDF,
// whose text holds the count's heading, its items in the regional format and the totals; a
// count without items prints nothing and says nothing; values print in every state; empty
// units print a zero quantity and no unit; unit codes print whole in their columns; the
// printout written without a screen; the count list's listing with whole titles.

#include "count_list_fixture.h"
#include "inventory/count_printout/count_printout.h"
#include "report/page_model.h"
#include "report/report_output.h"
#include "report/report_painter.h"
#include "report/report_preview.h"
#include "tests/support/pdf_text.h"
#include "tests/support/pdf_words.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace counttest;
using balanco::report::ReportPreview;

namespace {

// Where a place of a detail line (millimetres from the band's left edge) lies on the PDF's
// page, in points: the page's margin is 10 mm.
double points(double mm)
{
    return (10 + mm) * 72 / 25.4;
}

class CountPrintoutTest : public CountScreenTest {
protected:
    void SetUp() override
    {
        CountScreenTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        openList();
    }

    // Count `number` of warehouse 1 with three items: material 1 counted 1234.5 (value
    // 2469.25) in boxes only, materials 2 and 3 counted 1 (value 2.5) in boxes, packs and units.
    void addPrintedCount(int number, int situacao)
    {
        addCount(number, situacao, 3);
        admin().exec(QStringLiteral(
                         "update zelta_mat.item_balanco set quantidade_estoque = 1000, valor = 2.5,"
                         "  quantidade_digitada2 = 2, codigo_unidade_medida2 = 'PCT',"
                         "  quantidade_digitada3 = 3, codigo_unidade_medida3 = 'UN'"
                         " where sequencial_balanco = %1;"
                         "update zelta_mat.item_balanco set quantidade = 1234.5, quantidade_digitada = 1234.5,"
                         "  valor = 2469.25, quantidade_digitada2 = 0, codigo_unidade_medida2 = null,"
                         "  quantidade_digitada3 = 0, codigo_unidade_medida3 = null"
                         " where sequencial_balanco = %1 and codigo_material = 1;")
                         .arg(number));
        list->Q_Balanco->close();
        list->Q_Balanco->open();
    }

    // The printout of the count open in the detail screen, as "&Imprime" makes it.
    std::unique_ptr<TF_Imprime_Contagem_Balanco> printout() const
    {
        auto report = std::make_unique<TF_Imprime_Contagem_Balanco>(counts(), items());
        report->QRLabel1->text = TF_Imprime_Contagem_Balanco::titleOf(
            counts()->fieldByName(QStringLiteral("NUMERO_CONTAGEM"))->asString());
        return report;
    }

    QString pdf(const QString& name) const { return folder.filePath(name); }

    // The printout of the count of that number, opened in the detail screen, written to `name`.
    void writeCountPdf(int number, const QString& name)
    {
        openCount(number, [&] {
            auto report = printout();
            ASSERT_EQ(balanco::report::writePdf(*report, pdf(name)), 1);
            detail()->B_Sair->click();
        });
    }

    QTemporaryDir folder;
};

TEST_F(CountPrintoutTest, ImprimePreviewsTheCountAndSavesItsPdf)
{
    addPrintedCount(90, 1);
    dialogs.answerText(pdf("contagem.pdf"));
    openCount(90, [&] {
        onModal([&](QWidget* screen) {
            auto* preview = qobject_cast<ReportPreview*>(screen);
            ASSERT_TRUE(preview);
            EXPECT_TRUE(preview->windowTitle().endsWith(QStringLiteral("Contagem Balanço : 90")));
            EXPECT_EQ(preview->pageCount(), 1);
            saveShot(preview, QStringLiteral("count_printout_preview"));
            preview->B_SalvarPdf->click();
            preview->B_Fechar->click();
        });
        detail()->B_Print->click();
        detail()->B_Sair->click();
    });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    balanco::test::pdfFirstPageToPng(pdf("contagem.pdf"), QStringLiteral("/tmp/shots/count_printout"));

    const QString text = balanco::test::pdfText(pdf("contagem.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Contagem Balanço : 90"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Data : 15/12/2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Almoxarifado : ALMOXARIFADO CENTRAL")));
    EXPECT_TRUE(text.contains(QStringLiteral("Usuário : José Carlos Almeida")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Código +Material +Estoque +Conferida +Diferença +Valor +Qtdade1 +Un. +"
                                                  "Qtdade2 +Un. +Qtdade3 +Un.")).match(text).hasMatch());
    // Material 1: stock, counted, difference, value, first quantity and unit, 0,000 twice.
    // A name too long for its column is cut there.
    const QRegularExpression firstItem(QStringLiteral(
        "\\n1 +PARAFUSO SEXTAVADO 1/4\" X 2\" ZINC? +1\\.000,000 +1\\.234,500 +234,500 +2\\.469,25 +1\\.234,500 +CX"
        " +0,000 +0,000\\s*\\n"));
    EXPECT_TRUE(firstItem.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Total : +2\\.474,25 +Total de Itens : +3")).match(text).hasMatch());
    EXPECT_TRUE(text.contains(QStringLiteral("ZELTA - Sistemas Corporativos")));
}

TEST_F(CountPrintoutTest, ACountWithoutItemsOpensNoPreviewAndSaysNothing)
{
    addCount(91, 0, 0);
    list->Q_Balanco->close();
    list->Q_Balanco->open();
    openCount(91, [&] {
        detail()->B_Print->click();
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(dialogs.requests().size(), 1);  // the detail screen only
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CountPrintoutTest, ValuesAndTotalsPrintInEveryStateAndStartAgainAtEachPrinting)
{
    for (int situacao : {0, 1, 2}) {
        SCOPED_TRACE(situacao);
        const int number = 92 + situacao;
        addPrintedCount(number, situacao);
        openCount(number, [&] {
            auto report = printout();
            for (const QString name : {QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}) {
                ASSERT_EQ(balanco::report::writePdf(*report, pdf(name)), 1);
                const QString text = balanco::test::pdfText(pdf(name));
                EXPECT_TRUE(text.contains(QStringLiteral("2.469,25")));
                EXPECT_TRUE(QRegularExpression(QStringLiteral("Total : +2\\.474,25")).match(text).hasMatch());
            }
            detail()->B_Sair->click();
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountPrintoutTest, AnItemWithoutSecondAndThirdUnitPrintsZeroAndNoUnit)
{
    addPrintedCount(95, 1);
    openCount(95, [&] {
        auto report = printout();
        const balanco::report::PageModel model = balanco::report::paginate(*report);
        const balanco::report::ReportPainter painter(*report, model, QDateTime::currentDateTime());
        int material1 = -1;
        for (int row = 0; row < items()->recordCount(); ++row) {
            if (items()->value(row, items()->fieldByName("CODIGO_MATERIAL")->index()).toDouble() == 1)
                material1 = row;
        }
        ASSERT_GE(material1, 0);
        auto shown = [&](const char* field) {
            auto* element = report->DetailBand1->findChild<balanco::report::ReportElement*>(
                QStringLiteral("QRDBText_") + QLatin1String(field));
            return painter.textOf(*element, material1, 0);
        };
        EXPECT_EQ(shown("QUANTIDADE_DIGITADA2"), QStringLiteral("0,000"));
        EXPECT_EQ(shown("CODIGO_UNIDADE_MEDIDA2"), QString());
        EXPECT_EQ(shown("QUANTIDADE_DIGITADA3"), QStringLiteral("0,000"));
        EXPECT_EQ(shown("CODIGO_UNIDADE_MEDIDA3"), QString());
        EXPECT_EQ(shown("QUANTIDADE"), QStringLiteral("1.234,500"));
        EXPECT_EQ(shown("VALOR"), QStringLiteral("2.469,25"));
        detail()->B_Sair->click();
    });
}

TEST_F(CountPrintoutTest, UnitCodesOfUpToSixCharactersPrintWholeInTheirColumns)
{
    // Material 2 in six-character units first and last, packs in between.
    addPrintedCount(98, 1);
    admin().exec(QStringLiteral(
        "insert into zelta_mat.unidade_medida (codigo_unidade_medida, descricao) values ('BOBINA', 'Bobina')"
        "  on conflict do nothing;"
        "update zelta_mat.item_balanco set codigo_unidade_medida = 'BOBINA', codigo_unidade_medida3 = 'BOBINA'"
        " where sequencial_balanco = 98 and codigo_material = 2;"));
    writeCountPdf(98, QStringLiteral("unidades.pdf"));
    balanco::test::pdfPagesToPng(pdf("unidades.pdf"), QStringLiteral("/tmp/shots/count_printout_units"));

    const QString text = balanco::test::pdfText(pdf("unidades.pdf"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\n2 +.* +1,000 +BOBINA +2,000 +PCT +3,000 +BOBINA\\s*\\n"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    EXPECT_FALSE(QRegularExpression(QStringLiteral("\\bPC\\b")).match(text).hasMatch()) << "PCT is cut to another unit";

    // Each code stays left of the next column (the band's edge for the last): units at 143.8,
    // 164.5 and 185.2 mm, followed by 149.5, 170.2 and 189.8 mm.
    const double unitColumn[] = {points(143.8), points(164.5), points(185.2)};
    const double nextColumn[] = {points(149.5), points(170.2), points(189.8)};
    int codes = 0;
    for (const balanco::test::PdfWord& word : balanco::test::pdfWords(pdf("unidades.pdf"))) {
        if (word.text != QStringLiteral("BOBINA") && word.text != QStringLiteral("PCT"))
            continue;
        SCOPED_TRACE(word.text.toStdString());
        int column = 0;
        while (column < 2 && word.box.left() >= unitColumn[column + 1] - 0.5)
            ++column;
        EXPECT_GE(word.box.left(), unitColumn[column] - 0.5);
        EXPECT_LE(word.box.right(), nextColumn[column] + 0.5);
        ++codes;
    }
    EXPECT_EQ(codes, 4);  // BOBINA twice, PCT for materials 2 and 3
}

TEST_F(CountPrintoutTest, FiguresUpToTheCountsLimitsPrintWholeInTheirColumns)
{
    // Material 1 at the limits a count keeps: every figure prints whole, in a smaller size
    // where it is wider than its column, never cut to another figure.
    addPrintedCount(99, 1);
    admin().exec(QStringLiteral(
        "update zelta_mat.item_balanco set quantidade_estoque = 999999999.999, quantidade = -999999999.999,"
        "  valor = 999999999.999999, quantidade_digitada = 999999999.999, quantidade_digitada2 = -999999999.999,"
        "  codigo_unidade_medida2 = 'PCT', quantidade_digitada3 = 12345678.125, codigo_unidade_medida3 = 'UN'"
        " where sequencial_balanco = 99 and codigo_material = 1;"
        "update zelta_mat.item_balanco set valor = 0 where sequencial_balanco = 99 and codigo_material <> 1"));
    writeCountPdf(99, QStringLiteral("limites.pdf"));
    balanco::test::pdfPagesToPng(pdf("limites.pdf"), QStringLiteral("/tmp/shots/count_printout_limits"));

    const QString text = balanco::test::pdfText(pdf("limites.pdf"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    "\\n1 +PARAFUSO.* +999\\.999\\.999,999 +-999\\.999\\.999,999 +-1\\.999\\.999\\.999,998 "
                    "+999\\.999\\.999,999999 +999\\.999\\.999,999 +CX +-999\\.999\\.999,999 +PCT +12\\.345\\.678,125 +UN\\s*\\n"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    // The value's total is that item's alone.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Total : +999\\.999\\.999,999999 +Total de Itens : +3"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();

    // Each figure stays inside its number column.
    const double columns[] = {67.0, 82.5, 97.9, 113.3, 128.8, 149.5, 170.2};
    int figures = 0;
    int totals = 0;
    double totalTop = -1;
    const QList<balanco::test::PdfWord> words = balanco::test::pdfWords(pdf("limites.pdf"));
    for (const balanco::test::PdfWord& word : words) {
        if (word.text == QStringLiteral("Total"))
            totalTop = word.box.top();
    }
    for (const balanco::test::PdfWord& word : words) {
        if (!word.text.contains(QStringLiteral("999.999")) && !word.text.contains(QStringLiteral("345.678")))
            continue;
        SCOPED_TRACE(word.text.toStdString());
        if (std::abs(word.box.top() - totalTop) < 1) {
            EXPECT_GE(word.box.left(), points(104.7) - 0.5);  // the total's box
            EXPECT_LE(word.box.right(), points(104.7 + 22.7) + 0.5);
            ++totals;
            continue;
        }
        const auto column = std::find_if(std::begin(columns), std::end(columns), [&](double left) {
            return word.box.right() > points(left) && word.box.right() <= points(left + 14.3) + 0.5;
        });
        ASSERT_NE(column, std::end(columns)) << word.box.right();
        EXPECT_GE(word.box.left(), points(*column) - 0.5);
        ++figures;
    }
    EXPECT_EQ(figures, 7);
    EXPECT_EQ(totals, 1);
}

TEST_F(CountPrintoutTest, WithoutAScreenTheCountOfTheCompanyIsWrittenToPdf)
{
    addPrintedCount(96, 2);
    EXPECT_EQ(balanco::inventory::printCountToPdf(96, pdf("arquivo.pdf")), 1);
    EXPECT_TRUE(balanco::test::pdfText(pdf("arquivo.pdf")).contains(QStringLiteral("Contagem Balanço : 96")));

    addCount(97, 0, 0);
    EXPECT_EQ(balanco::inventory::printCountToPdf(97, pdf("vazia.pdf")), 0);
    EXPECT_FALSE(QFile::exists(pdf("vazia.pdf")));

    // Count 7 belongs to company 2; 999 does not exist.
    for (double number : {7.0, 999.0}) {
        try {
            balanco::inventory::printCountToPdf(number, pdf("outra.pdf"));
            ADD_FAILURE() << "no error for count " << number;
        } catch (const balanco::Error& error) {
            EXPECT_EQ(error.message(), QStringLiteral("A contagem %1 não existe na empresa atual.").arg(number));
        }
    }
    EXPECT_FALSE(QFile::exists(pdf("outra.pdf")));
}

TEST_F(CountPrintoutTest, TheCountListPrintsItsGridAsALandscapeListing)
{
    dialogs.answerText(pdf("lista.pdf"));
    onModal([&](QWidget* screen) {
        auto* preview = qobject_cast<ReportPreview*>(screen);
        ASSERT_TRUE(preview);
        EXPECT_TRUE(preview->windowTitle().endsWith(QStringLiteral("Listagem Balanço de Materiais")));
        preview->B_SalvarPdf->click();
        preview->B_Fechar->click();
    });
    EXPECT_TRUE(list->B_Print->isEnabled());
    list->B_Print->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    balanco::test::pdfFirstPageToPng(pdf("lista.pdf"), QStringLiteral("/tmp/shots/count_list_listing"));

    // The seven columns are 835 pixels wide with their gaps, more with the columns widened to
    // their bold titles: the page turns, and every title prints whole.
    const QString text = balanco::test::pdfText(pdf("lista.pdf"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Nº Contagem +Data +Almoxarifado +Nome +Situação +Usuário +Estoque\\n"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\n +4 +31/10/2026 +1 +ALMOXARIFADO CENTRAL +Iniciado +José Carlos"
                                                  " Almeida +Sim"))
                    .match(text)
                    .hasMatch());
}

} // namespace
