/*
 * Exports the rows of an export layout's data query into the collector folder, inside a
 * transaction on the main connection. exportLayout opens the layout row in Q_Exporta, asks for
 * confirmation, then picks a route by the layout's FORMATO. The text route renders each record
 * type through a SELECT built around the layout's SQL and writes the rows into a save file that
 * replaces the target only at the end. The converter route builds a desktop table on the work
 * connection, inserts the data rows and runs the converter on it. Whichever way a run ends,
 * leaveRun drops an uncommitted file, rolls back and finishes the progress bar.
 */
#include "inventory/collector/collector_export.h"

#include "data/code_page.h"
#include "data/connection.h"
#include "data/errors.h"
#include "inventory/collector/layout_choice.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/message_titles.h"
#include "ui/dialogs.h"
#include "ui/hourglass.h"
#include "ui/outside_program.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>

namespace balanco::inventory {

namespace {

// Connection names: the layout queries, Q_SQL and the update statement use the first; Q_Cria and
// Q_INSERT use the second, which openWorkConnection points at the folder.
const QString DataBaseName = QStringLiteral("Data_Base");
const QString WorkConnectionName = QStringLiteral("Data_Base_Tmp");

// The whole layout row; layoutText reads FORMATO, SQL, PREFIXO, EXTENSAO and SQL_ATUALIZACAO from
// it, so it must be open before any of them.
const QStringList LayoutSql{
    QStringLiteral(" SELECT /*PRG #1562*/ *"),
    QStringLiteral("    FROM ZELTA_VEN.LAYOUT_EXP"),
    QStringLiteral("   WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP"),
};

// Record types in ORDEM, the order they are written in; REGISTRO 'N' makes a type write only the
// first data row, and QUEBRA_LINHA 1 ends each of its records with CR LF.
const QStringList RecordTypesSql{
    QStringLiteral("SELECT /*PRG #1562*/ ID_LAYOUT_EXP_REGISTRO"),
    QStringLiteral("     , ID_LAYOUT_EXP"),
    QStringLiteral("     , ORDEM"),
    QStringLiteral("     , NOME"),
    QStringLiteral("     , REGISTRO"),
    QStringLiteral("     , QUEBRA_LINHA"),
    QStringLiteral("  FROM ZELTA_VEN.LAYOUT_EXP_REGISTRO"),
    QStringLiteral(" WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP"),
    QStringLiteral(" ORDER BY ORDEM"),
};

// Fields are taken in the order their author numbered them, so that a record's columns do
// not depend on how the database happens to return the rows.
const QStringList TableFieldsSql{
    QStringLiteral("SELECT /*PRG #1562*/ CAMPO.NOME, CAMPO.CONTEUDO, CAMPO.TAMANHO"),
    QStringLiteral("  FROM ZELTA_VEN.LAYOUT_EXP_CAMPO CAMPO"),
    QStringLiteral("     , ZELTA_VEN.LAYOUT_EXP_REGISTRO REGISTRO"),
    QStringLiteral(" WHERE CAMPO.TIPO = 'V'"),
    QStringLiteral("   AND REGISTRO.REGISTRO = 'S'"),
    QStringLiteral("   AND CAMPO.ID_LAYOUT_EXP_REGISTRO = REGISTRO.ID_LAYOUT_EXP_REGISTRO"),
    QStringLiteral("   AND REGISTRO.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"),
    QStringLiteral(" ORDER BY REGISTRO.ORDEM, CAMPO.ORDEM, CAMPO.ID_LAYOUT_EXP_CAMPO"),
};

// Every field of one record type, constants as well as data columns, in the order their columns
// appear in the rendered record.
const QStringList TextFieldsSql{
    QStringLiteral("SELECT /*PRG #1562*/ CAMPO.*"),
    QStringLiteral("  FROM ZELTA_VEN.LAYOUT_EXP_CAMPO CAMPO"),
    QStringLiteral(" WHERE CAMPO.ID_LAYOUT_EXP_REGISTRO = :ID_LAYOUT_EXP_REGISTRO"),
    QStringLiteral(" ORDER BY CAMPO.ORDEM, CAMPO.ID_LAYOUT_EXP_CAMPO"),
};

// Appended only for record types whose QUEBRA_LINHA is 1; otherwise records follow each other on
// one line.
const QString LineBreak = QStringLiteral("\r\n");

// An SQL string literal of the text.
QString quoted(QString text)
{
    // Apostrophes are doubled inside the literal: O'B becomes 'O''B'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// How a data column is rendered in text or declared in the desktop table.
enum class ColumnKind { Number, DateTime, Text, Other };

// Float and Integer both render as numbers; every other type falls to Other, which
// renderingExpression drops and TipoColunaExportacao refuses.
ColumnKind kindOf(DataType type)
{
    switch (type) {
    case DataType::Float:
    case DataType::Integer:
        return ColumnKind::Number;
    case DataType::DateTime:
        return ColumnKind::DateTime;
    case DataType::String:
        return ColumnKind::Text;
    default:
        return ColumnKind::Other;
    }
}

ColumnKind kindOf(const Field* column)
{
    // A missing column is rendered as text: the database names it in its message.
    return column ? kindOf(column->type()) : ColumnKind::Text;
}

// The expression that renders one field of a record, empty for a value of a column whose
// type has no rendering.
QString renderingExpression(const Query& fields, const QHash<QString, DataType>& dataColumns)
{
    // CONTEUDO is the constant text for a constant field and the data column's name for a field of
    // TIPO 'V'.
    const QString content = fields.fieldByName(QStringLiteral("CONTEUDO"))->asString();
    const QString size = fields.fieldByName(QStringLiteral("TAMANHO"))->asString();
    // Each rendered column is named X followed by the field's ORDEM, e.g. ORDEM 3 gives " AS X3".
    const QString name = QStringLiteral(" AS X") + fields.fieldByName(QStringLiteral("ORDEM"))->asString();
    // Any TIPO other than 'V' is a constant: CONTEUDO 'ABC' with TAMANHO 5 gives RPAD('ABC', 5) AS
    // X<ORDEM>, the literal padded with blanks to the width.
    if (fields.fieldByName(QStringLiteral("TIPO"))->asString() != QLatin1String("V"))
        return QStringLiteral("RPAD(%1, %2)").arg(quoted(content), size) + name;

    const QString format = quoted(fields.fieldByName(QStringLiteral("FORMATO"))->asString());
    // Double quotes make the database take the column name exactly as written; the lookup
    // upper-cases it because m_dataColumns keys are upper case.
    const QString quotedName = QLatin1Char('"') + content + QLatin1Char('"');
    const auto column = dataColumns.constFind(content.toUpper());
    switch (column == dataColumns.constEnd() ? ColumnKind::Text : kindOf(*column)) {
    case ColumnKind::Number:
        // The NLS setting fixes comma as decimal and dot as group separator whatever the session
        // uses; TRIM drops the leading blank TO_CHAR keeps for a positive sign before RPAD pads or
        // cuts to the width.
        return QStringLiteral("RPAD(TRIM(TO_CHAR(%1, %2, 'NLS_NUMERIC_CHARACTERS='',.''')), %3)")
                   .arg(quotedName, format, size)
            + name;
    case ColumnKind::DateTime:
        return QStringLiteral("RPAD(TO_CHAR(%1 , %2), %3)").arg(quotedName, format, size) + name;
    case ColumnKind::Text:
        return QStringLiteral("RPAD(%1, %2)").arg(quotedName, size) + name;
    case ColumnKind::Other:
        break;
    }
    // An empty expression tells MontaSelectFormatado to leave the field out, along with its width.
    return {};
}

} // namespace

// Binds each query to its connection; the four layout queries get fixed SQL here, while Q_SQL,
// Q_Cria and Q_INSERT get their text during a run.
CollectorExport::CollectorExport(TF_Contagem_Balanco_Detalhe& screen)
    : m_screen(screen), m_progress(screen.ProgressBar1)
{
    const auto name = [](Query& query, const char* objectName, const QString& connection) {
        query.setObjectName(QLatin1String(objectName));
        query.setDatabaseName(connection);
    };
    name(Q_Exporta, "Q_Exporta", DataBaseName);
    name(Q_Exporta_Registro, "Q_Exporta_Registro", DataBaseName);
    name(Q_Exporta_Campos, "Q_Exporta_Campos", DataBaseName);
    name(Q_Exporta_Campos_Txt, "Q_Exporta_Campos_Txt", DataBaseName);
    name(Q_SQL, "Q_SQL", DataBaseName);
    name(Q_Cria, "Q_Cria", WorkConnectionName);
    name(Q_INSERT, "Q_INSERT", WorkConnectionName);
    Q_Exporta.sql().setLines(LayoutSql);
    Q_Exporta_Registro.sql().setLines(RecordTypesSql);
    Q_Exporta_Campos.sql().setLines(TableFieldsSql);
    Q_Exporta_Campos_Txt.sql().setLines(TextFieldsSql);
}

CollectorExport::~CollectorExport() = default;

void CollectorExport::run()
{
    // No layout chosen means no export and no message.
    const std::optional<double> layout = chooseCollectorLayout(CollectorDirection::Export);
    if (layout)
        exportLayout(*layout);
}

void CollectorExport::exportLayout(double layout)
{
    // The layout is opened before the confirmation, and the folder is read from the screen's edit
    // at this point, so later edits do not affect the run.
    Q_Exporta.setParamAsFloat(QStringLiteral("ID_LAYOUT_EXP"), layout);
    Q_Exporta.open();
    m_folder = m_screen.Edit1->text();

    if (Dialogs::message(QStringLiteral("Confirma exportação de arquivo?"), ConfirmationTitle, Dialogs::Icon::Question,
                         Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        return;

    {
        // The guard is declared after the transaction starts and is destroyed before the
        // hourglass; if startTransaction throws, leaveRun does not run.
        HourglassGuard hourglass;
        Connection::named(DataBaseName)->startTransaction();
        const auto wayOut = qScopeGuard([this] { leaveRun(); });
        // Any FORMATO other than TEXTO is taken as the driver name of the desktop table.
        if (layoutText("FORMATO") == QLatin1String("TEXTO"))
            exportText();
        else
            exportThroughConverter();
    }
    // Reached only when a route returns normally; an exception leaves the method after leaveRun
    // has rolled back.
    Dialogs::message(QStringLiteral("Exportação de arquivo Concluída!"), WarningTitle, Dialogs::Icon::Information,
                     Dialogs::Buttons::Ok);
}

QString CollectorExport::layoutText(const char* column) const
{
    return Q_Exporta.fieldByName(QLatin1String(column))->asString();
}

void CollectorExport::openDataQuery()
{
    // Q_SQL is shared: here it holds the layout's data query, and MontaSelectFormatado later
    // replaces it with each record type's rendering statement.
    Q_SQL.close();
    Q_SQL.sql().setText(layoutText("SQL"));
    Q_SQL.open();
}

void CollectorExport::leaveRun()
{
    m_output.reset();  // a file never committed leaves the previous one as it was
    Connection* dataBase = Connection::named(DataBaseName);
    if (dataBase->inTransaction()) {
        // A rollback failure is swallowed so it does not hide the exception already leaving the
        // run.
        try {
            dataBase->rollback();
        } catch (const Error&) {
            // The failure that ended the run is the one the user must read.
        }
    }
    m_progress.finish();
}

// --- Text route --------------------------------------------------------------------------------

void CollectorExport::exportText()
{
    // The file is opened before any query, so a folder that cannot be written stops the run first.
    openOutputFile();
    Q_Exporta_Registro.setParamAsFloat(QStringLiteral("ID_LAYOUT_EXP"),
                                       Q_Exporta.fieldByName(QStringLiteral("ID_LAYOUT_EXP"))->asFloat());
    Q_Exporta_Registro.open();
    openDataQuery();
    // The bar's total counts the data rows plus one step per record type, the one taken at the end
    // of each pass below.
    m_progress.start(Q_SQL.recordCount() + Q_Exporta_Registro.recordCount());
    // The column types choose the renderings. They are the same for every record type, so
    // the data query is not run again for them: with many rows that would cost more than the
    // rendering itself.
    m_dataColumns.clear();
    // Collected once from the data query; the upper-case keys match the upper-cased CONTEUDO in
    // renderingExpression.
    for (int i = 0; i < Q_SQL.fieldCount(); ++i)
        m_dataColumns.insert(Q_SQL.field(i)->name().toUpper(), Q_SQL.field(i)->type());

    for (Q_Exporta_Registro.first(); !Q_Exporta_Registro.eof(); Q_Exporta_Registro.next()) {
        MontaSelectFormatado();
        writeRecordsOfRecordType();
        m_progress.step();
    }
    // The update runs only after every record is written, then the file replaces the target, then
    // the transaction commits; a failing update is reported and the export still completes.
    ExecutaSqlAtualizacao();
    commitOutputFile();
    Connection::named(DataBaseName)->commit();
}

// The records go to a temporary file beside the target, which replaces the target only when
// every record is written: a run that fails leaves the previous file whole, and two
// workstations exporting at once each leave a whole file.
void CollectorExport::openOutputFile()
{
    // A fresh encoder per run, so an error flag left by a previous run cannot carry over.
    m_encoder.emplace(codepage::ansiName().toLatin1().constData());
    // The target is PREFIXO.EXTENSAO in the chosen folder, e.g. CARGA and TXT give CARGA.TXT.
    const QString path = QDir(m_folder).filePath(layoutText("PREFIXO") + QLatin1Char('.') + layoutText("EXTENSAO"));
    m_output = std::make_unique<QSaveFile>(path);
    if (!m_output->open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(QDir::toNativeSeparators(path),
                                                                                   m_output->errorString()));
}

void CollectorExport::MontaSelectFormatado()
{
    Q_Exporta_Campos_Txt.close();
    Q_Exporta_Campos_Txt.setParamAsFloat(
        QStringLiteral("ID_LAYOUT_EXP_REGISTRO"),
        Q_Exporta_Registro.fieldByName(QStringLiteral("ID_LAYOUT_EXP_REGISTRO"))->asFloat());
    Q_Exporta_Campos_Txt.open();

    QString list;
    // Widths are kept in step with the rendered expressions, so entry i is the width of Q_SQL
    // column i; a negative TAMANHO counts as 0.
    m_renderedWidths.clear();
    for (Q_Exporta_Campos_Txt.first(); !Q_Exporta_Campos_Txt.eof(); Q_Exporta_Campos_Txt.next()) {
        const QString expression = renderingExpression(Q_Exporta_Campos_Txt, m_dataColumns);
        if (expression.isEmpty())
            continue;
        list += (list.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", ")) + expression;
        m_renderedWidths << qMax(0, int(Q_Exporta_Campos_Txt.fieldByName(QStringLiteral("TAMANHO"))->asFloat()));
    }
    // With no renderable field, each data row yields one NULL column; with no widths it is written
    // as an empty string, so the record is empty or just a line break.
    const QString statement = list.isEmpty()
        ? QStringLiteral("SELECT NULL LINHA FROM (") + layoutText("SQL") + QLatin1Char(')')
        : list + QStringLiteral("   FROM (") + layoutText("SQL") + QLatin1Char(')');

    Q_SQL.close();
    Q_SQL.sql().setText(statement);
    try {
        Q_SQL.open();
    } catch (const Error& error) {
        // Refused by the server or not even translatable by the data layer: a layout fault
        // either way, told the same way.
        Dialogs::message(QStringLiteral("Erro ao formatar campo do arquivo!\rVerifique Lay-Out de Exportação de dados e "
                                        "tente novamente! \r\r")
                             + error.message(),
                         ErrorTitle, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        // The layout error has been shown, so the run ends quietly through leaveRun.
        throw Abort();
    }
}

void CollectorExport::writeRecordsOfRecordType()
{
    // Only 'N' limits the type to its first data row; any other value writes every row.
    const bool onceOnly = Q_Exporta_Registro.fieldByName(QStringLiteral("REGISTRO"))->asString() == QLatin1String("N");
    const bool lineBreak = Q_Exporta_Registro.fieldByName(QStringLiteral("QUEBRA_LINHA"))->asFloat() == 1;
    const int columns = Q_SQL.fieldCount();
    const int rows = Q_SQL.recordCount();
    QString record;
    for (int row = 0; row < rows; ++row) {
        record.clear();
        for (int column = 0; column < columns; ++column) {
            const Value value = Q_SQL.value(row, column);
            // A null keeps its place: blanks of the field's width, so that the fields after
            // it stay where the collector reads them.
            if (values::isNull(value))
                record += QString(column < m_renderedWidths.size() ? m_renderedWidths.at(column) : 0, QLatin1Char(' '));
            else
                record += values::asString(value);
        }
        if (lineBreak)
            record += LineBreak;
        writeOutput(record);
        m_progress.step();
        if (onceOnly)
            break;
    }
}

void CollectorExport::writeOutput(const QString& text)
{
    // Whole records are encoded at once; one with a character the code page lacks goes
    // through the conversion that replaces such characters.
    QByteArray bytes = (*m_encoder)(text);
    if (m_encoder->hasError()) {
        // An encoder keeps reporting an error once it has met one: the next record gets a
        // fresh one.
        m_encoder.emplace(codepage::ansiName().toLatin1().constData());
        bytes = codepage::toAnsi(text);
    }
    // A short write fails the run; the temporary file is then discarded by leaveRun.
    if (m_output->write(bytes) != bytes.size())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(m_output->fileName()), m_output->errorString()));
}

void CollectorExport::commitOutputFile()
{
    if (!m_output->commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(m_output->fileName()), m_output->errorString()));
    // Resetting after commit leaves leaveRun nothing to discard.
    m_output.reset();
}

void CollectorExport::ExecutaSqlAtualizacao()
{
    const QString statement = layoutText("SQL_ATUALIZACAO");
    // A layout without an update statement skips this step.
    if (statement.trimmed().isEmpty())
        return;
    Query update;
    update.setDatabaseName(DataBaseName);
    try {
        update.sql().setText(statement);
        // Every parameter named SEQUENCIAL_BALANCO, in any case, gets the count's key; other
        // parameters are not set here.
        for (int i = 0; i < update.paramCount(); ++i) {
            if (update.param(i).name.toUpper() == QLatin1String("SEQUENCIAL_BALANCO"))
                update.setParam(i, DataType::Float, m_screen.countKey());
        }
        update.execSql();
    } catch (const Error&) {
        // The error is shown and not rethrown, so the file is still written and the transaction
        // committed.
        Dialogs::message(QStringLiteral("Ocorreu um erro inesperado na execução das instruções SQL\rVerifique as "
                                        "instruções em SQL da tabela \"Lay-out exportação dados\" e tente novamente"),
                         ErrorTitle, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    }
}

// --- Converter route ---------------------------------------------------------------------------

void CollectorExport::exportThroughConverter()
{
    // The data query must be open before the table is declared, because TipoColunaExportacao and
    // insertRows look up its columns.
    openDataQuery();
    m_progress.start(Q_SQL.recordCount());
    Q_Exporta_Campos.setParamAsFloat(QStringLiteral("ID_LAYOUT_EXP"),
                                     Q_Exporta.fieldByName(QStringLiteral("ID_LAYOUT_EXP"))->asFloat());
    Q_Exporta_Campos.open();
    openWorkConnection();
    CriaTabelaExportacao();
    MontaInsertExportacao();
    insertRows();
    // The driver finishes the table file when its connection closes; the converter reads it then.
    Connection::named(WorkConnectionName)->close();
    runConverter();
    Connection::named(DataBaseName)->commit();
}

void CollectorExport::openWorkConnection()
{
    Connection* work = Connection::named(WorkConnectionName);
    // Closed first so the new driver and parameters take effect on reopening.
    work->close();
    work->setDriverName(QStringLiteral("STANDARD"));
    work->setParams({QStringLiteral("PATH=") + m_folder, QStringLiteral("DEFAULT DRIVER=") + layoutText("FORMATO"),
                     QStringLiteral("ENABLE BCD=FALSE")});
    work->open();
}

QString CollectorExport::TipoColunaExportacao(const QString& column, const QString& size) const
{
    // A field whose CONTEUDO names no data column is declared as text, e.g. TAMANHO 10 gives
    // CHAR(10), so the database reports it at insert.
    const Field* data = Q_SQL.fieldByName(column);
    switch (kindOf(data)) {
    case ColumnKind::Text:
        return QStringLiteral("CHAR(") + size + QLatin1Char(')');
    case ColumnKind::Number:
        return QStringLiteral("NUMERIC(") + size + QLatin1Char(')');
    case ColumnKind::DateTime:
        return QStringLiteral("DATE");
    case ColumnKind::Other:
        break;
    }
    // A desktop table holds text, numbers and dates only.
    throw Error(QStringLiteral("A coluna %1 da consulta do Lay-Out de Exportação não é texto, número nem data e não "
                               "pode ser gravada na tabela do coletor.")
                    .arg(data->name()));
}

void CollectorExport::CriaTabelaExportacao()
{
    const QString table = layoutText("PREFIXO");
    Q_Cria.sql().setLines({QStringLiteral("DROP TABLE ") + table});
    try {
        // A failed DROP is ignored, so an existing table is replaced and a missing one is no
        // error.
        Q_Cria.execSql();
    } catch (const Error&) {
        // No table of that name yet.
    }

    QStringList lines{QStringLiteral("CREATE TABLE ") + table};
    for (Q_Exporta_Campos.first(); !Q_Exporta_Campos.eof(); Q_Exporta_Campos.next()) {
        // The first field opens the column list: fields COD and QTD give "( COD CHAR(5)" then ",
        // QTD NUMERIC(8)" then ")".
        lines << (lines.size() == 1 ? QStringLiteral("           ( ") : QStringLiteral("        , "))
                + Q_Exporta_Campos.fieldByName(QStringLiteral("NOME"))->asString() + QLatin1Char(' ')
                + TipoColunaExportacao(Q_Exporta_Campos.fieldByName(QStringLiteral("CONTEUDO"))->asString(),
                                       Q_Exporta_Campos.fieldByName(QStringLiteral("TAMANHO"))->asString());
    }
    lines << QStringLiteral("           ) ");
    Q_Cria.sql().setLines(lines);
    Q_Cria.execSql();
}

void CollectorExport::MontaInsertExportacao()
{
    QStringList names;
    for (Q_Exporta_Campos.first(); !Q_Exporta_Campos.eof(); Q_Exporta_Campos.next())
        names << Q_Exporta_Campos.fieldByName(QStringLiteral("NOME"))->asString();

    QStringList lines{QStringLiteral(" INSERT INTO ") + layoutText("PREFIXO")};
    for (int i = 0; i < names.size(); ++i)
        lines << (i == 0 ? QStringLiteral("           ( ") : QStringLiteral("        , ")) + names.at(i);
    lines << QStringLiteral("           ) VALUES");
    for (int i = 0; i < names.size(); ++i)
        lines << (i == 0 ? QStringLiteral("           ( :") : QStringLiteral("        , :")) + names.at(i);
    lines << QStringLiteral("           )");
    Q_INSERT.sql().setLines(lines);
}

void CollectorExport::insertRows()
{
    // The data column of each parameter, with the type it is bound as.
    struct Binding {
        int column;
        DataType type;
    };
    QVector<Binding> bindings;
    for (Q_Exporta_Campos.first(); !Q_Exporta_Campos.eof(); Q_Exporta_Campos.next()) {
        const Field* column = Q_SQL.fieldByName(Q_Exporta_Campos.fieldByName(QStringLiteral("CONTEUDO"))->asString());
        const ColumnKind kind = kindOf(column);
        bindings << Binding{column->index(), kind == ColumnKind::Text       ? DataType::String
                                             : kind == ColumnKind::Number   ? DataType::Float
                                             : kind == ColumnKind::DateTime ? DataType::DateTime
                                                                            : DataType::Unknown};
    }

    const int rows = Q_SQL.recordCount();
    // Binding stops at the shorter of the two lists, so a mismatch never indexes past either.
    const int parameters = qMin(int(bindings.size()), Q_INSERT.paramCount());
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < parameters; ++i) {
            // Parameters whose data column is of another kind are not set for the row.
            if (bindings.at(i).type != DataType::Unknown)
                Q_INSERT.setParam(i, bindings.at(i).type, Q_SQL.value(row, bindings.at(i).column));
        }
        Q_INSERT.execSql();
        m_progress.step();
    }
}

// The converter turns the desktop table into the collector's file; the table file goes
// whatever the converter did, as it is only the converter's input.
void CollectorExport::runConverter()
{
    const QDir folder(m_folder);
    const QString prefix = layoutText("PREFIXO");
    const QString table = folder.filePath(prefix + QLatin1Char('.') + layoutText("EXTENSAO"));
    const QString collectorFile = folder.filePath(prefix + QStringLiteral(".BIN"));
    // The old collector file is removed first, so a file there afterwards can only come from this
    // converter run.
    QFile::remove(collectorFile);
    // The guard removes the table when the method leaves, including when the converter call
    // throws.
    const auto removeTable = qScopeGuard([&table] { QFile::remove(table); });
    OutsideProgram::run({OutsideProgram::converterPath(QStringLiteral("convfxp")),
                         {QStringLiteral("/FD:S5,I,I,S14"), table, collectorFile},
                         m_folder,
                         std::chrono::milliseconds(0)});
}

} // namespace balanco::inventory
