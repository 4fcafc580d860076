#pragma once
// One dBASE table file (.DBF), read and written through shapelib. Values cross as the
// data-access layer's values: texts as QString (in the file: the ANSI code page, trailing
// blanks trimmed, all blanks read as null), numbers as double, dates as QDateTime at
// midnight; a null value is written as blanks.

#include "data/value.h"

#include <QString>
#include <QVector>
#include <memory>

namespace balanco::desktop {

struct DbfColumn {
    QString name;
    char type = 'C';  // C text, N number, D date; others (L, F, M ...) are read as text
    int width = 0;
    int decimals = 0;
};

// The file of a table: folder/name.DBF, whatever the case of the name and of the
// extension on disk. Empty when there is none.
QString findTableFile(const QString& folder, const QString& table);
// The path of that file, or of the one whose name differs only in case; the path itself
// when there is neither.
QString fileIgnoringCase(const QString& path);
// The files that belong to a table file: itself and its companions of the same base name
// (.dbt memo, .cpg code page, .mdx index), whatever their case.
QStringList tableFiles(const QString& tableFilePath);

class DbfFile {
public:
    enum class Access { Read, Append };

    // Creates (or replaces) the file with these columns; throws Error.
    static std::unique_ptr<DbfFile> create(const QString& path, const QVector<DbfColumn>& columns);
    // Opens an existing file; throws Error.
    static std::unique_ptr<DbfFile> open(const QString& path, Access access);
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    const QString& path() const { return m_path; }
    const QVector<DbfColumn>& columns() const { return m_columns; }
    int recordCount() const;
    bool isDeleted(int record) const;
    Value read(int record, int column) const;
    // The field's characters as the file holds them, in the code page, without the blanks
    // that pad it (for a number or a date, on both sides).
    QByteArray rawText(int record, int column) const;

    // Appends the rows. Throws Error when a value cannot be written to its column (a number
    // too wide for it, a text that is no number, an impossible date), before anything is
    // written. A text longer than its column is cut to the column's width. A QByteArray
    // value is taken as characters in the code page already.
    void append(const QVector<QVector<Value>>& rows);
    // Puts the record count into the file's header, so that other programs reading the
    // file while it stays open see every record appended.
    void flush();

private:
    DbfFile(void* handle, const QString& path);
    QByteArray fieldBytes(int record, int column) const;
    QByteArray fieldText(int column, const Value& value) const;

    void* m_handle;  // DBFHandle; shapelib stays out of this header
    QString m_path;
    QVector<DbfColumn> m_columns;
};

} // namespace balanco::desktop
