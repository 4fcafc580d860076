#pragma once
// TF_Imprime_Contagem_Balanco, the paper form of one count: its items with stock, counted
// quantity, difference, value and the quantities typed in up to three units, under a heading
// with the count's date, warehouse and user, and the total value and number of items at the
// end. The count detail screen's "&Imprime" previews it; the host can write it to a PDF file.

#include "framework/report_default.h"

namespace balanco {
class Query;
} // namespace balanco

class TF_Imprime_Contagem_Balanco : public TF_Relatorio_Default {
    Q_OBJECT
public:
    // `count` is read at its current row (the count list's Q_Balanco); `items` gives the
    // detail lines (the detail screen's Q_Item_Balanco), in their order.
    TF_Imprime_Contagem_Balanco(balanco::Query* count, balanco::Query* items, QObject* parent = nullptr);

    balanco::report::ReportBand* ColumnHeaderBand1;
    balanco::report::ReportBand* DetailBand1;
    balanco::report::ReportBand* SummaryBand1;
    balanco::report::ReportElement* QRDBText_Data;
    balanco::report::ReportElement* QRDBText_Almoxarifado;
    balanco::report::ReportElement* QRDBText_Usuario;
    balanco::report::ReportElement* QRExpr_Valor;  // sum of VALOR
    balanco::report::ReportElement* QRExpr_Itens;  // number of items

    // "Contagem Balanço : " followed by the count's number.
    static QString titleOf(const QString& countNumber);

private:
    void createColumnHeader(balanco::Query* count);
    void createDetail();
    void createSummary();
};

namespace balanco::inventory {

// Writes the printout of the count of the current company with that number into a PDF file,
// with the same screens' queries "&Imprime" prints from, without showing anything. Returns
// the number of pages: 0 for a count without items, which writes no file. Throws Error for a
// count the company does not have and for a file that cannot be written.
int printCountToPdf(double numeroContagem, const QString& fileName);

} // namespace balanco::inventory
