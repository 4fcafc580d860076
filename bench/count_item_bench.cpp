// What typing a count costs with a count of 10,000 items open, against the same statements
// run bare through libpq: the material entry of the item entry screen (every statement of
// leaving the material code), the save of an item with the start of the next one (posting
// rules, insert, the count's state, the new item's key), and finishing and undoing the count
// (the database procedures, the count's saves, the items read again into the shown grid).
//
// The finish and the undo are measured twice: with the statistics taken after the items were
// written (the set-up analyses the database), and on fresh items, written again right after
// the statistics were taken without them, as when a count is finished just after its items
// were typed, imported or folded and before autovacuum has analysed them (autovacuum is kept
// off the item and movement tables while the benchmark runs).
//
// The bare figures replay, through PQexecParams, the very statements the screen sent in one
// run of the operation, as the driver translated and bound them. Each benchmark reports the
// median of its operations in milliseconds (median_ms).
//
// The database needs 10,000 materials with packaging levels, stock and addresses, and a
// started count of the central warehouse holding one item of each: the benchmark adds them
// as the cluster's superuser when they are missing (service balanco_admin) and leaves them
// for the next run; the demo database is refused.
//
//   source .local/env && PGSERVICE=balanco_test BALANCO_BENCH_DB=t_NAME build/bench/count_item_bench

#include "bench/count_bench_support.h"
#include "bench/screen_bench_support.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/oracle/translator.h"
#include "data/pg_values.h"
#include "data/query.h"
#include "data/statement_log.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/count_detail/count_finish.h"
#include "inventory/count_item/count_item.h"
#include "inventory/count_list/count_list.h"
#include "ui/dbedit.h"
#include "ui/dialogs.h"
#include "ui/toolbar.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace balanco;
using bench::exec;

namespace {

using bench::kCountKey;
using bench::kItems;
using bench::Replay;
using bench::timeEach;
using bench::kFirstMaterial;
using bench::kLastMaterial;

PGconn* session = nullptr;
PGconn* admin = nullptr;  // the cluster's superuser, who may analyse the tables
TF_Contagem_Balanco* list = nullptr;
TF_Contagem_Balanco_Detalhe* detail = nullptr;
TF_Contagem_Balanco_Detalhe_Item* itemEntry = nullptr;
int nextMaterial = kFirstMaterial;

Query& items()
{
    return *detail->Q_Item_Balanco;
}

// A new item of the next material of the benchmark, its code typed but not yet left.
void newItemWithNextMaterial()
{
    if (items().isEditing())
        items().cancel();
    itemEntry->Novo();
    items().fieldByName(QStringLiteral("CODIGO_MATERIAL"))->setAsFloat(nextMaterial);
    nextMaterial = nextMaterial == kLastMaterial ? kFirstMaterial : nextMaterial + 1;
}

void leaveMaterialCode()
{
    itemEntry->DBEdit1->onExit();
}

void saveItemAndStartNext()
{
    itemEntry->Grava();
    itemEntry->Novo();
}

bool countIs(double situacao)
{
    return detail->MainTable->fieldByName(QStringLiteral("SITUACAO"))->asFloat() == situacao;
}

// Finishes the count when it is not finished, or undoes the finish; with the grid painted.
void finishOrUndo()
{
    inventory::finishOrUndoCount(*detail);
    QApplication::processEvents();
}

void materialEntryScreen(benchmark::State& state)
{
    timeEach(state, newItemWithNextMaterial, [] {
        leaveMaterialCode();
        return !items().fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))->isNull();
    });
}

void materialEntryBare(benchmark::State& state)
{
    newItemWithNextMaterial();
    const Replay replay = Replay::of(leaveMaterialCode);
    state.counters["statements"] = replay.size();
    timeEach(state, {}, [&] { return bench::replayed(session, replay, state); });
}

void itemSaveScreen(benchmark::State& state)
{
    timeEach(
        state,
        [] {
            newItemWithNextMaterial();
            leaveMaterialCode();
        },
        [] {
            const int before = items().recordCount();
            saveItemAndStartNext();
            return items().recordCount() == before + 1 && countIs(1);
        });
}

void itemSaveBare(benchmark::State& state)
{
    newItemWithNextMaterial();
    leaveMaterialCode();
    const Replay replay = Replay::of(saveItemAndStartNext);
    const QByteArray deleteSaved = "delete from zelta_mat.item_balanco where sequencial_item_balanco = "
                                   + replay.valueOf(QStringLiteral("SEQUENCIAL_ITEM_BALANCO"));
    state.counters["statements"] = replay.size();
    timeEach(state, [&] { exec(session, deleteSaved.constData()); }, [&] { return bench::replayed(session, replay, state); });
}

// --- Fresh items ------------------------------------------------------------------------------

// Autovacuum kept off and the count's items kept aside, to be written again right after the
// statistics were taken without them.
std::unique_ptr<bench::FreshItems> fresh;

void writeItemsAfterTheStatistics()
{
    fresh->writeAgain();
}

// `finishing`: time the finish (the undo goes untimed before it), else the undo. `fresh`:
// on items written just after the statistics were taken.
void finishScreen(benchmark::State& state, bool finishing, bool fresh)
{
    const double timedFrom = finishing ? 1 : 2;
    timeEach(
        state,
        [&] {
            if (fresh) {
                if (countIs(2))
                    finishOrUndo();
                writeItemsAfterTheStatistics();
            }
            if (!countIs(timedFrom))
                finishOrUndo();
        },
        [&] {
            finishOrUndo();
            return !countIs(timedFrom);
        });
}

bool finishedInTheDatabase()
{
    return !bench::scalar(session, "select 1 from zelta_mat.balanco where sequencial_balanco = 900001 and situacao = 2").isEmpty();
}

void finishBare(benchmark::State& state, bool finishing, bool fresh)
{
    if (!countIs(1))
        finishOrUndo();
    // One finish and one undo through the screen, whose statements are then sent again.
    const Replay finish = Replay::of(finishOrUndo);
    const Replay undo = Replay::of(finishOrUndo);
    const Replay& timed = finishing ? finish : undo;
    state.counters["statements"] = timed.size();
    std::string failure;
    timeEach(
        state,
        [&] {
            if (fresh) {
                if (finishedInTheDatabase())
                    undo.run(session, &failure);
                writeItemsAfterTheStatistics();
                if (!finishing)
                    finish.run(session, &failure);
            } else if (finishedInTheDatabase() == finishing) {
                (finishing ? undo : finish).run(session, &failure);
            }
        },
        [&] { return bench::replayed(session, timed, state); });
    if (finishedInTheDatabase())
        undo.run(session, &failure);  // the count stays started, as the screen shows it
}

void openScreens()
{
    list = new TF_Contagem_Balanco;
    F_Contagem_Balanco = list;
    bench::selectCount(*list->Q_Balanco, kCountKey);
    detail = list->F_Contagem_Balanco_Detalhe;
    detail->MainTable = list->Q_Balanco;
    detail->show();  // reads the 10,000 items
    QApplication::processEvents();
    if (detail->Q_Item_Balanco->recordCount() < kItems)
        throw Error(QStringLiteral("The count of the benchmark does not have its items"));
    itemEntry = detail->F_Contagem_Balanco_Detalhe_Item;
    itemEntry->MainTable = detail->Q_Item_Balanco;
    itemEntry->Novo();
    itemEntry->show();
    QApplication::processEvents();
}

// The items the benchmark saved go again, and the count is left started.
void cleanUp()
{
    exec(session, "delete from zelta_mat.item_balanco where sequencial_balanco = 900001 "
                  "and sequencial_item_balanco < 900000000");
    exec(session, "update zelta_mat.balanco set situacao = 1 where sequencial_balanco = 900001 and situacao <> 2");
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
    const QByteArray database = qgetenv("BALANCO_BENCH_DB");
    if (!bench::ensureCountOf10000Items(session, database))
        return EXIT_FAILURE;
    if (finishedInTheDatabase())
        exec(session, "select zelta_mat.pkg_balanco__desfazer_inventario_material(900001)");
    cleanUp();
    admin = bench::connectAsAdministrator(database);
    if (!admin)
        return EXIT_FAILURE;
    fresh = std::make_unique<bench::FreshItems>(admin, kCountKey);
    if (!fresh->ready())
        return EXIT_FAILURE;

    Connection* dataBase = Connection::named(QStringLiteral("Data_Base"));
    dataBase->attach(session);
    bench::ShowOnce answers(Dialogs::Answer::Yes);
    DialogResponder::install(&answers);
    int status = EXIT_SUCCESS;
    try {
        openScreens();
        const auto add = [](const char* name, auto function) {
            return benchmark::RegisterBenchmark(name, function)->UseManualTime()->Unit(benchmark::kMillisecond);
        };
        add("material_entry/statements_libpq", materialEntryBare)->Iterations(200);
        add("material_entry/screen", materialEntryScreen)->Iterations(200);
        add("item_save/statements_libpq", itemSaveBare)->Iterations(200);
        add("item_save/screen", itemSaveScreen)->Iterations(200);
        add("finish/statements_libpq", [](benchmark::State& state) { finishBare(state, true, false); })->Iterations(5);
        add("finish/screen", [](benchmark::State& state) { finishScreen(state, true, false); })->Iterations(5);
        add("undo/statements_libpq", [](benchmark::State& state) { finishBare(state, false, false); })->Iterations(5);
        add("undo/screen", [](benchmark::State& state) { finishScreen(state, false, false); })->Iterations(5);
        add("finish_fresh_items/statements_libpq", [](benchmark::State& state) { finishBare(state, true, true); })
            ->Iterations(3);
        add("finish_fresh_items/screen", [](benchmark::State& state) { finishScreen(state, true, true); })->Iterations(3);
        add("undo_fresh_items/statements_libpq", [](benchmark::State& state) { finishBare(state, false, true); })
            ->Iterations(3);
        add("undo_fresh_items/screen", [](benchmark::State& state) { finishScreen(state, false, true); })->Iterations(3);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        status = EXIT_FAILURE;
    }
    delete list;
    F_Contagem_Balanco = nullptr;
    DialogResponder::install(nullptr);
    dataBase->close();
    if (finishedInTheDatabase())
        exec(session, "select zelta_mat.pkg_balanco__desfazer_inventario_material(900001)");
    cleanUp();
    fresh.reset();
    PQfinish(admin);
    PQfinish(session);
    benchmark::Shutdown();
    return status;
}
