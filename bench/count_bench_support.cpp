/*
 * Helpers that the count benchmarks share, each run on a libpq connection the caller passes in.
 * FreshItems keeps a copy of one count's items in a temporary table and writes it back between
 * runs, with autovacuum held off on the two tables it touches. The readings helpers fill or clear
 * a count's collector readings. PrintoutDraws lays a report out once into page draws in PDF device
 * units, so that writePdf times only the painting. The collector helpers define and remove an
 * import layout, build an import file and its parameters, and run the import's statement pipelined
 * bare through libpq.
 */
#include "bench/count_bench_support.h"

#include "bench/screen_bench_support.h"
#include "data/oracle/translator.h"
#include "data/pg_values.h"
#include "report/page_model.h"
#include "report/report.h"
#include "report/report_painter.h"
#include "report/text_metrics.h"

#include <QDateTime>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <vector>

namespace balanco::bench {

namespace {

// Every id below is spliced into SQL text as its decimal digits.
QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// Lets the SQL built here as QByteArray go straight to exec.
bool run(PGconn* on, const QByteArray& sql)
{
    return exec(on, sql.constData());
}

// 1200 dots per inch over 25.4 mm per inch is about 47.24 dots per millimetre; report positions,
// kept in millimetres, are scaled by it into writer coordinates.
constexpr double kDotsPerMm = 1200 / 25.4;  // QPdfWriter's resolution

} // namespace

// --- Fresh items ------------------------------------------------------------------------------

FreshItems::FreshItems(PGconn* admin, qint64 countKey)
    : m_admin(admin), m_key(number(countKey)), m_table("itens_do_balanco_" + m_key)
{
    // With autovacuum off, background vacuums cannot change the tables between runs. The copy is
    // named by the count's key, so key 42 gives itens_do_balanco_42. It is a temporary table of
    // the admin session, so writeAgain and the destructor must use that same connection. m_ready
    // is true only if both steps succeed.
    m_ready = run(admin, "alter table zelta_mat.item_balanco set (autovacuum_enabled = false);"
                         "alter table zelta_mat.movimento_estoque set (autovacuum_enabled = false)")
              && run(admin, "create temporary table " + m_table + " as select * from zelta_mat.item_balanco "
                            "where sequencial_balanco = " + m_key);
}

FreshItems::~FreshItems()
{
    // Autovacuum is set back, and both tables are analyzed afterwards so the planner's statistics
    // match the restored rows.
    exec(m_admin, "alter table zelta_mat.item_balanco reset (autovacuum_enabled);"
                  "alter table zelta_mat.movimento_estoque reset (autovacuum_enabled)");
    run(m_admin, "drop table if exists " + m_table);
    exec(m_admin, "analyze zelta_mat.item_balanco; analyze zelta_mat.movimento_estoque");
}

void FreshItems::writeAgain()
{
    // The count's items are deleted, the emptied table is analyzed, then the saved copy is
    // inserted again. This all goes as one multi-statement string, and select * relies on the copy
    // having item_balanco's column order.
    run(m_admin, "delete from zelta_mat.item_balanco where sequencial_balanco = " + m_key + ";"
                 "analyze zelta_mat.item_balanco;"
                 "insert into zelta_mat.item_balanco select * from " + m_table);
}

// --- Readings ---------------------------------------------------------------------------------

bool useReadings(PGconn* admin, qint64 countKey, int readings, const QByteArray& workstation, int lastMaterial)
{
    // The count key, spliced into each statement below.
    const QByteArray count = number(countKey);
    // The count's old readings go first. Each reading n gets material kFirstMaterial + (n * 7919)
    // mod the span of materials; with a span of 1000, n = 1 gives an offset of 919. Every third
    // reading gets a composite barcode with quantity 2, the others the bare code with quantity 1.
    // The && chain stops at the first failing step, and the vacuums keep the tables' statistics
    // current for the timed runs.
    return run(admin, "delete from zelta_mat.balanco_contagem_material where id_balanco = " + count)
           && run(admin, "insert into zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, "
                         "codigo_material, codigo_barras_lido, quantidade_contagem, data_contagem, usuario_contagem, "
                         "estacao_trabalho) "
                         "select nextval('zelta_mat.sq_balanco_contagem_material'), " + count + ", m, "
                         "case when n % 3 = 0 then '(2)' || m || '(Q)2' else m::text end, "
                         "case when n % 3 = 0 then 2 else 1 end, localtimestamp, current_user, '" + workstation + "' "
                         "from generate_series(1, " + number(readings) + ") n, "
                         "lateral (select " + number(kFirstMaterial) + " + (n * 7919) % "
                         + number(lastMaterial - kFirstMaterial + 1) + " m) x")
           && run(admin, "vacuum analyze zelta_mat.balanco_contagem_material")
           && run(admin, "vacuum analyze zelta_mat.balanco_contagem_total");
}

// Both deletes run and their results are ignored. Only items whose origem is 'C' are removed; the
// count's other items stay.
void removeReadingsAndFoldedItems(PGconn* on, qint64 countKey)
{
    run(on, "delete from zelta_mat.balanco_contagem_material where id_balanco = " + number(countKey));
    run(on, "delete from zelta_mat.item_balanco where sequencial_balanco = " + number(countKey) + " and origem = 'C'");
}

QStringList foldStatement()
{
    // A block calling the package procedure, with the count bound as :sequencial_balanco.
    return {QStringLiteral("begin"),
            QStringLiteral("  zelta_mat.pkg_balanco.INSERIR_BALANCO_CONTAGEM(:sequencial_balanco);"),
            QStringLiteral("end;")};
}

// --- Printout ---------------------------------------------------------------------------------

PrintoutDraws::PrintoutDraws(const report::Report& printout)
{
    using namespace report;
    m_fonts.reserve(16);  // the draws point into it
    // Pagination and the painter are set up once here; the painter only supplies element texts,
    // with the current time as its date.
    const PageModel model = paginate(printout);
    const ReportPainter painter(printout, model, QDateTime::currentDateTime());
    for (int page = 0; page < model.pageCount(); ++page) {
        QList<Draw> draws;
        for (const PlacedBand& placed : model.pages[page].bands) {
            // The band's origin on the page in millimetres: the left margin, and the top margin
            // plus the band's top.
            const QPointF origin(printout.margins.left(), printout.margins.top() + placed.top);
            for (const ReportElement* element : placed.band->elements()) {
                // Disabled elements and images produce no draw.
                if (!element->enabled || element->kind() == ReportElement::Kind::Image)
                    continue;
                if (element->kind() == ReportElement::Kind::HorizontalLine) {
                    const QPointF from = origin + QPointF(element->left, element->top);
                    // A horizontal line runs from the element's position across the full band
                    // width. Its null font is what writePdf uses to tell a line from a text.
                    draws.append({{}, {}, nullptr, QLineF(from * kDotsPerMm,
                                                          (from + QPointF(placed.band->width(), 0)) * kDotsPerMm)});
                    continue;
                }
                const QString text = painter.textOf(*element, placed.row, page);
                // Elements with no text are skipped, so they set no font either.
                if (text.isEmpty())
                    continue;
                const QFont font = elementFont(*element);
                const double width = metrics::textWidth(font, text);
                // alignToBand puts the text's right edge at the band's width. A right-aligned
                // element that is not auto-sized instead ends at its own right edge, which
                // overrides the first choice.
                double left = element->alignToBand ? placed.band->width() - width : element->left;
                if (!element->autoSize && (element->alignment & Qt::AlignRight))
                    left = element->left + element->width - width;
                // drawText takes a baseline point, so the element's top is moved down by the
                // font's ascent.
                draws.append({(origin + QPointF(left, element->top + metrics::ascent(font))) * kDotsPerMm, text,
                              keptFont(font), {}});
            }
        }
        m_pages.append(draws);
    }
}

const QFont* PrintoutDraws::keptFont(const QFont& font)
{
    // A linear search, so equal fonts share one entry and writePdf changes font only when the
    // pointer changes. The result points into m_fonts.
    for (const QFont& kept : m_fonts) {
        if (kept == font)
            return &kept;
    }
    m_fonts.append(font);
    return &m_fonts.last();
}

void PrintoutDraws::writePdf(const QString& fileName) const
{
    // A4 with zero margins puts the writer's origin at the paper's corner, where the scaled draw
    // positions assume it. A 12-dot pen is about 0.25 mm wide.
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.setPen(QPen(Qt::black, 12));
    const QFont* current = nullptr;
    for (qsizetype page = 0; page < m_pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        for (const Draw& draw : m_pages[page]) {
            if (!draw.font) {
                painter.drawLine(draw.line);
                continue;
            }
            // Comparing pointers is enough because keptFont gives equal fonts the same address.
            if (draw.font != current) {
                painter.setFont(*draw.font);
                current = draw.font;
            }
            painter.drawText(draw.at, draw.text);
        }
    }
}

// --- Collector exchange ---------------------------------------------------------------------

int rowsToFile(PGconn* on, const QByteArray& sql, const QString& path)
{
    // The whole result is held in memory before anything is written.
    PGresult* result = PQexec(on, sql.constData());
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    // If the file cannot be opened, the loop never runs, but the row count is still returned.
    FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
    for (int row = 0; out && row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            std::fwrite(PQgetvalue(result, row, column), 1, PQgetlength(result, row, column), out);
        std::fwrite("\r\n", 1, 2, out);
    }
    if (out)
        std::fclose(out);
    PQclear(result);
    // PQntuples gives 0 on a failed query, which the callers compare against their expected row
    // count.
    return rows;
}

// --- Collector import -------------------------------------------------------------------------

const QString ImportAddingStatement = QStringLiteral(
    "UPDATE ZELTA_MAT.ITEM_BALANCO\n"
    "   SET QUANTIDADE_DIGITADA = QUANTIDADE_DIGITADA + :QUANTIDADE, QUANTIDADE = QUANTIDADE + :QUANTIDADE\n"
    " WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO AND CODIGO_MATERIAL = :CODIGO_MATERIAL");

bool defineImportLayout(PGconn* admin)
{
    // Single quotes are doubled so the statement fits inside the SQL string literal below.
    const QByteArray statement = QByteArray(ImportAddingStatement.toUtf8()).replace("'", "''");
    // The company is added only if it is absent; the layout is deleted and inserted again, so
    // repeated runs end in the same state. The value lists are positional and rely on each table's
    // column order.
    const QByteArray sql =
        "insert into zelta_fis.empresa (codigo_empresa, razao_social) values (" + number(kImportCompany)
        + ", 'BENCH COLETOR') on conflict do nothing;"
          "delete from zelta_ven.layout_imp where id_layout_imp = " + number(kImportLayout) + ";"
          "insert into zelta_ven.layout_imp values (" + number(kImportLayout) + ", 'BENCH', 'CO', "
        + number(kImportCompany) + ", 'TEXTO');"
          "insert into zelta_ven.layout_imp_registro values (" + number(kImportLayout) + ", "
        + number(kImportLayout) + ", 'TMP_BENCH', 1, 'TIPO = ''I''', '" + statement + "');"
          "insert into zelta_ven.layout_imp_campo values (980011, 98001, 'TIPO', 'C', 1, NULL, 1),"
          " (980012, 98001, 'CODIGO_MATERIAL', 'N', 6, '999999', 2),"
          " (980013, 98001, 'QUANTIDADE', 'N', 9, '999999V999', 8)";
    return run(admin, sql);
}

void removeImportLayout(PGconn* admin)
{
    // The layout's row goes first, then the benchmark's company.
    run(admin, "delete from zelta_ven.layout_imp where id_layout_imp = " + number(kImportLayout)
                   + "; delete from zelta_fis.empresa where codigo_empresa = " + number(kImportCompany));
}

QByteArray importFileOf(PGconn* session, qint64 countKey, int records)
{
    // The codes of the count's items, read as one comma-joined scalar and split into a list.
    const QStringList materials =
        scalar(session, ("select string_agg(codigo_material::text, ',') from zelta_mat.item_balanco "
                         "where sequencial_balanco = " + number(countKey)).constData())
            .split(QLatin1Char(','));
    // Record n uses material n mod the number of materials, so 100,000 records over 10,000 items
    // give each item ten. For example, n = 0 with material 123 gives "I000123000001000" plus CRLF.
    QByteArray content = "H15122026\r\n";
    // Each record is 1 + 6 + 9 + 2 = 18 bytes and the header is 11, so one reserve covers the
    // whole file.
    content.reserve(records * 18 + 11);
    for (int n = 0; n < records; ++n)
        content += "I" + QByteArray::number(materials[n % materials.size()].toInt()).rightJustified(6, '0')
                 + QByteArray::number(1000 + n % 9000).rightJustified(9, '0') + "\r\n";
    return content;
}

QList<QList<Param>> importApplyParams(const QStringList& lines, qint64 countKey)
{
    QList<QList<Param>> lists;
    lists.reserve(lines.size());
    for (const QString& line : lines) {
        // The header and any other non-item line produce no parameters.
        if (!line.startsWith(QLatin1Char('I')))
            continue;
        // The nine digits after the code are thousandths, so "000001000" becomes 1.000.
        const double quantity = line.mid(7, 9).toLongLong() / 1000.0;
        lists.append({Param{QStringLiteral("QUANTIDADE"), DataType::Float, Value(quantity)},
                      Param{QStringLiteral("SEQUENCIAL_BALANCO"), DataType::Float, Value(double(countKey))},
                      Param{QStringLiteral("CODIGO_MATERIAL"), DataType::Float, Value(double(line.mid(1, 6).toInt()))}});
    }
    return lists;
}

bool applyBarePipelined(PGconn* on, const QList<QList<Param>>& lists)
{
    const oracle::Translation translation = oracle::translate(ImportAddingStatement);
    // Only the translation's first step is sent, with its placeholder names giving the binding
    // order.
    const QByteArray sql = translation.steps.front().sql.toUtf8();
    const QStringList names = translation.steps.front().parameterNames;
    // Every parameter bound as the data layer binds it (a whole number as bigint, a fraction
    // as numeric), in the order of the translation's placeholders; one prepared statement per
    // list of types, as the data layer keeps them.
    struct Row {
        QByteArray statement;
        std::vector<pg::BoundValue> values;
    };
    std::vector<Row> rows;
    rows.reserve(lists.size());
    QHash<QByteArray, std::vector<Oid>> signatures;
    for (const QList<Param>& params : lists) {
        Row row;
        std::vector<Oid> types;
        for (const QString& name : names)
            for (const Param& p : params)
                if (p.name == name) {
                    row.values.push_back(pg::bindValue(p));
                    types.push_back(row.values.back().type);
                }
        // The statement name is built from its parameter types. A row bound as numeric, bigint,
        // bigint gives bench_apply_1700_20_20_, and rows sharing types share one prepared
        // statement.
        for (Oid type : types)
            row.statement += QByteArray::number(type) + '_';
        row.statement.prepend("bench_apply_");
        signatures.insert(row.statement, types);
        rows.push_back(std::move(row));
    }
    // Everything runs in one transaction, so the rollback below leaves the items as they were for
    // the next run.
    exec(on, "begin");
    bool ok = true;
    // Each distinct type signature is prepared once, before the pipeline, and preparing stops at
    // the first failure.
    for (auto it = signatures.cbegin(); ok && it != signatures.cend(); ++it) {
        PGresult* prepared = PQprepare(on, it.key().constData(), sql.constData(), int(it->size()), it->data());
        ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
    }
    PQenterPipelineMode(on);
    // Queries go in batches of 500, each closed by a sync. This bounds how many results wait
    // unread on the connection.
    for (size_t begin = 0; ok && begin < rows.size(); begin += 500) {
        const size_t end = std::min(rows.size(), begin + 500);
        for (size_t i = begin; i < end; ++i) {
            std::vector<const char*> values;
            for (const pg::BoundValue& v : rows[i].values)
                values.push_back(v.isNull ? nullptr : v.data.constData());
            PQsendQueryPrepared(on, rows[i].statement.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
        }
        PQpipelineSync(on);
        for (size_t i = begin; i < end; ++i) {
            PGresult* r = PQgetResult(on);
            ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            // In pipeline mode, each query's result is followed by a null result that must also be
            // read before the next one.
            PQclear(PQgetResult(on));
        }
        PGresult* sync = PQgetResult(on);
        // Every batch must end on its sync result; anything else marks the run as failed.
        ok = ok && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
    }
    PQexitPipelineMode(on);
    if (!ok)
        std::fprintf(stderr, "%s", PQerrorMessage(on));
    exec(on, "rollback");
    // Only the benchmark's own: the session may be the module's, with statements of its own.
    for (auto it = signatures.cbegin(); it != signatures.cend(); ++it)
        exec(on, ("deallocate " + it.key()).constData());
    return ok;
}

} // namespace balanco::bench
