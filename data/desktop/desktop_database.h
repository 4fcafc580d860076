#pragma once
// SQL over the dBASE table files of one folder: the driver behind a connection whose driver
// name is "STANDARD". SQLite, in memory, runs the statements; a table comes into it from its
// file the first time a statement names it, and what changes a table goes to its file too:
//  - SELECT ... FROM name [WHERE condition]: any SELECT that SQLite understands;
//  - CREATE TABLE name (column CHAR(n) | NUMERIC(n[,d]) | DATE, ...) creates name.DBF
//    (the name as written, the extension in capitals); VARCHAR(n), NUMBER and DECIMAL are
//    taken as CHAR and NUMERIC;
//  - DROP TABLE name removes the table and its files (.DBF, and .dbt, .cpg, .mdx);
//  - INSERT INTO name ... appends its rows to the file at once.
// UPDATE, DELETE and ALTER are refused: the files would not follow them. Table files are
// found whatever the case of their names. A table is read from its file once per opening
// of the connection: callers close and open the connection before each use.
// Parameters ":name" bind by name without regard to case. Results: column names in capitals;
// text columns as QString, numbers as double (with or without BCD), dates as QDateTime.
// Transactions are not supported: every statement takes effect, in its file, at once.

#include "data/connection.h"

#include <QString>
#include <memory>

namespace balanco::desktop {

class Database {
public:
    // The folder of the table files, and the file format (DEFAULT DRIVER). Throws Error,
    // before anything is touched, for a folder that does not exist or a format other
    // than dBASE.
    Database(const QString& folder, const QString& format);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& folder() const;

    // Runs one statement; throws DatabaseError with SQLite's message, or Error.
    ResultSet run(const QString& sql, const QList<Param>& params);

    // True for the names by which the desktop driver knows dBASE ("DBASE", "DBF",
    // "DBASE III", "DBASE IV" ...), compared without regard to case.
    static bool isDbaseFormat(const QString& format);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace balanco::desktop
