#pragma once
// The printed list of accounting inconsistencies: a title with the company and the period,
// column headings, one line per inconsistency with its whole description over as many lines
// as it needs, and a footer with the product, the printing date and the page number. A4 with
// margins of 6.35 mm (19.05 mm at the bottom), Arial throughout.

#include "report/report.h"

namespace balanco {

class InconsistencyReport : public report::Report {
    Q_OBJECT
public:
    explicit InconsistencyReport(Query* inconsistencies, QObject* parent = nullptr);

    report::ReportBand* HeaderBand;
    report::ReportBand* DetailBand;
    report::ReportBand* FooterBand;
    report::ReportElement* pplbEmpresa;  // "-" until filled before printing
    report::ReportElement* pplbPeriodo;
    report::ReportElement* DescricaoErro;  // the whole description, as a memo

private:
    void createHeader();
    void createDetail();
    void createFooter();
};

} // namespace balanco
