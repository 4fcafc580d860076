/*
 * Builds the shared page frame in code on an A4 portrait page. The page header band holds the
 * logo, the title and a line; the page footer band holds the product line, the printing date and
 * time and the page number, each at fixed pixel positions. The version 5 constructor runs after
 * the default one and moves, resizes and renames those same elements rather than creating others.
 * Its beforePrint replaces the default's, and both handlers only load the logo.
 */
#include "framework/report_default.h"

#include "session/helpers.h"

using namespace balanco::report;

namespace {

const QString ProductLine = QStringLiteral("ZELTA - Sistemas Corporativos");

} // namespace

TF_Relatorio_Default::TF_Relatorio_Default(QObject* parent) : Report(parent)
{
    setObjectName(QStringLiteral("F_Relatorio_Default"));
    paper = QPageSize::A4;
    orientation = QPageLayout::Portrait;
    margins = QMarginsF(10, 10, 10, 10);
    font = reportFont(QStringLiteral("Arial"), 10);

    QRBand2 = addBand(ReportBand::Kind::PageHeader, QStringLiteral("QRBand2"), px(56));
    QRImage1 = QRBand2->add(ReportElement::Kind::Image, QStringLiteral("QRImage1"), px(2), px(2), px(146), px(47));
    QRLabel1 = QRBand2->addLabel(QStringLiteral("QRLabel1"), QStringLiteral("Título do Relatório"), 0, px(20));
    // With alignToBand set, the title is placed by its right alignment within the band rather than
    // by a left position.
    QRLabel1->alignToBand = true;
    QRLabel1->alignment = Qt::AlignRight;
    QRLabel1->font = reportFont(QStringLiteral("Tahoma"), 14);
    QRShape1 = QRBand2->add(ReportElement::Kind::HorizontalLine, QStringLiteral("QRShape1"), 0, px(49));

    QRBand4 = addBand(ReportBand::Kind::PageFooter, QStringLiteral("QRBand4"), px(34));
    QRShape2 = QRBand4->add(ReportElement::Kind::HorizontalLine, QStringLiteral("QRShape2"), 0, 0);
    QRLabel4 = QRBand4->addLabel(QStringLiteral("QRLabel4"), ProductLine, px(2), px(8));
    QRLabel5 = QRBand4->addLabel(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"), px(425), px(8));
    QRSysData1 = QRBand4->add(ReportElement::Kind::PrintDateTime, QStringLiteral("QRSysData1"), px(484), px(8), px(120));
    QRSysData1->autoSize = true;  // the date and time are printed whole
    QRLabel6 = QRBand4->addLabel(QStringLiteral("QRLabel6"), QStringLiteral("Página:"), px(632), px(8));
    QRSysData2 = QRBand4->add(ReportElement::Kind::PageNumber, QStringLiteral("QRSysData2"), px(688), px(8), px(30));
    QRSysData2->alignment = Qt::AlignRight;
    QRSysData2->alignToBand = true;

    beforePrint = [this] { F_Relatorio_DefaultBeforePrint(); };
}

QString TF_Relatorio_Default::documentTitle() const
{
    return QRLabel1->text;
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint()
{
    loadLogoOnce();
}

void TF_Relatorio_Default::loadLogoOnce()
{
    // A disabled image never loads a logo. The flag makes the logo load only on the first print,
    // so later prints reuse it.
    if (!QRImage1->enabled || m_logoLoaded)
        return;
    m_logoLoaded = true;
    // No logo, or one that cannot be read, leaves the area empty.
    QRImage1->image = balanco::GetCompanyLogo().value_or(QImage());
}

TF_Relatorio_Default5::TF_Relatorio_Default5(QObject* parent) : TF_Relatorio_Default(parent)
{
    setObjectName(QStringLiteral("F_Relatorio_Default5"));
    QRImage1->left = px(4);
    QRImage1->top = px(2);
    QRImage1->width = px(145);
    QRImage1->height = px(47);
    QRLabel1->alignToBand = false;
    QRLabel1->alignment = Qt::AlignLeft;
    QRLabel1->left = px(561);
    QRLabel1->top = px(26);
    QRLabel1->font = reportFont(QStringLiteral("Arial"), 14);

    QRBand4->height = px(33);
    // ShapeRodape is only a second name for QRShape2; both point to the same footer line.
    ShapeRodape = QRShape2;
    ShapeRodape->setObjectName(QStringLiteral("ShapeRodape"));
    // The leading space moves the product line's text slightly right while its element keeps its
    // position.
    QRLabel4->text = QStringLiteral(" ") + QRLabel4->text;
    QRLabel5->left = px(388);
    QRSysData1->left = px(446);
    QRSysData1->width = px(68);
    QRLabel6->left = px(624);
    // The page number now keeps the left position and width given here instead of sitting at the
    // band's right edge.
    QRSysData2->alignToBand = false;
    QRSysData2->left = px(672);
    QRSysData2->width = px(46);

    beforePrint = [this] { QuickRepBeforePrint(); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint()
{
    loadLogoOnce();
}
