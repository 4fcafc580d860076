/*
 * Builds the printed form of one count on TF_Relatorio_Default's bands and writes it to PDF
 * without a screen. The constructor adjusts the title band's picture, caption and rule, then adds
 * three bands in order: a column header, a detail band with one data text per kDetailFields entry,
 * and a summary with the total VALOR and the item count. The header's data texts read the count
 * query at its current row, while the detail and summary run over the items query, which is the
 * report's dataSet. printCountToPdf makes an unshown count list only to borrow its queries. It
 * moves to the wanted count, opens that count's items and writes the report.
 */
#include "inventory/count_printout/count_printout.h"

#include "data/errors.h"
#include "data/query.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/count_list/count_list.h"
#include "report/report_output.h"
#include "session/helpers.h"
#include "ui/displayformat.h"

#include <memory>

using namespace balanco;
using namespace balanco::report;

namespace {

// The module's formats, as the count detail shows the same figures.
const QString QuantityFormat = DisplayFormat::quantityFormat();
const QString ValueFormat = DisplayFormat::moneyFormat();

// The numeric columns of a detail line: 14.3 mm wide, right-aligned. A figure wider than its
// column prints whole in a smaller size: cut at the column's edge it would read as another
// figure (12.345.678,125 as 45.678,125), and a count keeps figures of up to twelve digits.
constexpr double kNumberWidth = 14.3;
// A unit code (up to six characters) is printed whole: in a narrow font, over the free room
// up to the next column (the band's edge for the last), and in a smaller size where even
// that is too narrow. Every other column keeps its place and size.
constexpr double kUnitWidth = 5.4;
// Unit columns fit in the gap before the next number: 143.8 + 5.4 ends at 149.2, before 149.5, and
// 164.5 + 5.4 ends at 169.9, before 170.2. The last ends at 185.2 + 4.6 = 189.8, the band's edge.
constexpr double kLastUnitWidth = 4.6;

// One data text of the detail band. Left and width are in the report's millimetres. A null format
// prints the value as it is, and unit marks the unit-code columns.
struct DetailField {
    double left;
    double width;
    const char* field;
    Qt::Alignment alignment;
    const QString* format;
    bool unit = false;
};

// Left to right across the band. Each number column starts at the same left as its title in
// kColumnTitles and has the same width, so figure and title end on one edge: Estoque spans 67.0 to
// 81.3.
const DetailField kDetailFields[] = {
    {0.5, 11.9, "CODIGO_MATERIAL", Qt::AlignLeft, nullptr},
    {13.2, 52.7, "NOME_MATERIAL", Qt::AlignLeft, nullptr},
    {67.0, kNumberWidth, "QUANTIDADE_ESTOQUE", Qt::AlignRight, &QuantityFormat},
    {82.5, kNumberWidth, "QUANTIDADE", Qt::AlignRight, &QuantityFormat},
    {97.9, kNumberWidth, "QUANTIDADE_DIFERENCA", Qt::AlignRight, &QuantityFormat},
    {113.3, kNumberWidth, "VALOR", Qt::AlignRight, &ValueFormat},
    {128.8, kNumberWidth, "QUANTIDADE_DIGITADA", Qt::AlignRight, &QuantityFormat},
    {143.8, kUnitWidth, "CODIGO_UNIDADE_MEDIDA", Qt::AlignLeft, nullptr, true},
    {149.5, kNumberWidth, "QUANTIDADE_DIGITADA2", Qt::AlignRight, &QuantityFormat},
    {164.5, kUnitWidth, "CODIGO_UNIDADE_MEDIDA2", Qt::AlignLeft, nullptr, true},
    {170.2, kNumberWidth, "QUANTIDADE_DIGITADA3", Qt::AlignRight, &QuantityFormat},
    {185.2, kLastUnitWidth, "CODIGO_UNIDADE_MEDIDA3", Qt::AlignLeft, nullptr, true},
};

// One caption in the column header's second row.
struct ColumnTitle {
    double left;
    const char* text;  // UTF-8
    bool number;       // right-aligned in the width of a number column
};

// The lefts match kDetailFields. Number titles get kNumberWidth and right alignment in
// createColumnHeader, so they end where their figures end. "Código" starts at 0.4, against 0.5 for
// its field.
const ColumnTitle kColumnTitles[] = {
    {0.4, "Código", false},     {13.2, "Material", false},  {67.0, "Estoque", true},
    {82.5, "Conferida", true},  {97.9, "Diferença", true},  {113.3, "Valor", true},
    {128.8, "Qtdade1", true},   {143.8, "Un.", false},      {149.5, "Qtdade2", true},
    {164.5, "Un.", false},      {170.2, "Qtdade3", true},   {185.2, "Un.", false},
};

// The header band's two rows: the count's date, warehouse and user first, then the column titles,
// with a rule at 8.7 under them in a band 10.4 high.
constexpr double kFirstRowTop = 0.2;
constexpr double kSecondRowTop = 4.9;

// Arial 8, used by QRBand4 and every band this file adds.
QFont smallFont()
{
    return reportFont(QStringLiteral("Arial"), 8);
}

} // namespace

TF_Imprime_Contagem_Balanco::TF_Imprime_Contagem_Balanco(Query* count, Query* items, QObject* parent)
    : TF_Relatorio_Default(parent)
{
    setObjectName(QStringLiteral("F_Imprime_Contagem_Balanco"));
    font = reportFontOfPixels(QStringLiteral("Arial"), 11);
    // The report runs over the items, one detail line per row in the query's order; the summary's
    // sum and count run over the same rows.
    dataSet = items;

    // The picture spans 0.5 to 12.9 from the top, so the rule at 13.0 sits just under it inside
    // the 14.8 band.
    QRBand2->height = 14.8;
    QRImage1->left = 0.5;
    QRImage1->top = 0.5;
    QRImage1->width = 38.6;
    QRImage1->height = 12.4;
    // A caption without the count's number; printCountToPdf replaces it with titleOf.
    QRLabel1->text = QStringLiteral("Contagem Balanço");
    QRLabel1->left = 148.4;
    QRLabel1->top = 5.3;
    QRShape1->top = 13.0;
    QRBand4->height = 9.0;
    QRBand4->font = smallFont();

    // Only the header reads the count query; the detail and summary read the items set above.
    createColumnHeader(count);
    createDetail();
    createSummary();
}

QString TF_Imprime_Contagem_Balanco::titleOf(const QString& countNumber)
{
    // Count number "12" gives "Contagem Balanço : 12".
    return QStringLiteral("Contagem Balanço : ") + countNumber;
}

void TF_Imprime_Contagem_Balanco::createColumnHeader(Query* count)
{
    ColumnHeaderBand1 = addBand(ReportBand::Kind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 10.4);
    ColumnHeaderBand1->font = smallFont();
    ReportBand* band = ColumnHeaderBand1;

    band->addLabel(QStringLiteral("QRLabel_Data"), QStringLiteral("Data :"), 0.4, kFirstRowTop);
    band->addLabel(QStringLiteral("QRLabel_Almoxarifado"), QStringLiteral("Almoxarifado :"), 41.2, kFirstRowTop);
    band->addLabel(QStringLiteral("QRLabel_Usuario"), QStringLiteral("Usuário :"), 122.6, kFirstRowTop);
    // Width 0 with autoSize lets each text take its own width. Setting dataSource to the count
    // makes these read the count's current row rather than the report's items.
    auto countText = [&](const char* name, const char* field, double left) {
        ReportElement* text = band->addDataText(QLatin1String(name), QLatin1String(field), left, kFirstRowTop, 0);
        text->autoSize = true;
        text->dataSource = count;
        return text;
    };
    // Each text starts just past its caption on the same row.
    QRDBText_Data = countText("QRDBText_Data", "DATA", 9.3);
    QRDBText_Almoxarifado = countText("QRDBText_Almoxarifado", "NOME_ALMOXARIFADO", 61.3);
    QRDBText_Usuario = countText("QRDBText_Usuario", "NOME_USUARIO", 135.4);

    int index = 0;
    for (const ColumnTitle& title : kColumnTitles) {
        // Named QRLabel_Coluna1 to QRLabel_Coluna12, in kColumnTitles order.
        const QString name = QStringLiteral("QRLabel_Coluna%1").arg(++index);
        // Text titles get width 0, so they keep their natural width at their left; number titles
        // are boxed to kNumberWidth so they can align right.
        ReportElement* label = band->addLabel(name, QString::fromUtf8(title.text), title.left, kSecondRowTop,
                                              title.number ? kNumberWidth : 0);
        if (title.number)
            label->alignment = Qt::AlignRight;
    }
    // Left at 0 and top at 8.7, below the titles that start at 4.9.
    band->add(ReportElement::Kind::HorizontalLine, QStringLiteral("QRShape_Colunas"), 0, 8.7);
}

void TF_Imprime_Contagem_Balanco::createDetail()
{
    DetailBand1 = addBand(ReportBand::Kind::Detail, QStringLiteral("DetailBand1"), 4.4);
    DetailBand1->font = smallFont();
    for (const DetailField& detail : kDetailFields) {
        // Named after its field, so VALOR gives QRDBText_VALOR.
        ReportElement* text = DetailBand1->addDataText(QStringLiteral("QRDBText_") + QLatin1String(detail.field),
                                                       QLatin1String(detail.field), detail.left, 0, detail.width);
        text->alignment = detail.alignment;
        // Only the number columns carry a format, and a formatted figure shrinks rather than being
        // cut at its column's edge.
        if (detail.format) {
            text->displayFormat = *detail.format;
            text->overflow = ReportElement::Overflow::Shrink;
        }
        // Unit columns have no format; they shrink in a narrow font and stay left-aligned. Code
        // and name keep the band's font and default overflow.
        if (detail.unit) {
            text->font = reportFont(QStringLiteral("Arial Narrow"), 8);
            text->overflow = ReportElement::Overflow::Shrink;
        }
    }
}

void TF_Imprime_Contagem_Balanco::createSummary()
{
    constexpr double top = 2.4;
    SummaryBand1 = addBand(ReportBand::Kind::Summary, QStringLiteral("SummaryBand1"), 7.1);
    SummaryBand1->font = smallFont();
    SummaryBand1->addLabel(QStringLiteral("QRLabel_Total"), QStringLiteral("Total :"), 95.2, top);
    // Ends at 104.7 + 22.7 = 127.4, under the Valor column, which spans 113.3 to 127.6, and
    // right-aligned like it.
    QRExpr_Valor = SummaryBand1->add(ReportElement::Kind::Sum, QStringLiteral("QRExpr_Valor"), 104.7, top, 22.7);
    QRExpr_Valor->fieldName = QStringLiteral("VALOR");
    QRExpr_Valor->displayFormat = ValueFormat;
    QRExpr_Valor->alignment = Qt::AlignRight;
    QRExpr_Valor->overflow = ReportElement::Overflow::Shrink;
    SummaryBand1->addLabel(QStringLiteral("QRLabel_TotalItens"), QStringLiteral("Total de Itens :"), 141.1, top);
    // Counts the detail rows, printed with format "0" as a whole number, ending at 160.9 + 26.2 =
    // 187.1.
    QRExpr_Itens = SummaryBand1->add(ReportElement::Kind::RowCount, QStringLiteral("QRExpr_Itens"), 160.9, top, 26.2);
    QRExpr_Itens->displayFormat = QStringLiteral("0");
}

// --- Without a screen --------------------------------------------------------------------------

namespace balanco::inventory {

namespace {

bool moveToCount(Query& counts, double numeroContagem)
{
    // Walks from the first row and stops on the first match, leaving the query there. Rows come
    // newest date first, so among counts with one number the newest wins. No match leaves the
    // query at eof.
    for (counts.first(); !counts.eof(); counts.next()) {
        // An exact float comparison of the stored number with the one asked for.
        if (counts.fieldByName(QStringLiteral("NUMERO_CONTAGEM"))->asFloat() == numeroContagem)
            return true;
    }
    return false;
}

bool belongsToCurrentCompany(const Query& counts)
{
    // The company of the current row's warehouse. When there is no warehouse row or its company is
    // null, the count does not belong.
    const Value company = LookupFieldValue(QStringLiteral("ZELTA_MAT.ALMOXARIFADO"), QStringLiteral("CODIGO_EMPRESA"),
                                           QStringLiteral("CODIGO_ALMOXARIFADO"), {},
                                           counts.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO"))->value());
    // Both sides compared as floats.
    return !values::isNull(company) && values::asFloat(company) == values::asFloat(GetCurrentCompany());
}

} // namespace

int printCountToPdf(double numeroContagem, const QString& fileName)
{
    // The list and its detail screen are made, never shown, for the queries they print from.
    auto list = std::make_unique<TF_Contagem_Balanco>();
    Query& counts = *list->Q_Balanco;
    // Opens the list's full query, every count in the view, for moveToCount to search.
    counts.open();
    // An unknown number and a count of another company give the same message.
    if (!moveToCount(counts, numeroContagem) || !belongsToCurrentCompany(counts))
        throw Error(QStringLiteral("A contagem %1 não existe na empresa atual.").arg(numeroContagem));

    Query& items = *list->F_Contagem_Balanco_Detalhe->Q_Item_Balanco;
    // Closed first so the new parameter takes effect when it is opened again.
    items.close();
    // The items are bound to the found count's internal key, not to its number.
    items.setParamAsFloat(QStringLiteral("SEQUENCIAL_BALANCO"),
                          counts.fieldByName(QStringLiteral("SEQUENCIAL_BALANCO"))->asFloat());
    items.open();
    // No items: no report, no file, 0 pages.
    if (items.isEmpty())
        return 0;

    // The header reads counts at the row moveToCount left current.
    TF_Imprime_Contagem_Balanco printout(&counts, &items);
    // Replaces the constructor's default caption with one carrying the count's number.
    printout.QRLabel1->text =
        TF_Imprime_Contagem_Balanco::titleOf(counts.fieldByName(QStringLiteral("NUMERO_CONTAGEM"))->asString());
    // Returns the page count writePdf reports.
    return writePdf(printout, fileName);
}

} // namespace balanco::inventory
