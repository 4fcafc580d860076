#pragma once
// TF_EntryGrid2, the base of every list screen: the rows of one query under a tool bar with
// New, Change, Delete, Filter, Print and Exit. On showing it reads the user's permissions and
// enables the buttons accordingly, then opens the query; a click on a column title sorts by
// that column through the clause markers of the query text, and the filter button replaces the
// text by the one the filter builder makes from the first text shown, a criterion and an order.
//
// A derived screen, in its constructor: sets MainTable (and calls SetMaintableFiltro when
// filtering must act on another query), connects its grid's title click through
// connectTitleClick, and overrides B_NovoClick, B_AlteraClick and B_ExcluiClick (calling the
// base first). Before printing it sets Grid and calls the base B_PrintClick.

#include "framework/form_window.h"

#include <QPointer>

namespace balanco {
class DataGrid;
class PopupMenu;
class PopupMenuItem;
class Query;
class ToolButton;
} // namespace balanco

class TF_EntryGrid2 : public balanco::FormWindow {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr);
    ~TF_EntryGrid2() override;

    // Tool bar, left to right.
    balanco::ToolButton* B_Novo;
    balanco::ToolButton* B_Altera;
    balanco::ToolButton* B_Exclui;
    balanco::ToolButton* B_Filtro;
    balanco::ToolButton* B_Print;
    balanco::ToolButton* B_Sair;

    // The screen's context menu; each item clicks the button of the same name.
    balanco::PopupMenu* PopupMenu1;
    balanco::PopupMenuItem* Novo1;
    balanco::PopupMenuItem* Altera1;
    balanco::PopupMenuItem* Exclui1;
    balanco::PopupMenuItem* Filtro1;
    balanco::PopupMenuItem* Imprime1;
    balanco::PopupMenuItem* Sair1;
    balanco::PopupMenuItem* Permisses1;

    // State of filtering and sorting, kept as long as the screen lives.
    QString SQL_INICIAL_Filtro;      // text of MainTableFiltro when the screen was first shown
    QString ULTIMO_CRITERIO_Filtro;  // criteria of the last filter that changed the query
    QString ULTIMO_ORDER_BY_Filtro;  // ordering of the last filter or title click, comma separated
    QString ULTIMA_CONDICAO_EXTRA;   // extra condition of the last AplicaFiltro
    // Permissions of the user, read at every showing.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // The query that filtering acts on; MainTable unless set.
    QPointer<balanco::Query> MainTableFiltro;
    // The grid to print (or one of the alternative views).
    QPointer<balanco::DataGrid> Grid;
    QPointer<balanco::DataGrid> cxGridTV;
    QPointer<balanco::DataGrid> cxGridBandTV;
    // The query the screen lists; cached updates with an update object.
    QPointer<balanco::Query> MainTable;

    void SetMaintableFiltro(balanco::Query* query);
    QString GetCriterioFiltro() const;
    QString GetSQLPrincipal() const;
    // Applies the filter builder's current criteria, without showing it, with an extra condition.
    void AplicaFiltro(const QString& Condicao);
    // Reads the current row of MainTable again from the database, by its unique key column
    // (a constant of the calling screen), and shows it as unchanged.
    void AtualizaValueFields(const QString& pChaveUnica);

public slots:
    virtual void FormShow();
    virtual void B_NovoClick();
    virtual void B_AlteraClick();
    virtual void B_ExcluiClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();
    // Sorts `dataSet` by the field of the clicked column: ascending, then descending on the
    // next click of the same column.
    void OnCliqueTitulo(balanco::Query* dataSet, const QString& fieldName);

public:
    // Sorts the grid's query by the column whose title is clicked (OnCliqueTitulo, guarded).
    void connectTitleClick(balanco::DataGrid* grid);

protected:
    void runShowHandler() override { FormShow(); }
    // Closes MainTable. Runs from the base's destructor, after the derived screen's.
    void FormDestroy();

private:
    void createToolBar();
    void createMenu();
    void connectHandlers();
    // B_FiltroClick and AplicaFiltro: the filter builder, shown or hidden, with the list's
    // last criterion and order and that extra condition; a new statement replaces the text
    // of MainTableFiltro and opens it with its parameters bound again.
    void runFilterBuilder(const QString& extraCondition, bool hidden);
    // Takes the sort arrow off the grids showing that query.
    void clearSortIndicators(const balanco::Query* sorted);

    bool m_shownBefore = false;
    // The grids whose titles sort (connectTitleClick), which show the sort arrow.
    QList<QPointer<balanco::DataGrid>> m_sortedGrids;
};
