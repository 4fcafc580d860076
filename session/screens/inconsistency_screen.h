#pragma once
// The accounting inconsistencies that the online accounting recorded for the session, listed
// when it refused an operation. The error dialog makes, shows and releases this screen for
// each such refusal; it has no other caller.

#include "framework/base_forms.h"

namespace balanco {
class DataGrid;
class DataSource;
class InconsistencyReport;
class GridColumn;
class GridFooter;
class Query;
class ToolBarDivider;
} // namespace balanco

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Opens the query at once.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    balanco::ToolBarDivider* Divider_Imprime;
    balanco::ToolButton* B_Imprime;

    balanco::Query* Q_Inconsistencia;
    balanco::DataSource* DS_Inconsistencia;
    balanco::DataGrid* cxGrid1;
    balanco::GridFooter* cxGrid1Footer;  // "Total:" with the number of rows

    // The printed list, over the same query.
    balanco::InconsistencyReport* Relatorio;

    // The report's header: the company's name in capitals and the day as "from a to".
    QString sEmpresaContabil;
    QString sPeriodoContabil;

public slots:
    // Sends the report to the default printer.
    void B_ImprimeClick();
    // Fills the report's company and period before it prints.
    void RelatorioBeforePrint();

private:
    void FormCreate();
    void createGrid();
};

// The screen of the accounting refusal being handled; null when there is none.
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

namespace balanco {
// Makes the error dialog list accounting refusals on this screen; called once at load.
void registerInconsistencyScreen();
} // namespace balanco
