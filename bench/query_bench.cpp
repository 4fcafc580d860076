// What a dataset costs over the statement it runs: 10,000 rows read by the bare statement
// (Connection::run) against the same rows opened as a Query, closed and opened again, and a
// walk over every row reading each field. Runs on the database libpq's environment names.
//
//   source .local/env && build/bench/query_bench

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>

using namespace balanco;

namespace {

Connection* dataBase = nullptr;

// Ten columns of the kinds a list screen reads: numbers, texts, dates.
const char* const createRows =
    "create temporary table bench_rows as "
    "select n id, 'MATERIAL ' || n nome, n * 1.5 quantidade, now()::timestamp(0) - n * interval '1 day' data, "
    "'UN'::varchar(6) unidade, n * 2.0 valor, 'ALMOXARIFADO CENTRAL'::varchar(40) almoxarifado, 0 situacao, "
    "'Pendente'::varchar(20) descricao, n + 7 codigo "
    "from generate_series(1, 10000) n";
const QString tenThousandRows = QStringLiteral("SELECT * FROM BENCH_ROWS");

void bareStatement(benchmark::State& state)
{
    for (auto _ : state) {
        const ResultSet rows = dataBase->run(tenThousandRows);
        benchmark::DoNotOptimize(rows.rows.size());
    }
}

void queryOpen(benchmark::State& state)
{
    Query query;
    query.sql().setText(tenThousandRows);
    for (auto _ : state) {
        query.close();
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
    }
}

void queryWalk(benchmark::State& state)
{
    Query query;
    query.sql().setText(tenThousandRows);
    query.open();
    for (auto _ : state) {
        double sum = 0;
        for (query.first(); !query.eof(); query.next()) {
            for (int i = 0; i < query.fieldCount(); ++i)
                sum += query.field(i)->isNull() ? 0 : 1;
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PGconn* session = PQconnectdb("");
    if (PQstatus(session) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(session));
        return 1;
    }
    PQclear(PQexec(session, createRows));
    dataBase = Connection::named(QStringLiteral("Data_Base"));
    dataBase->attach(session);

    benchmark::RegisterBenchmark("open10k/statement", bareStatement)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open10k/query", queryOpen)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("walk10k/query", queryWalk)->UseRealTime()->Unit(benchmark::kMillisecond);
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    dataBase->close();
    PQfinish(session);
    benchmark::Shutdown();
    return 0;
}
