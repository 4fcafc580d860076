// Many counting stations on one server: 32 stations at once (each its own database session and
// workstation name) read labels into a count of 10,000 items that already holds 100,000
// readings, each sending the station's own statements for one reading (the insert, the latest
// reading and the grid's sums) as fast as the server answers, for 60 seconds. Reports the
// readings per second and the median and 95th-percentile time of one reading; afterwards
// checks that the count holds exactly the readings sent (none lost, none twice) and, where the
// database keeps the station's totals, that they equal the readings' sums.
//
// Each station reads its own part of the count's materials (as the storekeepers of a big
// warehouse each count an aisle), every material about ten times in the readings there before.
// Where the database keeps the station's totals, the run is made twice, side by side: with the
// grid's sums taken from every reading of the count (the station's statement before the totals)
// and from the totals; the readings are set up afresh before each.
//
// The statements are those a station sent for one reading, as the driver translated and bound
// them, sent again through libpq with each station's own key, material, label and workstation.
// The readings are the benchmark's own and are removed at the end; the 10,000-item count is
// shared with the other screen benchmarks (added when missing); the demo database is refused.
// Connections go through libpq's environment (the local cluster's unix socket).
//
//   source .local/env && PGSERVICE=balanco_test BALANCO_BENCH_DB=t_NAME build/bench/station_load_bench [--seconds N] [--stations N]

#include "bench/screen_bench_support.h"
#include "data/connection.h"
#include "data/errors.h"
#include "inventory/count_list/count_list.h"
#include "inventory/station/counting_station.h"
#include "ui/dialogs.h"
#include "ui/system.h"

#include <QApplication>
#include <QByteArray>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace balanco;
using bench::exec;
using bench::kCountKey;
using bench::kFirstMaterial;
using bench::kLastMaterial;
using bench::scalar;

namespace {

constexpr int kExistingReadings = 100000;
constexpr int kMaterials = kLastMaterial - kFirstMaterial + 1;

struct Settings {
    int seconds = 60;
    int stations = 32;
};

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray workstation(int station)
{
    return "CARGA" + QByteArray::number(station + 1).rightJustified(2, '0');
}

// Whether the database keeps the station's totals (it did not always).
bool keepsTotals(PGconn* admin)
{
    return scalar(admin, "select to_regclass('zelta_mat.balanco_contagem_total') is not null") == QLatin1String("t");
}

// The first material of a station's part of the count's materials, and how many the part has.
int firstMaterialOf(int station, int stations)
{
    return kFirstMaterial + station * (kMaterials / stations);
}

// The count's readings become 100,000 readings of the stations' workstations, each station's
// over its own part of the materials, as if the stations had read them; statistics and
// visibility brought up to date, as the database's own maintenance does.
bool setUpReadings(PGconn* admin, int stations)
{
    const QByteArray count = number(kCountKey);
    const QByteArray station = "(n % " + number(stations) + ")";
    const QByteArray part = number(kMaterials / stations);
    return exec(admin, ("delete from zelta_mat.balanco_contagem_material where id_balanco = " + count).constData())
           && exec(admin, ("insert into zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, "
                           "codigo_material, codigo_barras_lido, quantidade_contagem, data_contagem, usuario_contagem, "
                           "estacao_trabalho) "
                           "select nextval('zelta_mat.sq_balanco_contagem_material'), " + count + ", m, m::text, 1, "
                           "localtimestamp, 'almoxarife', 'CARGA' || lpad((1 + " + station + ")::text, 2, '0') "
                           "from generate_series(1, " + number(kExistingReadings) + ") n, "
                           "lateral (select " + number(kFirstMaterial) + " + " + station + " * " + part + " + (n / "
                           + number(stations) + ") % " + part + " m) x")
                              .constData())
           && exec(admin, "vacuum analyze zelta_mat.balanco_contagem_material")
           && (!keepsTotals(admin) || exec(admin, "vacuum analyze zelta_mat.balanco_contagem_total"));
}

// The statements of one reading at the first station, taken as the station sends them: the
// transaction of the insert, the latest reading and the grid's sums. The reading itself goes.
bench::Replay stationStatements(PGconn* admin)
{
    SystemOverride override;
    override.setEnvironmentVariable(QStringLiteral("ClientName"), QString::fromLatin1(workstation(0)));
    auto* list = new TF_Contagem_Balanco;
    F_Contagem_Balanco = list;
    bench::selectCount(*list->Q_Balanco, kCountKey);
    auto* station = new TF_Balanco_Materiais_Contagem(list->DS_Balanco);
    station->show();
    QApplication::setActiveWindow(station);
    QApplication::processEvents();
    station->FormShow();
    station->cxTextCodBarras->setText(QString::number(kFirstMaterial));
    const bench::Replay reading = bench::Replay::of([&] { QTest::keyClick(station->cxTextCodBarras, Qt::Key_Return); });
    exec(admin, ("delete from zelta_mat.balanco_contagem_material where id_balanco_contagem_material = "
                 + reading.valueOf(QStringLiteral("id_balanco_contagem_material")))
                    .constData());
    delete station;
    delete list;
    F_Contagem_Balanco = nullptr;
    return reading.only([](const QByteArray& sql) {
        const QByteArray word = sql.trimmed().toUpper();
        return sql.contains("balanco_contagem_") || word == "BEGIN" || word == "COMMIT";
    });
}

struct StationResult {
    std::vector<double> milliseconds;
    std::string failure;
};

// One station: its own session, reading the count's materials one after another until the
// time is up. Keys come from a range set aside for the run.
void runStation(const QByteArray& conninfo, const bench::Replay& statements, int station, int stations,
                qint64 firstKey, std::atomic<qint64>& nextKey, std::chrono::seconds duration, std::latch& start,
                StationResult& result)
{
    PGconn* session = PQconnectdb(conninfo.constData());
    const bool connected = PQstatus(session) == CONNECTION_OK;
    if (!connected)
        result.failure = PQerrorMessage(session);
    start.arrive_and_wait();
    const auto end = std::chrono::steady_clock::now() + duration;
    const int part = kMaterials / stations;
    int read = 0;
    while (connected && std::chrono::steady_clock::now() < end) {
        const qint64 key = firstKey + nextKey.fetch_add(1);
        const QByteArray code = number(firstMaterialOf(station, stations) + read++ % part);
        const QHash<QString, QByteArray> values{{QStringLiteral("id_balanco_contagem_material"), number(key)},
                                                {QStringLiteral("codigo_material"), code},
                                                {QStringLiteral("codigo_barras_lido"), code},
                                                {QStringLiteral("estacao_trabalho"), workstation(station)},
                                                {QStringLiteral("estacao"), workstation(station)}};
        const auto began = std::chrono::steady_clock::now();
        if (!statements.run(session, &result.failure, values))
            break;
        result.milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
    PQfinish(session);
}

double percentile(const std::vector<double>& sorted, double fraction)
{
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())))];
}

Settings settingsFrom(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Counting stations at once on one count."));
    parser.addHelpOption();
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long the stations read (default 60)."),
                                     QStringLiteral("seconds"), QStringLiteral("60"));
    const QCommandLineOption stations(QStringLiteral("stations"), QStringLiteral("How many stations (default 32)."),
                                      QStringLiteral("stations"), QStringLiteral("32"));
    parser.addOption(seconds);
    parser.addOption(stations);
    parser.process(arguments);
    Settings settings;
    settings.seconds = std::max(1, parser.value(seconds).toInt());
    settings.stations = std::clamp(parser.value(stations).toInt(), 1, 50);
    return settings;
}

// What the count holds after the run against what the stations sent; false when they differ.
bool checkReadings(PGconn* admin, qint64 sent)
{
    const QByteArray count = number(kCountKey);
    const qint64 stored = scalar(admin, ("select count(*) - " + number(kExistingReadings)
                                         + " from zelta_mat.balanco_contagem_material where id_balanco = " + count)
                                            .constData())
                              .toLongLong();
    const qint64 keys = scalar(admin, ("select count(distinct id_balanco_contagem_material) - " + number(kExistingReadings)
                                       + " from zelta_mat.balanco_contagem_material where id_balanco = " + count)
                                          .constData())
                            .toLongLong();
    std::printf("readings stored: %lld new of %lld sent, %lld distinct keys\n", stored, sent, keys);
    bool exact = stored == sent && keys == sent;
    if (keepsTotals(admin)) {
        const QString differing = scalar(admin, "select count(*) from zelta_mat.balanco_contagem_total_divergente()");
        std::printf("totals differing from the readings' sums: %s\n", qPrintable(differing));
        exact = exact && differing == QLatin1String("0");
    } else {
        std::printf("totals: none kept by this database\n");
    }
    return exact;
}

struct Figures {
    double perSecond = 0;
    double median = 0;
    double p95 = 0;
    bool ok = false;
};

// One run of the stations on the count holding 100,000 readings; prints and returns its figures.
Figures runPhase(const char* name, const bench::Replay& statements, const Settings& settings, PGconn* admin,
                 const QByteArray& database)
{
    Figures figures;
    if (!setUpReadings(admin, settings.stations))
        return figures;
    // Keys for the run, set aside at once so that the stations need not ask the sequence.
    const qint64 firstKey = scalar(admin, "select nextval('zelta_mat.sq_balanco_contagem_material') + 1").toLongLong();
    exec(admin, ("select setval('zelta_mat.sq_balanco_contagem_material', " + number(firstKey + 100000000) + ")").constData());

    const QByteArray conninfo = "dbname=" + database;
    std::vector<StationResult> results(size_t(settings.stations));
    std::vector<std::thread> stations;
    std::atomic<qint64> nextKey{0};
    // The stations connect first; the time counts from when all are ready.
    std::latch start(settings.stations + 1);
    for (int s = 0; s < settings.stations; ++s)
        stations.emplace_back(runStation, conninfo, std::cref(statements), s, settings.stations, firstKey,
                              std::ref(nextKey), std::chrono::seconds(settings.seconds), std::ref(start),
                              std::ref(results[size_t(s)]));
    start.arrive_and_wait();
    const auto began = std::chrono::steady_clock::now();
    for (std::thread& station : stations)
        station.join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    std::vector<double> all;
    bool failed = false;
    for (const StationResult& result : results) {
        all.insert(all.end(), result.milliseconds.begin(), result.milliseconds.end());
        if (!result.failure.empty()) {
            std::fprintf(stderr, "a station failed: %s\n", result.failure.c_str());
            failed = true;
        }
    }
    std::sort(all.begin(), all.end());
    figures.perSecond = double(all.size()) / elapsed;
    figures.median = percentile(all, 0.5);
    figures.p95 = percentile(all, 0.95);
    std::printf("%s: stations %d, %d s, %d readings there before\n", name, settings.stations, settings.seconds,
                kExistingReadings);
    std::printf("readings %zu, %.1f readings/s, reading median %.2f ms, p95 %.2f ms\n", all.size(), figures.perSecond,
                figures.median, figures.p95);
    figures.ok = checkReadings(admin, qint64(all.size())) && !failed;
    std::fflush(stdout);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const Settings settings = settingsFrom(QApplication::arguments());

    PGconn* session = bench::connectScratchDatabase();
    if (!session)
        return EXIT_FAILURE;
    const QByteArray database = qgetenv("BALANCO_BENCH_DB");
    if (!bench::ensureCountOf10000Items(session, database))
        return EXIT_FAILURE;
    PGconn* admin = bench::connectAsAdministrator(database);
    if (!admin)
        return EXIT_FAILURE;

    Connection* dataBase = Connection::named(QStringLiteral("Data_Base"));
    dataBase->attach(session);
    bench::ShowOnce answers(Dialogs::Answer::Yes);
    DialogResponder::install(&answers);
    bench::Replay statements;
    try {
        statements = stationStatements(admin);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return EXIT_FAILURE;
    }
    DialogResponder::install(nullptr);
    std::printf("statements of one reading:\n");
    for (const QByteArray& sql : statements.texts())
        std::printf("  %s\n", sql.simplified().left(110).constData());

    bool ok = true;
    if (keepsTotals(admin)) {
        // The station's statement before the totals: the same, over the readings themselves.
        const bench::Replay overReadings =
            statements.replaced("zelta_mat.balanco_contagem_total", "zelta_mat.balanco_contagem_material");
        const Figures before = runPhase("grid summed from the readings", overReadings, settings, admin, database);
        const Figures after = runPhase("grid summed from the totals", statements, settings, admin, database);
        std::printf("totals against readings: %.2f times the readings per second, median %.2f, p95 %.2f times\n",
                    after.perSecond / before.perSecond, after.median / before.median, after.p95 / before.p95);
        ok = before.ok && after.ok;
    } else {
        ok = runPhase("grid summed from the readings", statements, settings, admin, database).ok;
    }

    exec(admin, ("delete from zelta_mat.balanco_contagem_material where id_balanco = " + number(kCountKey)).constData());
    dataBase->close();
    PQfinish(admin);
    PQfinish(session);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
