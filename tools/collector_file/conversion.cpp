/*
 * Converts between collector files and DBF tables in both directions and wraps this as a
 * command-line program. collectorToTable reads and parses every record first, then writes the
 * table through TableOutput, so the output name changes only once the table is complete.
 * tableToCollector opens a table, checks its columns against the field list, and writes each live
 * record through recordBytes into a QSaveFile. runConverter checks the arguments and the field
 * list, runs one direction, and prints any failure to standard error, with status 2 for usage
 * problems and 1 for failed conversions.
 */
#include "tools/collector_file/conversion.h"

#include "data/desktop/dbf_file.h"
#include "data/errors.h"
#include "tools/collector_file/collector_records.h"
#include "tools/collector_file/field_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sys/stat.h>

namespace balanco::collector {

namespace {

using desktop::DbfColumn;
using desktop::DbfFile;

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(shownPath(path), file.errorString()));
    return file.readAll();
}

QVector<DbfColumn> tableColumnsFor(const FieldList& list)
{
    QVector<DbfColumn> columns;
    for (int f = 0; f < list.fields.size(); ++f) {
        const Field& field = list.fields[f];
        const QString name = QStringLiteral("CAMPO%1").arg(f + 1);
        switch (field.letter) {
        case 'N':
            columns.append({name, 'N', field.width, 0});
            break;
        case 'I':
            columns.append({name, 'N', 11, 0});
            break;
        default:
            columns.append({name, 'C', field.width, 0});
        }
    }
    return columns;
}

// A table file written under a temporary name beside the output, moved over it when whole.
class TableOutput {
public:
    // The temporary file is made in the output's own folder, so the final rename does not cross
    // file systems. Auto-removal is switched off so the file outlives the QTemporaryFile object;
    // only its name is kept.
    explicit TableOutput(const QString& finalPath) : m_finalPath(QFileInfo(finalPath).absoluteFilePath())
    {
        QTemporaryFile reserved(QFileInfo(m_finalPath).absolutePath() + QStringLiteral("/.convxpf-XXXXXX.DBF"));
        reserved.setAutoRemove(false);
        if (!reserved.open())
            throw Error(QStringLiteral("Não foi possível gravar na pasta de %1: %2")
                            .arg(shownPath(m_finalPath), reserved.errorString()));
        m_tempPath = reserved.fileName();
    }
    // Unless commit has succeeded and cleared the path, the temporary file is removed, so a
    // failure part way through leaves any earlier output untouched.
    ~TableOutput()
    {
        if (!m_tempPath.isEmpty())
            QFile::remove(m_tempPath);
    }
    const QString& tempPath() const { return m_tempPath; }
    void commit()
    {
        // The temporary file was made for the owner alone; the output gets what a new file gets.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(QFile::encodeName(m_tempPath).constData(), 0666 & ~mask);
        // The rename replaces an existing output in one step. On failure the path stays set, and
        // the destructor removes the temporary file.
        if (std::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_finalPath).constData()) != 0)
            throw Error(QStringLiteral("O arquivo %1 não pôde ser gravado.").arg(shownPath(m_finalPath)));
        m_tempPath.clear();
    }

private:
    QString m_finalPath;
    QString m_tempPath;
};

// A number column's value, or a text column's when it holds a number, as a whole number.
Value wholeNumberFrom(const DbfFile& table, int record, int column, int fieldPosition)
{
    // A field of nothing but asterisks counts as no value, like an empty one. Values beyond 1e15
    // in size are refused; others are rounded to the nearest whole number, halves away from zero,
    // so 2.5 gives 3 and -2.5 gives -3.
    const QByteArray text = table.rawText(record, column);
    if (text.isEmpty() || text.count('*') == text.size())
        return {};
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number) || std::fabs(number) > 1e15)
        throw Error(QStringLiteral("Registro %1: a coluna %2 (\"%3\") não é um número para o campo %4.")
                        .arg(QString::number(record + 1), table.columns()[column].name, QString::fromLatin1(text),
                             QString::number(fieldPosition)));
    return qint64(std::llround(number));
}

// The column count must equal the field count. Number fields accept N, F or C columns, since
// wholeNumberFrom parses text as a number; text fields accept any column type.
void checkColumnsFit(const DbfFile& table, const FieldList& list, const QString& tableFile)
{
    const QVector<DbfColumn>& columns = table.columns();
    if (columns.size() != list.fields.size())
        throw Error(QStringLiteral("A tabela %1 tem %2 colunas, mas a descrição de campos tem %3 campos.")
                        .arg(shownPath(tableFile), QString::number(columns.size()), QString::number(list.fields.size())));
    for (int f = 0; f < list.fields.size(); ++f) {
        const char letter = list.fields[f].letter;
        const char type = columns[f].type;
        if ((letter == 'N' || letter == 'I') && type != 'N' && type != 'F' && type != 'C')
            throw Error(QStringLiteral("A coluna %1 (tipo %2) da tabela %3 não tem números para o campo %4 (%5).")
                            .arg(columns[f].name, QChar::fromLatin1(type), shownPath(tableFile), QString::number(f + 1),
                                 QChar::fromLatin1(letter)));
    }
}

} // namespace

void collectorToTable(const QString& fieldList, const QString& collectorFile, const QString& tableFile)
{
    // The field list is parsed first, so a bad list is reported before any file is touched.
    const FieldList list = parseFieldList(fieldList);
    QVector<NumberedRecord> records;
    try {
        records = readRecords(readWholeFile(collectorFile), list);
    } catch (const Error& e) {
        // Errors from reading or parsing are prefixed with the collector file's path.
        throw Error(QStringLiteral("%1 - %2").arg(shownPath(collectorFile), e.message()));
    }
    QVector<QVector<Value>> rows;
    rows.reserve(records.size());
    for (const NumberedRecord& record : records)
        rows.append(record.values);

    TableOutput output(tableFile);
    {
        const std::unique_ptr<DbfFile> table = DbfFile::create(output.tempPath(), tableColumnsFor(list));
        table->append(rows);
        table->flush();
    }
    output.commit();
}

void tableToCollector(const QString& fieldList, const QString& tableFile, const QString& collectorFile)
{
    const FieldList list = parseFieldList(fieldList);
    // The table's file as the desktop driver names it (NAME.DBF) also when asked as name.dbf.
    if (!QFileInfo(desktop::fileIgnoringCase(tableFile)).isFile())
        throw Error(QStringLiteral("O arquivo %1 não existe.").arg(shownPath(tableFile)));
    const std::unique_ptr<DbfFile> table = DbfFile::open(tableFile, DbfFile::Access::Read);
    checkColumnsFit(*table, list, tableFile);

    // QSaveFile writes to a temporary file and replaces collectorFile only on commit; if an Error
    // leaves this function first, the existing file is kept.
    QSaveFile output(collectorFile);
    if (!output.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("O arquivo %1 não pôde ser criado: %2").arg(shownPath(collectorFile), output.errorString()));
    const int count = table->recordCount();
    for (int r = 0; r < count; ++r) {
        // Deleted records are skipped, but error numbers stay the record's position in the table,
        // r + 1, deleted ones included.
        if (table->isDeleted(r))
            continue;
        Record record;
        for (int f = 0; f < list.fields.size(); ++f) {
            const char letter = list.fields[f].letter;
            if (letter == 'N' || letter == 'I')
                record.append(wholeNumberFrom(*table, r, f, f + 1));
            else
                record.append(table->rawText(r, f));
        }
        output.write(recordBytes(record, list, r + 1));
    }
    if (!output.commit())
        throw Error(QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(shownPath(collectorFile), output.errorString()));
}

int runConverter(const QString& programName, const QStringList& arguments, Direction direction)
{
    const auto fail = [&](const QString& message, int status) {
        std::cerr << qPrintable(programName) << ": " << message.toUtf8().constData() << std::endl;
        return status;
    };
    const QString usage = direction == Direction::CollectorToTable
                              ? QStringLiteral("Uso: %1 /FD:C5,N5,N5,C14 <arquivo do coletor> <tabela .DBF>")
                              : QStringLiteral("Uso: %1 /FD:S5,I,I,S14 <tabela .DBF> <arquivo do coletor>");
    // Exactly three arguments are needed; otherwise the usage line is printed and status 2
    // returned.
    if (arguments.size() != 3)
        return fail(usage.arg(programName), 2);
    try {
        // The field list is parsed here only so that a bad list gives status 2; the conversion
        // parses it again.
        parseFieldList(arguments[0]);
    } catch (const Error& e) {
        return fail(e.message(), 2);
    }
    try {
        if (direction == Direction::CollectorToTable)
            collectorToTable(arguments[0], arguments[1], arguments[2]);
        else
            tableToCollector(arguments[0], arguments[1], arguments[2]);
    } catch (const Error& e) {
        return fail(e.message(), 1);
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()), 1);
    }
    return 0;
}

} // namespace balanco::collector
