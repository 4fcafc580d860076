// What the collector export costs on 100,000 data rows by the text route (a heading record,
// one data record per row with number, text, null and date fields, a closing record),
// against the physical limit: the data record's rendering statement sent bare through libpq
// and its rows written to a file. The rows and the layout are added to the database the
// benchmark runs on at its first run (as the cluster's superuser, service balanco_admin) and
// stay for the next; the demo database is refused.
//
//   source .local/env && PGSERVICE=balanco_test BALANCO_BENCH_DB=balanco_test build/bench/collector_export_bench

#include "bench/count_bench_support.h"
#include "bench/screen_bench_support.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/statement_log.h"
#include "inventory/collector/collector_export.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/count_list/count_list.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace balanco;

namespace {

constexpr int kRows = 100000;
constexpr int kLayout = 990001;  // not a collector layout: no layout choice ever offers it

const char* const setUpSql = R"(
create table if not exists zelta_mat.bench_exportacao (
  codigo numeric(8) primary key, nome varchar(100) not null, codigo_barras varchar(20),
  quantidade numeric(12, 3) not null, data timestamp(0) not null);
grant select on zelta_mat.bench_exportacao to zelta_user;
insert into zelta_mat.bench_exportacao
select n, 'MATERIAL EXPORTADO ' || n, case when n % 10 = 0 then null else lpad(n::text, 13, '789') end,
       n / 8.0, timestamp '2026-12-15 00:00' + (n % 365) * interval '1 day'
  from generate_series(1, 100000) n
on conflict (codigo) do nothing;
delete from zelta_ven.layout_exp where id_layout_exp = 990001;
insert into zelta_ven.layout_exp
       (id_layout_exp, descricao, destino, codigo_empresa, formato, sql, prefixo, extensao, sql_atualizacao)
values (990001, 'BENCHMARK', 'BE', 1, 'TEXTO',
        'SELECT CODIGO, NOME, CODIGO_BARRAS, QUANTIDADE, DATA FROM ZELTA_MAT.BENCH_EXPORTACAO ORDER BY CODIGO',
        'BENCH', 'TXT', NULL);
insert into zelta_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, quebra_linha)
values (9900011, 990001, 1, 'CABECALHO', 'N', 1), (9900012, 990001, 2, 'MATERIAL', 'S', 1),
       (9900013, 990001, 3, 'RODAPE', 'N', 1);
insert into zelta_ven.layout_exp_campo
       (id_layout_exp_campo, id_layout_exp_registro, nome, tipo, conteudo, tamanho, formato, ordem)
values (99000111, 9900011, 'TIPO', 'C', 'H', 1, null, 1),
       (99000112, 9900011, 'DATA', 'V', 'DATA', 8, 'DDMMYYYY', 2),
       (99000121, 9900012, 'TIPO', 'C', 'D', 1, null, 1),
       (99000122, 9900012, 'CODIGO', 'V', 'CODIGO', 6, '000000', 2),
       (99000123, 9900012, 'CODBARRAS', 'V', 'CODIGO_BARRAS', 13, null, 3),
       (99000124, 9900012, 'NOME', 'V', 'NOME', 30, null, 4),
       (99000125, 9900012, 'QUANTIDADE', 'V', 'QUANTIDADE', 10, '999990D000', 5),
       (99000126, 9900012, 'DATA', 'V', 'DATA', 8, 'DDMMYYYY', 6),
       (99000131, 9900013, 'TIPO', 'C', 'T', 1, null, 1);
)";

PGconn* session = nullptr;
QByteArray countKey;
TF_Contagem_Balanco* list = nullptr;
QString folder;
// The data record's rendering statement as the driver sent it.
QByteArray renderingStatement;

bool ensureRowsAndLayout(const QByteArray& database)
{
    PGconn* admin = bench::connectAsAdministrator(database);
    if (!admin)
        return false;
    const bool ok = bench::exec(admin, "begin") && bench::exec(admin, setUpSql)
                    && bench::exec(admin, "commit");
    if (!ok)
        std::fprintf(stderr, "cannot add the rows to export: %s", PQerrorMessage(admin));
    PQfinish(admin);
    return ok;
}


qint64 exportedSize()
{
    return QFileInfo(QDir(folder).filePath(QStringLiteral("BENCH.TXT"))).size();
}

void exportThroughTheScreen()
{
    TF_Contagem_Balanco_Detalhe* detail = list->F_Contagem_Balanco_Detalhe;
    inventory::CollectorExport(*detail).exportLayout(kLayout);
}

// One export with the statement log on, to learn the statement the data records come from.
bool learnRenderingStatement()
{
    StatementLog::instance().clear();
    StatementLog::instance().setEnabled(true);
    exportThroughTheScreen();
    StatementLog::instance().setEnabled(false);
    for (const StatementLogEntry& entry : StatementLog::instance().entries()) {
        if (entry.original.contains(QStringLiteral("\"NOME\"")) && !entry.translated.isEmpty())
            renderingStatement = entry.translated.constLast().toUtf8();
    }
    StatementLog::instance().clear();
    if (renderingStatement.isEmpty())
        std::fprintf(stderr, "the export sent no rendering statement for the data records\n");
    return !renderingStatement.isEmpty();
}

void renderingStatementThroughLibpq(benchmark::State& state)
{
    const QString path = QDir(folder).filePath(QStringLiteral("BARE.TXT"));
    for (auto _ : state) {
        if (bench::rowsToFile(session, renderingStatement, path) != kRows)
            state.SkipWithError("the rendering statement did not return every row");
    }
    state.counters["rows"] = kRows;
}

void exportByTheTextRoute(benchmark::State& state)
{
    for (auto _ : state) {
        exportThroughTheScreen();
        if (exportedSize() == 0)
            state.SkipWithError("the export wrote no file");
    }
    state.counters["rows"] = kRows;
    state.counters["file_bytes"] = double(exportedSize());
}

// The console output, and at the end the export's median against the bare statement's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    void printRatio() const
    {
        const auto bare = medians.find("export100k/rendering_statement_libpq_to_file");
        const auto product = medians.find("export100k/text_route");
        if (bare != medians.end() && product != medians.end())
            std::printf("export100k text_route / rendering_statement_libpq_to_file = %.2f\n",
                        product->second / bare->second);
    }

private:
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    session = bench::connectScratchDatabase();
    if (!session || !ensureRowsAndLayout(qgetenv("BALANCO_BENCH_DB")))
        return EXIT_FAILURE;
    countKey = bench::createStartedCount(session, 1, "quantidade_digitada, codigo_unidade_medida, quantidade",
                                         "1, m.codigo_unidade_medida, 1");
    if (countKey.isEmpty())
        return EXIT_FAILURE;
    QTemporaryDir output;
    folder = output.path();

    Connection* dataBase = Connection::named(QStringLiteral("Data_Base"));
    dataBase->attach(session);
    bench::ShowOnce screens(Dialogs::Answer::Yes);
    DialogResponder::install(&screens);
    int status = EXIT_SUCCESS;
    try {
        list = new TF_Contagem_Balanco;
        F_Contagem_Balanco = list;
        bench::selectCount(*list->Q_Balanco, countKey.toLongLong());
        TF_Contagem_Balanco_Detalhe* detail = list->F_Contagem_Balanco_Detalhe;
        detail->MainTable = list->Q_Balanco;
        detail->Edit1->setText(folder);
        if (!learnRenderingStatement())
            throw Error(QStringLiteral("no rendering statement"));

        benchmark::RegisterBenchmark("export100k/rendering_statement_libpq_to_file", renderingStatementThroughLibpq)
            ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("export100k/text_route", exportByTheTextRoute)
            ->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatio();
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
