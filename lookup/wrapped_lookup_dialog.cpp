/*
 * Builds the search panel of the lookups that wrap a caller's statement, and turns a search or a
 * title click into a rewritten WHERE or ORDER BY line of the same query. openWrapped loads the
 * wrapped statement, shows or hides the panel by style and waits for the pick. Pesquisa joins the
 * chosen column, the letter case, the operator and the trimmed value, then lets the virtual
 * searchLines and afterSearch shape and follow the search. The letter-case buttons govern both
 * sides of the comparison, so column and value get the same case. The button and both menu items
 * all run the same guarded Pesquisa.
 */
#include "lookup/wrapped_lookup_dialog.h"

#include "data/errors.h"
#include "framework/clause_markers.h"
#include "lookup/search_text.h"
#include "session/helpers.h"
#include "ui/datagrid.h"
#include "ui/guard.h"
#include "ui/hourglass.h"
#include "ui/popupmenu.h"
#include "ui/toolbar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

namespace balanco {

namespace {

// Doubles each apostrophe before wrapping, so D'Ávila becomes 'D''Ávila' and the value cannot
// close the literal early.
QString stringLiteral(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QRadioButton* radioButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

QStringList WrappedLookupDialog::keySearchOperators()
{
    // The order matters: openWrapped selects defaultOperator - 1 by index, so a defaultOperator of
    // 1 picks "Iniciado".
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

WrappedLookupDialog::WrappedLookupDialog(const QString& name, const QSize& clientSize,
                                         const QStringList& operators, QWidget* parent)
    : LookupDialog(name, clientSize, parent)
{
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox1->setMinimumContentsLength(12);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    ComboBox2->setCurrentIndex(0);
    RadioButton1 = radioButton(QStringLiteral("RadioButton1"), QStringLiteral("&Maiúsculas"), Panel1);
    // With RadioButton1 checked from the start, a new search compares in upper case.
    RadioButton1->setChecked(true);
    RadioButton2 = radioButton(QStringLiteral("RadioButton2"), QStringLiteral("Mi&núsculas"), Panel1);
    RadioButton3 = radioButton(QStringLiteral("RadioButton3"), QStringLiteral("&Idêntico"), Panel1);

    connect(DBGrid1, &DataGrid::titleClicked, this, guarded(this, &WrappedLookupDialog::DBGrid1TitleClick));
}

void WrappedLookupDialog::setSearchButton(QAbstractButton* button)
{
    m_searchButton = button;
    // Any button set here runs the same search; m_searchButton is kept so openWrapped can show or
    // hide it with the panel.
    connect(button, &QAbstractButton::clicked, this, guarded([this] { Pesquisa(); }));
}

ToolButton* WrappedLookupDialog::addLocateButton()
{
    ToolButton* button = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                                  QStringLiteral("Localiza um registro"));
    // Starts disabled because Word_Search is still empty; the textChanged connection below keeps
    // it in step afterwards.
    button->setEnabled(false);
    setSearchButton(button);
    connect(Word_Search, &QLineEdit::textChanged, button,
            [button](const QString& text) { button->setEnabled(!text.isEmpty()); });
    return button;
}

void WrappedLookupDialog::buildMenus(const QString& searchCaption, const QString& enterCaption,
                                     QWidget* enterSearches)
{
    // One guarded callable serves both menu items, so F3 and Enter run the same search as the
    // button, enabled or not.
    const auto search = guarded([this] { Pesquisa(); });
    PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), this);
    SearchItem = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), searchCaption, Qt::Key_F3);
    connect(SearchItem, &QAction::triggered, this, search);
    addConfirmItems(PopupMenu1, QStringLiteral("OK"), QStringLiteral("Cancela"));
    attachMenuOnShow(PopupMenu1, this);

    PopupMenu2 = new PopupMenu(QStringLiteral("PopupMenu2"), this);
    QAction* enterItem = PopupMenu2->addItem(QStringLiteral("Localizar1"), enterCaption, Qt::Key_Return);
    connect(enterItem, &QAction::triggered, this, search);
    attachMenuOnShow(PopupMenu2, enterSearches);
}

void WrappedLookupDialog::layOutPanel(QAbstractButton* buttonInPanel)
{
    auto* panel = new QGridLayout(Panel1);
    panel->setContentsMargins(6, 6, 6, 6);
    panel->setHorizontalSpacing(6);
    panel->addWidget(ComboBox1, 0, 0);
    panel->addWidget(ComboBox2, 0, 1);
    panel->addWidget(Word_Search, 0, 2);
    if (buttonInPanel)
        panel->addWidget(buttonInPanel, 0, 3);
    auto* letterCase = new QHBoxLayout;
    letterCase->setSpacing(12);
    letterCase->addWidget(RadioButton1);
    letterCase->addWidget(RadioButton2);
    letterCase->addWidget(RadioButton3);
    letterCase->addStretch(1);
    // The letter-case row spans every column of the first row: four when a button takes column 3,
    // else three.
    panel->addLayout(letterCase, 1, 0, 1, buttonInPanel ? 4 : 3);
    // Column 2 holds Word_Search, so extra width goes to the value field.
    panel->setColumnStretch(2, 1);
}

QString WrappedLookupDialog::Predicado(const QString& operador, const QString& valor) const
{
    // The value is trimmed first: operator "Contendo" with " caixa " gives LIKE '%caixa%' followed
    // by a blank.
    QString value = lookup::trimBlanksAndControls(valor);
    const QString percent = QStringLiteral("%");
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE ") + stringLiteral(percent + value + percent) + QLatin1Char(' ');
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE ") + stringLiteral(value + percent) + QLatin1Char(' ');
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE ") + stringLiteral(percent + value) + QLatin1Char(' ');
    // Any other operator text is placed verbatim before the literal, so "<=" with 10 gives <= '10'
    // and a blank.
    return operador + QLatin1Char(' ') + stringLiteral(value) + QLatin1Char(' ');
}

Value WrappedLookupDialog::openWrapped(const QString& sql, int resultField, int defaultField,
                                       int defaultOperator, pgStyle style, const QString& orderField)
{
    // Closed before its lines are replaced, so the open that follows runs the new statement.
    Query->close();
    QStringList lines = clauses::wrappedLines(sql, clauses::LookupWrapping);
    const QString orderColumn = lookup::trimBlanksAndControls(orderField);
    // orderField is trimmed first, so a blank one adds no ORDER BY line.
    if (!orderColumn.isEmpty())
        lines.append(QStringLiteral("ORDER BY ") + clauses::quotedColumn(orderColumn));
    Query->sql().setLines(lines);
    Query->open();

    m_style = style;
    const bool searching = style == pgWordSearch;
    m_searchButton->setVisible(searching);
    Panel1->setVisible(searching);
    SearchItem->setEnabled(searching);
    if (searching) {
        // defaultField and defaultOperator are 1-based while the combo indexes are 0-based, so a
        // default of 1 selects the first entry.
        fillColumnList(defaultField - 1);
        ComboBox2->setCurrentIndex(defaultOperator - 1);
    }

    // A cancelled pick gives a null Value.
    const std::optional<Pick> pick = showAndPick(resultField);
    return pick ? pick->result : Value();
}

void WrappedLookupDialog::fillColumnList(int selected)
{
    ComboBox1->clear();
    // Names come from the opened query, so the list shows the wrapped statement's output columns.
    for (int column = 0; column < Query->fieldCount(); ++column)
        ComboBox1->addItem(Query->field(column)->name());
    ComboBox1->setCurrentIndex(selected);
}

void WrappedLookupDialog::showEvent(QShowEvent* event)
{
    LookupDialog::showEvent(event);
    // Spontaneous show events come from the window system; only the dialog's own show moves the
    // focus.
    if (event->spontaneous())
        return;
    if (m_style == pgWordSearch)
        focusSearchField();
    else
        DBGrid1->setFocus();
}

void WrappedLookupDialog::focusSearchField()
{
    Word_Search->setFocus();
}

void WrappedLookupDialog::Pesquisa()
{
    // A derived dialog that refuses has already told the user why, so returning is enough.
    if (!readyToSearch())
        return;
    {
        // The hourglass lasts only through the query work and ends before the focus moves to the
        // grid.
        const HourglassGuard hourglass;
        // With column "Descrição", Maiúsculas, "Contendo" and caixa this gives UPPER("Descrição")
        // LIKE '%CAIXA%' and a blank.
        const QString condition = columnExpression() + QLatin1Char(' ')
                                + Predicado(ComboBox2->currentText(), valueInLetterCase());
        Query->sql().setLines(searchLines(condition));
        Query->open();
        afterSearch();
    }
    DBGrid1->setFocus();
}

QStringList WrappedLookupDialog::searchLines(const QString& condition)
{
    // The condition goes into the query's current lines, not into a fresh wrap of the caller's
    // statement.
    return clauses::replaceWhereLine(Query->sql().lines(), condition);
}

bool WrappedLookupDialog::foundSingleRow()
{
    // No rows gives false without moving the cursor.
    if (Query->isEmpty())
        return false;
    Query->first();
    // first() has already made the first row current, so with several rows Abort ends the search
    // and the user goes on choosing.
    if (Query->recordCount() > 1)
        throw Abort();
    return true;
}

QString WrappedLookupDialog::columnExpression() const
{
    const QString column = clauses::quotedColumn(ComboBox1->currentText());
    // Maiúsculas wraps the column in UPPER and Minúsculas in LOWER; Idêntico compares it as
    // stored.
    if (RadioButton1->isChecked())
        return QStringLiteral("UPPER(") + column + QLatin1Char(')');
    if (RadioButton2->isChecked())
        return QStringLiteral("LOWER(") + column + QLatin1Char(')');
    return column;
}

QString WrappedLookupDialog::valueInLetterCase() const
{
    if (RadioButton1->isChecked())
        return UpperAsciiOnly(Word_Search->text());
    // Only A to Z are lowered, so with Minúsculas "AÇÃO" is sent as "aÇÃo".
    if (RadioButton2->isChecked())
        return lookup::lowerAsciiOnly(Word_Search->text());
    return Word_Search->text();
}

void WrappedLookupDialog::DBGrid1TitleClick(const QString& fieldName)
{
    const HourglassGuard hourglass;
    // The clicked title replaces the ORDER BY line of the current lines, which still hold the last
    // search's WHERE line.
    const QString orderBy = QStringLiteral("ORDER BY ") + clauses::quotedColumn(fieldName);
    Query->sql().setLines(clauses::replaceOrderByLine(Query->sql().lines(), orderBy));
    Query->open();
}

} // namespace balanco
