// What every path that reads or writes a whole count costs at the size of a large warehouse:
// counts of 10,000 and 100,000 items (or the sizes given) side by side in one run, each step
// through the screens next to the same statements sent bare through libpq:
//   open_list     the count list's query opened again and painted
//   open_detail   the count detail opened on the count (items in the grid, ready for keys)
//   sort_items    a click on the title "Nome" of the item grid, which sorts the items in memory
//                 (ascending and descending in turn), with the grid painted; beside it the item
//                 query sent bare with ORDER BY NOME_MATERIAL, what sorting by running the
//                 statement again would cost
//   move_last     Ctrl+End in the item grid from its first item, the grid painted (no statement)
//   save_item     an item saved and the next one started in the item entry
//   save_painted  the same, and the grid behind the item entry painted afterwards
//   finish, undo  on items written right after the statistics were taken
//   fold          100,000 barcode readings folded into the count's items
//   printout      the count printout to PDF, next to a bare QPdfWriter loop drawing the same
//                 strings and lines at the same places
//   export        the collector export of the whole count by the text route, next to its
//                 rendering statement's rows written to a file
//   import        a collector file of 100,000 records imported into the count (the button's
//                 whole run), next to its adding statement pipelined bare through libpq
// At the end one table gives each step's median in milliseconds, the screen against its bare
// statements, and each size against the first. Before the steps, the memory the process grows
// by while the detail opens on each count (peak resident size) is set against the size of the
// bare PGresult of the same item query.
//
// The counts are built in the database the benchmark runs on at the first run (materials with
// packaging levels, stock movements around the count's date and storage addresses, by the
// cluster's superuser, service balanco_admin) and stay for the next runs; what the steps
// change is put back. The demo database is refused.
//
//   source .local/env && PGSERVICE=balanco_test BALANCO_BENCH_DB=balanco_test \
//       build/bench/large_count_bench [--sizes=10000,100000] [--benchmark_filter=...]

#include "bench/count_bench_support.h"
#include "bench/screen_bench_support.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/oracle/translator.h"
#include "data/query.h"
#include "data/sql_lines.h"
#include "data/statement_log.h"
#include "inventory/collector/collector_export.h"
#include "inventory/collector/collector_import.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/count_detail/count_finish.h"
#include "inventory/count_item/count_item.h"
#include "inventory/count_list/count_list.h"
#include "inventory/count_printout/count_printout.h"
#include "report/report_output.h"
#include "ui/datagrid.h"
#include "ui/dbedit.h"
#include "ui/dialogs.h"
#include "ui/language.h"
#include "ui/regional.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace balanco;
using bench::exec;
using bench::Replay;
using bench::timeEach;

namespace {

constexpr int kRecords = 100000;  // readings folded, records imported
constexpr int kExportLayout = 990100;  // not a collector layout: no layout choice offers it
const QByteArray Workstation = "BANCADA01";

PGconn* session = nullptr;
PGconn* admin = nullptr;
TF_Contagem_Balanco* list = nullptr;
std::vector<int> sizes;
QString folder;
int nextMaterial = bench::kFirstMaterial;

TF_Contagem_Balanco_Detalhe* detail()
{
    return list->F_Contagem_Balanco_Detalhe;
}

Query& items()
{
    return *detail()->Q_Item_Balanco;
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// --- The count shown --------------------------------------------------------------------------

// The count of that size, shown in the detail screen with its item entry ready.
void showCount(int size)
{
    if (detail()->isVisible())
        detail()->hide();
    if (items().isEditing())
        items().cancel();
    bench::selectCount(*list->Q_Balanco, bench::countKeyOf(size));
    detail()->MainTable = list->Q_Balanco;
    detail()->show();
    QApplication::processEvents();
    if (items().recordCount() < size)  // and the items the benchmark saved
        throw Error(QStringLiteral("The count of %1 items shows %2").arg(size).arg(items().recordCount()));
    TF_Contagem_Balanco_Detalhe_Item* entry = detail()->F_Contagem_Balanco_Detalhe_Item;
    entry->MainTable = detail()->Q_Item_Balanco;
}

int shownSize = 0;
void ensureShown(int size)
{
    if (shownSize != size || !detail()->isVisible()) {
        showCount(size);
        shownSize = size;
    }
}

bool countIs(double situacao)
{
    return detail()->MainTable->fieldByName(QStringLiteral("SITUACAO"))->asFloat() == situacao;
}

// The items the benchmark saved go again, and the counts are left started and unfinished.
void putCountsBack()
{
    for (const int size : sizes) {
        const QByteArray key = number(bench::countKeyOf(size));
        if (!bench::scalar(session, ("select 1 from zelta_mat.balanco where sequencial_balanco = " + key
                                     + " and situacao = 2").constData()).isEmpty())
            exec(session, ("select zelta_mat.pkg_balanco__desfazer_inventario_material(" + key + ")").constData());
        exec(session, ("delete from zelta_mat.item_balanco where sequencial_balanco = " + key
                       + " and sequencial_item_balanco < 900000000").constData());
        exec(session, ("update zelta_mat.balanco set situacao = 1 where sequencial_balanco = " + key).constData());
        bench::removeReadingsAndFoldedItems(admin, bench::countKeyOf(size));
    }
}

// --- Memory -----------------------------------------------------------------------------------

qint64 statusKb(const char* entry)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(entry))
            return line.mid(qstrlen(entry)).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// The heap bytes a PGresult of the item query holds.
double bareResultMb(qint64 countKey)
{
    const QByteArray sql = oracle::translate(items().sql().text()).steps.front().sql.toUtf8();
    const QByteArray key = number(countKey);
    const char* values[] = {key.constData()};
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    PGresult* result = PQexecParams(session, sql.constData(), 1, nullptr, values, nullptr, nullptr, 0);
    const size_t after = mallinfo2().uordblks;
    PQclear(result);
    return double(after - before) / (1024 * 1024);
}

// The detail opened on each count in turn (smallest first): the resident size it grows to at
// its peak, against the bare result's size.
void measureMemory()
{
    std::printf("\nMemory of the detail opened on the count (peak resident size, growth from before the opening)\n");
    std::printf("%10s %14s %14s %16s %8s\n", "items", "peak_rss_mb", "growth_mb", "pgresult_mb", "ratio");
    for (const int size : sizes) {
        items().close();
        malloc_trim(0);
        const qint64 before = statusKb("VmRSS:");
        bench::selectCount(*list->Q_Balanco, bench::countKeyOf(size));
        detail()->AlteraRegistro(list->Q_Balanco);
        const qint64 peak = statusKb("VmHWM:");
        const double growth = double(peak - before) / 1024;
        const double bare = bareResultMb(bench::countKeyOf(size));
        std::printf("%10d %14.1f %14.1f %16.1f %8.2f\n", size, peak / 1024.0, growth, bare, growth / bare);
    }
    std::printf("\n");
}

// --- Steps ------------------------------------------------------------------------------------

void openList()
{
    list->Q_Balanco->close();
    list->Q_Balanco->open();
    QApplication::processEvents();
}

void openDetail(int size)
{
    if (detail()->isVisible())
        detail()->hide();
    shownSize = 0;
    bench::selectCount(*list->Q_Balanco, bench::countKeyOf(size));
    detail()->AlteraRegistro(list->Q_Balanco);
}

DataGrid& itemGrid()
{
    return *detail()->cxGrid1;
}

// A click on the title of the column of the material's name: the items sorted by it, one way
// and then the other, painted.
void clickNameTitle()
{
    DataGrid& grid = itemGrid();
    QHeaderView* titles = grid.horizontalHeader();
    const int column = int(grid.columns().indexOf(grid.columnOfField(QStringLiteral("NOME_MATERIAL"))));
    const QPoint centre(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QApplication::processEvents();
}

// The grid shows the items in their query's order again.
void unsortItems()
{
    itemGrid().sortByField(QString(), Qt::AscendingOrder);
    QApplication::processEvents();
}

// The item query opened again with ORDER BY NOME_MATERIAL, for the statement it sends.
void reopenOrderedByName()
{
    const QString text = items().sql().text();
    items().sql().setText(text + QStringLiteral("\n ORDER BY NOME_MATERIAL"));
    items().open();
    items().sql().setText(text);
    items().open();
}

void newItemWithNextMaterial()
{
    if (items().isEditing())
        items().cancel();
    TF_Contagem_Balanco_Detalhe_Item* entry = detail()->F_Contagem_Balanco_Detalhe_Item;
    entry->Novo();
    items().fieldByName(QStringLiteral("CODIGO_MATERIAL"))->setAsFloat(nextMaterial);
    nextMaterial = nextMaterial == bench::kLastMaterial ? bench::kFirstMaterial : nextMaterial + 1;
    entry->DBEdit1->onExit();
}

void saveItemAndStartNext()
{
    TF_Contagem_Balanco_Detalhe_Item* entry = detail()->F_Contagem_Balanco_Detalhe_Item;
    entry->Grava();
    entry->Novo();
}

// The same, and the grid behind the item entry painted as the user sees it.
void saveItemStartNextAndPaint()
{
    saveItemAndStartNext();
    QApplication::processEvents();
}

void finishOrUndo()
{
    inventory::finishOrUndoCount(*detail());
    QApplication::processEvents();
}

bool finishedInTheDatabase(int size)
{
    return !bench::scalar(session, ("select 1 from zelta_mat.balanco where situacao = 2 and sequencial_balanco = "
                                    + number(bench::countKeyOf(size))).constData()).isEmpty();
}

// Every step registers a screen run and, where it sends statements, a bare one.
enum class Side { Screen, Bare };

const char* sideName(Side side)
{
    return side == Side::Screen ? "screen" : "libpq";
}

void listStep(benchmark::State& state, int size, Side side)
{
    ensureShown(size);
    if (side == Side::Screen) {
        timeEach(state, {}, [] {
            openList();
            return list->Q_Balanco->recordCount() > 0;
        });
        return;
    }
    const Replay replay = Replay::of(openList);
    timeEach(state, {}, [&] { return bench::replayed(session, replay, state); });
}

void detailStep(benchmark::State& state, int size, Side side)
{
    if (side == Side::Screen) {
        timeEach(state, {}, [size] {
            openDetail(size);
            return items().recordCount() >= size;
        });
        return;
    }
    const Replay replay = Replay::of([size] { openDetail(size); });
    state.counters["statements"] = replay.size();
    timeEach(state, {}, [&] { return bench::replayed(session, replay, state); });
}

void sortStep(benchmark::State& state, int size, Side side)
{
    ensureShown(size);
    if (side == Side::Screen) {
        timeEach(state, {}, [size] {
            const Qt::SortOrder expected =
                itemGrid().queryModel()->sortField() == QLatin1String("NOME_MATERIAL")
                        && itemGrid().queryModel()->sortOrder() == Qt::AscendingOrder
                    ? Qt::DescendingOrder
                    : Qt::AscendingOrder;
            clickNameTitle();
            const QueryModel& model = *itemGrid().queryModel();
            return model.sortField() == QLatin1String("NOME_MATERIAL") && model.sortOrder() == expected
                && model.rowCount() >= size;
        });
    } else {
        const Replay replay = Replay::of(reopenOrderedByName).only([](const QByteArray& sql) {
            return sql.contains("ORDER BY NOME_MATERIAL");
        });
        state.counters["statements"] = replay.size();
        timeEach(state, {}, [&] { return bench::replayed(session, replay, state); });
    }
    unsortItems();
}

void moveStep(benchmark::State& state, int size, Side)
{
    ensureShown(size);
    DataGrid& grid = itemGrid();
    timeEach(
        state,
        [&] {
            grid.firstRow();
            grid.setFocus();
            QApplication::processEvents();
        },
        [&] {
            QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
            QApplication::processEvents();
            return grid.currentShownRow() == grid.queryModel()->rowCount() - 1
                && items().currentRow() == grid.queryModel()->queryRow(grid.currentShownRow());
        });
}

void saveStep(benchmark::State& state, int size, Side side, bool painted)
{
    ensureShown(size);
    if (side == Side::Screen) {
        timeEach(state, newItemWithNextMaterial, [painted] {
            const int before = items().recordCount();
            if (painted)
                saveItemStartNextAndPaint();
            else
                saveItemAndStartNext();
            return items().recordCount() == before + 1;
        });
        return;
    }
    newItemWithNextMaterial();
    const Replay replay = Replay::of(saveItemAndStartNext);
    const QByteArray deleteSaved = "delete from zelta_mat.item_balanco where sequencial_item_balanco = "
                                   + replay.valueOf(QStringLiteral("SEQUENCIAL_ITEM_BALANCO"));
    timeEach(state, [&] { exec(session, deleteSaved.constData()); }, [&] { return bench::replayed(session, replay, state); });
}

// `finishing`: the finish is timed (an undo goes untimed before it), else the undo; both on
// items written again right after the statistics were taken.
void finishStep(benchmark::State& state, int size, Side side, bool finishing)
{
    ensureShown(size);
    if (items().isEditing())
        items().cancel();
    bench::FreshItems fresh(admin, bench::countKeyOf(size));
    if (!fresh.ready()) {
        state.SkipWithError("cannot keep the items aside");
        return;
    }
    const double timedFrom = finishing ? 1 : 2;
    if (side == Side::Screen) {
        timeEach(
            state,
            [&] {
                if (countIs(2))
                    finishOrUndo();
                fresh.writeAgain();
                if (!countIs(timedFrom))
                    finishOrUndo();
            },
            [&] {
                finishOrUndo();
                return !countIs(timedFrom);
            });
        if (countIs(2))
            finishOrUndo();
        return;
    }
    if (!countIs(1))
        finishOrUndo();
    const Replay finish = Replay::of(finishOrUndo);
    const Replay undo = Replay::of(finishOrUndo);
    const Replay& timed = finishing ? finish : undo;
    std::string failure;
    timeEach(
        state,
        [&] {
            if (finishedInTheDatabase(size))
                undo.run(session, &failure);
            fresh.writeAgain();
            if (!finishing)
                finish.run(session, &failure);
        },
        [&] { return bench::replayed(session, timed, state); });
    if (finishedInTheDatabase(size))
        undo.run(session, &failure);
    showCount(size);  // the screen shows the count as the database has it
}

void foldStep(benchmark::State& state, int size, Side side)
{
    const qint64 key = bench::countKeyOf(size);
    if (!bench::useReadings(admin, key, kRecords, Workstation, bench::lastMaterialOf(size))) {
        state.SkipWithError("cannot set up the readings");
        return;
    }
    Query fold;
    fold.sql().setLines(bench::foldStatement());
    fold.setParamAsFloat(QStringLiteral("sequencial_balanco"), double(key));
    const QByteArray removeFolded = "delete from zelta_mat.item_balanco where sequencial_balanco = " + number(key)
                                    + " and origem = 'C'";
    const auto prepare = [&] { exec(session, removeFolded.constData()); };
    if (side == Side::Screen) {
        timeEach(state, prepare, [&] {
            fold.execSql();
            return true;
        });
    } else {
        prepare();
        const Replay replay = Replay::of([&] { fold.execSql(); });
        timeEach(state, prepare, [&] { return bench::replayed(session, replay, state); });
    }
    bench::removeReadingsAndFoldedItems(admin, key);
}

QString pdfFile()
{
    return QDir(folder).filePath(QStringLiteral("contagem.pdf"));
}

void printoutStep(benchmark::State& state, int size, Side side)
{
    ensureShown(size);
    TF_Imprime_Contagem_Balanco printout(list->Q_Balanco, &items());
    printout.QRLabel1->text = TF_Imprime_Contagem_Balanco::titleOf(QStringLiteral("1"));
    int pages = 0;
    if (side == Side::Screen) {
        timeEach(state, {}, [&] {
            pages = report::writePdf(printout, pdfFile());
            return pages > 0;
        });
    } else {
        const bench::PrintoutDraws draws(printout);
        pages = draws.pages();
        timeEach(state, {}, [&] {
            draws.writePdf(pdfFile());
            return true;
        });
    }
    state.counters["pages"] = pages;
}

bool defineExportLayout(qint64 countKey)
{
    const QByteArray layout = number(kExportLayout);
    const QByteArray sql =
        "delete from zelta_ven.layout_exp where id_layout_exp = " + layout + ";"
        "insert into zelta_ven.layout_exp (id_layout_exp, descricao, destino, codigo_empresa, formato, sql, prefixo, "
        "extensao, sql_atualizacao) values (" + layout + ", 'BENCHMARK DA CONTAGEM', 'BE', 1, 'TEXTO', "
        "'SELECT I.CODIGO_MATERIAL, I.NOME_MATERIAL, I.QUANTIDADE FROM ZELTA_MAT.V_ITEM_BALANCO I "
        "WHERE I.SEQUENCIAL_BALANCO = " + number(countKey) + " ORDER BY I.CODIGO_MATERIAL', 'CONTAGEM', 'TXT', NULL);"
        "insert into zelta_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, "
        "quebra_linha) values (" + layout + "1, " + layout + ", 1, 'ITEM', 'S', 1);"
        "insert into zelta_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, nome, tipo, conteudo, "
        "tamanho, formato, ordem) values "
        "(" + layout + "11, " + layout + "1, 'CODIGO', 'V', 'CODIGO_MATERIAL', 6, '000000', 1),"
        "(" + layout + "12, " + layout + "1, 'NOME', 'V', 'NOME_MATERIAL', 30, null, 2),"
        "(" + layout + "13, " + layout + "1, 'QUANTIDADE', 'V', 'QUANTIDADE', 12, '99999990D000', 3)";
    return exec(admin, sql.constData());
}

void exportCount()
{
    detail()->Edit1->setText(folder);
    inventory::CollectorExport(*detail()).exportLayout(kExportLayout);
}

qint64 exportedSize()
{
    return QFileInfo(QDir(folder).filePath(QStringLiteral("CONTAGEM.TXT"))).size();
}

void exportStep(benchmark::State& state, int size, Side side)
{
    ensureShown(size);
    if (!defineExportLayout(bench::countKeyOf(size))) {
        state.SkipWithError("cannot define the export layout");
        return;
    }
    if (side == Side::Screen) {
        timeEach(state, {}, [] {
            exportCount();
            return exportedSize() > 0;
        });
        state.counters["file_bytes"] = double(exportedSize());
        return;
    }
    // The statement the records' texts come from, as the driver sent it.
    StatementLog& log = StatementLog::instance();
    log.clear();
    log.setEnabled(true);
    exportCount();
    log.setEnabled(false);
    QByteArray rendering;
    for (const StatementLogEntry& entry : log.entries()) {
        if (entry.original.contains(QStringLiteral("\"NOME_MATERIAL\"")) && !entry.translated.isEmpty())
            rendering = entry.translated.constLast().toUtf8();
    }
    log.clear();
    if (rendering.isEmpty()) {
        state.SkipWithError("the export sent no rendering statement");
        return;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("BARE.TXT"));
    timeEach(state, {}, [&] { return bench::rowsToFile(session, rendering, path) >= size; });
}

// Answers the import's file dialog with the benchmark's file, and Yes and OK.
QString importFile;
class Answers : public bench::ShowOnce {
public:
    Answers() : ShowOnce(Dialogs::Answer::Yes) {}
    std::optional<QString> text(const DialogRequest&) override { return importFile; }
};

void setCompany(int company)
{
    Connection::named(QStringLiteral("Data_Base"))->run(QStringLiteral("begin zelta.pkg_zelta.set_empresa(%1); end;").arg(company));
}

void importStep(benchmark::State& state, int size, Side side)
{
    ensureShown(size);
    const qint64 key = bench::countKeyOf(size);
    const QByteArray content = bench::importFileOf(session, key, kRecords);
    importFile = QDir(folder).filePath(QStringLiteral("coleta.txt"));
    QFile file(importFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        state.SkipWithError("cannot write the collector file");
        return;
    }
    file.close();
    bench::FreshItems original(admin, key);  // the items as they were, written back at the end
    if (side == Side::Screen) {
        setCompany(bench::kImportCompany);
        timeEach(state, {}, [] {
            detail()->B_ImportarClick();
            return true;
        });
        setCompany(1);
    } else {
        const QList<QList<Param>> lists = bench::importApplyParams(inventory::CollectorImport::linesOf(content), key);
        timeEach(state, {}, [&] { return bench::applyBarePipelined(session, lists); });
    }
    original.writeAgain();
    shownSize = 0;
}

// --- The table --------------------------------------------------------------------------------

// Collects each run's median and prints, at the end, one row per step: both sides at each size,
// the screen against its bare statements, and each size against the first.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto median = run.counters.find("median_ms");
            if (median != run.counters.end())
                medians[run.run_name.function_name] = median->second.value;
        }
    }

    void printTable(const std::vector<std::string>& steps) const
    {
        std::printf("\nMedians in ms; screen/libpq is the screen against its bare statements, growth the step "
                    "against its cost at %d items\n%-12s", sizes.front(), "step");
        for (const int size : sizes)
            std::printf(" %9d:screen %9d:libpq %12s %8s", size, size, "screen/libpq", "growth");
        std::printf("\n");
        for (const std::string& step : steps) {
            const double first = find(step, sizes.front(), Side::Screen);
            if (first <= 0)
                continue;  // not run (--benchmark_filter)
            std::printf("%-12s", step.c_str());
            for (const int size : sizes) {
                const double screen = find(step, size, Side::Screen);
                const double bare = find(step, size, Side::Bare);
                std::printf(" %16.1f %15s %12s %8.2f", screen, bare > 0 ? QByteArray::number(bare, 'f', 1).constData() : "-",
                            bare > 0 ? QByteArray::number(screen / bare, 'f', 2).constData() : "-", screen / first);
            }
            std::printf("\n");
        }
    }

private:
    double find(const std::string& step, int size, Side side) const
    {
        const auto found = medians.find(nameOf(step, size, side));
        return found == medians.end() ? 0 : found->second;
    }

public:
    static std::string nameOf(const std::string& step, int size, Side side)
    {
        return step + "/" + std::to_string(size) + "/" + sideName(side);
    }

private:
    std::map<std::string, double> medians;
};

struct Step {
    const char* name;
    void (*run)(benchmark::State&, int, Side);
    int iterations;
    bool bare;
};

void saveTimed(benchmark::State& state, int size, Side side)
{
    saveStep(state, size, side, false);
}

void savePaintedTimed(benchmark::State& state, int size, Side side)
{
    saveStep(state, size, side, true);
}

void finishTimed(benchmark::State& state, int size, Side side)
{
    finishStep(state, size, side, true);
}

void undoTimed(benchmark::State& state, int size, Side side)
{
    finishStep(state, size, side, false);
}

const Step Steps[] = {
    {"open_list", listStep, 5, true},       {"open_detail", detailStep, 3, true},
    {"sort_items", sortStep, 5, true},      {"move_last", moveStep, 40, false},
    {"save_item", saveTimed, 100, true},    {"save_painted", savePaintedTimed, 40, false},
    {"finish", finishTimed, 2, true},       {"undo", undoTimed, 2, true},
    {"fold", foldStep, 2, true},            {"printout", printoutStep, 1, true},
    {"export", exportStep, 2, true},        {"import", importStep, 1, true},
};

std::vector<int> sizesWanted(int* argc, char** argv)
{
    QByteArray given = qgetenv("BALANCO_BENCH_SIZES");
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--sizes="))
            given = argument.mid(8);
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    std::vector<int> wanted;
    for (const QByteArray& size : (given.isEmpty() ? QByteArray("10000,100000") : given).split(','))
        wanted.push_back(size.toInt());
    std::sort(wanted.begin(), wanted.end());
    return wanted;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the module sets it up on a workstation: its numbers, and the collation the item grid
    // sorts texts by, those of the workstation or, without any (C), the Portuguese ones.
    QLocale::setDefault(RegionalSettings::localeFor(LanguageDispatcher::Portuguese));
    sizes = sizesWanted(&argc, argv);
    benchmark::Initialize(&argc, argv);

    session = bench::connectScratchDatabase();
    if (!session)
        return EXIT_FAILURE;
    const QByteArray database = qgetenv("BALANCO_BENCH_DB");
    admin = bench::connectAsAdministrator(database);
    if (!admin)
        return EXIT_FAILURE;
    for (const int size : sizes) {
        if (!bench::ensureCountOfItems(session, database, size))
            return EXIT_FAILURE;
    }
    QTemporaryDir output;
    folder = output.path();
    if (!bench::defineImportLayout(admin))
        return EXIT_FAILURE;
    putCountsBack();

    Connection* dataBase = Connection::named(QStringLiteral("Data_Base"));
    dataBase->attach(session);
    Answers answers;
    DialogResponder::install(&answers);
    int status = EXIT_SUCCESS;
    try {
        list = new TF_Contagem_Balanco;
        F_Contagem_Balanco = list;
        list->show();
        QApplication::processEvents();
        measureMemory();

        TableReporter reporter;
        std::vector<std::string> names;
        for (const Step& step : Steps) {
            names.push_back(step.name);
            for (const int size : sizes) {
                for (const Side side : {Side::Bare, Side::Screen}) {
                    if (side == Side::Bare && !step.bare)
                        continue;
                    const auto run = step.run;
                    benchmark::RegisterBenchmark(TableReporter::nameOf(step.name, size, side).c_str(),
                                                 [run, size, side](benchmark::State& state) { run(state, size, side); })
                        ->UseManualTime()
                        ->Iterations(step.iterations)
                        ->Unit(benchmark::kMillisecond);
                }
            }
        }
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printTable(names);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        status = EXIT_FAILURE;
    }
    delete list;
    F_Contagem_Balanco = nullptr;
    DialogResponder::install(nullptr);
    dataBase->close();
    putCountsBack();
    bench::removeImportLayout(admin);
    exec(admin, ("delete from zelta_ven.layout_exp where id_layout_exp = " + number(kExportLayout)).constData());
    PQfinish(admin);
    PQfinish(session);
    benchmark::Shutdown();
    return status;
}
