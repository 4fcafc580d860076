#pragma once
// What the benchmarks of the inventory screens share: their own libpq session on a scratch
// database, a few plain statements on it, the answers to the screens' questions, a count of
// 10,000 items, the statements of an operation replayed bare through libpq, and the median
// time of an operation.

#include "data/pg_values.h"
#include "ui/dialogs.h"

#include <QHash>
#include <QString>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <functional>
#include <string>
#include <vector>

namespace balanco {
struct StatementLogEntry;
}

namespace balanco {
class Query;
}

namespace balanco::bench {

// The count detail screen's item statement as it reaches the server (the translation of its
// Oracle text is the same text with a positional parameter for the count's key).
extern const char* const kCountDetailItemStatement;

// Connects to the database named in BALANCO_BENCH_DB (other settings from libpq's
// environment). The benchmarks write counts of their own, so an unnamed database and the demo
// database are refused. Returns nullptr, with the reason on standard error, on failure.
PGconn* connectScratchDatabase();

// Connects to that database as the cluster's administrator, who owns the tables (set-up and
// maintenance the users may not do). Returns nullptr, with the reason on standard error, on
// failure.
PGconn* connectAsAdministrator(const QByteArray& database);

// Runs a statement; false, with the server's message on standard error, when it fails.
bool exec(PGconn* on, const char* sql);
// The first value of the first row; empty when there is none or the statement fails.
QString scalar(PGconn* on, const char* sql);

// A started count of warehouse 1 dated today, whose `itemCount` items are the materials of
// type "M" over and over: `itemColumns` names the item columns after the count's key and
// the material, `itemValues` gives their values over `n` (1 to itemCount) and `m` (the
// material's code and unit). Returns the count's key; empty, with the server's message on
// standard error, when it cannot be written.
QByteArray createStartedCount(PGconn* on, int itemCount, const char* itemColumns, const char* itemValues);
// Removes a count made by createStartedCount, its items first.
void removeCount(PGconn* on, const QByteArray& countKey);
// Makes the count of that key the current row of the count list's query (opened when it is
// not); throws Error when the list does not hold it.
void selectCount(Query& counts, qint64 countKey);

// Screens "shown modally" are shown, painted once and hidden again; messages get OK and
// questions the given answer.
class ShowOnce : public DialogResponder {
public:
    explicit ShowOnce(Dialogs::Answer questions) : m_questions(questions) {}
    Dialogs::Answer message(const DialogRequest& request) override;
    std::optional<QString> text(const DialogRequest&) override { return std::nullopt; }
    int showModal(const DialogRequest& request) override;

private:
    Dialogs::Answer m_questions;
};

// The started counts of the central warehouse dated 2026-12-20 whose items are the materials
// of the benchmarks (46 up to the last, with packaging levels, stock, movements around the
// date and addresses) and the demo's, each once and six of them twice, up to the count's
// size. The default one holds 10,000 items under the key kCountKey.
constexpr int kCountKey = 900001;
constexpr int kItems = 10000;
constexpr int kMostItems = 400000;
constexpr int kFirstMaterial = 46;   // product codes are the material code in four digits
constexpr int kLastMaterial = 9999;  // (or more) and the packaging level
// The size asked for: --items=N on the command line (taken out of the arguments), else
// BALANCO_BENCH_ITEMS, else 10,000.
int itemsWanted(int* argc, char** argv);
// The key of the count of that many items, and the last material it needs.
qint64 countKeyOf(int items);
int lastMaterialOf(int items);
// Adds the missing materials and the count of that many items as the cluster's superuser
// (service balanco_admin) when the count is missing; they stay for the next run.
bool ensureCountOfItems(PGconn* session, const QByteArray& database, int items);
bool ensureCountOf10000Items(PGconn* session, const QByteArray& database);

// The statements one run of an operation sent through the module's connection, as the driver
// translated and bound them, ready to be sent again through libpq.
class Replay {
public:
    static Replay of(const std::function<void()>& operation);

    // False, with the server's message, when a statement fails (the transaction is rolled back).
    // `values` gives some parameters (named in lower case) other values, as text.
    bool run(PGconn* session, std::string* failure, const QHash<QString, QByteArray>& values = {}) const;
    // The statements whose text (as sent) `keep` accepts, in their order.
    Replay only(const std::function<bool(const QByteArray& sql)>& keep) const;
    // The same statements with `from` replaced by `to` in their texts.
    Replay replaced(const QByteArray& from, const QByteArray& to) const;
    // The text of each statement as sent.
    QList<QByteArray> texts() const;
    // What the statements cost the server, planning and running them (EXPLAIN ANALYZE, their
    // triggers included), in milliseconds; run in a transaction that is rolled back. Negative,
    // with the server's message, when one fails.
    double serverMilliseconds(PGconn* session, std::string* failure) const;
    int size() const { return int(m_statements.size()); }
    // The value bound to a parameter of the statements, as text.
    QByteArray valueOf(const QString& parameter) const;

private:
    struct Statement {
        QByteArray sql;
        std::vector<QString> names;
        std::vector<pg::BoundValue> values;
    };
    void add(const StatementLogEntry& entry);
    // Sends one statement, its text after `prefix`, with some parameters given other values.
    static PGresult* send(PGconn* session, const Statement& statement, const QByteArray& prefix,
                          const QHash<QString, QByteArray>& given);

    std::vector<Statement> m_statements;
};

// Runs a replay in a benchmark; a failure ends the benchmark with the server's message.
bool replayed(PGconn* session, const Replay& replay, benchmark::State& state);

// Runs `prepare` untimed and `operation` timed on every iteration; reports the median in
// milliseconds (median_ms).
void timeEach(benchmark::State& state, const std::function<void()>& prepare, const std::function<bool()>& operation);

} // namespace balanco::bench
