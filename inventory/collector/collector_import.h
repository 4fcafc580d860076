#pragma once
// The collector import of the count detail screen: a file brought back from a portable data
// collector, cut into records as an import layout describes, applied to the open count by the
// layout's statements, all in one transaction on Data_Base.
//
// Text route (layout FORMATO "TEXTO"): each record type is staged in a temporary table of the
// session under the record type's name, from the file by fixed positions, and its statement
// runs for the staged rows its condition selects. Converter route (any other FORMATO): the
// converter program turns the file into a desktop table, read through Data_Base_Tmp.

#include "data/value.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <map>

class TF_Contagem_Balanco_Detalhe;

namespace balanco {
class ProgressSteps;
}

namespace balanco::inventory {

class CollectorImport {
public:
    // One field of a record type (LAYOUT_IMP_CAMPO and its computed column type).
    struct FieldLayout {
        QString name;
        QString type;    // "C", "N", "D"
        int size = 0;
        QString format;
        int firstPosition = 1;
        QString columnType;  // TIPO_ORCL + TAMANHO_ORCL
    };
    // One record type (LAYOUT_IMP_REGISTRO with its computed lengths) and its fields.
    struct RecordLayout {
        double id = 0;
        QString name;
        bool lineBreak = true;  // QUEBRA_LINHA non-zero
        QString condition;      // CRITERIO_ATUALIZACAO
        QString statement;      // SQL_ATUALIZACAO
        int recordLength = 0;   // TAMANHO_LINHA
        int firstPosition = 0;  // PRIMEIRA_POSICAO
        QVector<FieldLayout> fields;
    };

    explicit CollectorImport(TF_Contagem_Balanco_Detalhe& screen);

    // The import as the button "Im&portar" runs it, from the layout choice to the reload of
    // the items. The count is in the database already (the screen saves a new one first).
    void run();

    // --- The cutting of a text file, apart from the database --------------------------------
    // The lines of a collector file: split at line feeds, a carriage return before one is not
    // part of the line, a last line without a line break counts. Every Ctrl+Z is removed and
    // the file read to its end; a line that held nothing but Ctrl+Z is left out.
    static QStringList linesOf(const QByteArray& file);
    // Records per line of a record type, worked out from the file's first line.
    static int recordsPerLine(const RecordLayout& record, const QStringList& lines);
    // The characters of a field of record j (from 0) of a line; empty past the line's end.
    static QString fieldText(const QString& line, const RecordLayout& record, const FieldLayout& field, int j);
    // The statements that stage a record type.
    static QStringList creationStatement(const RecordLayout& record);
    static QString stagingInsert(const RecordLayout& record);
    // Stages the records of a text file in the record type's table (made already), inside
    // the open transaction.
    static void stage(const RecordLayout& record, const QStringList& lines, ProgressSteps& progress);

    // What the closing message adds about the records whose statements changed no row
    // ("3 registros não alteraram nenhuma linha: 2, 7, 9."), the first few listed; empty
    // when there are none.
    static constexpr int UnchangedRecordsListed = 10;
    static QString unchangedRecordsNote(const QVector<qint64>& records);

private:
    void readLayout(double layout);
    void refuseWhatCannotBeStaged() const;
    void importText(const QString& file, ProgressSteps& progress);
    static QStringView fieldView(QStringView line, const RecordLayout& record, const FieldLayout& field, int j);
    static bool copyStaged(const RecordLayout& record, const QStringList& lines, int k, qint64 records, ProgressSteps& progress);
    void applyStaged(const RecordLayout& record, ProgressSteps& progress);
    void importConverted(const QString& file, ProgressSteps& progress);
    void applyConverted(const RecordLayout& record, const QString& table, ProgressSteps& progress);
    double countKey() const;
    void noteRowsChanged(qint64 record, qint64 rows);
    QVector<qint64> recordsThatChangedNothing() const;

    TF_Contagem_Balanco_Detalhe& m_screen;
    QString m_format;  // FORMATO of the layout
    QVector<RecordLayout> m_records;
    // Each record applied in this run, by its number: whether a statement changed a row.
    std::map<qint64, bool> m_recordChanged;
};

} // namespace balanco::inventory
