/*
 * Runs SQL over a folder of dBASE tables by mirroring them in an in-memory SQLite database. When
 * preparing a statement fails on an unknown table, that table's file is read into SQLite and
 * preparation is tried again. While preparing, the authorizer notes what the statement does, and
 * classify admits only queries, CREATE TABLE, DROP TABLE and INSERT. Each run happens inside a
 * savepoint: after SQLite has done the work, a CREATE writes a new empty file, a DROP deletes the
 * table's files, and an INSERT reads its new rows back by rowid and appends them to the file; any
 * failure rolls SQLite back to the savepoint. Private holds the shared state: the tables map, the
 * cache of prepared statements, and the flags that switch the authorizer and the update hook on,
 * and the cache is emptied whenever the schema changes.
 */
#include "data/desktop/desktop_database.h"

#include "data/desktop/dbf_file.h"
#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <sqlite3.h>

namespace balanco::desktop {

namespace {

// The statements a desktop table takes; anything else would change SQLite alone.
enum class Kind { Other, Create, Drop, Insert };

// One authorizer call noted while a statement is prepared: the action code and the table it
// concerns. For ALTER TABLE the table arrives as the second argument, because the first is the
// database name.
struct Action {
    int code;
    QString table;
};

// SQLite's own tables, such as sqlite_master. CREATE and DROP show up as writes to them, and
// classify lets those writes through.
bool isSchemaTable(const QString& table) { return table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); }

// Quotes an identifier for generated SQL and doubles any inner quote, so a"b becomes "a""b" and
// any column or table name from a file can be used.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Collapses runs of blanks and upper-cases, so " dBase   iv " compares equal to "DBASE IV".
QString normalisedFormat(const QString& format)
{
    return format.simplified().toUpper();
}

// Wraps the connection's latest SQLite error message, with no state code, together with the
// statement text it came from.
DatabaseError sqliteError(sqlite3* db, const QString& statement)
{
    return DatabaseError(QStringLiteral("Erro no comando sobre tabelas de arquivo: %1")
                             .arg(QString::fromUtf8(sqlite3_errmsg(db))),
                         QString(), statement);
}

// A date at midnight becomes the ISO date alone (yyyy-MM-dd); any other time keeps the date and
// the time. resultValue parses both forms back.
QString dateText(const QDateTime& dateTime)
{
    if (dateTime.time() == QTime(0, 0))
        return dateTime.date().toString(Qt::ISODate);
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The type of a result column from the type its table declares.
DataType typeOfDeclared(const char* declared)
{
    // An expression column has no declared type; readRows then picks String or Float from the
    // values it holds.
    if (!declared)
        return DataType::Unknown;
    const QByteArray type = QByteArray(declared).toUpper();
    // Types are matched by substring, so VARCHAR(30) and CHARACTER are texts and DATETIME is a
    // date. Everything else, such as NUMERIC(10,2) or INTEGER, counts as a number.
    if (type.contains("CHAR") || type.contains("TEXT") || type.contains("CLOB") || type.contains("LOGICAL"))
        return DataType::String;
    if (type.contains("DATE") || type.contains("TIME"))
        return DataType::DateTime;
    return DataType::Float;
}

// Longest column name accepted for a new file; a longer name is refused, not shortened.
constexpr int dbaseNameLimit = 10;

// A dBASE column from the type written in CREATE TABLE; throws Error for any other type.
DbfColumn dbfColumnFor(const QString& table, const QString& name, const QString& declared)
{
    // Both patterns run on the simplified, upper-cased type, so "varchar( 30 )" matches with width
    // 30.
    static const QRegularExpression text(QStringLiteral(R"(^(?:CHAR|CHARACTER|VARCHAR|VARCHAR2)\s*\(\s*(\d+)\s*\)$)"));
    static const QRegularExpression number(
        QStringLiteral(R"(^(?:NUMERIC|NUMBER|DECIMAL)\s*\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\)$)"));
    const QString type = declared.simplified().toUpper();
    const auto refused = [&](const QString& why) {
        return Error(QStringLiteral("A coluna %1 da tabela %2 não pode ser criada como %3: %4.")
                         .arg(name, table, declared.isEmpty() ? QStringLiteral("(sem tipo)") : declared, why));
    };
    if (name.size() > dbaseNameLimit)
        throw refused(QStringLiteral("o nome de uma coluna dBASE tem no máximo 10 caracteres"));
    if (const auto m = text.match(type); m.hasMatch()) {
        const int width = m.captured(1).toInt();
        if (width < 1 || width > 254)
            throw refused(QStringLiteral("o tamanho de um texto vai de 1 a 254"));
        // Column names go to the file upper-cased.
        return {name.toUpper(), 'C', width, 0};
    }
    if (const auto m = number.match(type); m.hasMatch()) {
        const int width = m.captured(1).toInt();
        // A missing second group gives an empty capture, so NUMERIC(8) has 0 decimals.
        const int decimals = m.captured(2).toInt();
        if (width < 1 || width > 20)
            throw refused(QStringLiteral("o tamanho de um número vai de 1 a 20"));
        // The decimals need room for the point and at least one more digit. NUMERIC(10,2) gives
        // width 10 with 2 decimals, but NUMERIC(5,4) is refused because 4 > 5 - 2.
        if (decimals > 0 && decimals > width - 2)
            throw refused(QStringLiteral("as casas decimais precisam caber no tamanho, com o ponto"));
        return {name.toUpper(), 'N', width, decimals};
    }
    // A date column is always created 8 characters wide.
    if (type == QLatin1String("DATE"))
        return {name.toUpper(), 'D', 8, 0};
    throw refused(QStringLiteral("use CHAR(n), NUMERIC(n), NUMERIC(n,d) ou DATE"));
}

// The SQL type a loaded table declares for a file column, which typeOfDeclared maps back. N and F
// become NUMERIC (Float), D becomes DATE (DateTime), and every other type, logical and memo
// included, becomes CHAR of the field's width (String).
QString sqlTypeOf(const DbfColumn& column)
{
    switch (column.type) {
    case 'N':
    case 'F':
        return QStringLiteral("NUMERIC(%1,%2)").arg(column.width).arg(column.decimals);
    case 'D':
        return QStringLiteral("DATE");
    default:
        return QStringLiteral("CHAR(%1)").arg(column.width);
    }
}

} // namespace

struct Database::Private {
    // A table that has a file: read from it, or created by a statement.
    struct Table {
        // name keeps the case first seen and is used for quoting and for a created file's name.
        // The map key is the lower-case form because SQLite matches table names without regard to
        // case.
        QString name;
        QString file;
        std::unique_ptr<DbfFile> writer;  // opened on the first insert
        // Reads one row back by rowid for appendInserted; it is prepared on first use and
        // finalized by forgetTable.
        sqlite3_stmt* rowById = nullptr;
    };
    struct Prepared {
        // Null when the SQL text holds only blanks or comments.
        sqlite3_stmt* statement = nullptr;
        Kind kind = Kind::Other;
        // For Create, Drop and Insert, the table whose file changes.
        QString table;
    };

    QString folder;
    sqlite3* db = nullptr;
    std::map<QString, Table> tables;  // by name in lower case
    // Keyed by the exact SQL text. It holds only Other and Insert statements and is emptied before
    // any schema change.
    QHash<QString, Prepared> prepared;
    // Fixed statements for the per-run savepoint, prepared once by the constructor.
    sqlite3_stmt* savepoint = nullptr;
    sqlite3_stmt* release = nullptr;
    sqlite3_stmt* undo = nullptr;

    bool collecting = false;  // the authorizer notes what a statement being prepared does
    QList<Action> actions;
    bool watching = false;  // the update hook notes the rows a statement inserts
    // Table name and rowid of each row inserted into main while watching is set; appendInserted
    // reads them back.
    QList<QPair<QString, qint64>> inserted;

    // Never denies anything: it only records actions while collecting, and classify decides
    // afterwards. Statements this class prepares for itself are therefore never recorded.
    static int authorize(void* self, int code, const char* arg1, const char* arg2, const char*, const char*)
    {
        auto* p = static_cast<Private*>(self);
        if (p->collecting) {
            const char* table = code == SQLITE_ALTER_TABLE ? arg2 : arg1;
            p->actions.append({code, QString::fromUtf8(table ? table : "")});
        }
        return SQLITE_OK;
    }

    // Inserts into the temp database are ignored. The hook fires once per row, so an INSERT ...
    // SELECT of 100 rows notes 100 rowids.
    static void rowChanged(void* self, int op, const char* database, const char* table, sqlite3_int64 rowid)
    {
        auto* p = static_cast<Private*>(self);
        if (p->watching && op == SQLITE_INSERT && qstrcmp(database, "main") == 0)
            p->inserted.append({QString::fromUtf8(table), rowid});
    }

    // Prepares an internal statement; unlike prepare, it records no actions and loads no missing
    // tables.
    sqlite3_stmt* prepareOwn(const QString& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw sqliteError(db, sql);
        return statement;
    }

    // Steps to completion and resets at once, so the same statement, such as a savepoint, can run
    // again; any result but SQLITE_DONE throws.
    void execOwn(sqlite3_stmt* statement, const QString& what)
    {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE)
            throw sqliteError(db, what);
    }

    // Finalizes every cached statement. It is called before a table is loaded and after a CREATE
    // or DROP, so no cached statement outlives a schema change.
    void forgetPrepared()
    {
        for (const Prepared& p : std::as_const(prepared))
            sqlite3_finalize(p.statement);
        prepared.clear();
    }

    // Erasing the entry destroys its writer, which closes the file. rowById is finalized first,
    // because the map does not own it.
    void forgetTable(const QString& name)
    {
        const auto found = tables.find(name.toLower());
        if (found == tables.end())
            return;
        sqlite3_finalize(found->second.rowById);
        tables.erase(found);
    }

    DatabaseError missingTable(const QString& table, const QString& statement) const
    {
        return DatabaseError(QStringLiteral("A tabela %1 não foi encontrada na pasta %2 (arquivo %1.DBF).")
                                 .arg(table, QDir::toNativeSeparators(folder)),
                             QStringLiteral("42P01"), statement);
    }

    // Reads a table file into SQLite, as a table of the same name and columns.
    void load(const QString& table, const QString& statement)
    {
        // The lookup ignores case on disk, so table conta finds CONTA.dbf.
        const QString file = findTableFile(folder, table);
        if (file.isEmpty())
            throw missingTable(table, statement);
        const std::unique_ptr<DbfFile> dbf = DbfFile::open(file, DbfFile::Access::Read);
        const QVector<DbfColumn>& columns = dbf->columns();
        // A table with no columns cannot be declared in SQLite, so such a file is refused.
        if (columns.isEmpty())
            throw Error(QStringLiteral("O arquivo %1 não tem colunas.").arg(QDir::toNativeSeparators(file)));
        QStringList definitions;
        QStringList marks;
        for (const DbfColumn& column : columns) {
            definitions.append(quoted(column.name) + QLatin1Char(' ') + sqlTypeOf(column));
            marks.append(QStringLiteral("?"));
        }
        // Creating the table changes the schema, so cached statements are dropped first.
        forgetPrepared();
        // One transaction covers the whole load. The rows go in together, and a failure rolls back
        // the CREATE too, so SQLite never keeps a half-filled table.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        try {
            sqlite3_stmt* create = prepareOwn(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), definitions.join(QLatin1String(", "))));
            const int rc = sqlite3_step(create);
            sqlite3_finalize(create);
            if (rc != SQLITE_DONE)
                throw sqliteError(db, statement);
            insert = prepareOwn(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(table), marks.join(QLatin1String(", "))));
            const int records = dbf->recordCount();
            for (int record = 0; record < records; ++record) {
                // Records marked deleted are skipped, so SQLite rowids need not match record
                // numbers.
                if (dbf->isDeleted(record))
                    continue;
                for (int column = 0; column < columns.size(); ++column)
                    bindValue(insert, column + 1, dbf->read(record, column), DataType::Unknown);
                if (sqlite3_step(insert) != SQLITE_DONE)
                    throw sqliteError(db, statement);
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
            insert = nullptr;
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        } catch (...) {
            sqlite3_finalize(insert);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        // The table is registered only after COMMIT, so a failed load leaves no entry.
        tables.emplace(table.toLower(), Table{table, file, nullptr, nullptr});
    }

    // Prepares one statement; a table it names that SQLite does not know yet is read from
    // its file first.
    Prepared prepare(const QString& sql)
    {
        // A cached statement is reused as it is; run resets it and clears its bindings after each
        // use.
        if (const auto found = prepared.constFind(sql); found != prepared.constEnd())
            return found.value();
        const QByteArray text = sql.toUtf8();
        QSet<QString> loaded;
        for (;;) {
            actions.clear();
            collecting = true;
            sqlite3_stmt* statement = nullptr;
            const char* tail = nullptr;
            // The byte length is passed so that tail shows whether more SQL follows the first
            // statement.
            const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, &tail);
            collecting = false;
            if (rc == SQLITE_OK) {
                if (tail && !QByteArray(tail).trimmed().isEmpty()) {
                    sqlite3_finalize(statement);
                    throw DatabaseError(QStringLiteral("Só um comando por vez pode ser executado sobre tabelas de arquivo."),
                                        QString(), sql);
                }
                Prepared p = classify(statement, sql);
                // Create and Drop statements are not cached: run finalizes them after their single
                // use.
                if (statement && (p.kind == Kind::Other || p.kind == Kind::Insert))
                    prepared.insert(sql, p);
                return p;
            }
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            // SQLite names an unknown table in its message, as "no such table: NAME" or with
            // "main." before it; the name is taken from that text.
            static const QString noSuchTable = QStringLiteral("no such table: ");
            if (!message.startsWith(noSuchTable))
                throw sqliteError(db, sql);
            QString table = message.mid(noSuchTable.size());
            if (table.startsWith(QLatin1String("main."), Qt::CaseInsensitive))
                table = table.mid(5);
            // A table loaded in this loop that is still unknown would loop forever, so the SQLite
            // error is raised instead. For example, SELECT over A JOIN B fails on A, loads A,
            // fails on B, loads B, and then prepares.
            if (loaded.contains(table.toLower()))
                throw sqliteError(db, sql);
            loaded.insert(table.toLower());
            load(table, sql);
        }
    }

    // Decides the kind from the actions the authorizer noted. A refused statement is finalized
    // here and never reaches the cache.
    Prepared classify(sqlite3_stmt* statement, const QString& sql)
    {
        Prepared p;
        p.statement = statement;
        bool refused = false;
        for (const Action& a : std::as_const(actions)) {
            switch (a.code) {
            case SQLITE_SELECT:
            case SQLITE_READ:
            case SQLITE_FUNCTION:
            case SQLITE_RECURSIVE:
                break;
            // CREATE TEMP TABLE has its own code, so it falls to the default and is refused.
            case SQLITE_CREATE_TABLE:
                p.kind = Kind::Create;
                p.table = a.table;
                break;
            case SQLITE_DROP_TABLE:
                p.kind = Kind::Drop;
                p.table = a.table;
                break;
            case SQLITE_INSERT:
                // CREATE TABLE also inserts into sqlite_master. Only an insert into a user table
                // makes an Insert, and only while the kind is still Other, so the first such table
                // wins.
                if (!isSchemaTable(a.table) && p.kind == Kind::Other) {
                    p.kind = Kind::Insert;
                    p.table = a.table;
                }
                break;
            case SQLITE_DELETE:
            case SQLITE_UPDATE:
                // Creating and dropping write the schema; dropping empties the table first.
                refused = refused || !(isSchemaTable(a.table) || std::any_of(actions.begin(), actions.end(), [&](const Action& b) {
                                           return b.code == SQLITE_DROP_TABLE && b.table.compare(a.table, Qt::CaseInsensitive) == 0;
                                       }));
                break;
            default:
                refused = true;
            }
        }
        if (refused) {
            sqlite3_finalize(statement);
            throw DatabaseError(QStringLiteral("Sobre tabelas de arquivo só podem ser executados SELECT, CREATE TABLE, "
                                               "DROP TABLE e INSERT."),
                                QString(), sql);
        }
        return p;
    }

    // Binds one value; the type Unknown means the value's own type decides. For example, a double
    // 1.5 binds as REAL, a QDateTime at midnight as its date text, and an empty QString as NULL.
    static void bindValue(sqlite3_stmt* statement, int index, const Value& value, DataType type)
    {
        if (values::isNull(value)) {
            sqlite3_bind_null(statement, index);
            return;
        }
        if (type == DataType::Unknown) {
            switch (value.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float:
                type = DataType::Float;
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                type = DataType::Integer;
                break;
            case QMetaType::QDateTime:
            case QMetaType::QDate:
                type = DataType::DateTime;
                break;
            case QMetaType::QByteArray:
                type = DataType::Binary;
                break;
            default:
                type = DataType::String;
            }
        }
        switch (type) {
        case DataType::Float:
            sqlite3_bind_double(statement, index, values::asFloat(value));
            break;
        case DataType::Integer:
            sqlite3_bind_int64(statement, index, values::asInteger(value));
            break;
        case DataType::DateTime: {
            const QByteArray text = dateText(values::asDateTime(value)).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is destroyed when this
            // block ends.
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case DataType::Binary: {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // An empty text is null, as in the module's other driver.
            const QByteArray text = values::asString(value).toUtf8();
            if (text.isEmpty())
                sqlite3_bind_null(statement, index);
            else
                sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }

    // Every placeholder must be named. Its first character (:, @ or $) is dropped and the rest is
    // matched to a Param without regard to case, so :Valor takes the param named valor. A
    // positional ? is refused, a missing name throws, and params the statement does not use are
    // ignored.
    static void bindParams(sqlite3_stmt* statement, const QList<Param>& params)
    {
        const int count = sqlite3_bind_parameter_count(statement);
        for (int index = 1; index <= count; ++index) {
            const char* written = sqlite3_bind_parameter_name(statement, index);
            if (!written || written[0] == '?')
                throw Error(QStringLiteral("Os parâmetros de um comando sobre tabelas de arquivo têm nome (:nome)."));
            const QString name = QString::fromUtf8(written + 1);
            const auto param = std::find_if(params.begin(), params.end(), [&](const Param& p) {
                return p.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (param == params.end())
                throw Error(QStringLiteral("Falta o valor do parâmetro '%1'").arg(name));
            bindValue(statement, index, param->value, param->type);
        }
    }

    // Integers come back as double, so every number reaches the caller as double. Texts and blobs
    // are copied out because SQLite's buffers last only until the next step.
    static Value storedValue(sqlite3_stmt* statement, int column)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return double(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                     sqlite3_column_bytes(statement, column));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                              sqlite3_column_bytes(statement, column));
        default:
            return {};
        }
    }

    // A stored value as a column of that type gives it.
    static Value resultValue(const Value& stored, DataType type)
    {
        if (values::isNull(stored))
            return {};
        switch (type) {
        // Trailing blanks are cut and an all-blank text becomes null, as DbfFile does when it
        // reads texts; "ABC  " gives "ABC".
        case DataType::String: {
            if (stored.typeId() != QMetaType::QString)
                return values::asString(stored);
            QString text = stored.toString();
            qsizetype end = text.size();
            while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
                --end;
            text.truncate(end);
            return text.isEmpty() ? Value() : Value(text);
        }
        case DataType::DateTime: {
            const QString text = stored.toString();
            // A text that does not parse as an ISO date-time is tried as the date in its first ten
            // characters, at midnight. A text that fails both becomes null.
            QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
            if (!dateTime.isValid())
                dateTime = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
            return dateTime.isValid() ? Value(dateTime) : Value();
        }
        case DataType::Float: {
            if (stored.typeId() == QMetaType::Double)
                return stored;
            // A text that reads as a number, blanks aside, is converted; any other text is
            // returned unchanged.
            bool ok = false;
            const double number = stored.toString().trimmed().toDouble(&ok);
            return ok ? Value(number) : stored;
        }
        default:
            return stored;
        }
    }

    // Steps the statement to the end and collects the rows of a query. A statement with no result
    // columns reports SQLite's change count instead.
    ResultSet readRows(sqlite3_stmt* statement, const QString& sql)
    {
        ResultSet rs;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c)
            rs.columns.append({QString::fromUtf8(sqlite3_column_name(statement, c)).toUpper(),
                               typeOfDeclared(sqlite3_column_decltype(statement, c))});
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QVector<Value> row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.append(storedValue(statement, c));
            rs.rows.append(row);
        }
        if (rc != SQLITE_DONE)
            throw sqliteError(db, sql);
        // Columns of expressions take the type of what they hold.
        for (int c = 0; c < columns; ++c) {
            ResultSet::Column& column = rs.columns[c];
            if (column.type == DataType::Unknown) {
                // An expression column becomes Float only when its first non-null value is a
                // double; a column of nothing but nulls stays String. For example, SELECT COUNT(*)
                // yields an integer, which is read as a double, so the column is Float.
                column.type = DataType::String;
                for (const QVector<Value>& row : std::as_const(rs.rows))
                    if (!values::isNull(row[c])) {
                        column.type = row[c].typeId() == QMetaType::Double ? DataType::Float : DataType::String;
                        break;
                    }
            }
            for (QVector<Value>& row : rs.rows)
                row[c] = resultValue(row[c], column.type);
        }
        rs.rowsAffected = columns > 0 ? rs.rows.size() : sqlite3_changes(db);
        return rs;
    }

    void createFile(const QString& table, const QString& sql)
    {
        // SQLite knows only the tables already loaded, so a CREATE of a table whose file exists
        // but was never read would succeed there; the folder is checked as well.
        if (const QString existing = findTableFile(folder, table); !existing.isEmpty())
            throw DatabaseError(QStringLiteral("A tabela %1 já existe na pasta %2.").arg(table, QDir::toNativeSeparators(folder)),
                                QStringLiteral("42P07"), sql);
        QVector<DbfColumn> columns;
        sqlite3_stmt* info = prepareOwn(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
        try {
            while (sqlite3_step(info) == SQLITE_ROW)
                columns.append(dbfColumnFor(table,
                                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))),
                                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2)))));
        } catch (...) {
            sqlite3_finalize(info);
            throw;
        }
        sqlite3_finalize(info);
        // The file name keeps the table's case as written in the statement, plus .DBF.
        const QString file = QDir(folder).absoluteFilePath(table + QLatin1String(".DBF"));
        std::unique_ptr<DbfFile> writer = DbfFile::create(file, columns);
        // emplace leaves an existing entry in place, so any old one is removed first.
        forgetTable(table);
        // The writer returned by create stays open for the inserts that follow.
        tables.emplace(table.toLower(), Table{table, file, std::move(writer), nullptr});
    }

    // Deletes the table file and its companions after SQLite has dropped the table; a table with
    // no entry has no file to delete.
    void removeFiles(const QString& table)
    {
        QString file;
        if (const auto found = tables.find(table.toLower()); found != tables.end())
            file = found->second.file;
        forgetTable(table);  // closes the file first
        if (file.isEmpty())
            return;
        for (const QString& path : tableFiles(file))
            if (!QFile::remove(path))
                throw Error(QStringLiteral("O arquivo %1 não pôde ser apagado.").arg(QDir::toNativeSeparators(path)));
    }

    // Reads each inserted row back from SQLite by rowid, so the file gets the values as SQLite
    // stored them, defaults included. The rows are appended table by table, in the order the
    // tables were first hit, and each file's header is flushed.
    void appendInserted(const QString& sql)
    {
        QHash<QString, QVector<QVector<Value>>> rowsByTable;
        QStringList order;
        for (const auto& [table, rowid] : std::as_const(inserted)) {
            const QString key = table.toLower();
            const auto found = tables.find(key);
            if (found == tables.end())
                continue;  // a table of SQLite alone (a temporary one)
            Table& known = found->second;
            if (!known.rowById)
                known.rowById = prepareOwn(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(quoted(known.name)));
            sqlite3_stmt* read = known.rowById;
            sqlite3_bind_int64(read, 1, rowid);
            QVector<Value> row;
            if (sqlite3_step(read) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(read); ++c)
                    row.append(storedValue(read, c));
            sqlite3_reset(read);
            if (!rowsByTable.contains(key))
                order.append(key);
            rowsByTable[key].append(row);
        }
        for (const QString& key : std::as_const(order)) {
            Table& table = tables.at(key);
            if (!table.writer)
                table.writer = DbfFile::open(table.file, DbfFile::Access::Append);
            table.writer->append(rowsByTable.value(key));
            table.writer->flush();
        }
    }

    // Runs a prepared statement to the end inside the savepoint, then applies its effect to the
    // files. SQLite keeps its changes only when both steps succeed.
    ResultSet execute(const Prepared& p, const QList<Param>& params, const QString& sql)
    {
        sqlite3_stmt* statement = p.statement;
        // Parameters are bound before the savepoint opens, so a missing parameter needs no
        // rollback.
        bindParams(statement, params);
        execOwn(savepoint, sql);
        inserted.clear();
        // Only rows inserted by this statement are noted: the list is cleared before the statement
        // runs, and watching ends before any work on the files.
        watching = true;
        try {
            ResultSet rs = readRows(statement, sql);
            watching = false;
            switch (p.kind) {
            case Kind::Create:
                createFile(p.table, sql);
                break;
            case Kind::Drop:
                removeFiles(p.table);
                break;
            case Kind::Insert:
                appendInserted(sql);
                break;
            case Kind::Other:
                break;
            }
            execOwn(release, sql);
            return rs;
        } catch (...) {
            watching = false;
            // The statement is reset first, since it may have stopped part way. ROLLBACK TO undoes
            // SQLite's changes but leaves the savepoint open, so RELEASE then closes it.
            sqlite3_reset(statement);
            execOwn(undo, sql);
            execOwn(release, sql);
            throw;
        }
    }
};

// Checks the format and the folder, then opens an empty in-memory SQLite database; tables appear
// in it only as statements name them.
Database::Database(const QString& folder, const QString& format) : d(std::make_unique<Private>())
{
    if (!isDbaseFormat(format))
        throw Error(QStringLiteral("O formato de tabela \"%1\" (DEFAULT DRIVER) não é suportado: as tabelas de arquivo "
                                   "só podem ser dBASE (DBASE).")
                        .arg(format));
    if (folder.trimmed().isEmpty())
        throw Error(QStringLiteral("A pasta das tabelas de arquivo (PATH) não foi informada."));
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("A pasta %1 das tabelas de arquivo (PATH) não existe.").arg(QDir::toNativeSeparators(folder)));
    d->folder = QDir(folder).absolutePath();
    // A failed open can still return a handle, so that handle is closed before throwing.
    if (sqlite3_open_v2(":memory:", &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(d->db);
        throw Error(QStringLiteral("Não foi possível abrir o banco de dados das tabelas de arquivo."));
    }
    d->savepoint = d->prepareOwn(QStringLiteral("SAVEPOINT statement"));
    d->release = d->prepareOwn(QStringLiteral("RELEASE statement"));
    d->undo = d->prepareOwn(QStringLiteral("ROLLBACK TO statement"));
    // Both callbacks receive the Private object, whose address stays fixed while the unique_ptr
    // owns it.
    sqlite3_set_authorizer(d->db, &Private::authorize, d.get());
    sqlite3_update_hook(d->db, &Private::rowChanged, d.get());
}

Database::~Database()
{
    // Every statement is finalized before the connection is closed, since SQLite will not close a
    // connection that still has live statements. Forgetting each table also closes its writer.
    d->forgetPrepared();
    while (!d->tables.empty())
        d->forgetTable(d->tables.begin()->first);
    sqlite3_finalize(d->savepoint);
    sqlite3_finalize(d->release);
    sqlite3_finalize(d->undo);
    sqlite3_close(d->db);
}

const QString& Database::folder() const { return d->folder; }

bool Database::isDbaseFormat(const QString& format)
{
    static const QStringList names = {
        QStringLiteral("DBASE"),     QStringLiteral("DBF"),      QStringLiteral("DBASE III"),
        QStringLiteral("DBASE III+"), QStringLiteral("DBASE IV"), QStringLiteral("DBASE V"),
        QStringLiteral("DBASE 3"),   QStringLiteral("DBASE 4"),  QStringLiteral("DBASE 5"),
    };
    // Accepts these names in any case and spacing, for example "dbase  iii+".
    return names.contains(normalisedFormat(format));
}

ResultSet Database::run(const QString& sql, const QList<Param>& params)
{
    // The statement is reset and its bindings cleared after every run, whether it succeeds or
    // fails, so a cached statement starts clean next time. A statement not in the cache is
    // finalized.
    const Private::Prepared p = d->prepare(sql);
    if (!p.statement)
        return {};  // nothing but blanks or comments
    const bool cached = d->prepared.contains(sql);
    try {
        ResultSet rs = d->execute(p, params, sql);
        sqlite3_reset(p.statement);
        sqlite3_clear_bindings(p.statement);
        if (!cached)
            sqlite3_finalize(p.statement);
        // A CREATE or DROP has changed the schema, so the cached statements are dropped.
        if (p.kind == Kind::Create || p.kind == Kind::Drop)
            d->forgetPrepared();
        return rs;
    } catch (...) {
        sqlite3_reset(p.statement);
        sqlite3_clear_bindings(p.statement);
        if (!cached)
            sqlite3_finalize(p.statement);
        throw;
    }
}

} // namespace balanco::desktop
