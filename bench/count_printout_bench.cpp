// What the printout of a count of 10,000 items costs written to PDF, against the physical limit
// of the paint path: a bare QPdfWriter loop that draws the same strings and lines at the same
// places, computed beforehand. Reports pages per second for both. The count is built in the
// database the benchmark runs on and removed at the end; the demo database is refused.
//
//   source .local/env && PGSERVICE=balanco_test BALANCO_BENCH_DB=balanco_test build/bench/count_printout_bench

#include "bench/screen_bench_support.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/count_list/count_list.h"
#include "inventory/count_printout/count_printout.h"
#include "report/page_model.h"
#include "report/report_output.h"
#include "report/report_painter.h"
#include "report/text_metrics.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace balanco;
using namespace balanco::report;
using bench::scalar;

namespace {

constexpr int kItems = 10000;
constexpr double kDotsPerMm = 1200 / 25.4;  // QPdfWriter's resolution

PGconn* session = nullptr;
QByteArray countKey;
TF_Contagem_Balanco* list = nullptr;
std::unique_ptr<TF_Imprime_Contagem_Balanco> printout;
QString pdfFile;

// A started count of warehouse 1 whose items are the materials over and over.
bool createCount()
{
    countKey = bench::createStartedCount(
        session, kItems,
        "quantidade_estoque, quantidade_digitada, codigo_unidade_medida, quantidade_digitada2, "
        "codigo_unidade_medida2, quantidade, valor_unitario, valor, origem",
        "1000 + n % 7, 12, m.codigo_unidade_medida, n % 3, case when n % 3 > 0 then 'UN' end, "
        "1234.5 + n, 2.5, 2.5 * (1234.5 + n), 'M'");
    return !countKey.isEmpty();
}

// The count's row in the list, and its items in the detail screen's query, as "&Imprime" has them.
void openCount()
{
    bench::selectCount(*list->Q_Balanco, countKey.toLongLong());
    Query* items = list->F_Contagem_Balanco_Detalhe->Q_Item_Balanco;
    items->close();
    items->setParamAsFloat(QStringLiteral("SEQUENCIAL_BALANCO"), QString::fromLatin1(countKey).toDouble());
    items->open();
    if (items->recordCount() != kItems)
        throw Error(QStringLiteral("The count of the benchmark does not have every item"));
    printout = std::make_unique<TF_Imprime_Contagem_Balanco>(list->Q_Balanco, items);
    printout->QRLabel1->text = TF_Imprime_Contagem_Balanco::titleOf(QStringLiteral("1"));
}

// What the bare loop draws: every text at its baseline and every line, page by page, in the
// PDF writer's dots.
struct Draw {
    QPointF at;
    QString text;
    const QFont* font = nullptr;
    QLineF line;  // when there is no text
};
QList<QFont> fonts;
QList<QList<Draw>> drawsByPage;

const QFont* keptFont(const QFont& font)
{
    for (const QFont& kept : fonts) {
        if (kept == font)
            return &kept;
    }
    fonts.append(font);
    return &fonts.last();
}

void computeDraws()
{
    fonts.reserve(16);
    const PageModel model = paginate(*printout);
    const ReportPainter painter(*printout, model, QDateTime::currentDateTime());
    for (int page = 0; page < model.pageCount(); ++page) {
        QList<Draw> draws;
        for (const PlacedBand& placed : model.pages[page].bands) {
            const QPointF origin(printout->margins.left(), printout->margins.top() + placed.top);
            for (const ReportElement* element : placed.band->elements()) {
                if (!element->enabled || element->kind() == ReportElement::Kind::Image)
                    continue;
                if (element->kind() == ReportElement::Kind::HorizontalLine) {
                    const QPointF from = origin + QPointF(element->left, element->top);
                    draws.append({{}, {}, nullptr, QLineF(from * kDotsPerMm,
                                                          (from + QPointF(placed.band->width(), 0)) * kDotsPerMm)});
                    continue;
                }
                const QString text = painter.textOf(*element, placed.row, page);
                if (text.isEmpty())
                    continue;
                const QFont font = elementFont(*element);
                const double width = metrics::textWidth(font, text);
                double left = element->alignToBand ? placed.band->width() - width : element->left;
                if (!element->autoSize && (element->alignment & Qt::AlignRight))
                    left = element->left + element->width - width;
                draws.append({(origin + QPointF(left, element->top + metrics::ascent(font))) * kDotsPerMm, text,
                              keptFont(font), {}});
            }
        }
        drawsByPage.append(draws);
    }
}

void reportToPdf(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state)
        pages = writePdf(*printout, pdfFile);
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

void bareQPdfWriterLoop(benchmark::State& state)
{
    for (auto _ : state) {
        QPdfWriter writer(pdfFile);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.setPen(QPen(Qt::black, 12));
        const QFont* current = nullptr;
        for (qsizetype page = 0; page < drawsByPage.size(); ++page) {
            if (page > 0)
                writer.newPage();
            for (const Draw& draw : drawsByPage[page]) {
                if (!draw.font) {
                    painter.drawLine(draw.line);
                    continue;
                }
                if (draw.font != current) {
                    painter.setFont(*draw.font);
                    current = draw.font;
                }
                painter.drawText(draw.at, draw.text);
            }
        }
    }
    state.counters["pages"] = double(drawsByPage.size());
    state.counters["pages_per_s"] = benchmark::Counter(double(drawsByPage.size()) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

// The pure step alone: rows to pages.
void layOutPages(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(paginate(*printout).pageCount());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    pdfFile = QDir::temp().filePath(QStringLiteral("count_printout_bench_%1.pdf").arg(QCoreApplication::applicationPid()));

    session = bench::connectScratchDatabase();
    if (!session)
        return EXIT_FAILURE;
    if (!createCount())
        return EXIT_FAILURE;

    Connection* dataBase = Connection::named(QStringLiteral("Data_Base"));
    dataBase->attach(session);
    int status = EXIT_SUCCESS;
    try {
        list = new TF_Contagem_Balanco;
        F_Contagem_Balanco = list;
        openCount();
        computeDraws();

        benchmark::RegisterBenchmark("printout10k/bare_qpdfwriter_loop", bareQPdfWriterLoop)
            ->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("printout10k/report_to_pdf", reportToPdf)
            ->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("printout10k/page_model_only", layOutPages)
            ->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        status = EXIT_FAILURE;
    }
    printout.reset();
    delete list;
    F_Contagem_Balanco = nullptr;
    dataBase->close();
    bench::removeCount(session, countKey);
    QFile::remove(pdfFile);
    PQfinish(session);
    benchmark::Shutdown();
    return status;
}
