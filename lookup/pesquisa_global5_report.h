#pragma once
// TF_PesquisaGlobal5Report, the lookup that chooses one row, or several rows at once, out of
// the caller's statement, with an optional filter on an active/inactive flag of the rows. It
// searches as TF_PesquisaGlobal5 does (column, operator, value, letter case), on its statement
// wrapped as "SELECT T.*  FROM (" … ") T ".
//
//   F_PesquisaGlobal5Report->parametrosPesquisa.Sql = "select 0 SEL, codigo, nome, ativo from …";
//   F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
//   if (const std::optional<QStringList> keys = F_PesquisaGlobal5Report->Open()) …
//
// In multi-select mode the statement's first column is SEL (the initial mark, 0 or 1) and the
// grid shows it as a check box; marks stay in the dialog's query and never reach the database.
// Rows whose active flag is not 1 are drawn in red. At most nine columns are displayed
// besides SEL and the active flag: Open refuses a statement with more.

#include "lookup/wrapped_lookup_dialog.h"

#include <optional>

class QCheckBox;
class QToolButton;

namespace balanco {
class GridColumn;
class ToolButton;
class UpdateSql;
} // namespace balanco

// The call parameters of TF_PesquisaGlobal5Report::Open; the defaults are the reset values.
struct TParametrosPesquisa {
    QString Sql;                           // the caller's SELECT statement
    qint32 ResultField = 1;                // multi-select: 0-based column of the key returned (0 is SEL)
    qint32 DefaultField = 2;               // 1-based column preselected for searching
    qint32 DefaultOperator = 3;            // 1-based operator preselected ("Contendo")
    QString nomeCampoAtivo;                // the active-flag column (1 active, 0 inactive); empty for none
    pgStyle Style = pgWordSearch;          // not consulted: the search panel is always shown
    bool utilizaMultiplasSelecao = false;  // multi-select mode
    bool EscondeCheckAtivoInativo = false; // hides the "Ativos" and "Inativos" boxes
};

class TF_PesquisaGlobal5Report : public balanco::WrappedLookupDialog {
    Q_OBJECT
public:
    // Columns the grid displays at most, besides SEL and the active flag.
    static constexpr int kDisplaySlots = 9;

    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    // Set before every Open; back at its reset values after it.
    TParametrosPesquisa parametrosPesquisa;

    // Shows the rows of parametrosPesquisa.Sql and returns, when the user confirms: in
    // single-select mode every column of the current row; in multi-select mode column
    // ResultField of every marked row, in row order (every column of the row when the result
    // has exactly one). Nothing when the user cancels, and nothing when Open fails: its errors
    // end it quietly.
    std::optional<QStringList> Open();

    balanco::DataGrid* cxGrid1;  // the grid: slot 0 check box, slots 1 to 9 data, slot 10 the flag
    balanco::GridColumn* grdColunSelecionado;
    QList<balanco::GridColumn*> dataSlots;  // slots 1 to 9
    balanco::GridColumn* grdAtivo;
    balanco::ToolButton* B_Localiza;
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QWidget* pnlMultiplasSelecao;
    QToolButton* B_SelecionarTodos;
    QToolButton* B_DesmarcarTodos;
    QToolButton* B_InverterSelecao;
    balanco::UpdateSql* UpdateSQL1;  // holds no statements: marks stay in the query's cache

public slots:
    void SelecionarTodosClick();
    void DesmarcarTodosClick();
    void InverterSelecaoClick();
    void cxGrid1DblClick();

protected:
    bool readyToSearch() override;
    QStringList searchLines(const QString& condition) override;
    void afterSearch() override;
    void focusSearchField() override;
    void layOutColumns() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    friend class MarkingModel;

    void createActivePanel();
    void createMarkingPanel();
    void resetParameters();
    bool multiSelect() const { return parametrosPesquisa.utilizaMultiplasSelecao; }
    bool activeFilterShown() const;

    QStringList statementLines() const;
    void rebuildStatement();
    std::optional<QStringList> openAndChoose();
    // Binds the grid's slots to the query's columns and fills the searchable column list;
    // false when there are more display columns than slots (the user has been told).
    bool bindColumns();
    QStringList chosenTexts() const;

    // Sets SEL of the row; the change stays in the query's cache.
    void setMark(int row, bool marked);
    bool isMarked(int row) const;
    void markEveryRow(const std::function<bool(bool)>& newMark);

    bool m_showing = false;     // the show sequence runs its searches
    bool m_fitToContents = false;
};
