/*
 * Gives the screen benchmarks a scratch database and a way to time what a screen sends to it.
 * connectScratchDatabase and connectAsAdministrator open the sessions. ensureCountOfItems uses the
 * administrator session to add, in one transaction, the materials and the count of the wanted
 * size, unless the count is already there. Replay::of records the statements an operation sends
 * through the data layer, translated the way the data layer translates them. run and
 * serverMilliseconds send them again straight through libpq, so screen code can be timed apart
 * from the database work. timeEach times one operation per benchmark iteration and reports the
 * median.
 */
#include "bench/screen_bench_support.h"

#include "data/errors.h"
#include "data/field.h"
#include "data/oracle/translator.h"
#include "data/query.h"
#include "data/statement_log.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <cstdio>

namespace balanco::bench {

// The count detail screen's item list, taking the count key as its only parameter. It returns one
// row per item of that count, with counted minus stock quantity and the largest address
// description the material has in the count's warehouse.
const char* const kCountDetailItemStatement =
    "SELECT /*PRG #1562*/\n"
    "       V.*,\n"
    "       (V.QUANTIDADE - V.QUANTIDADE_ESTOQUE) QUANTIDADE_DIFERENCA ,\n"
    "       (SELECT max(EA.DESCRICAO)\n"
    "          FROM ZELTA_MAT.ESTOQUE E ,\n"
    "               ZELTA_MAT.ENDERECO_ALMOXARIFADO EA  ,\n"
    "               ZELTA_MAT.BALANCO B\n"
    "         WHERE EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO\n"
    "           AND B.SEQUENCIAL_BALANCO = V.SEQUENCIAL_BALANCO\n"
    "           AND B.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO\n"
    "           AND E.CODIGO_MATERIAL = V.CODIGO_MATERIAL  )   ENDERECO_ALMOXARIFADO \n"
    "  FROM ZELTA_MAT.V_Item_Balanco V\n"
    " WHERE SEQUENCIAL_BALANCO = $1::bigint";

namespace {

// The materials of the benchmarks (46 up to `last`) that are missing, with their three
// packaging levels, storage addresses (the first 10,000 share the demo's 18 addresses of the
// central warehouse, the others have a shelf for every eight materials, as in a large
// warehouse), two purchases before the count's date and one issue after it. One statement per table over a list of the new codes: seconds for 100,000.
const char* const materialsSql = R"(
create temporary table novos_materiais on commit drop as
select n codigo_material from generate_series(46, %1) n
 where not exists (select 1 from zelta_mat.material m where m.codigo_material = n);
insert into zelta_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material)
select codigo_material, 'MATERIAL DE CONTAGEM ' || codigo_material, 'CX', 'M' from novos_materiais;
insert into zelta_ven.produto (codigo_produto, codigo_material, descricao, codigo_unidade_medida, quantidade_caixa)
select to_char(n.codigo_material, 'FM9990000') || l.nivel, n.codigo_material, 'PRODUTO ' || n.codigo_material, l.unidade, l.fator
  from novos_materiais n
 cross join (values (1, 'CX', 1), (2, 'PCT', 10), (0, 'UN', 100)) l (nivel, unidade, fator);
insert into zelta_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, descricao)
select distinct 1000000 + codigo_material / 8, 1,
       'RUA ' || codigo_material / 2000 || ' PRATELEIRA ' || codigo_material / 8 % 250
  from novos_materiais where codigo_material > 9999
on conflict do nothing;
insert into zelta_mat.estoque (codigo_material, codigo_almoxarifado, id_endereco_almoxarifado)
select codigo_material, 1, case when codigo_material > 9999 then 1000000 + codigo_material / 8
                                else 101 + codigo_material % 18 end
  from novos_materiais;
insert into zelta_mat.movimento_estoque
       (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade, valor_unitario)
select 1, n.codigo_material, timestamp '2026-11-01' + k * interval '1 day', 'E',
       10 + n.codigo_material % 13 + k + (n.codigo_material % 4) * 0.25, 2 + n.codigo_material % 7
  from novos_materiais n, generate_series(1, 2) k
 union all
select 1, codigo_material, timestamp '2026-12-27', 'S', -(1 + codigo_material % 3), 2 + codigo_material % 7
  from novos_materiais;
)";

// The count: the first `items` of every counted material once and six of them twice, each
// counted a little off its stock at the count's date (taken from the movements in one pass)
// so that finishing posts movements.
const char* const countSql = R"(
insert into zelta_mat.balanco
       (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao)
values (%1, %1, timestamp '2026-12-20', 1, 'almoxarife', 1, 1);
insert into zelta_mat.item_balanco
       (sequencial_item_balanco, sequencial_balanco, codigo_material, quantidade_estoque, quantidade_digitada,
        codigo_unidade_medida, quantidade_digitada2, quantidade_digitada3, quantidade, valor_unitario, valor, origem)
select %3 + row_number() over (), %1, m.codigo_material, s.estoque, s.estoque + m.codigo_material % 5 - 2,
       m.codigo_unidade_medida, 0, 0, s.estoque + m.codigo_material % 5 - 2, 3, 0, 'M'
  from (select codigo_material, codigo_unidade_medida from zelta_mat.material where tipo_material = 'M'
        union all
        select codigo_material, codigo_unidade_medida from zelta_mat.material where codigo_material between 1 and 6
        order by 1 limit %2) m
  left join (select codigo_material, trim_scale(sum(quantidade)) estoque from zelta_mat.movimento_estoque
              where codigo_almoxarifado = 1 and data_movimento < timestamp '2026-12-21'
              group by codigo_material) t on t.codigo_material = m.codigo_material,
       lateral (select coalesce(t.estoque, 0) estoque) s;
analyze;
)";

} // namespace

PGconn* connectScratchDatabase()
{
    // Only the database name is set here; host, user and password come from libpq's environment.
    const QByteArray database = qgetenv("BALANCO_BENCH_DB");
    if (database.isEmpty()) {
        std::fprintf(stderr, "the benchmark writes counts of its own: name a test database in BALANCO_BENCH_DB\n");
        return nullptr;
    }
    PGconn* session = PQconnectdb(("dbname=" + database).constData());
    if (PQstatus(session) != CONNECTION_OK) {
        std::fprintf(stderr, "cannot connect: %s", PQerrorMessage(session));
        PQfinish(session);
        return nullptr;
    }
    // Checked by name after connecting, so an empty BALANCO_BENCH_DB and the database balanco are
    // both refused before anything is written.
    if (scalar(session, "select current_database()") == QLatin1String("balanco")) {
        std::fprintf(stderr, "the benchmark writes counts of its own: run it on a test database, not on balanco\n");
        PQfinish(session);
        return nullptr;
    }
    return session;
}

PGconn* connectAsAdministrator(const QByteArray& database)
{
    // The administrator's host and user come from the balanco_admin entry of libpq's service file;
    // dbname still picks the scratch database.
    PGconn* admin = PQconnectdb(("service=balanco_admin dbname=" + database).constData());
    if (PQstatus(admin) == CONNECTION_OK)
        return admin;
    std::fprintf(stderr, "cannot connect to %s as the administrator: %s", database.constData(), PQerrorMessage(admin));
    PQfinish(admin);
    return nullptr;
}

bool exec(PGconn* on, const char* sql)
{
    // With several statements in one string, PQexec stops at the first error and returns only the
    // last result, so one status covers the whole script.
    PGresult* result = PQexec(on, sql);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s", PQerrorMessage(on));
    PQclear(result);
    return ok;
}

QString scalar(PGconn* on, const char* sql)
{
    PGresult* result = PQexec(on, sql);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    // An empty QString stands for a failed statement, no rows, or a NULL in the first cell (libpq
    // gives an empty string for NULL), and callers read empty as absent.
    const QString value = ok && PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
    if (!ok)
        std::fprintf(stderr, "%s", PQerrorMessage(on));
    PQclear(result);
    return value;
}

QByteArray createStartedCount(PGconn* on, int itemCount, const char* itemColumns, const char* itemValues)
{
    // Both sequences advance even if the inserts below fail.
    const QByteArray key = scalar(on, "select nextval('zelta_mat.sq_balanco')").toUtf8();
    const QByteArray number = scalar(on, "select nextval('zelta_mat.sq_numero_contagem')").toUtf8();
    if (key.isEmpty() || number.isEmpty())
        return {};
    const QByteArray count = "insert into zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, "
                             "codigo_usuario, atualiza_estoque, situacao) values ("
                             + key + ", " + number + ", date_trunc('day', localtimestamp), 1, current_user, 1, 1)";
    // itemColumns and itemValues are pasted in as SQL text, and the values may use n and m. Items
    // take the type M materials in turn: with 3 such materials and itemCount 5, n = 1..5 gives k =
    // 1, 2, 0, 1, 2, so materials repeat when items outnumber them.
    const QByteArray items = "insert into zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, "
                             + QByteArray(itemColumns) + ") select nextval('zelta_mat.sq_item_balanco'), " + key
                             + ", m.codigo_material, " + itemValues + " from generate_series(1, "
                             + QByteArray::number(itemCount) + ") n "
                             "join (select codigo_material, codigo_unidade_medida, "
                             "row_number() over (order by codigo_material) - 1 k, count(*) over () c "
                             "from zelta_mat.material where tipo_material = 'M') m on m.k = n % m.c";
    if (!exec(on, count.constData()))
        return {};
    // Only the count row exists at this point, so removing it leaves nothing behind.
    if (!exec(on, items.constData())) {
        removeCount(on, key);
        return {};
    }
    return key;
}

void removeCount(PGconn* on, const QByteArray& countKey)
{
    // An empty key is what createStartedCount returns on failure, so passing that result straight
    // here does nothing.
    if (countKey.isEmpty())
        return;
    // The items are deleted before their count, in one script.
    exec(on, ("delete from zelta_mat.item_balanco where sequencial_balanco = " + countKey
              + "; delete from zelta_mat.balanco where sequencial_balanco = " + countKey).constData());
}

Dialogs::Answer ShowOnce::message(const DialogRequest& request)
{
    // Dialogs with only an OK button are acknowledged; every other question gets the answer stored
    // in m_questions, so a screen runs through its confirmations without waiting on a person.
    return request.buttons == Dialogs::Buttons::Ok ? Dialogs::Answer::Ok : m_questions;
}

int ShowOnce::showModal(const DialogRequest& request)
{
    // One pass of the event loop lets the screen show itself before it is hidden. Returning 0 lets
    // the caller go on at once instead of blocking.
    request.screen->show();
    QApplication::processEvents();
    request.screen->hide();
    return 0;
}

int itemsWanted(int* argc, char** argv)
{
    // BALANCO_BENCH_ITEMS overrides kItems, and --items= overrides both.
    int items = qEnvironmentVariableIsSet("BALANCO_BENCH_ITEMS") ? qEnvironmentVariableIntValue("BALANCO_BENCH_ITEMS")
                                                                 : kItems;
    int kept = 1;
    // The option is taken out of argv, so the benchmark library's own parser never sees it. For
    // example, {prog, --items=500, --benchmark_filter=x} leaves argc 2 and returns 500. Text that
    // is not a number gives 0, which ensureCountOfItems refuses.
    for (int i = 1; i < *argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--items="))
            items = argument.mid(8).toInt();
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    return items;
}

qint64 countKeyOf(int items)
{
    // Each size has its own count key, for example 500 items gives 910000500, so counts of
    // different sizes sit side by side in one database.
    return items == kItems ? kCountKey : 910000000 + items;
}

int lastMaterialOf(int items)
{
    // Materials are created from 46 up to this code, so a count of 100,000 items needs codes up to
    // 99999.
    return std::max(kLastMaterial, items - 1);
}

bool ensureCountOfItems(PGconn* session, const QByteArray& database, int items)
{
    if (items < 1 || items > kMostItems) {
        std::fprintf(stderr, "a count of the benchmarks holds 1 to %d items, not %d\n", kMostItems, items);
        return false;
    }
    const QByteArray key = QByteArray::number(countKeyOf(items));
    // The count is looked for on the caller's session. If it exists, nothing is added, so the
    // materials are not checked again.
    if (!scalar(session, ("select 1 from zelta_mat.balanco where sequencial_balanco = " + key).constData()).isEmpty())
        return true;
    std::fprintf(stderr, "adding the %d-item count to %s\n", items, database.constData());
    PGconn* admin = connectAsAdministrator(database);
    if (!admin)
        return false;
    // The default count keeps the item keys it always had; others take a range of their own.
    const qint64 firstItemKey = items == kItems ? 900000000 : 500000000000LL + qint64(items) * 1000000;
    const QByteArray materials = QString::fromLatin1(materialsSql).arg(lastMaterialOf(items)).toUtf8();
    const QByteArray count = QString::fromLatin1(countSql).arg(QString::fromLatin1(key), QString::number(items), QString::number(firstItemKey)).toUtf8();
    QElapsedTimer timer;
    timer.start();
    // materialsSql builds a temporary table that is dropped at commit, so both scripts must run in
    // this one transaction. On failure there is no explicit rollback; closing the session below
    // ends the open transaction without committing it.
    const bool ok = exec(admin, "begin") && exec(admin, materials.constData()) && exec(admin, count.constData())
                    && exec(admin, "commit");
    if (ok)
        std::fprintf(stderr, "added in %.1f s\n", timer.elapsed() / 1000.0);
    else
        std::fprintf(stderr, "cannot add the count: %s", PQerrorMessage(admin));
    PQfinish(admin);
    return ok;
}

bool ensureCountOf10000Items(PGconn* session, const QByteArray& database)
{
    return ensureCountOfItems(session, database, kItems);
}

void selectCount(Query& counts, qint64 countKey)
{
    // Reopens the query and leaves its current record on the count with this key; throws if no row
    // has it.
    counts.open();
    for (counts.first(); !counts.eof(); counts.next()) {
        if (counts.fieldByName(QStringLiteral("SEQUENCIAL_BALANCO"))->asInteger() == countKey)
            return;
    }
    throw Error(QStringLiteral("The count of the benchmark is not in the list"));
}

Replay Replay::of(const std::function<void()>& operation)
{
    StatementLog& log = StatementLog::instance();
    // The log is emptied before recording and after copying, so only the statements of this
    // operation end up in the replay.
    log.clear();
    log.setEnabled(true);
    operation();
    log.setEnabled(false);
    Replay replay;
    for (const StatementLogEntry& entry : log.entries())
        replay.add(entry);
    log.clear();
    return replay;
}

PGresult* Replay::send(PGconn* session, const Statement& statement, const QByteArray& prefix,
                       const QHash<QString, QByteArray>& given)
{
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<pg::BoundValue> bound = statement.values;
    for (size_t i = 0; i < bound.size(); ++i) {
        // Names are looked up lowercased, so the keys of given must be lowercase. A match replaces
        // the recorded value with the given text, which is sent as non-null text.
        const auto value = given.constFind(statement.names[i].toLower());
        if (value != given.cend())
            bound[i] = pg::BoundValue{bound[i].type, false, false, *value};
    }
    for (const pg::BoundValue& value : bound) {
        types.push_back(value.type);
        values.push_back(value.isNull ? nullptr : value.data.constData());
        lengths.push_back(int(value.data.size()));
        formats.push_back(value.isBinary ? 1 : 0);
    }
    // The prefix is pasted before the statement text, which is how serverMilliseconds turns each
    // statement into an explain.
    return PQexecParams(session, (prefix + statement.sql).constData(), int(values.size()), types.data(), values.data(),
                        lengths.data(), formats.data(), 0);
}

bool Replay::run(PGconn* session, std::string* failure, const QHash<QString, QByteArray>& given) const
{
    for (const Statement& statement : m_statements) {
        PGresult* result = send(session, statement, {}, given);
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        // The first failing statement stops the run. The rollback ends any transaction a recorded
        // BEGIN opened, so the session can be used again.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            *failure = PQerrorMessage(session);
            exec(session, "rollback");
            return false;
        }
    }
    return true;
}

double Replay::serverMilliseconds(PGconn* session, std::string* failure) const
{
    double milliseconds = 0;
    // Every statement runs for real under explain analyze, inside this transaction. The rollback
    // at the end undoes the writes, so the same replay can be measured again.
    exec(session, "begin");
    for (const Statement& statement : m_statements) {
        // Only a statement whose whole trimmed text is BEGIN or COMMIT is skipped, because a
        // recorded one would end the outer transaction early.
        const QByteArray word = statement.sql.trimmed().toUpper();
        if (word == "BEGIN" || word == "COMMIT")
            continue;
        PGresult* result = send(session, statement, "explain (analyze, format json) ", {});
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            *failure = PQerrorMessage(session);
            PQclear(result);
            exec(session, "rollback");
            return -1;
        }
        const QJsonObject plan = QJsonDocument::fromJson(QByteArray(PQgetvalue(result, 0, 0))).array().first().toObject();
        // Both times are added for each statement, for example 0.2 planning and 1.3 execution
        // count 1.5 ms. On failure the result is -1.
        milliseconds += plan.value(QStringLiteral("Planning Time")).toDouble()
                        + plan.value(QStringLiteral("Execution Time")).toDouble();
        PQclear(result);
    }
    exec(session, "rollback");
    return milliseconds;
}

Replay Replay::only(const std::function<bool(const QByteArray& sql)>& keep) const
{
    Replay kept;
    // The test sees only the SQL text, and kept statements keep their order and values.
    std::copy_if(m_statements.begin(), m_statements.end(), std::back_inserter(kept.m_statements),
                 [&](const Statement& statement) { return keep(statement.sql); });
    return kept;
}

Replay Replay::replaced(const QByteArray& from, const QByteArray& to) const
{
    Replay result = *this;
    // Every occurrence in each text is replaced, but the bound values stay as they are.
    for (Statement& statement : result.m_statements)
        statement.sql.replace(from, to);
    return result;
}

QList<QByteArray> Replay::texts() const
{
    QList<QByteArray> result;
    for (const Statement& statement : m_statements)
        result << statement.sql;
    return result;
}

QByteArray Replay::valueOf(const QString& parameter) const
{
    for (const Statement& statement : m_statements) {
        for (size_t i = 0; i < statement.names.size(); ++i) {
            // Returns the value from the first statement, in order, that has a parameter of that
            // name, compared without case; returns empty if none has it.
            if (statement.names[i].compare(parameter, Qt::CaseInsensitive) == 0)
                return statement.values[i].data;
        }
    }
    return {};
}

void Replay::add(const StatementLogEntry& entry)
{
    // Entries with no parameters whose translation is just their own text are kept word for word.
    if (entry.params.isEmpty() && entry.translated == QStringList{entry.original}) {
        m_statements.push_back({entry.original.toUtf8(), {}, {}});  // BEGIN, COMMIT
        return;
    }
    // Other entries are translated again from the original, and each step becomes its own
    // statement. Parameters are paired with recorded values by name, compared without case; a name
    // with no recorded value gets a default BoundValue.
    for (const oracle::Step& step : oracle::translate(entry.original).steps) {
        Statement statement{step.sql.toUtf8(), {}, {}};
        for (const QString& name : step.parameterNames) {
            const auto param = std::find_if(entry.params.begin(), entry.params.end(), [&](const Param& p) {
                return p.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            statement.names.push_back(name);
            statement.values.push_back(param == entry.params.end() ? pg::BoundValue{} : pg::bindValue(*param));
        }
        m_statements.push_back(std::move(statement));
    }
}

bool replayed(PGconn* session, const Replay& replay, benchmark::State& state)
{
    std::string failure;
    if (replay.run(session, &failure))
        return true;
    // The libpq error becomes the benchmark's skip message, and false tells the caller to leave
    // its loop.
    state.SkipWithError(failure.c_str());
    return false;
}

void timeEach(benchmark::State& state, const std::function<void()>& prepare, const std::function<bool()>& operation)
{
    std::vector<double> milliseconds;
    for (auto _ : state) {
        // prepare runs before the timer starts, so its cost stays out of both the iteration time
        // and the median.
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        const bool ok = operation();
        const qint64 elapsed = timer.nsecsElapsed();
        // The time is handed to the library by hand, which counts only when the benchmark is
        // registered with manual time.
        state.SetIterationTime(double(elapsed) / 1e9);
        // A failed iteration's time is still kept and counts toward the median.
        milliseconds.push_back(double(elapsed) / 1e6);
        if (!ok) {
            state.SkipWithError("the operation failed");
            break;
        }
    }
    if (milliseconds.empty())
        return;
    std::sort(milliseconds.begin(), milliseconds.end());
    // The upper middle is taken for an even count: with four times, the third smallest is
    // reported.
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
}

} // namespace balanco::bench
