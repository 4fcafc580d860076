// What a reading costs at the counting station on a count of 10,000 items that already holds
// 1,000, 10,000 or 100,000 readings of this workstation, against the same statements sent bare
// through libpq: from the Enter that ends the label to the latest-reading panel and the
// per-material grid opened again (the reader parameters, the material check, the key, user and
// clock, the insert, and the two queries). And what folding 100,000 readings into the count's
// items costs when the station closes.
//
// The bare figures replay, through PQexecParams, the very statements the station sent for one
// reading, as the driver translated and bound them; they also give what those statements cost
// the server (server_ms: planning and running them, triggers included, by EXPLAIN ANALYZE, the
// median of ten runs rolled back). Each benchmark reports the median of its operations in
// milliseconds (median_ms).
//
// The readings are the benchmark's own and are removed at the end; the 10,000-item count is
// shared with the item entry's benchmark (added when missing); the demo database is refused.
//
//   source .local/env && PGSERVICE=balanco_test BALANCO_BENCH_DB=t_NAME build/bench/counting_station_bench

#include "bench/count_bench_support.h"
#include "bench/screen_bench_support.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "inventory/count_list/count_list.h"
#include "inventory/station/counting_station.h"
#include "ui/dialogs.h"
#include "ui/system.h"

#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace balanco;
using bench::exec;
using bench::kCountKey;
using bench::kFirstMaterial;
using bench::kLastMaterial;
using bench::timeEach;

namespace {

const QByteArray Workstation = "BANCADA01";
constexpr int kReadingIterations = 100;

PGconn* session = nullptr;
// The cluster's superuser: the readings are set up and the table maintained as the owner.
PGconn* admin = nullptr;
TF_Contagem_Balanco* list = nullptr;
TF_Balanco_Materiais_Contagem* station = nullptr;
int nextMaterial = kFirstMaterial;

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

bool run(PGconn* on, const QByteArray& sql)
{
    return exec(on, sql.constData());
}

bool useReadings(int readings)
{
    return bench::useReadings(admin, kCountKey, readings, Workstation, kLastMaterial);
}

QLineEdit* labelBox()
{
    return station->cxTextCodBarras;
}

// The next material's label in the box, not yet read.
void nextLabel()
{
    labelBox()->setText(QString::number(nextMaterial));
    nextMaterial = nextMaterial == kLastMaterial ? kFirstMaterial : nextMaterial + 1;
}

// The reader's Enter: the reading stored, the panel and the grid opened again.
void readLabel()
{
    QTest::keyClick(labelBox(), Qt::Key_Return);
}

void readingAtTheStation(benchmark::State& state, int readings)
{
    if (!useReadings(readings)) {
        state.SkipWithError("cannot set up the readings");
        return;
    }
    station->FormShow();
    timeEach(state, nextLabel, [] {
        const int before = station->Q_MateriaisContagem->recordCount();
        readLabel();
        return station->Q_MateriaisContagem->recordCount() == before + 1 && station->Q_Resumo->recordCount() > 0;
    });
    state.counters["grid_rows"] = station->Q_Resumo->recordCount();
}

// The median of what one reading's statements cost the server, over ten runs rolled back.
double serverMilliseconds(const bench::Replay& replay, benchmark::State& state)
{
    std::vector<double> runs;
    for (int i = 0; i < 10; ++i) {
        std::string failure;
        const double milliseconds = replay.serverMilliseconds(session, &failure);
        if (milliseconds < 0) {
            state.SkipWithError(failure.c_str());
            return 0;
        }
        runs.push_back(milliseconds);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void readingBare(benchmark::State& state, int readings)
{
    if (!useReadings(readings)) {
        state.SkipWithError("cannot set up the readings");
        return;
    }
    station->FormShow();
    nextLabel();
    const bench::Replay replay = bench::Replay::of(readLabel);
    const QByteArray deleteStored = "delete from zelta_mat.balanco_contagem_material where id_balanco_contagem_material = "
                                    + replay.valueOf(QStringLiteral("id_balanco_contagem_material"));
    state.counters["statements"] = replay.size();
    timeEach(state, [&] { exec(session, deleteStored.constData()); },
             [&] { return bench::replayed(session, replay, state); });
    exec(session, deleteStored.constData());
    state.counters["server_ms"] = serverMilliseconds(replay, state);
}

// Folds the count's 100,000 readings into its items, as the detail screen does when the
// station closes; the items of the fold go again after each run.
void foldReadings(benchmark::State& state)
{
    if (!useReadings(100000)) {
        state.SkipWithError("cannot set up the readings");
        return;
    }
    Query fold;
    fold.sql().setLines(bench::foldStatement());
    fold.setParamAsFloat(QStringLiteral("sequencial_balanco"), kCountKey);
    const QByteArray removeFolded = "delete from zelta_mat.item_balanco where sequencial_balanco = " + number(kCountKey)
                                    + " and origem = 'C'";
    timeEach(state, [&] { exec(session, removeFolded.constData()); }, [&] {
        fold.execSql();
        return true;
    });
    state.counters["items"] = bench::scalar(session, ("select count(*) from zelta_mat.item_balanco where "
                                                      "sequencial_balanco = " + number(kCountKey)).constData())
                                  .toInt();
    run(session, removeFolded);
}

void openStation()
{
    list = new TF_Contagem_Balanco;
    F_Contagem_Balanco = list;
    bench::selectCount(*list->Q_Balanco, kCountKey);
    station = new TF_Balanco_Materiais_Contagem(list->DS_Balanco);
    station->show();
    QApplication::setActiveWindow(station);
    QApplication::processEvents();
}

void cleanUp()
{
    bench::removeReadingsAndFoldedItems(admin, kCountKey);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    benchmark::Initialize(&argc, argv);

    session = bench::connectScratchDatabase();
    if (!session)
        return EXIT_FAILURE;
    const QByteArray database = qgetenv("BALANCO_BENCH_DB");
    if (!bench::ensureCountOf10000Items(session, database))
        return EXIT_FAILURE;
    admin = bench::connectAsAdministrator(database);
    if (!admin)
        return EXIT_FAILURE;
    cleanUp();

    SystemOverride workstation;
    workstation.setEnvironmentVariable(QStringLiteral("ClientName"), QString::fromLatin1(Workstation));
    Connection* dataBase = Connection::named(QStringLiteral("Data_Base"));
    dataBase->attach(session);
    bench::ShowOnce answers(Dialogs::Answer::Yes);
    DialogResponder::install(&answers);
    int status = EXIT_SUCCESS;
    try {
        openStation();
        const auto add = [](const std::string& name, auto function) {
            return benchmark::RegisterBenchmark(name.c_str(), function)->UseManualTime()->Unit(benchmark::kMillisecond);
        };
        for (const int readings : {1000, 10000, 100000}) {
            const std::string prefix = "reading_" + std::to_string(readings);
            add(prefix + "/statements_libpq", [readings](benchmark::State& state) { readingBare(state, readings); })
                ->Iterations(kReadingIterations);
            add(prefix + "/station", [readings](benchmark::State& state) { readingAtTheStation(state, readings); })
                ->Iterations(kReadingIterations);
        }
        add("fold_100000_readings/procedure", foldReadings)->Iterations(5);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        status = EXIT_FAILURE;
    }
    delete station;
    delete list;
    F_Contagem_Balanco = nullptr;
    DialogResponder::install(nullptr);
    dataBase->close();
    cleanUp();
    PQfinish(admin);
    PQfinish(session);
    benchmark::Shutdown();
    return status;
}
