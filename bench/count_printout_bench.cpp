// What the printout of a count of 10,000 items costs written to PDF, against the physical limit
// of the paint path: a bare QPdfWriter loop that draws the same strings and lines at the same
// places, computed beforehand. Reports pages per second for both. The count is built in the
// database the benchmark runs on and removed at the end; the demo database is refused.
//
//   source .local/env && PGSERVICE=balanco_test BALANCO_BENCH_DB=balanco_test build/bench/count_printout_bench

#include "bench/count_bench_support.h"
#include "bench/screen_bench_support.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/count_list/count_list.h"
#include "inventory/count_printout/count_printout.h"
#include "report/page_model.h"
#include "report/report_output.h"

#include <QApplication>
#include <QDir>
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

// What the bare loop draws, computed beforehand.
std::unique_ptr<bench::PrintoutDraws> draws;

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
    for (auto _ : state)
        draws->writePdf(pdfFile);
    state.counters["pages"] = double(draws->pages());
    state.counters["pages_per_s"] = benchmark::Counter(double(draws->pages()) * double(state.iterations()),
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
        draws = std::make_unique<bench::PrintoutDraws>(*printout);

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
    draws.reset();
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
