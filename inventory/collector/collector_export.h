#pragma once
// The collector export of the count detail screen: the rows of an export layout's data
// query written into the collector folder, either as fixed-width text rendered by the
// database (layouts of format "TEXTO") or as a desktop table that the converter program
// turns into the collector's own file (any other format, the name of the table's driver).

#include "data/query.h"
#include "ui/progress_steps.h"

#include <QHash>
#include <QSaveFile>
#include <QStringEncoder>
#include <QVector>
#include <memory>
#include <optional>

class TF_Contagem_Balanco_Detalhe;

namespace balanco::inventory {

class CollectorExport {
public:
    explicit CollectorExport(TF_Contagem_Balanco_Detalhe& screen);
    ~CollectorExport();
    CollectorExport(const CollectorExport&) = delete;
    CollectorExport& operator=(const CollectorExport&) = delete;

    // The whole export: layout choice, confirmation, the route, the message at the end.
    void run();
    // The export with the layout of that key, from its confirmation on.
    void exportLayout(double layout);

    // The layout and its record types and fields.
    Query Q_Exporta;
    Query Q_Exporta_Registro;
    Query Q_Exporta_Campos;
    Query Q_Exporta_Campos_Txt;
    // The data query, then the rendering statement of a record type.
    Query Q_SQL;
    // The desktop table and its insert, on the work connection.
    Query Q_Cria;
    Query Q_INSERT;

private:
    QString layoutText(const char* column) const;
    void openDataQuery();
    // The way out of a run, normal or not: the unfinished output file is dropped, an open
    // transaction rolled back, the progress bar hidden.
    void leaveRun();

    // Text route.
    void exportText();
    void openOutputFile();
    void MontaSelectFormatado();
    void writeRecordsOfRecordType();
    void writeOutput(const QString& text);
    void commitOutputFile();
    void ExecutaSqlAtualizacao();

    // Converter route.
    void exportThroughConverter();
    void openWorkConnection();
    QString TipoColunaExportacao(const QString& column, const QString& size) const;
    void CriaTabelaExportacao();
    void MontaInsertExportacao();
    void insertRows();
    void runConverter();

    TF_Contagem_Balanco_Detalhe& m_screen;
    ProgressSteps m_progress;
    QString m_folder;
    std::unique_ptr<QSaveFile> m_output;
    std::optional<QStringEncoder> m_encoder;
    // The data query's columns by their names in upper case, with their types.
    QHash<QString, DataType> m_dataColumns;
    // The width of each rendered column (a null is written as that many blanks).
    QVector<int> m_renderedWidths;
};

} // namespace balanco::inventory
