/*
 * Reads and writes dBASE table files through shapelib for the desktop driver. A DbfFile wraps one
 * shapelib handle. Its constructor reads each column's upper-cased name, native type byte, width
 * and decimals. `read` turns a record's raw field bytes into a Value: a double, a QDateTime at
 * midnight, or text decoded from the ANSI code page. `append` turns rows into fixed-width field
 * texts before writing them. Every open and create goes through hooks that find files whatever the
 * case of their names.
 */
#include "data/desktop/dbf_file.h"

#include "data/code_page.h"
#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <shapefil.h>

namespace balanco::desktop {

namespace {

DBFHandle handleOf(void* handle) { return static_cast<DBFHandle>(handle); }

// Gives the absolute path of the first entry in the folder, hidden files included, whose name
// equals `name` ignoring case, or an empty string when there is none.
QString fileInFolderIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    for (const QString& candidate : dir.entryList(QDir::Files | QDir::Hidden))
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return dir.absoluteFilePath(candidate);
    return {};
}

// shapelib looks for name.dbf, then name.DBF, and creates name.dbf. Table names ignore
// case, and the files this driver creates are NAME.DBF, as desktop drivers write them.
SAFile openIgnoringCase(const char* filename, const char* access)
{
    QString path = QFile::decodeName(filename);
    // Access starting with 'w' means shapelib is creating the file; only a lower-case ".dbf"
    // suffix is raised, so "CLIENTES.dbf" becomes "CLIENTES.DBF".
    if (access[0] == 'w') {
        if (path.endsWith(QLatin1String(".dbf")))
            path = path.chopped(4) + QLatin1String(".DBF");
    } else {
        // When no file of any case matches, the path stays as given and fopen fails on it.
        path = fileIgnoringCase(path);
    }
    return reinterpret_cast<SAFile>(fopen(QFile::encodeName(path).constData(), access));
}

SAHooks* hooks()
{
    // Built once on first use: shapelib's default hooks with only FOpen replaced, shared by every
    // create and open.
    static SAHooks instance = [] {
        SAHooks h;
        SASetupDefaultHooks(&h);
        h.FOpen = &openIgnoringCase;
        return h;
    }();
    return &instance;
}

// The language driver byte that tells other readers the file's code page (0: not said).
QByteArray languageDriverFor(const QString& codePage)
{
    // Compared in lower case, so "CP1252" and "Windows-1252" both match.
    const QString name = codePage.toLower();
    if (name == QLatin1String("windows-1252") || name == QLatin1String("cp1252"))
        return "LDID/3";
    if (name == QLatin1String("ibm850") || name == QLatin1String("cp850"))
        return "LDID/2";
    if (name == QLatin1String("ibm437") || name == QLatin1String("cp437"))
        return "LDID/1";
    return "LDID/0";
}

// Only used to name the column in create's error message.
QString columnTypeText(const DbfColumn& column)
{
    if (column.type == 'N')
        return QStringLiteral("NUMERIC(%1,%2)").arg(column.width).arg(column.decimals);
    if (column.type == 'D')
        return QStringLiteral("DATE");
    return QStringLiteral("CHAR(%1)").arg(column.width);
}

// Numbers are formatted and read here, not by shapelib's printf and atof: those follow the
// process's C locale, which a Qt application sets from the workstation (a decimal comma).
QByteArray numberText(double number, const DbfColumn& column)
{
    // NaN and infinities give empty text, which fieldText reports as not finite.
    if (!std::isfinite(number))
        return {};
    QByteArray text = QByteArray::number(number, 'f', column.decimals);
    // With 2 decimals, -0.004 gives "-0.00": three '0', one '.', plus the sign make 5, its whole
    // size, so the sign goes and "0.00" remains.
    if (text.startsWith("-") && text.count('0') + text.count('.') + 1 == text.size())
        text.remove(0, 1);  // no "-0" for a negative number that rounds to zero
    return text;
}

QDateTime dateFromText(const QByteArray& raw)
{
    const QByteArray text = raw.trimmed();
    // A blank or all-zero field means no date. Text that does not parse also gives an invalid
    // QDateTime, which read turns into null.
    if (text.isEmpty() || text == "00000000")
        return {};
    const QDate date = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

} // namespace

QString findTableFile(const QString& folder, const QString& table)
{
    return fileInFolderIgnoringCase(folder, table + QLatin1String(".dbf"));
}

QString fileIgnoringCase(const QString& path)
{
    // The exact path wins. Otherwise the name is matched in its folder, and the path comes back
    // unchanged when nothing matches.
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString found = fileInFolderIgnoringCase(info.absolutePath(), info.fileName());
    return found.isEmpty() ? path : found;
}

QStringList tableFiles(const QString& tableFilePath)
{
    const QFileInfo info(tableFilePath);
    const QString base = info.completeBaseName();
    QStringList files;
    const QDir dir = info.absoluteDir();
    // Collects the .dbf, .dbt, .cpg and .mdx files whose complete base name equals the table
    // file's, both compared without case.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QFileInfo other(name);
        if (other.completeBaseName().compare(base, Qt::CaseInsensitive) != 0)
            continue;
        for (const char* extension : {"dbf", "dbt", "cpg", "mdx"})
            if (other.suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
                files.append(dir.absoluteFilePath(name));
    }
    return files;
}

DbfFile::DbfFile(void* handle, const QString& path) : m_handle(handle), m_path(path)
{
    DBFHandle dbf = handleOf(m_handle);
    const int count = DBFGetFieldCount(dbf);
    for (int i = 0; i < count; ++i) {
        // Sized for shapelib's longest field name plus a terminator, and zeroed so the name always
        // ends.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(dbf, i, name, &width, &decimals);
        m_columns.append({QString::fromLatin1(name).toUpper(), DBFGetNativeFieldType(dbf, i), width, decimals});
    }
}

DbfFile::~DbfFile() { DBFClose(handleOf(m_handle)); }

std::unique_ptr<DbfFile> DbfFile::create(const QString& path, const QVector<DbfColumn>& columns)
{
    const QFileInfo info(path);
    // The language driver byte follows the configured code page. ansiName throws for an unknown
    // setting before any file is made.
    DBFHandle dbf = DBFCreateLL(QFile::encodeName(path).constData(), languageDriverFor(codepage::ansiName()).constData(),
                                hooks());
    if (!dbf)
        throw Error(QStringLiteral("Não foi possível criar o arquivo %1 na pasta %2.")
                        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
    for (const DbfColumn& column : columns) {
        // A refused column closes and removes the half-made file, so no table is left without all
        // its columns.
        if (DBFAddNativeFieldType(dbf, column.name.toLatin1().constData(), column.type, column.width,
                                  column.decimals) < 0) {
            DBFClose(dbf);
            QFile::remove(path);
            throw Error(QStringLiteral("A coluna %1 %2 não pôde ser criada no arquivo %3.")
                            .arg(column.name, columnTypeText(column), info.fileName()));
        }
    }
    std::unique_ptr<DbfFile> file(new DbfFile(dbf, path));
    file->flush();  // an empty table is a valid file at once
    return file;
}

std::unique_ptr<DbfFile> DbfFile::open(const QString& path, Access access)
{
    // Read opens "rb"; any other access opens "rb+" for update.
    DBFHandle dbf = DBFOpenLL(QFile::encodeName(path).constData(), access == Access::Read ? "rb" : "rb+", hooks());
    if (!dbf) {
        const QFileInfo info(path);
        throw Error(QStringLiteral("O arquivo %1 da pasta %2 não pôde ser aberto como tabela dBASE.")
                        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
    }
    return std::unique_ptr<DbfFile>(new DbfFile(dbf, path));
}

int DbfFile::recordCount() const { return DBFGetRecordCount(handleOf(m_handle)); }

bool DbfFile::isDeleted(int record) const { return DBFIsRecordDeleted(handleOf(m_handle), record); }

QByteArray DbfFile::fieldBytes(int record, int column) const
{
    DBFHandle dbf = handleOf(m_handle);
    // DBFReadTuple gives the record's whole raw row, or null when it cannot be read. The message
    // counts records from 1.
    const char* tuple = DBFReadTuple(dbf, record);
    if (!tuple)
        throw Error(QStringLiteral("O registro %1 do arquivo %2 não pôde ser lido.")
                        .arg(record + 1)
                        .arg(QFileInfo(m_path).fileName()));
    // The column's offset and size inside the row come from shapelib's handle. `column` must be a
    // valid index, as nothing checks it here.
    return QByteArray(tuple + dbf->panFieldOffset[column], dbf->panFieldSize[column]);
}

QByteArray DbfFile::rawText(int record, int column) const
{
    QByteArray raw = fieldBytes(record, column);
    // Fields other than text are trimmed on both sides. Text loses only trailing blanks and NULs,
    // so its leading spaces stay.
    if (m_columns[column].type != 'C')
        return raw.trimmed();
    // Some writers pad texts with NULs instead of blanks.
    qsizetype end = raw.size();
    while (end > 0 && (raw.at(end - 1) == ' ' || raw.at(end - 1) == '\0'))
        --end;
    raw.truncate(end);
    return raw;
}

Value DbfFile::read(int record, int column) const
{
    const DbfColumn& col = m_columns[column];
    switch (col.type) {
    case 'N':
    case 'F': {
        const QByteArray text = rawText(record, column);
        // A field of nothing but '*' is read as null, like an empty one.
        if (text.isEmpty() || text.count('*') == text.size())
            return {};
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("O valor \"%1\" da coluna %2 no registro %3 do arquivo %4 não é um número.")
                            .arg(QString::fromLatin1(text), col.name, QString::number(record + 1),
                                 QFileInfo(m_path).fileName()));
        return number;
    }
    case 'D': {
        const QDateTime date = dateFromText(fieldBytes(record, column));
        return date.isValid() ? Value(date) : Value();
    }
    default: {
        // Desktop drivers give texts without their padding.
        const QByteArray text = rawText(record, column);
        return text.isEmpty() ? Value() : Value(codepage::fromAnsi(text));
    }
    }
}

QByteArray DbfFile::fieldText(int column, const Value& value) const
{
    const DbfColumn& col = m_columns[column];
    // A null gives empty bytes, which the write pads into an all-blank field.
    if (values::isNull(value))
        return {};
    const auto misfit = [&](const QString& why) {
        return Error(QStringLiteral("O valor \"%1\" não pode ser gravado na coluna %2 da tabela %3: %4.")
                         .arg(values::asString(value), col.name, QFileInfo(m_path).completeBaseName(), why));
    };
    switch (col.type) {
    case 'N':
    case 'F': {
        bool ok = true;
        double number = 0;
        if (value.typeId() == QMetaType::QByteArray)
            number = value.toByteArray().trimmed().toDouble(&ok);
        else if (value.typeId() == QMetaType::QString)
            number = value.toString().trimmed().toDouble(&ok);
        else
            number = value.toDouble(&ok);
        if (!ok)
            throw misfit(QStringLiteral("não é um número"));
        const QByteArray text = numberText(number, col);
        if (text.isEmpty())
            throw misfit(QStringLiteral("não é um número finito"));
        // For example, 1234.5 in NUMERIC(6,2) formats as "1234.50", seven characters, and is
        // refused. A value that fits is right-justified with blanks.
        if (text.size() > col.width)
            throw misfit(QStringLiteral("não cabe em %1 posições").arg(col.width));
        return text.rightJustified(col.width, ' ');
    }
    case 'D': {
        QDate date;
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            date = value.toDate();
        else
            date = QDate::fromString(value.toString().left(10), Qt::ISODate);
        // Only years 1 to 9999 fit the eight digits yyyyMMdd.
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
            throw misfit(QStringLiteral("não é uma data"));
        return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    }
    default:
        // Byte arrays are written as they are, and other values are converted to the code page.
        // Both are cut to the column width, possibly mid-character for multibyte pages.
        if (value.typeId() == QMetaType::QByteArray)
            return value.toByteArray().left(col.width);
        return codepage::toAnsi(values::asString(value)).left(col.width);
    }
}

void DbfFile::append(const QVector<QVector<Value>>& rows)
{
    // Every row is converted before any is written, so a value that does not fit fails the call
    // with the file untouched.
    QVector<QVector<QByteArray>> texts;
    texts.reserve(rows.size());
    for (const QVector<Value>& row : rows) {
        QVector<QByteArray> fields;
        fields.reserve(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            fields.append(fieldText(i, i < row.size() ? row[i] : Value()));
        texts.append(fields);
    }
    DBFHandle dbf = handleOf(m_handle);
    for (QVector<QByteArray>& fields : texts) {
        // Each row goes to a new record at the current end of the file.
        const int record = DBFGetRecordCount(dbf);
        // Written as they stand, the field padded with blanks: a null is an all-blank field.
        for (int i = 0; i < fields.size(); ++i)
            if (!DBFWriteAttributeDirectly(dbf, record, i, fields[i].data()))
                throw Error(QStringLiteral("Não foi possível gravar no arquivo %1.").arg(QFileInfo(m_path).fileName()));
    }
}

// Writes the header, so the record count written so far reaches the file.
void DbfFile::flush() { DBFUpdateHeader(handleOf(m_handle)); }

} // namespace balanco::desktop
