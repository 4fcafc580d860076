#pragma once
// What the benchmarks of a whole count share beyond the screens' session: items written again
// right after the statistics were taken (a count finished just after its items arrived),
// barcode readings of a count and the statement that folds them into its items, the strings
// and lines of a printout for a bare QPdfWriter loop, and the collector import layout whose
// records add to the count's items.

#include "data/value.h"

#include <QByteArray>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <libpq-fe.h>

namespace balanco::report {
class Report;
}

namespace balanco::bench {

// Keeps autovacuum off the item and movement tables and a copy of a count's items aside while
// it lives (as the cluster's superuser); writeAgain() deletes the items, analyses the item
// table without them and writes them again.
class FreshItems {
public:
    FreshItems(PGconn* admin, qint64 countKey);
    ~FreshItems();
    FreshItems(const FreshItems&) = delete;
    FreshItems& operator=(const FreshItems&) = delete;

    bool ready() const { return m_ready; }
    void writeAgain();

private:
    PGconn* m_admin;
    QByteArray m_key;
    QByteArray m_table;
    bool m_ready = false;
};

// The count's readings become `readings` readings of the workstation, spread over the
// materials 46 to `lastMaterial`, a third of them prefix-2 labels; the table's statistics and
// visibility are brought up to date, as the database's own maintenance does.
bool useReadings(PGconn* admin, qint64 countKey, int readings, const QByteArray& workstation, int lastMaterial);
// Removes the count's readings and the items that folding them added.
void removeReadingsAndFoldedItems(PGconn* on, qint64 countKey);
// The statement that folds a count's readings into its items when the station closes
// (parameter sequencial_balanco).
QStringList foldStatement();

// What a printout draws, page by page in QPdfWriter's dots: every text at its baseline and
// every line, computed from the report's layout once, for a bare QPdfWriter loop.
class PrintoutDraws {
public:
    explicit PrintoutDraws(const report::Report& report);
    int pages() const { return int(m_pages.size()); }
    // Draws them into a PDF file with QPdfWriter and QPainter alone.
    void writePdf(const QString& fileName) const;

private:
    struct Draw {
        QPointF at;
        QString text;
        const QFont* font = nullptr;
        QLineF line;  // when there is no text
    };
    const QFont* keptFont(const QFont& font);

    QList<QFont> m_fonts;
    QList<QList<Draw>> m_pages;
};

// Runs a statement bare through libpq and writes its rows to a file, the values of a row one
// after the other and CR LF after each row; gives the number of rows.
int rowsToFile(PGconn* on, const QByteArray& sql, const QString& path);

// The collector import layout of a company of the benchmarks' own: one record type,
// "I" + material (6 digits) + quantity (9 digits, three decimals), whose statement adds the
// quantity to the count's item of that material.
constexpr int kImportCompany = 98;
constexpr int kImportLayout = 98001;
extern const QString ImportAddingStatement;
bool defineImportLayout(PGconn* admin);
void removeImportLayout(PGconn* admin);
// A collector file of a header and `records` item records over the count's materials in turn.
QByteArray importFileOf(PGconn* session, qint64 countKey, int records);
// The adding statement's parameters for every item record of the file's lines, as bound.
QList<QList<Param>> importApplyParams(const QStringList& lines, qint64 countKey);
// Sends the adding statement once per parameter list, pipelined bare through libpq in one
// transaction that is rolled back; false, with the server's message on standard error, on failure.
bool applyBarePipelined(PGconn* on, const QList<QList<Param>>& lists);

} // namespace balanco::bench
