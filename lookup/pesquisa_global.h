#pragma once
// TF_PesquisaGlobal, the lookup whose statement the calling screen writes itself:
//
//   F_PesquisaGlobal->Query->sql().clear();
//   F_PesquisaGlobal->Query->sql().append("select nome \"Nome\", codigo \"Código\" from t");
//   F_PesquisaGlobal->Query->sql().append(" where nome like :wordsearch");
//   F_PesquisaGlobal->ResultField = 2;
//   F_PesquisaGlobal->WordSearch = true;
//   const Value code = F_PesquisaGlobal->Open();   // null: nothing chosen
//
// The word the user types is bound to the statement's parameter "WordSearch" as a LIKE
// pattern; it never enters the statement's text. A click on a column title sorts by that
// column, ascending and descending in turn (OrdenaPorColuna).

#include "lookup/lookup_dialog.h"

class QLabel;
class QPushButton;
class QRadioButton;

class TF_PesquisaGlobal : public balanco::LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // The 1-based column whose value Open returns.
    qint32 ResultField = 1;
    // Shows the search panel and binds the parameter "WordSearch".
    bool WordSearch = false;

    // Shows the dialog modally and opens the caller's statement; the value of column
    // ResultField of the row the user confirmed, null when the user cancelled.
    balanco::Value Open();
    // Column `index` (1-based) of the row confirmed last.
    balanco::Value GetResults(qint32 index) const;

    QLabel* Label1;               // "Modo de Pesquisa:"
    QRadioButton* RadioButton1;   // "Conteúdo"
    QRadioButton* RadioButton2;   // "Iniciado por"
    QRadioButton* RadioButton3;   // "Finalizado por"
    QPushButton* B_Pesquisa;
    balanco::PopupMenu* PopupMenu1;  // of the grid
    balanco::PopupMenuItem* Pesquisar1;
    balanco::PopupMenu* PopupMenu2;  // of the search panel

public slots:
    void FormShow();
    void B_PesquisaClick();
    void DBGrid1TitleClick(const QString& fieldName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The typed word as a LIKE pattern for the chosen search mode.
    QString searchPattern() const;
    void bindSearchPattern();

    QList<balanco::Value> Results;
};

// Re-sorts the rows of any grid over a query by one of its columns: the caller's statement
// is rewritten in place, the direction alternating on repeated clicks. When the database
// rejects the new statement the user is told "Erro no filtro!", the old statement and its
// rows come back, and the click ends silently.
void OrdenaPorColuna(balanco::DataGrid* grid, const QString& fieldName);
