#pragma once
// The page frame every printed report of the module shares: the company's logo and the title
// at the top of each page, the product line, the printing date and time and the page number
// at the bottom. TF_Relatorio_Default and TF_Relatorio_Default5 arrange the same elements
// differently; screens derive their reports from them and add bands of their own.
//
// The logo is loaded once per report, when it first starts printing; a logo that cannot be
// read leaves the area empty.

#include "report/report.h"

class TF_Relatorio_Default : public balanco::report::Report {
    Q_OBJECT
public:
    explicit TF_Relatorio_Default(QObject* parent = nullptr);

    balanco::report::ReportBand* QRBand2;   // page header
    balanco::report::ReportElement* QRImage1;
    balanco::report::ReportElement* QRLabel1;  // title
    balanco::report::ReportElement* QRShape1;
    balanco::report::ReportBand* QRBand4;   // page footer
    balanco::report::ReportElement* QRShape2;
    balanco::report::ReportElement* QRLabel4;
    balanco::report::ReportElement* QRLabel5;
    balanco::report::ReportElement* QRSysData1;  // date and time of printing
    balanco::report::ReportElement* QRLabel6;
    balanco::report::ReportElement* QRSysData2;  // page number

    QString documentTitle() const override;

    // Loads the logo the first time the report prints.
    void F_Relatorio_DefaultBeforePrint();

protected:
    void loadLogoOnce();

private:
    bool m_logoLoaded = false;
};

class TF_Relatorio_Default5 : public TF_Relatorio_Default {
    Q_OBJECT
public:
    explicit TF_Relatorio_Default5(QObject* parent = nullptr);

    balanco::report::ReportElement* ShapeRodape;  // the footer's line

    void QuickRepBeforePrint();
};
