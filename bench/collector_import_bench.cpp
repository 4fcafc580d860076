// What the collector import costs on a text file of 100,000 records, one record type whose
// statement adds each record to the count's item of its material (a count of 10,000 items,
// one per material of the benchmarks, each taking ten records), side by side in one run:
//   whole_import          the button's whole run on the count detail screen (file, staging,
//                         applying, commit, items read again)
//   staging_module        the records staged as the import stages them (texts and plain
//                         numbers need no conversion by the database: one COPY stream), against
//   staging_copy_bare     a bare COPY of the same rows into the same temporary table, and
//   staging_insert_pipelined  the layout's staging insert for every record, pipelined by the
//                         connection (what the import does for dates and other formats)
//   apply_module          the layout's statement for every staged row through the module,
//                         against
//   apply_libpq_bare      the same translated statement pipelined bare through libpq, and
//   apply_libpq_bare_as_owner  the same as the tables' owner, whom row security does not
//                         bind and the write triggers let through at once: what the checks
//                         of the storekeeper's rights cost each statement.
// rows_per_s is the rate of each; the ratios are read off side by side. The count, the layout
// and a company of the benchmark's own are written to the database the benchmark runs on and
// removed at the end; the demo database is refused.
//
//   source .local/env && PGSERVICE=balanco_test BALANCO_BENCH_DB=balanco_test build/bench/collector_import_bench

#include "bench/count_bench_support.h"
#include "bench/screen_bench_support.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/oracle/translator.h"
#include "data/query.h"
#include "inventory/collector/collector_import.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/count_list/count_list.h"
#include "ui/dialogs.h"
#include "ui/progress_steps.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <functional>
#include <cstdlib>

using namespace balanco;
using inventory::CollectorImport;

namespace {

constexpr int kRecords = 100000;
// One item of each material of the benchmarks: each item takes ten records.
constexpr int kItems = bench::kItems;
using bench::ImportAddingStatement;

PGconn* session = nullptr;
PGconn* admin = nullptr;
QByteArray countKey;
TF_Contagem_Balanco* list = nullptr;
QString filePath;
QStringList fileLines;
CollectorImport::RecordLayout record;

// The file of the benchmark: a header, then item records of the count's materials in turn.
bool writeFile(const QString& folder)
{
    const QByteArray content = bench::importFileOf(session, countKey.toLongLong(), kRecords);
    filePath = folder + QStringLiteral("/coleta.txt");
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    fileLines = CollectorImport::linesOf(content);
    return true;
}

// The record type as the import reads it from the layout.
void describeRecord()
{
    record.name = QStringLiteral("TMP_BENCH");
    record.condition = QStringLiteral("TIPO = 'I'");
    record.statement = ImportAddingStatement;
    record.recordLength = 16;
    record.firstPosition = 1;
    record.fields = {{QStringLiteral("TIPO"), QStringLiteral("C"), 1, {}, 1, QStringLiteral("VARCHAR2(1)")},
                     {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("N"), 6, QStringLiteral("999999"), 2,
                      QStringLiteral("NUMBER(6)")},
                     {QStringLiteral("QUANTIDADE"), QStringLiteral("N"), 9, QStringLiteral("999999V999"), 8,
                      QStringLiteral("NUMBER(9,3)")}};
}

// Answers the import's file dialog with the benchmark's file, and Yes and OK.
class ImportAnswers : public bench::ShowOnce {
public:
    ImportAnswers() : ShowOnce(Dialogs::Answer::Yes) {}
    std::optional<QString> text(const DialogRequest&) override { return filePath; }
};

Connection* dataBase() { return Connection::named(QStringLiteral("Data_Base")); }

// The items' row versions that earlier runs left are cleared away, as the database's own
// maintenance does after a large change, so that every run meets the table alike.
void vacuumItems()
{
    bench::exec(admin, "vacuum analyze zelta_mat.item_balanco");
}

void resetItems()
{
    bench::exec(session, ("update zelta_mat.item_balanco set quantidade_digitada = 0, quantidade = 0 "
                          "where sequencial_balanco = " + countKey).constData());
    vacuumItems();
}

bool itemsHoldEveryRecord()
{
    const QString total = bench::scalar(session, ("select count(*) from zelta_mat.item_balanco where sequencial_balanco = "
                                                  + countKey + " and quantidade_digitada > 0").constData());
    return total.toInt() > 0;
}

void setAsRate(benchmark::State& state)
{
    state.counters["rows_per_s"] = benchmark::Counter(double(kRecords), benchmark::Counter::kIsIterationInvariantRate);
}

void wholeImport(benchmark::State& state)
{
    TF_Contagem_Balanco_Detalhe* detail = list->F_Contagem_Balanco_Detalhe;
    bench::timeEach(state, resetItems, [&] {
        try {
            detail->B_ImportarClick();
        } catch (const Error& e) {
            std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
            return false;
        }
        return itemsHoldEveryRecord();
    });
    setAsRate(state);
}

// The staging insert's parameters for every record of the file, as the import binds them.
QList<QList<Param>> stagingParams()
{
    QList<QList<Param>> lists;
    lists.reserve(fileLines.size());
    for (qsizetype i = 0; i < fileLines.size(); ++i) {
        QList<Param> params{Param{QStringLiteral("XLINHA"), DataType::Float, Value(double(i + 1))}};
        for (const auto& field : record.fields)
            params.append(Param{field.name, DataType::String, Value(CollectorImport::fieldText(fileLines[i], record, field, 0))});
        lists.append(params);
    }
    return lists;
}

void createStagingTable()
{
    dataBase()->startTransaction();
    dataBase()->run(CollectorImport::creationStatement(record).join(QLatin1Char('\n')));
}

// Runs one timed step inside the transaction the preparation opened, then rolls it back so
// that every repetition starts alike; false, with the message on standard error, on failure.
bool runThenRollBack(const std::function<void()>& step)
{
    bool ok = true;
    try {
        step();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        ok = false;
    }
    dataBase()->rollback();
    return ok;
}

void stagingThroughTheModule(benchmark::State& state)
{
    QProgressBar bar;
    ProgressSteps progress(&bar);
    bench::timeEach(state, createStagingTable,
                    [&] { return runThenRollBack([&] { CollectorImport::stage(record, fileLines, progress); }); });
    setAsRate(state);
}

void stagingInsertPipelined(benchmark::State& state)
{
    const QList<QList<Param>> lists = stagingParams();
    const QString insert = CollectorImport::stagingInsert(record);
    bench::timeEach(state, createStagingTable,
                    [&] { return runThenRollBack([&] { dataBase()->runMany(insert, lists); }); });
    setAsRate(state);
}

void stagingByBareCopy(benchmark::State& state)
{
    // The same rows, converted as the staging insert converts them.
    QByteArray rows;
    for (qsizetype i = 0; i < fileLines.size(); ++i) {
        const QString& line = fileLines[i];
        if (line.startsWith(QLatin1Char('H'))) {
            rows += QByteArray::number(i + 1) + "\tH\t151220\t0.026\n";
            continue;
        }
        rows += QByteArray::number(i + 1) + "\t" + line.left(1).toLatin1() + "\t" + QByteArray::number(line.mid(1, 6).toInt())
              + "\t" + QByteArray::number(line.mid(7, 9).toLongLong() / 1000.0, 'f', 3) + "\n";
    }
    bench::timeEach(state, createStagingTable, [&] {
        PGresult* r = PQexec(session, "COPY tmp_bench FROM STDIN");
        const bool started = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        bool ok = started && PQputCopyData(session, rows.constData(), int(rows.size())) == 1
                  && PQputCopyEnd(session, nullptr) == 1;
        r = PQgetResult(session);
        ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            std::fprintf(stderr, "%s", PQerrorMessage(session));
        PQclear(r);
        while ((r = PQgetResult(session)))
            PQclear(r);
        dataBase()->rollback();
        return ok;
    });
    setAsRate(state);
}

// The staged rows' parameters of the layout's statement, as the import binds them.
QList<QList<Param>> applyParams()
{
    return bench::importApplyParams(fileLines, countKey.toLongLong());
}

void applyThroughTheModule(benchmark::State& state)
{
    const QList<QList<Param>> lists = applyParams();
    bench::timeEach(state, [] {
        vacuumItems();
        dataBase()->startTransaction();
    }, [&] { return runThenRollBack([&] { dataBase()->runMany(ImportAddingStatement, lists); }); });
    setAsRate(state);
}

void applyBareThroughLibpq(benchmark::State& state, PGconn* on)
{
    const QList<QList<Param>> lists = applyParams();
    bench::timeEach(state, vacuumItems, [&] { return bench::applyBarePipelined(on, lists); });
    setAsRate(state);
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
    admin = bench::connectAsAdministrator(qgetenv("BALANCO_BENCH_DB"));
    if (!admin)
        return EXIT_FAILURE;
    if (!bench::ensureCountOf10000Items(session, qgetenv("BALANCO_BENCH_DB")))
        return EXIT_FAILURE;
    countKey = bench::createStartedCount(session, kItems, "quantidade_digitada, codigo_unidade_medida, quantidade, origem",
                                         "0, m.codigo_unidade_medida, 0, 'M'");
    QTemporaryDir folder;
    if (countKey.isEmpty() || !bench::defineImportLayout(admin) || !folder.isValid())
        return EXIT_FAILURE;
    describeRecord();
    int status = EXIT_SUCCESS;
    if (!writeFile(folder.path()))
        status = EXIT_FAILURE;

    Connection* connection = dataBase();
    connection->attach(session);
    ImportAnswers answers;
    DialogResponder::install(&answers);
    try {
        connection->run(QStringLiteral("begin zelta.pkg_zelta.set_empresa(%1); end;").arg(bench::kImportCompany));
        list = new TF_Contagem_Balanco;
        F_Contagem_Balanco = list;
        bench::selectCount(*list->Q_Balanco, countKey.toLongLong());
        list->F_Contagem_Balanco_Detalhe->AlteraRegistro(list->Q_Balanco);

        // The staging takes a tenth of a second: its median over several runs steadies it.
        const auto add = [](const char* name, void (*run)(benchmark::State&), int iterations = 1) {
            benchmark::RegisterBenchmark(name, run)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
        };
        add("import100k/whole_import", wholeImport);
        add("import100k/staging_module", stagingThroughTheModule, 7);
        add("import100k/staging_copy_bare", stagingByBareCopy, 7);
        add("import100k/staging_insert_pipelined", stagingInsertPipelined);
        add("import100k/apply_module", applyThroughTheModule);
        add("import100k/apply_libpq_bare", [](benchmark::State& state) { applyBareThroughLibpq(state, session); });
        add("import100k/apply_libpq_bare_as_owner",
            [](benchmark::State& state) { applyBareThroughLibpq(state, admin); });
        if (status == EXIT_SUCCESS)
            benchmark::RunSpecifiedBenchmarks();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        status = EXIT_FAILURE;
    }
    delete list;
    F_Contagem_Balanco = nullptr;
    DialogResponder::install(nullptr);
    connection->close();
    bench::removeCount(session, countKey);
    bench::removeImportLayout(admin);
    PQfinish(admin);
    PQfinish(session);
    benchmark::Shutdown();
    return status;
}
