// What the database's rights and company boundary cost as the database grows: the statements
// a storekeeper's screens send for a count of 10,000 items, timed as a storekeeper who may
// work on company 1 only and as the cluster's administrator (who owns the tables and passes
// no check), in a database holding 10, 1,000 and 20,000 counts of company 1 and as many of
// company 2. The other counts are empty, as most counts of past years are to these
// statements. One table, side by side, from one run. The statements go as the data layer
// sends them: the writes prepared once per session and run again (as it keeps statements that
// write), the queries planned for their values each time.
//
//   source .local/env && PGSERVICE=balanco_test BALANCO_BENCH_DB=balanco_test build/bench/rights_bench [repetitions]
//
// The extra counts and the storekeeper's company limit are removed at the end; the 10,000-item
// count stays for the next run (bench/screen_bench_support).

#include "bench/screen_bench_support.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace balanco;

namespace {

const char* const itemUpdate =
    "UPDATE ZELTA_MAT.ITEM_BALANCO SET QUANTIDADE_DIGITADA = $2::bigint, QUANTIDADE = $2::bigint "
    " WHERE SEQUENCIAL_ITEM_BALANCO = $1::bigint";

const char* const readingInsert =
    "INSERT INTO ZELTA_MAT.BALANCO_CONTAGEM_MATERIAL (ID_BALANCO_CONTAGEM_MATERIAL, ID_BALANCO, CODIGO_MATERIAL,"
    " CODIGO_BARRAS_LIDO, QUANTIDADE_CONTAGEM, DATA_CONTAGEM, USUARIO_CONTAGEM, ESTACAO_TRABALHO)"
    " VALUES (nextval('zelta_mat.sq_balanco_contagem_material'), $1::bigint, $2::bigint, $3, 1,"
    " localtimestamp(0), 'almoxarife', 'BENCH')";

const char* const latestReading =
    "SELECT C.CODIGO_MATERIAL, C.QUANTIDADE_CONTAGEM FROM ZELTA_MAT.BALANCO_CONTAGEM_MATERIAL C"
    " WHERE C.ID_BALANCO = $1::bigint ORDER BY C.ID_BALANCO_CONTAGEM_MATERIAL DESC LIMIT 1";

// Counts added for the sizes, above every key the demo or the other benchmarks use.
constexpr long long kFirstExtraKey = 5000000;
const char* const countKey = "900001";

bool ok(PGconn* on, PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    const bool good = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_PIPELINE_SYNC;
    if (!good)
        std::fprintf(stderr, "%s", PQerrorMessage(on));
    PQclear(result);
    return good;
}

bool run(PGconn* on, const char* sql, std::vector<QByteArray> params = {})
{
    std::vector<const char*> values;
    for (const QByteArray& p : params)
        values.push_back(p.constData());
    return ok(on, PQexecParams(on, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
}

// A write prepared on the session under its name (once).
bool prepare(PGconn* on, const char* name, const char* sql)
{
    return ok(on, PQprepare(on, name, sql, 0, nullptr));
}

bool runPrepared(PGconn* on, const char* name, std::vector<QByteArray> params)
{
    std::vector<const char*> values;
    for (const QByteArray& p : params)
        values.push_back(p.constData());
    return ok(on, PQexecPrepared(on, name, int(values.size()), values.data(), nullptr, nullptr, 0));
}

// Median milliseconds of `repetitions` runs of an operation.
double medianMs(int repetitions, const std::function<bool()>& operation)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!operation())
            return -1;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The operations, each on one connection.
struct Operations {
    PGconn* on;
    QByteArray firstItem;
    std::vector<QByteArray> itemKeys;
    int material = 46;

    bool openItems() const
    {
        const char* values[] = {countKey};
        PGresult* result = PQexecParams(on, bench::kCountDetailItemStatement, 1, nullptr, values, nullptr, nullptr, 0);
        const bool good = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 10000;
        if (!good)
            std::fprintf(stderr, "items: %d rows %s", PQntuples(result), PQerrorMessage(on));
        PQclear(result);
        return good;
    }
    bool saveItem() const
    {
        return run(on, "BEGIN") && runPrepared(on, "item_update", {firstItem, "12"}) && run(on, "COMMIT");
    }
    bool readLabel()
    {
        const QByteArray code = QByteArray::number(material);
        material = material >= 9999 ? 46 : material + 1;
        return runPrepared(on, "reading_insert", {countKey, code, code}) && run(on, latestReading, {countKey});
    }
    // 10,000 single-row updates, each its own transaction, sent without waiting for answers.
    bool pipelinedUpdates() const
    {
        if (!PQenterPipelineMode(on))
            return false;
        for (const QByteArray& k : itemKeys) {
            const char* values[] = {k.constData(), "12"};
            PQsendQueryPrepared(on, "item_update", 2, values, nullptr, nullptr, 0);
            PQpipelineSync(on);
        }
        bool good = true;
        for (int synced = 0; synced < 10000;) {
            PGresult* result = PQgetResult(on);
            if (!result)
                continue;
            if (PQresultStatus(result) == PGRES_PIPELINE_SYNC)
                ++synced;
            else if (PQresultStatus(result) != PGRES_COMMAND_OK) {
                std::fprintf(stderr, "%s", PQresultErrorMessage(result));
                good = false;
            }
            PQclear(result);
        }
        PQexitPipelineMode(on);
        return good;
    }
    // The finish, rolled back so that every run finishes the same count.
    bool finish() const
    {
        return run(on, "BEGIN") && run(on, "SELECT zelta_mat.pkg_balanco__finalizar_inventario_material($1::bigint)", {countKey})
            && run(on, "ROLLBACK");
    }
};

// Brings the number of counts of each company to `counts` (the 10,000-item count and the demo's included).
bool growTo(PGconn* admin, int counts)
{
    const QByteArray have = bench::scalar(admin, "select count(*) from zelta_mat.balanco b join zelta_mat.almoxarifado a"
                                                 " using (codigo_almoxarifado) where a.codigo_empresa = 1")
                                .toUtf8();
    const int missing = counts - have.toInt();
    if (missing <= 0)
        return true;
    const QByteArray next = bench::scalar(admin, "select coalesce(max(sequencial_balanco), 0) + 1 from zelta_mat.balanco"
                                                 " where sequencial_balanco >= 5000000")
                                .toUtf8();
    const QByteArray from = QByteArray::number(std::max(kFirstExtraKey, next.toLongLong()));
    const QByteArray half = QByteArray::number(missing);
    // Half to the warehouses of company 1, half to those of company 2, over the last few years.
    const QByteArray sql = "insert into zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado,"
                           " codigo_usuario, atualiza_estoque, situacao)"
                           " select k, k, timestamp '2020-01-01' + (k % 1500) * interval '1 day',"
                           " case when k < " + from + " + " + half + " then 1 + k % 3 else 10 + k % 2 end, 'almoxarife', 1, 1"
                           " from generate_series(" + from + "::bigint, " + from + " + 2 * " + half + " - 1) k";
    return run(admin, sql.constData()) && run(admin, "analyze zelta_mat.balanco");
}

} // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    const QByteArray database = qgetenv("BALANCO_BENCH_DB");
    PGconn* storekeeper = bench::connectScratchDatabase();
    if (!storekeeper || !bench::ensureCountOf10000Items(storekeeper, database))
        return EXIT_FAILURE;
    PGconn* admin = bench::connectAsAdministrator(database);
    if (!admin)
        return EXIT_FAILURE;
    // The storekeeper of the benchmark works on company 1 only, so that the other company's
    // counts are really hidden from it.
    if (!run(admin, "insert into zelta.usuario_empresa values ('almoxarife', 1) on conflict do nothing")
        || !run(admin, "delete from zelta_mat.balanco where sequencial_balanco >= 5000000")
        || !run(admin, "delete from zelta_mat.balanco_contagem_material where estacao_trabalho = 'BENCH'"))
        return EXIT_FAILURE;
    const QByteArray firstItem =
        bench::scalar(admin, "select min(sequencial_item_balanco) from zelta_mat.item_balanco where sequencial_balanco = 900001")
            .toUtf8();
    run(admin, "vacuum analyze zelta_mat.item_balanco");
    std::vector<QByteArray> itemKeys;
    PGresult* keys = PQexec(admin, "select sequencial_item_balanco from zelta_mat.item_balanco where sequencial_balanco = 900001");
    for (int row = 0; row < PQntuples(keys); ++row)
        itemKeys.push_back(PQgetvalue(keys, row, 0));
    PQclear(keys);

    for (PGconn* on : {storekeeper, admin})
        if (!prepare(on, "item_update", itemUpdate) || !prepare(on, "reading_insert", readingInsert))
            return EXIT_FAILURE;
    Operations asStorekeeper{storekeeper, firstItem, itemKeys};
    Operations asOwner{admin, firstItem, itemKeys};
    struct Step {
        const char* name;
        std::function<bool(Operations&)> operation;
        int repetitions;
    };
    const std::vector<Step> steps = {
        {"open the count detail's items (10,000)", [](Operations& o) { return o.openItems(); }, repetitions},
        {"save an item", [](Operations& o) { return o.saveItem(); }, repetitions * 4},
        {"a reading at the station", [](Operations& o) { return o.readLabel(); }, repetitions * 4},
        {"10,000 item updates pipelined", [](Operations& o) { return o.pipelinedUpdates(); }, std::max(3, repetitions / 3)},
        {"the finish (rolled back)", [](Operations& o) { return o.finish(); }, std::max(3, repetitions / 3)},
    };
    const std::vector<int> sizes = {10, 1000, 20000};
    std::vector<std::vector<std::pair<double, double>>> figures(steps.size());
    for (int size : sizes) {
        if (!growTo(admin, size))
            return EXIT_FAILURE;
        std::fprintf(stderr, "measuring with %d counts of each company\n", size);
        for (size_t s = 0; s < steps.size(); ++s) {
            const double user = medianMs(steps[s].repetitions, [&] { return steps[s].operation(asStorekeeper); });
            const double owner = medianMs(steps[s].repetitions, [&] { return steps[s].operation(asOwner); });
            figures[s].push_back({user, owner});
        }
    }

    std::printf("%-40s", "median ms: storekeeper / owner (ratio)");
    for (int size : sizes)
        std::printf(" | %22d counts", size);
    std::printf(" | storekeeper 20,000 / 10\n");
    for (size_t s = 0; s < steps.size(); ++s) {
        std::printf("%-40s", steps[s].name);
        for (const auto& [user, owner] : figures[s])
            std::printf(" | %9.2f / %7.2f (%4.2f)", user, owner, user / owner);
        std::printf(" | %4.2f\n", figures[s].back().first / figures[s].front().first);
    }

    run(admin, "delete from zelta_mat.balanco_contagem_material where estacao_trabalho = 'BENCH'");
    run(admin, "delete from zelta_mat.balanco where sequencial_balanco >= 5000000");
    run(admin, "delete from zelta.usuario_empresa where codigo_usuario = 'almoxarife'");
    PQfinish(admin);
    PQfinish(storekeeper);
    return EXIT_SUCCESS;
}
