#pragma once
// The log of every statement a connection runs: the text as the module wrote it (secrets
// masked), the PostgreSQL text sent, the parameters, the rows and the time taken.
// Tests enable it and read the entries. In a running product the environment variable
// BALANCO_SQL_LOG ("stderr" or a file path) writes each entry as it happens.

#include "data/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace balanco {

struct StatementLogEntry {
    QString connection;      // name of the connection that ran it
    QString original;        // as the module wrote it, passwords masked
    QStringList translated;  // the PostgreSQL statements sent, in order (empty: nothing sent)
    QList<Param> params;     // as bound; values of password parameters masked
    qint64 rows = 0;         // rows returned, or rows affected
    qint64 microseconds = 0;
    QString error;           // the database's message when the statement failed
};

class StatementLog {
public:
    static StatementLog& instance();

    // Keeps the entries in memory (for tests) while enabled; off by default.
    void setEnabled(bool enabled);
    bool isEnabled() const;
    void clear();
    QList<StatementLogEntry> entries() const;

    // True when anything listens (entries kept or a writer configured), so that callers
    // can skip building an entry otherwise.
    bool isActive() const;
    // Masks the values of parameters whose names say they hold a password.
    void record(StatementLogEntry entry);

    ~StatementLog();

private:
    StatementLog();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace balanco
