/*
 * Builds a dialog that filters and sorts a list query. On the criterion page the user picks a
 * column and adds comparison, pattern, period or logic fragments to a free-text criterion. On the
 * order page the user moves columns into a sort list, optionally as descending. Filtro calls
 * prepare, which loads the query's parameters and columns, and then either confirms at once or
 * shows the dialog. Confirma joins the criterion with CONDICAO_EXTRA, test-runs the result in
 * Query1 so that it returns no rows, and only then stores the final statement in ResultCommand.
 * Refused input shows a message and throws Abort.
 */
#include "lookup/filtro_global.h"

#include "data/errors.h"
#include "data/oracle/condition.h"
#include "data/query.h"
#include "framework/clause_markers.h"
#include "lookup/comma_text.h"
#include "lookup/search_text.h"
#include "lookup/short_date.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/style.h"
#include "ui/toolbar.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace balanco;

namespace {

constexpr int kWidth = 477;
constexpr int kHeight = 348;

const QString Descending = QStringLiteral(" desc");
const QString NoColumnSelected = QStringLiteral("Selecione um campo disponível!");
const QString InvalidDate = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");

// Produces an SQL string literal with inner single quotes doubled, so O'Brien becomes 'O''Brien'.
QString stringLiteral(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

bool isBlank(const QString& text)
{
    return lookup::trimBlanksAndControls(text).isEmpty();
}

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QListWidgetItem* selectedItem(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QListWidget* listBox(const QString& name, bool sorted, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSortingEnabled(sorted);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QPushButton* pushButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter belongs to the criterion editor and the lists, never to a button by default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    style::applyModuleLook(this);
    setFixedSize(kWidth, kHeight);

    Panel_ToolBar = new ToolBarBand(this);
    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    connect(B_OK, &QAbstractButton::clicked, this, guarded(this, &TF_FiltroGlobal::B_OKClick));
    connect(B_Cancela, &QAbstractButton::clicked, this, guarded(this, &TF_FiltroGlobal::B_CancelaClick));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = createCriterionPage();
    TabSheet2 = createOrderPage();
    PageControl1->addTab(TabSheet1, QStringLiteral("Critério de Seleção"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Classificação"));

    Query1 = new Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    auto* pages = new QVBoxLayout;
    pages->setContentsMargins(4, 4, 4, 4);
    pages->addWidget(PageControl1);
    layout->addLayout(pages, 1);
}

QWidget* TF_FiltroGlobal::createCriterionPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    ListFieldWhere = listBox(QStringLiteral("ListFieldWhere"), true, page);

    auto* operators = new QGroupBox(QStringLiteral("Operadores"), page);
    operators->setObjectName(QStringLiteral("GroupBox1"));
    // Each factory returns a closure that runs only when its button is clicked. That way the value
    // dialogs open on the click, not while the page is being built.
    const auto comparison = [this](const QString& caption, const QString& op) {
        return [this, caption, op] { return Expressao(caption, op); };
    };
    const auto constant = [](const QString& text) { return [text] { return text; }; };
    const auto pattern = [this](int opcao) { return [this, opcao] { return ExpressaoLike(opcao); }; };
    B_Igual = addOperatorButton(QStringLiteral("B_Igual"), QStringLiteral("="), QStringLiteral("Igual"),
                                comparison(QStringLiteral("Valor igual a"), QStringLiteral("=")));
    B_Diferente = addOperatorButton(QStringLiteral("B_Diferente"), QStringLiteral("<>"), QStringLiteral("Diferente"),
                                    comparison(QStringLiteral("Diferente de"), QStringLiteral("<>")));
    B_Menor = addOperatorButton(QStringLiteral("B_Menor"), QStringLiteral("<"), QStringLiteral("Menor"),
                                comparison(QStringLiteral("Menor que"), QStringLiteral("<")));
    B_Maior = addOperatorButton(QStringLiteral("B_Maior"), QStringLiteral(">"), QStringLiteral("Maior"),
                                comparison(QStringLiteral("Maior que"), QStringLiteral(">")));
    B_MenorIgual = addOperatorButton(QStringLiteral("B_MenorIgual"), QStringLiteral("<="),
                                     QStringLiteral("Menor ou Igual"),
                                     comparison(QStringLiteral("Menor ou igual a"), QStringLiteral("<=")));
    B_MaiorIgual = addOperatorButton(QStringLiteral("B_MaiorIgual"), QStringLiteral(">="),
                                     QStringLiteral("Maior ou Igual"),
                                     comparison(QStringLiteral("Maior ou igual a"), QStringLiteral(">=")));
    B_E = addOperatorButton(QStringLiteral("B_E"), QStringLiteral("E"), {}, constant(QStringLiteral(" AND ")));
    B_OU = addOperatorButton(QStringLiteral("B_OU"), QStringLiteral("OU"), {}, constant(QStringLiteral(" OR ")));
    B_AbreParenteses = addOperatorButton(QStringLiteral("B_AbreParenteses"), QStringLiteral("("),
                                         QStringLiteral("Abre Parênteses"), constant(QStringLiteral(" ( ")));
    B_FechaParenteses = addOperatorButton(QStringLiteral("B_FechaParenteses"), QStringLiteral(")"),
                                          QStringLiteral("Fecha Parênteses"), constant(QStringLiteral(" ) ")));
    B_IniciadoPor = addOperatorButton(QStringLiteral("B_IniciadoPor"), QStringLiteral("Iniciado por"), {}, pattern(1));
    B_Contendo = addOperatorButton(QStringLiteral("B_Contendo"), QStringLiteral("Contendo"), {}, pattern(2));
    B_FinalizadoPor = addOperatorButton(QStringLiteral("B_FinalizadoPor"), QStringLiteral("Finalizado por"), {},
                                        pattern(3));
    B_Periodo = pushButton(QStringLiteral("B_Periodo"), QStringLiteral("Período"), page);
    connect(B_Periodo, &QAbstractButton::clicked, this, guarded(this, &TF_FiltroGlobal::B_PeriodoClick));

    auto* buttons = new QGridLayout(operators);
    buttons->setContentsMargins(6, 4, 6, 6);
    buttons->setSpacing(4);
    const QList<QPushButton*> small{B_Igual, B_Diferente, B_Menor, B_Maior, B_MenorIgual, B_MaiorIgual,
                                    B_E, B_OU, B_AbreParenteses, B_FechaParenteses};
    // Ten small buttons, four per row: index i goes to row i / 4, column i % 4. For example,
    // B_FechaParenteses (i = 9) lands in row 2, column 1.
    for (int i = 0; i < small.size(); ++i) {
        small[i]->setParent(operators);
        small[i]->setMinimumWidth(0);
        small[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(small[i], i / 4, i % 4);
    }
    const QList<QPushButton*> wide{B_IniciadoPor, B_Contendo, B_FinalizadoPor, B_Periodo};
    // The wide buttons sit below the small ones, two per row, each spanning two columns: rows 3
    // and 4, columns 0 and 2.
    for (int i = 0; i < wide.size(); ++i) {
        wide[i]->setParent(operators);
        wide[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(wide[i], 3 + i / 2, (i % 2) * 2, 1, 2);
    }

    B_Limpar = pushButton(QStringLiteral("B_Limpar"), QStringLiteral("&Limpar"), page);
    B_Restaurar = pushButton(QStringLiteral("B_Restaurar"), QStringLiteral("&Restaurar"), page);
    connect(B_Limpar, &QAbstractButton::clicked, this, guarded(this, &TF_FiltroGlobal::B_LimparClick));
    connect(B_Restaurar, &QAbstractButton::clicked, this, guarded(this, &TF_FiltroGlobal::B_RestaurarClick));
    MemoWhere = new QPlainTextEdit(page);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    MemoWhere->setTabChangesFocus(true);

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), page), 0, 0);
    grid->addWidget(ListFieldWhere, 1, 0);
    grid->addWidget(operators, 0, 1, 2, 1);
    auto* criterionRow = new QHBoxLayout;
    criterionRow->addWidget(new QLabel(QStringLiteral("Critério"), page));
    criterionRow->addStretch(1);
    criterionRow->addWidget(B_Limpar);
    criterionRow->addWidget(B_Restaurar);
    grid->addLayout(criterionRow, 2, 0, 1, 2);
    grid->addWidget(MemoWhere, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(3, 2);
    return page;
}

QWidget* TF_FiltroGlobal::createOrderPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    ListFieldOrder = listBox(QStringLiteral("ListFieldOrder"), true, page);
    ListFieldOrderSelect = listBox(QStringLiteral("ListFieldOrderSelect"), false, page);
    B_adiciona = pushButton(QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"), page);
    B_Remove = pushButton(QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"), page);
    ckDesc = new QCheckBox(QStringLiteral("Decrescente"), page);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));

    connect(B_adiciona, &QAbstractButton::clicked, this, guarded(this, &TF_FiltroGlobal::B_adicionaClick));
    connect(B_Remove, &QAbstractButton::clicked, this, guarded(this, &TF_FiltroGlobal::B_RemoveClick));
    // A double click moves the entry under the mouse.
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this, guarded([this](QListWidgetItem* item) {
                item->setSelected(true);
                B_adicionaClick();
            }));
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this, guarded([this](QListWidgetItem* item) {
                item->setSelected(true);
                B_RemoveClick();
            }));

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(B_adiciona);
    middle->addWidget(B_Remove);
    middle->addSpacing(8);
    middle->addWidget(ckDesc);
    middle->addStretch(1);

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), page), 0, 0);
    grid->addWidget(ListFieldOrder, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Classificar por"), page), 0, 2);
    grid->addWidget(ListFieldOrderSelect, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QPushButton* TF_FiltroGlobal::addOperatorButton(const QString& name, const QString& caption, const QString& hint,
                                                std::function<QString()> appended)
{
    // The button is first parented to the dialog; createCriterionPage then moves it into the
    // operator group box.
    QPushButton* button = pushButton(name, caption, this);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    connect(button, &QAbstractButton::clicked, this,
            guarded([this, appended = std::move(appended)] { appendToCriterion(appended()); }));
    return button;
}

void TF_FiltroGlobal::appendToCriterion(const QString& text)
{
    // An empty text is ignored. Expressao and ExpressaoLike return empty when the user gives no
    // value, so a cancelled input adds nothing.
    if (!text.isEmpty())
        MemoWhere->setPlainText(MemoWhere->toPlainText() + text);
}

QString TF_FiltroGlobal::criterion() const
{
    return MemoWhere->toPlainText();
}

void TF_FiltroGlobal::setCriterion(const QString& text)
{
    MemoWhere->setPlainText(text);
}

QString TF_FiltroGlobal::sortOrderCommaText() const
{
    return lookup::toCommaText(itemTexts(ListFieldOrderSelect));
}

void TF_FiltroGlobal::setSortOrderCommaText(const QString& commaText)
{
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(lookup::fromCommaText(commaText));
}

// ---- Filtro ---------------------------------------------------------------------------------

QString TF_FiltroGlobal::Filtro(Query* MainTable, bool Oculto)
{
    // In hidden mode there is no dialog. The current criterion, CONDICAO_EXTRA and sort list are
    // confirmed at once, and a refusal comes out as Abort.
    prepare(MainTable);
    if (Oculto) {
        Confirma();
        return ResultCommand;
    }
    if (Dialogs::showModal(this) == QDialog::Accepted)
        return ResultCommand;
    // When the dialog is cancelled, the caller gets back the main table's current statement
    // unchanged, or an empty text when there is no table.
    return MainTable ? MainTable->sql().text() : QString();
}

void TF_FiltroGlobal::prepare(Query* MainTable)
{
    MTable = MainTable;
    // The main table's parameters are kept so that every trial statement in Query1 can bind the
    // same names, types and values.
    ParametersValues = MainTable ? MainTable->params() : QList<Param>();
    ParametersCount = qint32(ParametersValues.size());

    m_columns = columnsOf(MainTable);
    // The keys of a QMap come back in ascending order, so both field lists start out alphabetical.
    const QStringList fields = m_columns.keys();
    ListFieldWhere->clear();
    ListFieldWhere->addItems(fields);

    // A column already in the sort order, either way, is not offered again.
    QStringList chosen;
    // A descending entry puts both forms into the set. For example, "NOME desc" adds "nome desc"
    // and "nome", so NOME is not offered again.
    for (QString entry : itemTexts(ListFieldOrderSelect)) {
        chosen << entry.toLower();
        if (entry.endsWith(Descending, Qt::CaseInsensitive))
            chosen << entry.chopped(Descending.size()).toLower();
    }
    ListFieldOrder->clear();
    for (const QString& field : std::as_const(fields)) {
        if (!chosen.contains(field.toLower()) && !chosen.contains((field + Descending).toLower()))
            ListFieldOrder->addItem(field);
    }

    // The criterion as it stood on entry is remembered so that B_RestaurarClick can bring it back.
    StrWhere = MemoWhere->toPlainText();
}

void TF_FiltroGlobal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is centred only on its first show that the program itself triggers; later shows
    // keep wherever the user moved it.
    if (m_centred || event->spontaneous())
        return;
    m_centred = true;
    if (const QScreen* where = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
}

// ---- the criterion --------------------------------------------------------------------------

QString TF_FiltroGlobal::selectedColumn() const
{
    const QListWidgetItem* item = selectedItem(ListFieldWhere);
    return item ? item->text() : QString();
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador)
{
    // The value is asked for before the column is checked. If no column is selected, the error
    // appears after the input box has closed.
    const QString value = Dialogs::input(titulo, QString(), QString()).value_or(QString());
    const QString column = selectedColumn();
    if (column.isEmpty()) {
        Dialogs::message(NoColumnSelected, {}, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return {};
    }
    if (value.isEmpty())
        return {};
    // A nullopt here means a date column with an unreadable value. refuseDates throws, so the
    // dereference below is reached only with a literal.
    const std::optional<QString> literal = valueLiteral(column, value);
    if (!literal)
        refuseDates({});
    return QLatin1Char(' ') + clauses::quotedColumn(column) + QLatin1Char(' ') + operador + QLatin1Char(' ')
         + *literal;
}

QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString column = selectedColumn();
    // Unlike the comparisons, a missing column here is reported by throwing Error, before any
    // value is asked for.
    if (column.isEmpty())
        throw Error(QStringLiteral("Nenhum campo foi selecionado !"));
    static const QStringList captions{QStringLiteral("Iniciado por"), QStringLiteral("Contendo"),
                                      QStringLiteral("Finalizado por")};
    // opcao 1 to 3 picks the caption, and the same number picks the pattern below.
    const QString value = Dialogs::input(captions.value(opcao - 1), QString(), QString()).value_or(QString());
    if (value.isEmpty())
        return {};
    const QString text = lookup::trimBlanksAndControls(value);
    const QString percent = QStringLiteral("%");
    // For example, "ABC" with opcao 2 becomes '%ABC%'; with opcao 1 it becomes 'ABC%', and with
    // opcao 3 '%ABC'.
    const QString pattern = opcao == 1 ? text + percent : opcao == 2 ? percent + text + percent : percent + text;
    return QLatin1Char(' ') + clauses::quotedColumn(column) + QStringLiteral(" like ") + stringLiteral(pattern);
}

void TF_FiltroGlobal::B_PeriodoClick()
{
    const QString column = selectedColumn();
    if (column.isEmpty()) {
        Dialogs::message(NoColumnSelected, {}, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return;
    }
    const QString first = Dialogs::input(QStringLiteral("Valor Inicial"), QString(), QString()).value_or(QString());
    const QString last = Dialogs::input(QStringLiteral("Valor Final"), QString(), QString()).value_or(QString());
    const std::optional<QString> from = valueLiteral(column, first);
    const std::optional<QString> to = valueLiteral(column, last);
    // Which of the two boxes holds what is not a date, both when neither is.
    QStringList unreadable;
    if (!from)
        unreadable << QStringLiteral("Valor Inicial: \"%1\"").arg(first);
    if (!to)
        unreadable << QStringLiteral("Valor Final: \"%1\"").arg(last);
    if (!unreadable.isEmpty())
        refuseDates(unreadable);
    appendToCriterion(QLatin1Char(' ') + clauses::quotedColumn(column) + QStringLiteral(" BETWEEN ") + *from
                      + QStringLiteral(" AND ") + *to);
}

std::optional<QString> TF_FiltroGlobal::valueLiteral(const QString& column, const QString& value) const
{
    // A column not in the map defaults to String and is quoted as text.
    if (m_columns.value(column, DataType::String) != DataType::DateTime)
        return stringLiteral(value);  // the database converts it for a number column
    const QDate date = lookup::readShortDate(value);
    if (!date.isValid())
        return std::nullopt;
    // A valid date is rewritten in day/month/year order inside TO_DATE, whatever way readShortDate
    // accepted it from the user.
    return QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("', 'DD-MM-YYYY')");
}

void TF_FiltroGlobal::refuseDates(const QStringList& unreadable) const
{
    QStringList lines{InvalidDate};
    lines << unreadable;
    Dialogs::message(lines.join(QStringLiteral("\n\r")), {}, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    // Abort is thrown after the message, so the caller stops without a second error report.
    throw Abort();
}

QMap<QString, DataType> TF_FiltroGlobal::columnsOf(Query* MainTable)
{
    QMap<QString, DataType> columns;
    // An open query already tells each field's name and type.
    if (MainTable && MainTable->isActive()) {
        for (int i = 0; i < MainTable->fieldCount(); ++i)
            columns.insert(MainTable->field(i)->name(), MainTable->field(i)->type());
        return columns;
    }
    // A list whose rows could not be read (a filter that failed on them) has no fields: its
    // base statement, run for no rows, tells the columns the user can filter on.
    if (!MainTable || isBlank(SQL_MAINTABLE))
        return columns;
    // The appended where 1 = 0 makes the base statement return no rows; only its field names and
    // types are read while Query1 is open.
    tryStatement(clauses::wrapForFilter(SQL_MAINTABLE) + QStringLiteral(" where 1 = 0"), [&] {
        for (int i = 0; i < Query1->fieldCount(); ++i)
            columns.insert(Query1->field(i)->name(), Query1->field(i)->type());
    });
    return columns;
}

void TF_FiltroGlobal::B_LimparClick()
{
    MemoWhere->clear();
}

void TF_FiltroGlobal::B_RestaurarClick()
{
    MemoWhere->setPlainText(StrWhere);
}

// ---- the sort order -------------------------------------------------------------------------

void TF_FiltroGlobal::B_adicionaClick()
{
    QListWidgetItem* item = selectedItem(ListFieldOrder);
    if (!item)
        return;
    // The entry moves across: it is added to the chosen list, with " desc" when ckDesc is checked,
    // and deleted from the available list.
    ListFieldOrderSelect->addItem(item->text() + (ckDesc->isChecked() ? Descending : QString()));
    delete item;
}

void TF_FiltroGlobal::B_RemoveClick()
{
    QListWidgetItem* item = selectedItem(ListFieldOrderSelect);
    if (!item)
        return;
    QString column = item->text();
    // Only an exact lowercase " desc" ending is dropped before the column goes back to the
    // available list.
    if (column.endsWith(Descending, Qt::CaseSensitive))
        column.chop(Descending.size());
    ListFieldOrder->addItem(column);
    delete item;
}

QString TF_FiltroGlobal::sortClause() const
{
    // The comma text quotes every descending entry whole ("NOME desc"); the quote moves in
    // front of the blank so that the quoted column is followed by desc ("NOME" desc).
    QString clause = lookup::trimBlanksAndControls(sortOrderCommaText());
    const QString quotedDesc = QStringLiteral(" desc\"");
    for (qsizetype at = clause.indexOf(quotedDesc, 0, Qt::CaseInsensitive); at >= 0;
         at = clause.indexOf(quotedDesc, 0, Qt::CaseInsensitive)) {
        clause = clause.left(at) + QLatin1Char('"') + clause.mid(at, Descending.size())
               + clause.mid(at + quotedDesc.size());
    }
    return clause;
}

// ---- confirmation ---------------------------------------------------------------------------

void TF_FiltroGlobal::B_OKClick()
{
    Confirma();
    // accept is reached only when Confirma returns; when it throws, the dialog stays open with the
    // user's input.
    accept();
}

void TF_FiltroGlobal::B_CancelaClick()
{
    reject();
}

void TF_FiltroGlobal::Confirma()
{
    const QString criterionText = MemoWhere->toPlainText();
    QString condition;
    // For example, criterion "CODIGO" = '5' with extra condition ATIVO = 'S' becomes ("CODIGO" =
    // '5') AND (ATIVO = 'S'). Either part alone is wrapped on its own, and a blank pair gives no
    // where clause at all.
    if (!isBlank(criterionText) && !isBlank(CONDICAO_EXTRA))
        condition = QLatin1Char('(') + criterionText + QStringLiteral(") AND (") + CONDICAO_EXTRA + QLatin1Char(')');
    else if (!isBlank(criterionText))
        condition = QLatin1Char('(') + criterionText + QLatin1Char(')');
    else if (!isBlank(CONDICAO_EXTRA))
        condition = QLatin1Char('(') + CONDICAO_EXTRA + QLatin1Char(')');
    condition = lookup::trimBlanksAndControls(condition);

    const QString base = clauses::wrapForFilter(SQL_MAINTABLE);
    const QString order = ListFieldOrderSelect->count() > 0
                            ? clauses::OrderByMarker + QStringLiteral(" order by ") + sortClause()
                            : QString();
    // The trial statement adds and 1 = 0, so the database parses it and binds the parameters
    // without fetching rows. The order clause is included so that a bad sort column is caught too.
    const QString trial = base
                        + (condition.isEmpty() ? QStringLiteral(" where 1 = 0")
                                               : QStringLiteral(" where ") + condition + QStringLiteral(" and 1 = 0"))
                        + order;
    const QString result = base + (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition) + order;

    try {
        // Each part must stay one condition inside its parentheses.
        oracle::requireSingleCondition(criterionText);
        oracle::requireSingleCondition(CONDICAO_EXTRA);
        tryStatement(trial);
    } catch (const Abort&) {
        throw;
    } catch (const std::exception& error) {
        Dialogs::message(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r")
                             + ErrorHandler::textOf(error),
                         {}, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        throw Abort();
    }
    // ResultCommand changes only here, after the trial has succeeded; a refused filter leaves the
    // previous statement in place.
    ResultCommand = result;
}

void TF_FiltroGlobal::tryStatement(const QString& statement, const std::function<void()>& whileOpen)
{
    // Query1 is closed first because its statement cannot be replaced while it is open.
    Query1->close();
    Query1->sql().setLines({statement});
    for (const Param& parameter : std::as_const(ParametersValues))
        Query1->setParam(parameter.name, parameter.type, parameter.value);
    Query1->open();
    // whileOpen runs while the query's fields are still available, before the close.
    if (whileOpen)
        whileOpen();
    Query1->close();
}

void balanco::registerFilterBuilder()
{
    // The factory hands out a new TF_FiltroGlobal owned by the returned pointer, with the given
    // widget as its parent.
    FilterBuilder::setMaker([](QWidget* owner) -> std::unique_ptr<FilterBuilder> {
        return std::make_unique<TF_FiltroGlobal>(owner);
    });
}
