#include "inventory/collector/collector_import.h"

#include "data/code_page.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "inventory/collector/layout_choice.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/message_titles.h"
#include "ui/dialogs.h"
#include "ui/hourglass.h"
#include "ui/outside_program.h"
#include "ui/progress_steps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <charconv>
#include <climits>
#include <cmath>

namespace balanco::inventory {

namespace {

const QString DataBase = QStringLiteral("Data_Base");
const QString DataBaseTmp = QStringLiteral("Data_Base_Tmp");
const QString CountKeyParameter = QStringLiteral("SEQUENCIAL_BALANCO");
// The switch of the converter: type (C5), material (N5), quantity (N5), barcode (C14).
const QString ConverterFields = QStringLiteral("/FD:C5,N5,N5,C14");
constexpr QChar EndOfFile(26);  // Ctrl+Z
// Runs handed to the database at a time: bounds the memory a huge file takes.
constexpr qint64 RunsPerSlice = 20000;
// Records copied between two steps of the progress bar: a step costs a look at the clock.
constexpr int StepsPerRepaintCheck = 1000;

const QStringList ImportaSql{
    QStringLiteral("SELECT /*PRG #1562*/ * FROM ZELTA_VEN.LAYOUT_IMP"),
    QStringLiteral(" WHERE ID_LAYOUT_IMP = :ID_LAYOUT_IMP"),
};

const QStringList ImportaRegistrosSql{
    QStringLiteral("SELECT /*PRG #1562*/ LAYOUT_IMP_REGISTRO.*"),
    QStringLiteral("     , NVL( ( SELECT SUM(TAMANHO)"),
    QStringLiteral("                FROM ZELTA_VEN.LAYOUT_IMP_CAMPO"),
    QStringLiteral("               WHERE LAYOUT_IMP_REGISTRO.ID_LAYOUT_IMP_REGISTRO = LAYOUT_IMP_CAMPO.ID_LAYOUT_IMP_REGISTRO ), 0) TAMANHO_LINHA"),
    QStringLiteral("     , NVL( ( SELECT MIN(POSICAO_INICIAL)"),
    QStringLiteral("                FROM ZELTA_VEN.LAYOUT_IMP_CAMPO"),
    QStringLiteral("               WHERE LAYOUT_IMP_REGISTRO.ID_LAYOUT_IMP_REGISTRO = LAYOUT_IMP_CAMPO.ID_LAYOUT_IMP_REGISTRO ), 0) PRIMEIRA_POSICAO"),
    QStringLiteral("  FROM ZELTA_VEN.LAYOUT_IMP_REGISTRO"),
    QStringLiteral(" WHERE ID_LAYOUT_IMP = :ID_LAYOUT_IMP"),
};

const QStringList ImportaCamposSql{
    QStringLiteral("SELECT /*PRG #1562*/ LAYOUT_IMP_CAMPO.*,"),
    QString(),
    QStringLiteral("       CASE WHEN (TIPO = 'C') THEN '('||TAMANHO||')'"),
    QStringLiteral("            WHEN (TIPO = 'D') THEN ''"),
    QStringLiteral("            WHEN (TIPO = 'N') THEN CASE WHEN (INSTR(FORMATO, 'V') > 0) THEN "
                   "'('||TAMANHO||','||TO_CHAR(LENGTH(FORMATO) - INSTR(FORMATO, 'V'))||')'"),
    QStringLiteral("                                        WHEN (INSTR(FORMATO, '.') > 0) THEN "
                   "'('||TO_CHAR(TAMANHO-1)||','||TO_CHAR(LENGTH(FORMATO) - INSTR(FORMATO, '.'))||')'"),
    QStringLiteral("                                   ELSE '('||TAMANHO||')'"),
    QStringLiteral("                                   END"),
    QStringLiteral("       END TAMANHO_ORCL,"),
    QStringLiteral("       "),
    QStringLiteral("       DECODE(TIPO, 'N', 'NUMBER', 'C', 'VARCHAR2', 'D', 'DATE') TIPO_ORCL"),
    QString(),
    QStringLiteral("FROM ZELTA_VEN.LAYOUT_IMP_CAMPO"),
    QStringLiteral(" WHERE ID_LAYOUT_IMP_REGISTRO = :ID_LAYOUT_IMP_REGISTRO"),
};

QString stringOf(const Query& query, const char* column)
{
    return query.fieldByName(QString::fromLatin1(column))->asString();
}

int integerOf(const Query& query, const char* column)
{
    return int(query.fieldByName(QString::fromLatin1(column))->asFloat());
}

QString recordError(qint64 number, const QString& message)
{
    return QStringLiteral(" - Erro no registro ") + QString::number(number) + QStringLiteral(" - ") + message;
}

// A text in apostrophes, as an SQL literal.
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Runs `sql` once for each of `count` parameter lists, a slice at a time inside the open
// transaction, stepping the progress bar. A failing run is reported with its index among all.
// `rowsOf`, when set, hears the rows each run changed (-1: the database counted none).
void runAll(const QString& sql, qint64 from, qint64 count, const std::function<QList<Param>(qint64)>& paramsOf,
            ProgressSteps& progress, const std::function<void(qint64 run, qint64 rows)>& rowsOf = {})
{
    Connection* dataBase = Connection::named(DataBase);
    for (qint64 begin = from; begin < count; begin += RunsPerSlice) {
        const qint64 end = std::min(count, begin + RunsPerSlice);
        QList<QList<Param>> lists;
        lists.reserve(end - begin);
        for (qint64 i = begin; i < end; ++i)
            lists.append(paramsOf(i));
        qsizetype stepped = 0;
        QVector<qint64> rows;
        try {
            dataBase->runMany(
                sql, lists,
                [&](qsizetype done) {
                    progress.step(int(done - stepped));
                    stepped = done;
                },
                rowsOf ? &rows : nullptr);
        } catch (const BatchError& e) {
            throw BatchError(e, begin + e.index());
        } catch (const DatabaseError& e) {
            throw BatchError(e, begin);
        } catch (const Error& e) {
            // a statement that cannot even be translated fails its first run
            throw BatchError(DatabaseError(e.message(), QString()), begin);
        }
        for (qsizetype i = 0; i < rows.size(); ++i)
            rowsOf(begin + i, rows[i]);
    }
}

// The place (from 1) in the whole table of each row that a condition selected: the selected
// rows come in the table's order, so each is the next row of the table equal to it.
QVector<qint64> placesInTable(const ResultSet& all, const ResultSet& selected)
{
    QVector<qint64> places;
    places.reserve(selected.rows.size());
    qsizetype next = 0;
    for (const QVector<Value>& row : selected.rows) {
        while (next < all.rows.size() && all.rows[next] != row)
            ++next;
        places.append(next < all.rows.size() ? next + 1 : places.size() + 1);
        ++next;
    }
    return places;
}

// A number field the staging can convert itself: digits, and a V before the decimals.
bool isPlainNumberFormat(const QString& format)
{
    static const QRegularExpression plain(QStringLiteral("^[09]+(V[09]+)?$"));
    return plain.match(format).hasMatch();
}

// What TO_NUMBER(value, format) gives, divided by the power of ten of a V, for a value of
// blanks and digits, written into `number`; false for anything else (the database converts it).
bool plainNumber(QStringView text, const QString& format, QByteArray& number)
{
    qsizetype first = 0;
    while (first < text.size() && text[first] == QLatin1Char(' '))
        ++first;
    const QStringView digits = text.sliced(first);
    const qsizetype v = format.indexOf(QLatin1Char('V'));
    const qsizetype places = v < 0 ? 0 : format.size() - 1 - v;
    if (digits.isEmpty() || digits.size() > format.size() - (v < 0 ? 0 : 1))
        return false;
    number.resize(0);  // keeps its capacity for the next record
    for (qsizetype i = digits.size(); i <= places; ++i)
        number += '0';  // a whole part of at least one digit
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        number += char(c.unicode());
    }
    if (places > 0)
        number.insert(number.size() - places, '.');
    return true;
}

// The parameters of the layout's statement and where each takes its value from: the count's
// key, or the column of the same name (-1 for the count's key).
struct ParameterSource {
    Param param;
    int column = -1;
};

QVector<ParameterSource> parameterSources(Query& statement, const ResultSet& rows, QString& missing)
{
    QVector<ParameterSource> sources;
    for (const Param& p : statement.params()) {
        ParameterSource source{Param{p.name, DataType::Unknown, Value()}, -1};
        if (p.name.toUpper() != CountKeyParameter) {
            source.column = -2;
            for (int c = 0; c < rows.columns.size(); ++c)
                if (rows.columns[c].name.compare(p.name, Qt::CaseInsensitive) == 0) {
                    source.column = c;
                    break;
                }
            if (source.column == -2 && missing.isEmpty())
                missing = p.name;
        }
        sources.append(source);
    }
    return sources;
}

QString missingColumnMessage(const QString& parameter)
{
    return QStringLiteral("O parâmetro %1 da instrução do Lay-Out de Importação não tem coluna de mesmo nome.")
        .arg(parameter);
}

} // namespace

CollectorImport::CollectorImport(TF_Contagem_Balanco_Detalhe& screen) : m_screen(screen) {}

double CollectorImport::countKey() const { return m_screen.countKey(); }

void CollectorImport::run()
{
    const std::optional<double> layout = chooseCollectorLayout(CollectorDirection::Import);
    if (!layout)
        return;
    const QString file = Dialogs::openFile(QStringLiteral("Abrir"), m_screen.Edit1->text());
    if (file.isEmpty())
        return;
    readLayout(*layout);
    if (Dialogs::message(QStringLiteral("Confirma importação de arquivo?"), ConfirmationTitle,
                         Dialogs::Icon::Question, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        return;
    refuseWhatCannotBeStaged();
    m_recordChanged.clear();

    {
        HourglassGuard hourglass;
        Connection* dataBase = Connection::named(DataBase);
        dataBase->startTransaction();
        ProgressSteps progress(m_screen.ProgressBar1);
        const auto wayOut = qScopeGuard([&] {
            // After a failure: the failure is what the user must hear about, not a rollback
            // on a connection that may be gone with it.
            try {
                dataBase->rollback();
            } catch (const std::exception&) {
            }
            progress.finish();
        });
        if (m_format == QLatin1String("TEXTO"))
            importText(file, progress);
        else
            importConverted(file, progress);
        dataBase->commit();
    }

    QString done = QStringLiteral("Importação de arquivo Concluída!");
    if (const QString unchanged = unchangedRecordsNote(recordsThatChangedNothing()); !unchanged.isEmpty())
        done += QStringLiteral("\n\n") + unchanged;
    Dialogs::message(done, WarningTitle, Dialogs::Icon::Information, Dialogs::Buttons::Ok);
    m_screen.Q_Item_Balanco->close();
    m_screen.Q_Item_Balanco->open();
}

// --- The layout ----------------------------------------------------------------------------------

void CollectorImport::readLayout(double layout)
{
    Query importa;
    importa.setObjectName(QStringLiteral("Q_Importa"));
    importa.setDatabaseName(DataBase);
    importa.sql().setLines(ImportaSql);
    importa.setParamAsFloat(QStringLiteral("ID_LAYOUT_IMP"), layout);
    importa.open();
    m_format = importa.isEmpty() ? QString() : stringOf(importa, "FORMATO");
    const bool textRoute = m_format == QLatin1String("TEXTO");

    Query registros;
    registros.setObjectName(QStringLiteral("Q_Importa_Registros"));
    registros.setDatabaseName(DataBase);
    registros.sql().setLines(ImportaRegistrosSql);
    registros.setParamAsFloat(QStringLiteral("ID_LAYOUT_IMP"), layout);
    registros.open();

    Query campos;
    campos.setObjectName(QStringLiteral("Q_Importa_Campos"));
    campos.setDatabaseName(DataBase);
    campos.sql().setLines(ImportaCamposSql);

    m_records.clear();
    for (registros.first(); !registros.eof(); registros.next()) {
        RecordLayout record;
        record.id = registros.fieldByName(QStringLiteral("ID_LAYOUT_IMP_REGISTRO"))->asFloat();
        record.name = stringOf(registros, "NOME");
        record.lineBreak = integerOf(registros, "QUEBRA_LINHA") != 0;
        record.condition = stringOf(registros, "CRITERIO_ATUALIZACAO");
        record.statement = stringOf(registros, "SQL_ATUALIZACAO");
        record.recordLength = integerOf(registros, "TAMANHO_LINHA");
        record.firstPosition = integerOf(registros, "PRIMEIRA_POSICAO");
        if (textRoute) {
            campos.close();
            campos.setParamAsFloat(QStringLiteral("ID_LAYOUT_IMP_REGISTRO"), record.id);
            campos.open();
            for (campos.first(); !campos.eof(); campos.next())
                record.fields.append({stringOf(campos, "NOME"), stringOf(campos, "TIPO"), integerOf(campos, "TAMANHO"),
                                      stringOf(campos, "FORMATO"), integerOf(campos, "POSICAO_INICIAL"),
                                      stringOf(campos, "TIPO_ORCL") + stringOf(campos, "TAMANHO_ORCL")});
        }
        m_records.append(record);
    }
}

// A record type without fields would stage nothing, and a field of another type would give a
// staging insert with fewer values than columns: both are layout faults, told before any work.
void CollectorImport::refuseWhatCannotBeStaged() const
{
    if (m_format != QLatin1String("TEXTO"))
        return;
    for (const RecordLayout& record : m_records) {
        if (record.fields.isEmpty())
            throw Error(QStringLiteral("O registro %1 do Lay-Out de Importação não tem campos.").arg(record.name));
        for (const FieldLayout& field : record.fields)
            if (field.type != QLatin1String("C") && field.type != QLatin1String("N") && field.type != QLatin1String("D"))
                throw Error(QStringLiteral("O campo %1 do registro %2 do Lay-Out de Importação tem o tipo \"%3\"; "
                                           "os tipos aceitos são C, N e D.")
                                .arg(field.name, record.name, field.type));
    }
}

// --- Text route ----------------------------------------------------------------------------------

QStringList CollectorImport::linesOf(const QByteArray& file)
{
    // Line feeds, carriage returns and Ctrl+Z are the same bytes in every code page a
    // collector uses, so the file is decoded in one go and split afterwards.
    const QString text = codepage::fromAnsi(file);
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        QString line = text.sliced(start, end - start);
        start = next;
        // Files joined the old way carry a Ctrl+Z at every join: the mark goes wherever it
        // stands, and a line that held nothing else is no record.
        const bool marked = line.contains(EndOfFile);
        if (marked)
            TF_Contagem_Balanco_Detalhe::RemoveFimDeArquivo(line);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (marked && line.isEmpty())
            continue;
        lines.append(line);
    }
    return lines;
}

int CollectorImport::recordsPerLine(const RecordLayout& record, const QStringList& lines)
{
    if (record.lineBreak || lines.isEmpty() || record.recordLength == 0)
        return 1;
    QString first = lines.first().mid(std::max(record.firstPosition - 1, 0));
    TF_Contagem_Balanco_Detalhe::RemoveFimDeArquivo(first);
    // The nearest whole number, halves to the even neighbour.
    return int(std::nearbyint(double(first.size()) / record.recordLength));
}

QString CollectorImport::fieldText(const QString& line, const RecordLayout& record, const FieldLayout& field, int j)
{
    return fieldView(line, record, field, j).toString();
}

QStringView CollectorImport::fieldView(QStringView line, const RecordLayout& record, const FieldLayout& field, int j)
{
    const qint64 start = qint64(field.firstPosition) - 1 + qint64(j) * record.recordLength;
    if (start < 0 || start >= line.size())
        return {};
    const qint64 rest = line.size() - start;
    return line.sliced(start, field.size < 0 ? rest : std::min<qint64>(field.size, rest));  // as QString::mid
}

QStringList CollectorImport::creationStatement(const RecordLayout& record)
{
    // A temporary table of the session, gone with the transaction's end: two imports never
    // meet in it, and a failed import leaves none behind.
    QStringList lines{QStringLiteral("CREATE PRIVATE TEMPORARY TABLE ") + record.name + QStringLiteral(" ( XLINHA NUMBER")};
    for (const FieldLayout& field : record.fields)
        lines.append(QLatin1Char(',') + field.name + QLatin1Char(' ') + field.columnType);
    lines.append(QStringLiteral(") ON COMMIT DROP DEFINITION"));
    return lines;
}

QString CollectorImport::stagingInsert(const RecordLayout& record)
{
    QString columns = QStringLiteral("INSERT INTO ") + record.name + QStringLiteral(" ( XLINHA");
    QString values = QStringLiteral("VALUES ( :XLINHA");
    for (const FieldLayout& field : record.fields) {
        columns += QStringLiteral(", ") + field.name;
        const QString n = field.name;
        const QString f = quoted(field.format);
        if (field.type == QLatin1String("C"))
            values += QStringLiteral(", LPAD(:") + n + QStringLiteral(" , ") + QString::number(field.size) + QLatin1Char(')');
        else if (field.type == QLatin1String("D"))
            values += QStringLiteral(", TO_DATE(:") + n + QStringLiteral(" , ") + f + QLatin1Char(')');
        else if (field.type == QLatin1String("N") && field.format.contains(QLatin1Char('V'), Qt::CaseInsensitive))
            values += QStringLiteral(", TO_NUMBER(:") + n + QStringLiteral(" , REPLACE(") + f
                    + QStringLiteral(" , 'V', '')) / (POWER(10 , LENGTH(") + f + QStringLiteral(") - INSTR(") + f
                    + QStringLiteral(", 'V')))");
        else if (field.type == QLatin1String("N"))
            values += QStringLiteral(", TO_NUMBER(:") + n + QStringLiteral(" , ") + f + QLatin1Char(')');
    }
    return columns + QStringLiteral(") ") + values + QLatin1Char(')');
}

void CollectorImport::importText(const QString& file, ProgressSteps& progress)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(file, input.errorString()));
    const QStringList lines = linesOf(input.readAll());
    input.close();

    Connection* dataBase = Connection::named(DataBase);
    for (const RecordLayout& record : std::as_const(m_records)) {
        try {
            dataBase->run(QStringLiteral("DROP TABLE ") + record.name);
        } catch (const Error&) {
            // nothing of that name: the usual case
        }
        dataBase->run(creationStatement(record).join(QLatin1Char('\n')));
        stage(record, lines, progress);
        applyStaged(record, progress);
        try {
            dataBase->run(QStringLiteral("DROP TABLE ") + record.name);
        } catch (const Error&) {
            // it goes with the transaction anyway
        }
    }
}

void CollectorImport::stage(const RecordLayout& record, const QStringList& lines, ProgressSteps& progress)
{
    const int k = recordsPerLine(record, lines);
    const qint64 records = k < 1 ? 0 : qint64(lines.size()) * k;
    progress.start(int(std::min<qint64>(records, INT_MAX)));

    if (records > 0 && copyStaged(record, lines, k, records, progress))
        return;
    progress.start(int(std::min<qint64>(records, INT_MAX)));  // the copy may have stepped it

    const QString xlinha = QStringLiteral("XLINHA");
    const auto paramsOf = [&](qint64 i) {
        const QString& line = lines[qsizetype(i / k)];
        const int j = int(i % k);
        QList<Param> params;
        params.reserve(record.fields.size() + 1);
        params.append(Param{xlinha, DataType::Float, Value(double(i + 1))});
        for (const FieldLayout& field : record.fields)
            params.append(Param{field.name, DataType::String, Value(fieldText(line, record, field, j))});
        return params;
    };
    try {
        runAll(stagingInsert(record), 0, records, paramsOf, progress);
    } catch (const BatchError& e) {
        throw Error(recordError(e.index() + 1, e.technicalText()));
    }
}

// Staging as one stream when the values need no conversion by the database: texts, empty
// fields and plain numbers. Anything else, or a value the table refuses, leaves the work to
// the staging insert, which names the record that fails.
bool CollectorImport::copyStaged(const RecordLayout& record, const QStringList& lines, int k, qint64 records,
                                 ProgressSteps& progress)
{
    QStringList columns{QStringLiteral("XLINHA")};
    QVector<bool> isText;
    for (const FieldLayout& field : record.fields) {
        isText.append(field.type == QLatin1String("C"));
        if (!isText.last() && !(field.type == QLatin1String("N") && isPlainNumberFormat(field.format)))
            return false;
        columns.append(field.name);
    }
    // Each record is written as the rows are sent; one the staging cannot convert undoes the
    // copy and leaves the work to the staging insert.
    const auto write = [&](CopyText& rows) {
        QString padded;
        QByteArray number;
        for (qint64 i = 0; i < records; ++i) {
            const QString& line = lines[qsizetype(i / k)];
            char key[24];
            const auto written = std::to_chars(key, key + sizeof key, i + 1);
            rows.add(QLatin1StringView(key, written.ptr));
            for (qsizetype f = 0; f < record.fields.size(); ++f) {
                const FieldLayout& field = record.fields[f];
                const QStringView text = fieldView(line, record, field, int(i % k));
                if (text.isEmpty()) {
                    rows.addNull();
                } else if (isText[f] && text.size() < field.size) {
                    padded.fill(QLatin1Char(' '), field.size - text.size());  // LPAD
                    padded.append(text);
                    rows.add(padded);
                } else if (isText[f]) {
                    rows.add(text);
                } else if (plainNumber(text, field.format, number)) {
                    rows.add(QLatin1StringView(number));
                } else {
                    return false;
                }
            }
            rows.endRow();
            if ((i + 1) % StepsPerRepaintCheck == 0)
                progress.step(StepsPerRepaintCheck);
        }
        progress.step(int(records % StepsPerRepaintCheck));
        return true;
    };
    try {
        Connection::named(DataBase)->copyRows(record.name, columns, write);
    } catch (const DatabaseError&) {
        return false;
    }
    return true;
}

void CollectorImport::applyStaged(const RecordLayout& record, ProgressSteps& progress)
{
    Query atualizacao;
    atualizacao.setObjectName(QStringLiteral("Q_Atualizacao"));
    atualizacao.setDatabaseName(DataBase);
    atualizacao.sql().setText(record.statement);

    QStringList temp{QStringLiteral("SELECT /*PRG #1562*/ * FROM ") + record.name};
    if (!record.condition.isEmpty())
        temp.append(QStringLiteral(" WHERE ") + record.condition);
    const ResultSet rows = Connection::named(DataBase)->run(temp.join(QLatin1Char('\n')));
    progress.start(int(rows.rows.size()));

    QString missing;
    const QVector<ParameterSource> sources = parameterSources(atualizacao, rows, missing);
    if (!missing.isEmpty() && !rows.rows.isEmpty())
        throw Error(recordError(0, missingColumnMessage(missing)));
    const double key = countKey();
    qsizetype recordColumn = -1;  // XLINHA, the record's number in the file
    for (qsizetype c = 0; c < rows.columns.size() && recordColumn < 0; ++c)
        if (rows.columns[c].name.compare(QLatin1String("XLINHA"), Qt::CaseInsensitive) == 0)
            recordColumn = c;
    const auto paramsOf = [&](qint64 row) {
        QList<Param> params;
        params.reserve(sources.size());
        for (const ParameterSource& source : sources) {
            if (source.column < 0)
                params.append(Param{source.param.name, DataType::Float, Value(key)});
            else
                params.append(Param{source.param.name, rows.columns[source.column].type,
                                    rows.rows[qsizetype(row)][source.column]});
        }
        return params;
    };
    const auto rowsOf = [&](qint64 row, qint64 changed) {
        const Value& number = recordColumn < 0 ? Value() : rows.rows[qsizetype(row)][recordColumn];
        noteRowsChanged(values::isNull(number) ? row + 1 : qint64(number.toDouble()), changed);
    };
    try {
        runAll(atualizacao.sql().text(), 0, rows.rows.size(), paramsOf, progress, rowsOf);
    } catch (const BatchError& e) {
        throw Error(recordError(e.index(), e.technicalText()));
    }
}

// --- Converter route -----------------------------------------------------------------------------

void CollectorImport::importConverted(const QString& file, ProgressSteps& progress)
{
    const QFileInfo chosen(file);
    const QString folder = chosen.absolutePath();
    // The base name names the converted table in statements: anything but letters, digits and
    // "_" in it would be SQL, not a name.
    QString table = TF_Contagem_Balanco_Detalhe::NomeArquivoSemExtensao(file);
    for (QChar& c : table)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    if (table.isEmpty() || table.front().isDigit())
        table.prepend(QLatin1Char('T'));
    const QString converted = QDir(folder).absoluteFilePath(table + QStringLiteral(".DBF"));
    if (QFileInfo(converted) == chosen)
        throw Error(QStringLiteral("O arquivo %1 é a própria tabela que o conversor escreveria; "
                                   "escolha o arquivo do coletor.")
                        .arg(file));

    // The work connection first: a driver that does not exist is told before anything is done.
    Connection* work = Connection::named(DataBaseTmp);
    work->close();
    work->setDriverName(QStringLiteral("STANDARD"));
    work->setParams({QStringLiteral("PATH=") + folder, QStringLiteral("DEFAULT DRIVER=") + m_format,
                     QStringLiteral("ENABLE BCD=FALSE")});
    work->open();
    const auto removeConverted = qScopeGuard([&] {
        work->close();
        QFile::remove(converted);
    });

    QFile::remove(converted);
    OutsideProgram::run({OutsideProgram::converterPath(QStringLiteral("convxpf")),
                         {ConverterFields, chosen.absoluteFilePath(), converted},
                         folder,
                         std::chrono::milliseconds(0)});
    for (const RecordLayout& record : std::as_const(m_records))
        applyConverted(record, table, progress);
}

void CollectorImport::applyConverted(const RecordLayout& record, const QString& table, ProgressSteps& progress)
{
    QStringList sqlDb{QStringLiteral("SELECT * FROM ") + table};
    if (!record.condition.isEmpty())
        sqlDb.append(QStringLiteral(" WHERE ") + record.condition);
    Connection* work = Connection::named(DataBaseTmp);
    const ResultSet rows = work->run(sqlDb.join(QLatin1Char('\n')));
    // A record's number is its place in the converted table, which keeps the file's order.
    const QVector<qint64> places = record.condition.isEmpty()
                                       ? QVector<qint64>()
                                       : placesInTable(work->run(QStringLiteral("SELECT * FROM ") + table), rows);

    Query atualizacao;
    atualizacao.setObjectName(QStringLiteral("Q_Atualizacao"));
    atualizacao.setDatabaseName(DataBase);
    atualizacao.sql().setText(record.statement);
    progress.start(int(rows.rows.size()));

    QString missing;
    const QVector<ParameterSource> sources = parameterSources(atualizacao, rows, missing);
    if (!missing.isEmpty() && !rows.rows.isEmpty())
        throw Error(missingColumnMessage(missing));
    const double key = countKey();
    // A column of a type other than text, number and date leaves its parameter as it was.
    QList<Param> last;
    for (const ParameterSource& source : sources)
        last.append(source.param);
    const auto paramsOf = [&](qint64 row) {
        for (qsizetype i = 0; i < sources.size(); ++i) {
            const ParameterSource& source = sources[i];
            if (source.column < 0) {
                last[i] = Param{source.param.name, DataType::Float, Value(key)};
                continue;
            }
            const DataType type = rows.columns[source.column].type;
            if (type == DataType::String || type == DataType::Float || type == DataType::DateTime)
                last[i] = Param{source.param.name, type, rows.rows[qsizetype(row)][source.column]};
        }
        return last;
    };
    runAll(atualizacao.sql().text(), 0, rows.rows.size(), paramsOf, progress, [&](qint64 row, qint64 changed) {
        noteRowsChanged(places.isEmpty() ? row + 1 : places[qsizetype(row)], changed);
    });
}

// --- Records that changed nothing ----------------------------------------------------------------

void CollectorImport::noteRowsChanged(qint64 record, qint64 rows)
{
    // A statement the database counts no rows for (a call, a block) may have done anything.
    bool& changed = m_recordChanged[record];
    changed = changed || rows != 0;
}

QVector<qint64> CollectorImport::recordsThatChangedNothing() const
{
    QVector<qint64> records;
    for (const auto& [record, changed] : m_recordChanged)
        if (!changed)
            records.append(record);
    return records;
}

QString CollectorImport::unchangedRecordsNote(const QVector<qint64>& records)
{
    if (records.isEmpty())
        return {};
    QStringList listed;
    for (qsizetype i = 0; i < records.size() && i < UnchangedRecordsListed; ++i)
        listed.append(QString::number(records[i]));
    QString note = records.size() == 1 ? QStringLiteral("1 registro não alterou nenhuma linha: ")
                                       : QStringLiteral("%1 registros não alteraram nenhuma linha: ").arg(records.size());
    note += listed.join(QStringLiteral(", "));
    if (records.size() > UnchangedRecordsListed)
        note += QStringLiteral(" e mais %1").arg(records.size() - UnchangedRecordsListed);
    return note + QLatin1Char('.');
}

} // namespace balanco::inventory
