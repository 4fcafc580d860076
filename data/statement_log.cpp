/*
 * Collects statement log entries in one process-wide object and masks password parameters before
 * anything is kept. Each entry is written, formatted, to the device named by BALANCO_SQL_LOG when
 * one was opened, and is also kept in memory while enabled. The writer and the in-memory list are
 * independent, so either, both or neither may be in use. A formatted entry has a header line with
 * the connection, milliseconds, rows and any error, then the original text, each translated step
 * and each parameter.
 */
#include "data/statement_log.h"

#include <QFile>
#include <QTextStream>
#include <QtGlobal>
#include <cstdio>

namespace balanco {

namespace {

const QString maskedValue = QStringLiteral("********");

// The match is a substring match without case, so a name like USER_PWD_HASH or PASSWORDS is also
// masked.
bool namesAPassword(const QString& name)
{
    static const QStringList hints = {QStringLiteral("password"), QStringLiteral("passwd"),
                                      QStringLiteral("senha"), QStringLiteral("pwd")};
    for (const QString& hint : hints)
        if (name.contains(hint, Qt::CaseInsensitive))
            return true;
    return false;
}

// Strings are quoted so that an empty string differs from NULL; byte arrays show only their size
// instead of their content.
QString shownText(const Value& value)
{
    if (values::isNull(value))
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    return values::asString(value);
}

QString formatted(const StatementLogEntry& e)
{
    QString text;
    QTextStream out(&text);
    // Microseconds become milliseconds with three decimals: 1234 becomes 1.234 ms.
    out << "-- [" << e.connection << "] " << QString::number(e.microseconds / 1000.0, 'f', 3)
        << " ms, " << e.rows << " rows" << (e.error.isEmpty() ? QString() : QStringLiteral(", FAILED: ") + e.error)
        << "\n" << e.original << "\n";
    for (const QString& step : e.translated)
        out << "=> " << step << "\n";
    for (const Param& p : e.params)
        out << "   :" << p.name << " = " << shownText(p.value) << "\n";
    return text;
}

} // namespace

struct StatementLog::Private {
    bool enabled = false;
    QList<StatementLogEntry> entries;
    std::unique_ptr<QFile> writer;

    // Called once, from the constructor; when the variable is unset or empty, writer stays null
    // and nothing is written.
    void openWriterFromEnvironment()
    {
        const QString target = qEnvironmentVariable("BALANCO_SQL_LOG");
        if (target.isEmpty())
            return;
        writer = std::make_unique<QFile>();
        bool opened = false;
        if (target == QLatin1String("stderr")) {
            // Wraps the process's C stderr stream instead of opening a file by name.
            opened = writer->open(stderr, QIODevice::WriteOnly | QIODevice::Text);
        } else {
            writer->setFileName(target);
            // Append keeps the entries already in the file.
            opened = writer->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        }
        // The failure is reported once and the writer is dropped, so later records skip writing
        // instead of failing each time.
        if (!opened) {
            std::fprintf(stderr, "BALANCO_SQL_LOG: cannot write to %s\n", qPrintable(target));
            writer.reset();
        }
    }
};

StatementLog::StatementLog() : d(std::make_unique<Private>()) { d->openWriterFromEnvironment(); }

StatementLog::~StatementLog() = default;

StatementLog& StatementLog::instance()
{
    // Built on the first call, so the environment variable is read at that moment and not again.
    static StatementLog log;
    return log;
}

void StatementLog::setEnabled(bool enabled) { d->enabled = enabled; }

bool StatementLog::isEnabled() const { return d->enabled; }

void StatementLog::clear() { d->entries.clear(); }

QList<StatementLogEntry> StatementLog::entries() const { return d->entries; }

bool StatementLog::isActive() const { return d->enabled || d->writer; }

void StatementLog::record(StatementLogEntry entry)
{
    // Masking comes before both outputs, so neither the device nor the stored entries hold the
    // value; a null value is left as is and still prints as NULL.
    for (Param& p : entry.params)
        if (namesAPassword(p.name) && !values::isNull(p.value))
            p.value = maskedValue;
    if (d->writer) {
        d->writer->write(formatted(entry).toUtf8());
        // Flushed after every entry so each one reaches the device even if the process ends right
        // after it.
        d->writer->flush();
    }
    // entries() hands out a copy of this list.
    if (d->enabled)
        d->entries.append(std::move(entry));
}

} // namespace balanco
