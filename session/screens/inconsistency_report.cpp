/*
 * Lays out the inconsistency report in code. The constructor sets the page, margins, font, title
 * and data set, then builds the page header, the detail band and the page footer. Headings and
 * detail texts take their positions from the same ColumnPlace constants, so each heading stays
 * above its column. The company and period labels are kept as members that hold "-" until the
 * screen fills them before printing.
 */
#include "session/screens/inconsistency_report.h"

namespace balanco {

using report::ReportBand;
using report::ReportElement;
using report::reportFont;

namespace {

// Millimetres. A4's 210 mm width, less two side margins, leaves 197.3 mm, which is exactly where
// the description column ends (134 + 63.3).
constexpr double kSideMargin = 6.35;
constexpr double kBottomMargin = 19.05;

// Left edge and width of each column (millimetres), headings and detail alike.
struct ColumnPlace {
    double left;
    double width;
};
// The columns run 0–14, 17–37, 39–55, 58–94, 96–132 and 134–197.3 mm, leaving two or three
// millimetres between neighbours.
constexpr ColumnPlace kEmpresa{0, 14};
constexpr ColumnPlace kData{17, 20};
constexpr ColumnPlace kChave{39, 16};
constexpr ColumnPlace kEspecie{58, 36};
constexpr ColumnPlace kDocumento{96, 36};
constexpr ColumnPlace kDescricao{134, 63.3};

// Sits between the rule at 17 mm and the rule at 24 mm, inside the 25 mm header band.
constexpr double kHeadingsTop = 19.5;

} // namespace

InconsistencyReport::InconsistencyReport(Query* inconsistencies, QObject* parent) : Report(parent)
{
    setObjectName(QStringLiteral("Relatorio"));
    paper = QPageSize::A4;
    orientation = QPageLayout::Portrait;
    margins = QMarginsF(kSideMargin, kSideMargin, kSideMargin, kBottomMargin);
    font = reportFont(QStringLiteral("Arial"), 8);
    title = QStringLiteral("Relação Inconsistências Contabilização");
    dataSet = inconsistencies;
    createHeader();
    createDetail();
    createFooter();
}

void InconsistencyReport::createHeader()
{
    HeaderBand = addBand(ReportBand::Kind::PageHeader, QStringLiteral("ppHeaderBand1"), 25);
    // The heading shows the title that the constructor set before calling createHeader, so that
    // order must be kept. It is aligned to the band's right edge.
    ReportElement* heading = HeaderBand->addLabel(QStringLiteral("ppLabelTitulo"), title, 0, 1);
    heading->font = reportFont(QStringLiteral("Arial"), 14, true);
    heading->alignToBand = true;
    heading->alignment = Qt::AlignRight;

    const QFont italic = reportFont(QStringLiteral("Arial"), 9, false, true);
    auto headerText = [&](const char* name, const QString& text, double left) {
        ReportElement* label = HeaderBand->addLabel(QLatin1String(name), text, left, 10.5);
        label->font = italic;
        return label;
    };
    headerText("ppLabelEmpresa", QStringLiteral("Empresa:"), 0);
    // Only the value labels are kept as members; the screen's print hook replaces their "-".
    pplbEmpresa = headerText("pplbEmpresa", QStringLiteral("-"), 15);
    headerText("ppLabelPeriodo", QStringLiteral("Período:"), 120);
    pplbPeriodo = headerText("pplbPeriodo", QStringLiteral("-"), 134);
    HeaderBand->add(ReportElement::Kind::HorizontalLine, QStringLiteral("ppLine1"), 0, 17);

    // Each heading takes its detail column's left edge and width, so headings line up with the
    // values below them.
    auto heading8 = [&](const char* name, const char* text, ColumnPlace place, Qt::Alignment alignment) {
        ReportElement* label =
            HeaderBand->addLabel(QLatin1String(name), QString::fromUtf8(text), place.left, kHeadingsTop, place.width);
        label->alignment = alignment;
    };
    heading8("ppLabelColEmpresa", "Empresa", kEmpresa, Qt::AlignRight);
    heading8("ppLabelColData", "Data", kData, Qt::AlignLeft);
    heading8("ppLabelColChave", "Chave", kChave, Qt::AlignRight);
    heading8("ppLabelColEspecie", "Espécie", kEspecie, Qt::AlignLeft);
    heading8("ppLabelColDocumento", "Documento", kDocumento, Qt::AlignLeft);
    heading8("ppLabelColDescricao", "Descrição", kDescricao, Qt::AlignLeft);
    HeaderBand->add(ReportElement::Kind::HorizontalLine, QStringLiteral("ppLine2"), 0, 24);
}

void InconsistencyReport::createDetail()
{
    // Each row is 4.5 mm high, with its texts 0.5 mm from the top. The description memo can carry
    // a row over more lines.
    DetailBand = addBand(ReportBand::Kind::Detail, QStringLiteral("ppDetailBand1"), 4.5);
    auto field = [&](const char* name, const char* fieldName, ColumnPlace place, Qt::Alignment alignment) {
        ReportElement* text = DetailBand->addDataText(QLatin1String(name), QLatin1String(fieldName), place.left, 0.5,
                                                      place.width);
        text->alignment = alignment;
        return text;
    };
    field("ppDBTextEmpresa", "CODIGO_EMPRESA", kEmpresa, Qt::AlignRight);
    field("ppDBTextEspecie", "ESPECIE", kEspecie, Qt::AlignLeft);
    ReportElement* date = field("ppDBTextData", "DATA", kData, Qt::AlignLeft);
    // Dates print as day/month/four-digit year.
    date->displayFormat = QStringLiteral("dd/mm/yyyy");
    field("ppDBTextChave", "CHAVE", kChave, Qt::AlignRight);
    field("ppDBTextDocumento", "DOCUMENTO", kDocumento, Qt::AlignLeft);
    // The memo is bound to the whole DESCRICAO_ERRO column, not to the 250-character descricao
    // that the grid shows.
    DescricaoErro = DetailBand->add(ReportElement::Kind::Memo, QStringLiteral("ppDBMemoDescricao"), kDescricao.left,
                                    0.5, kDescricao.width);
    DescricaoErro->fieldName = QStringLiteral("DESCRICAO_ERRO");
}

void InconsistencyReport::createFooter()
{
    FooterBand = addBand(ReportBand::Kind::PageFooter, QStringLiteral("ppFooterBand1"), 8);
    FooterBand->font = reportFont(QStringLiteral("Arial"), 9);
    FooterBand->add(ReportElement::Kind::HorizontalLine, QStringLiteral("ppLine3"), 0, 0.5);
    FooterBand->addLabel(QStringLiteral("ppLabelProduto"), QStringLiteral("Zelta - Sistemas Corporativos - RB"), 0, 2);
    FooterBand->addLabel(QStringLiteral("ppLabelEmissao"), QStringLiteral("Emissão:"), 80, 2);
    ReportElement* printed =
        FooterBand->add(ReportElement::Kind::PrintDateTime, QStringLiteral("ppSystemVariableData"), 95, 2);
    printed->autoSize = true;
    printed->displayFormat = QStringLiteral("dd/mm/yyyy");
    FooterBand->addLabel(QStringLiteral("ppLabelPagina"), QStringLiteral("Pag.:"), 165, 2);
    // It is placed at 0 with a width of 20 but aligned to the band, so the page number ends at the
    // band's right edge, after "Pag.:" at 165 mm.
    ReportElement* page = FooterBand->add(ReportElement::Kind::PageNumber, QStringLiteral("ppSystemVariablePagina"), 0, 2, 20);
    page->alignToBand = true;
    page->alignment = Qt::AlignRight;
}

} // namespace balanco
