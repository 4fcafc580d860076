#pragma once
// The lookups that take the caller's statement as text (TF_PesquisaGlobal2 and
// TF_PesquisaGlobal5). The statement is wrapped as a derived table with the clause markers
// after it, so that the search builds its own WHERE line from a column, an operator and a
// value, and a title click its own ORDER BY line, on the statement's output columns:
//
//   SELECT * FROM (
//   <the caller's statement>
//   )
//   /* Clausula WHERE */
//   WHERE UPPER("Descrição") LIKE '%CAIXA%'
//   /* Clausula ORDER BY */
//   ORDER BY "Código"
//
// The searched value enters the statement only as a string literal (apostrophes doubled).

#include "lookup/lookup_dialog.h"

class QComboBox;
class QRadioButton;
class QAbstractButton;

// Whether a lookup shows its search panel.
enum pgStyle : quint8 { pgSingle, pgWordSearch };

namespace balanco {

class ToolButton;

class WrappedLookupDialog : public LookupDialog {
    Q_OBJECT
public:
    QComboBox* ComboBox1;        // the statement's columns
    QComboBox* ComboBox2;        // the operators
    QRadioButton* RadioButton1;  // "&Maiúsculas"
    QRadioButton* RadioButton2;  // "Mi&núsculas"
    QRadioButton* RadioButton3;  // "&Idêntico"
    PopupMenu* PopupMenu1;       // of the whole dialog
    PopupMenuItem* SearchItem;   // F3
    PopupMenu* PopupMenu2;       // Enter searches where it is attached

    // The predicate of a search clause: the operator and the value as a string literal
    // (apostrophes doubled), followed by one blank. "Contendo", "Iniciado" and "Finalizado"
    // are LIKE with the percent signs where they say.
    QString Predicado(const QString& operador, const QString& valor) const;

public slots:
    void DBGrid1TitleClick(const QString& fieldName);

protected:
    WrappedLookupDialog(const QString& name, const QSize& clientSize, const QStringList& operators,
                        QWidget* parent);

    // The operators of the search-by-key dialogs, in their order ("Iniciado" first).
    static QStringList keySearchOperators();

    // The search button, placed by the dialog; shown and hidden with the search panel.
    void setSearchButton(QAbstractButton* button);
    // The search button "&Localizar" on the tool bar, enabled while the search field is not
    // empty (searching by key works all the same).
    ToolButton* addLocateButton();
    // PopupMenu1 on the whole dialog: the F3 item `searchCaption`, then "OK" (Enter) and
    // "Cancela" (Esc). PopupMenu2 on `enterSearches`: the Enter item `enterCaption`. Both
    // items search whether the search button is enabled or not.
    void buildMenus(const QString& searchCaption, const QString& enterCaption, QWidget* enterSearches);
    // Lays out the panel: column, operator and value in a row, the letter case below, the
    // search button (when in the panel) at the right of the row.
    void layOutPanel(QAbstractButton* buttonInPanel);

    // Wraps `sql`, adds the ORDER BY line of `orderField` when it is not blank, opens the
    // statement, shows the dialog and gives column `resultField` of the row confirmed (null
    // when cancelled).
    Value openWrapped(const QString& sql, int resultField, int defaultField, int defaultOperator,
                      pgStyle style, const QString& orderField);

    // Fills ComboBox1 with the query's columns and selects the 0-based `selected`.
    virtual void fillColumnList(int selected);
    // Whether a search may run now; a dialog that says no has told the user why.
    virtual bool readyToSearch() { return true; }
    // The statement of a search: the current lines with the WHERE line of `condition`.
    virtual QStringList searchLines(const QString& condition);
    // Runs after the search has opened the query with its new WHERE line.
    virtual void afterSearch() {}
    // After a search: true when it found exactly one row. With several rows the first one
    // becomes current and the search ends silently (the user goes on choosing).
    bool foundSingleRow();
    // Focus on showing, with the panel on.
    virtual void focusSearchField();

    // Replaces the WHERE line by the one of the chosen column, operator, value and letter
    // case, and opens the query; then afterSearch, then the focus goes to the grid.
    void Pesquisa();

    void showEvent(QShowEvent* event) override;

private:
    // The chosen column as the search compares it, and the value in the same letter case.
    QString columnExpression() const;
    QString valueInLetterCase() const;

    QAbstractButton* m_searchButton = nullptr;
    pgStyle m_style = pgWordSearch;
};

} // namespace balanco
