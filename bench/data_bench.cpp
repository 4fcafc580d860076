// What the data-access layer costs over plain libpq, measured side by side on one session:
// a trivial statement, 10,000 parameterised inserts in one transaction against one
// statement prepared by hand (plain, and under the savepoint per statement that Oracle's
// statement-level rollback needs), and 10,000 rows read through text functions, whose
// results the translation puts under NULLIF (Oracle has no empty text), against the same
// statement without NULLIF. Runs on the database libpq's environment names (only
// temporary tables are written) and ends with the ratios of the medians.
//
//   source .local/env && build/bench/data_bench

#include "data/connection.h"
#include "data/errors.h"
#include "data/oracle/translator.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace balanco;

namespace {

constexpr int insertCount = 10000;

PGconn* session = nullptr;
Connection* dataBase = nullptr;

void exec(const char* sql)
{
    PGresult* r = PQexec(session, sql);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s: %s", sql, PQresultErrorMessage(r));
        std::exit(1);
    }
    PQclear(r);
}

void prepare(const char* name, const char* sql)
{
    PGresult* r = PQprepare(session, name, sql, 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "%s: %s", sql, PQresultErrorMessage(r));
        std::exit(1);
    }
    PQclear(r);
}

void rawSelect(benchmark::State& state)
{
    for (auto _ : state) {
        PGresult* r = PQexecPrepared(session, "bench_select", 0, nullptr, nullptr, nullptr, 0);
        if (PQntuples(r) != 1)
            state.SkipWithError(PQresultErrorMessage(r));
        PQclear(r);
    }
}

void layerSelect(benchmark::State& state)
{
    for (auto _ : state) {
        const ResultSet rs = dataBase->run(QStringLiteral("select 1 from dual"));
        benchmark::DoNotOptimize(rs.rows.size());
    }
}

void emptyTable(benchmark::State& state)
{
    state.PauseTiming();
    exec("truncate bench_items");
    state.ResumeTiming();
}

void rawInserts(benchmark::State& state)
{
    const QByteArray name = "item";
    const QByteArray qty = "12.5";
    const QByteArray at = "2024-01-02 10:00:00";
    for (auto _ : state) {
        exec("begin");
        for (int i = 0; i < insertCount; ++i) {
            const QByteArray id = QByteArray::number(i);
            const char* values[] = {id.constData(), name.constData(), qty.constData(), at.constData()};
            PGresult* r = PQexecPrepared(session, "bench_insert", 4, values, nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                state.SkipWithError(PQresultErrorMessage(r));
            PQclear(r);
        }
        exec("commit");
        emptyTable(state);
    }
}

// The raw floor of Oracle's statement-level rollback: each insert under a savepoint that
// is released again, sent in one round trip as the layer does.
void rawInsertsUnderSavepoints(benchmark::State& state)
{
    const QByteArray name = "item";
    const QByteArray qty = "12.5";
    const QByteArray at = "2024-01-02 10:00:00";
    for (auto _ : state) {
        exec("begin");
        for (int i = 0; i < insertCount; ++i) {
            const QByteArray id = QByteArray::number(i);
            const char* values[] = {id.constData(), name.constData(), qty.constData(), at.constData()};
            PQenterPipelineMode(session);
            PQsendQueryPrepared(session, "bench_savepoint", 0, nullptr, nullptr, nullptr, 0);
            PQsendQueryPrepared(session, "bench_insert", 4, values, nullptr, nullptr, 0);
            PQsendQueryPrepared(session, "bench_release", 0, nullptr, nullptr, nullptr, 0);
            PQpipelineSync(session);
            for (int command = 0; command < 3; ++command) {
                PGresult* r = PQgetResult(session);
                if (PQresultStatus(r) != PGRES_COMMAND_OK)
                    state.SkipWithError(PQresultErrorMessage(r));
                PQclear(r);
                PQclear(PQgetResult(session));  // the end of the command's results
            }
            PQclear(PQgetResult(session));  // the sync
            PQexitPipelineMode(session);
        }
        exec("commit");
        emptyTable(state);
    }
}

void layerInserts(benchmark::State& state)
{
    QList<Param> params = {
        {QStringLiteral("id"), DataType::Integer, qint64(0)},
        {QStringLiteral("name"), DataType::String, QStringLiteral("item")},
        {QStringLiteral("qty"), DataType::Float, 12.5},
        {QStringLiteral("at"), DataType::DateTime, QDateTime(QDate(2024, 1, 2), QTime(10, 0))},
    };
    const QString insert = QStringLiteral("insert into bench_items (id, name, qty, at) values (:id, :name, :qty, :at)");
    for (auto _ : state) {
        dataBase->startTransaction();
        for (int i = 0; i < insertCount; ++i) {
            params[0].value = qint64(i);
            dataBase->run(insert, params);
        }
        dataBase->commit();
        emptyTable(state);
    }
}

// Text functions as an export layout's data query uses them, in the module's dialect, and the
// same statement as PostgreSQL reads it without the NULLIF that the translation adds.
const QString textsOracle = QStringLiteral(
    "select substr(name, 1, 3) a, rpad(name, 12) b, trim(name) c, replace(name, 'e', 'E') d from bench_texts");
constexpr const char* textsWithoutNullif =
    "select substr(name, 1, 3) a, rpad(name, 12) b, btrim(name) c, replace(name, 'e', 'E') d from bench_texts";

void readTexts(benchmark::State& state, const char* statement)
{
    for (auto _ : state) {
        PGresult* r = PQexecPrepared(session, statement, 0, nullptr, nullptr, nullptr, 0);
        if (PQntuples(r) != insertCount)
            state.SkipWithError(PQresultErrorMessage(r));
        PQclear(r);
    }
}

void rawTexts(benchmark::State& state) { readTexts(state, "bench_texts"); }
void rawTextsUnderNullif(benchmark::State& state) { readTexts(state, "bench_texts_nullif"); }

void layerTexts(benchmark::State& state)
{
    for (auto _ : state) {
        const ResultSet rs = dataBase->run(textsOracle);
        if (rs.rows.size() != insertCount)
            state.SkipWithError("not every row");
    }
}

// The console output, and at the end each layer/raw ratio of the real-time medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    // Each layer median against each raw median of its family ("insert10k/raw", ...), and
    // each other raw median against the plain raw one ("texts10k raw_nullif / raw").
    void printRatios() const
    {
        for (const auto& [name, time] : medians) {
            const auto slash = name.rfind('/');
            const std::string family = name.substr(0, slash);
            const std::string side = name.substr(slash + 1);
            if (side == "layer") {
                for (const auto& [other, otherTime] : medians)
                    if (other.rfind(family + "/raw", 0) == 0)
                        std::printf("%-10s layer / %-14s = %.3f\n", family.c_str(),
                                    other.substr(family.size() + 1).c_str(), time / otherTime);
            } else if (side.rfind("raw_", 0) == 0 && medians.count(family + "/raw")) {
                std::printf("%-10s %-22s = %.3f\n", family.c_str(), (side + " / raw").c_str(),
                            time / medians.at(family + "/raw"));
            }
        }
    }

private:
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    // Repeated and interleaved by default, so that both sides meet the same conditions.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
    if (argc == 1)
        args.insert(args.end(), {repetitions, interleaving, aggregatesOnly});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    session = PQconnectdb("");
    if (PQstatus(session) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(session));
        return 1;
    }
    exec("create temporary table bench_items (id integer primary key, name varchar(40), qty numeric, at timestamp)");
    prepare("bench_select", "select 1 from dual");
    prepare("bench_insert", "insert into bench_items (id, name, qty, at) values ($1, $2, $3, $4)");
    prepare("bench_savepoint", "savepoint bench");
    prepare("bench_release", "release savepoint bench");
    exec("create temporary table bench_texts (name varchar(40))");
    exec("insert into bench_texts select 'material ' || i || ' de teste' from generate_series(1, 10000) i");
    exec("analyze bench_texts");
    prepare("bench_texts", textsWithoutNullif);
    prepare("bench_texts_nullif", oracle::translate(textsOracle).steps.front().sql.toUtf8().constData());
    dataBase = Connection::named(QStringLiteral("Data_Base"));
    dataBase->attach(session);

    benchmark::RegisterBenchmark("select/raw", rawSelect)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("select/layer", layerSelect)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("insert10k/raw", rawInserts)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("insert10k/raw_savepoints", rawInsertsUnderSavepoints)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("insert10k/layer", layerInserts)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("texts10k/raw", rawTexts)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("texts10k/raw_nullif", rawTextsUnderNullif)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("texts10k/layer", layerTexts)->UseRealTime()->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    reporter.printRatios();
    dataBase->close();
    PQfinish(session);
    benchmark::Shutdown();
    return 0;
}
