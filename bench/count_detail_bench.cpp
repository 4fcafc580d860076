// What the count detail screen costs on a count of 10,000 items, against the bare item
// statement run through libpq: opening the screen on the count (items, parameters, look,
// first painting of the grid), and reopening the item query with the screen shown, as after
// a save. The count is built in the database the benchmark runs on and removed at the end;
// the demo database is refused.
//
//   source .local/env && PGSERVICE=balanco_test BALANCO_BENCH_DB=t_NAME build/bench/count_detail_bench

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/count_list/count_list.h"
#include "bench/screen_bench_support.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace balanco;
using bench::scalar;

namespace {

constexpr int kItems = 10000;

PGconn* session = nullptr;
QByteArray countKey;
TF_Contagem_Balanco* list = nullptr;

// A started count of warehouse 1 whose items are the counted materials over and over.
bool createCount()
{
    countKey = bench::createStartedCount(
        session, kItems,
        "quantidade_estoque, quantidade_digitada, codigo_unidade_medida, quantidade, valor_unitario, origem",
        "10 + n % 7, 12, m.codigo_unidade_medida, 12, 2.5, 'M'");
    return !countKey.isEmpty();
}

void itemStatementThroughLibpq(benchmark::State& state)
{
    const char* values[] = {countKey.constData()};
    for (auto _ : state) {
        PGresult* result = PQexecParams(session, bench::kCountDetailItemStatement, 1, nullptr, values, nullptr, nullptr, 0);
        if (PQntuples(result) != kItems)
            state.SkipWithError("the item statement did not return every item");
        PQclear(result);
    }
}

void openDetailScreen(benchmark::State& state)
{
    TF_Contagem_Balanco_Detalhe* detail = list->F_Contagem_Balanco_Detalhe;
    for (auto _ : state) {
        detail->AlteraRegistro(list->Q_Balanco);
        if (detail->Q_Item_Balanco->recordCount() != kItems)
            state.SkipWithError("the screen did not show every item");
    }
}

void reopenItemsWithTheScreenShown(benchmark::State& state)
{
    TF_Contagem_Balanco_Detalhe* detail = list->F_Contagem_Balanco_Detalhe;
    detail->MainTable = list->Q_Balanco;
    detail->show();
    QApplication::processEvents();
    for (auto _ : state) {
        detail->Q_Item_Balanco->close();
        detail->Q_Item_Balanco->open();
        QApplication::processEvents();  // the grid paints the rows it shows
    }
    detail->hide();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    session = bench::connectScratchDatabase();
    if (!session)
        return EXIT_FAILURE;
    if (!createCount())
        return EXIT_FAILURE;

    Connection* dataBase = Connection::named(QStringLiteral("Data_Base"));
    dataBase->attach(session);
    bench::ShowOnce screens(Dialogs::Answer::No);
    DialogResponder::install(&screens);
    int status = EXIT_SUCCESS;
    try {
        list = new TF_Contagem_Balanco;
        F_Contagem_Balanco = list;
        bench::selectCount(*list->Q_Balanco, countKey.toLongLong());

        benchmark::RegisterBenchmark("items10k/statement_libpq", itemStatementThroughLibpq)
            ->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("items10k/open_detail_screen", openDetailScreen)
            ->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("items10k/reopen_items_shown", reopenItemsWithTheScreenShown)
            ->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        status = EXIT_FAILURE;
    }
    delete list;
    F_Contagem_Balanco = nullptr;
    DialogResponder::install(nullptr);
    dataBase->close();
    bench::removeCount(session, countKey);
    PQfinish(session);
    benchmark::Shutdown();
    return status;
}
