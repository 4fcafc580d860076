#pragma once
// TF_FiltroGlobal, the filter builder: the user writes a criterion over the list's columns (or
// builds it with the operator buttons: pick a column, press an operator, type a value) and a
// sort order. Confirming builds the list's new statement from its base statement,
//
//   SELECT * FROM ( <base>) X where (<criterion>) AND (<extra condition>)/* Clausula ORDER BY */ order by CODIGO,"NOME" desc
//
// and tries it first with "and 1 = 0" behind the condition; a statement the database rejects
// keeps the dialog open with the database's message.
//
// The criterion is the user's own SQL and runs with the user's own rights, but it must stay
// one condition inside its parentheses (no ";", no parenthesis without its pair). Values
// typed into the input boxes enter the criterion only as literals: texts and numbers as
// string literals with apostrophes doubled, dates as TO_DATE of the date read.

#include "framework/filter_builder.h"

#include "data/value.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <optional>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace balanco {
class Query;
class ToolBarBand;
class ToolButton;
} // namespace balanco

class TF_FiltroGlobal : public QDialog, public balanco::FilterBuilder {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);

    QString Filtro(balanco::Query* MainTable, bool Oculto) override;
    QString criterion() const override;
    void setCriterion(const QString& text) override;
    QString sortOrderCommaText() const override;
    void setSortOrderCommaText(const QString& commaText) override;

    // The comparison of the selected column with a value asked in an input box captioned
    // `titulo`: " \"COLUNA\" <operador> <literal>", or nothing.
    QString Expressao(const QString& titulo, const QString& operador);
    // The pattern of the selected column: 1 "Iniciado por", 2 "Contendo", 3 "Finalizado por".
    QString ExpressaoLike(int opcao);

    balanco::ToolBarBand* Panel_ToolBar;
    balanco::ToolButton* B_OK;
    balanco::ToolButton* B_Cancela;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // "Critério de Seleção"
    QWidget* TabSheet2;  // "Classificação"
    // Page "Critério de Seleção".
    QListWidget* ListFieldWhere;
    QPushButton* B_Igual;
    QPushButton* B_Diferente;
    QPushButton* B_Menor;
    QPushButton* B_Maior;
    QPushButton* B_MenorIgual;
    QPushButton* B_MaiorIgual;
    QPushButton* B_E;
    QPushButton* B_OU;
    QPushButton* B_AbreParenteses;
    QPushButton* B_FechaParenteses;
    QPushButton* B_IniciadoPor;
    QPushButton* B_Contendo;
    QPushButton* B_FinalizadoPor;
    QPushButton* B_Periodo;
    QPushButton* B_Limpar;
    QPushButton* B_Restaurar;
    QPlainTextEdit* MemoWhere;
    // Page "Classificação".
    QListWidget* ListFieldOrder;
    QPushButton* B_adiciona;
    QPushButton* B_Remove;
    QCheckBox* ckDesc;
    QListWidget* ListFieldOrderSelect;
    // The trial run of the statement.
    balanco::Query* Query1;

public slots:
    void B_OKClick();
    void B_CancelaClick();
    void B_PeriodoClick();
    void B_LimparClick();
    void B_RestaurarClick();
    void B_adicionaClick();
    void B_RemoveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createCriterionPage();
    QWidget* createOrderPage();
    QPushButton* addOperatorButton(const QString& name, const QString& caption, const QString& hint,
                                   std::function<QString()> appended);
    void appendToCriterion(const QString& text);

    void prepare(balanco::Query* MainTable);
    // The selected column of ListFieldWhere; empty when none is selected.
    QString selectedColumn() const;
    // The columns of the list's query with their types; those of its base statement when the
    // query is closed (its rows could not be read).
    QMap<QString, balanco::DataType> columnsOf(balanco::Query* MainTable);
    // A typed value as a literal for the column's class of field (texts and numbers a string
    // literal, dates TO_DATE of the date read in the short date format); none for a date
    // that cannot be read.
    std::optional<QString> valueLiteral(const QString& column, const QString& value) const;
    // Tells the user that a typed date cannot be read (naming the boxes given, "Valor Final:
    // ...") and ends the button's action silently.
    [[noreturn]] void refuseDates(const QStringList& unreadable) const;
    // The sort order as the statement writes it: CODIGO,"NOME" desc.
    QString sortClause() const;
    // Builds the statement, tries it, and leaves it in ResultCommand; a rejected trial has been
    // told to the user and ends with the silent abort.
    void Confirma();
    // Runs the statement with the list's parameters, `whileOpen` reading it before it closes.
    void tryStatement(const QString& statement, const std::function<void()>& whileOpen = {});

    balanco::Query* MTable = nullptr;
    QMap<QString, balanco::DataType> m_columns;
    QString StrWhere;
    bool m_centred = false;
};

namespace balanco {
// Makes the list screens' filter button use TF_FiltroGlobal.
void registerFilterBuilder();
} // namespace balanco
