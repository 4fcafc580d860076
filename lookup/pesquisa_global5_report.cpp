/*
 * Chooses one row, or several marked rows, of a caller's statement, with an optional filter on an
 * active flag. The constructor builds a grid of a check column, nine data slots and a hidden flag
 * column, plus the filter boxes and marking buttons. Open sets visibility from parametrosPesquisa,
 * rewrites and opens the query, binds the slots to its columns, shows the dialog modally and
 * collects the chosen texts. Searches go through the base's hooks, which here add the flag
 * condition. Marks live in SEL of the cached query, written by setMark and read by MarkingModel.
 */
#include "lookup/pesquisa_global5_report.h"

#include "data/errors.h"
#include "data/update_sql.h"
#include "framework/clause_markers.h"
#include "session/helpers.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/fieldtext.h"
#include "ui/guard.h"
#include "ui/popupmenu.h"
#include "ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace balanco;

namespace {

// bindColumns compares this with upper-cased column names, so "sel" matches too; isMarked and
// setMark look the field up under this spelling.
const QString SelectionColumn = QStringLiteral("SEL");
// When no flag column is given, a statement whose upper-cased text contains this word takes it as
// the flag column: "select 0 sel, codigo, ativo from t" gives nomeCampoAtivo "ATIVO".
const QString ActiveWord = QStringLiteral("ATIVO");
constexpr int kCheckColumnWidth = 41;
// Fit the columns to their contents above this many searchable columns; share the width below.
constexpr int kMostSharedColumns = 3;
// Each data slot gets 5 × 41 = 205 pixels when widths are shared, so a data column gets five times
// the check column's part of the grid.
constexpr int kSharedColumnWidth = 5 * kCheckColumnWidth;
// The selected row: white on dark blue.
const QColor kSelectionBackground{10, 36, 106};
const QColor kInactiveText{255, 0, 0};

// The picture of a marking button: a check box as the platform draws it.
QIcon checkBoxPicture(QWidget* widget, QStyle::State state)
{
    // The picture takes the style's indicator size, so it has the size of a check box in the
    // current style.
    const int side = widget->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = QRect(0, 0, side, side);
    option.state = state | QStyle::State_Enabled;
    QPainter painter(&picture);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return QIcon(picture);
}

QToolButton* markingButton(const QString& name, const QString& hint, QStyle::State state, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(checkBoxPicture(parent, state));
    return button;
}

} // namespace

// The grid's model: slot 0 shows SEL as a check box the user ticks, and a row whose active
// flag does not read "1" is drawn in red while the active filter is shown.
class MarkingModel : public QueryModel {
public:
    explicit MarkingModel(TF_PesquisaGlobal5Report* dialog) : QueryModel(dialog), m_dialog(dialog) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Slot 0 reports its mark through CheckStateRole and hides the raw 0 or 1 of SEL by
        // returning nothing for DisplayRole.
        if (isCheckColumn(index.column())) {
            if (role == Qt::CheckStateRole)
                return m_dialog->isMarked(queryRow(index.row())) ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole)
                return {};
        }
        if (role == Qt::ForegroundRole)
            return isInactive(queryRow(index.row())) ? QVariant(kInactiveText) : QVariant();
        return QueryModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QueryModel::flags(index);
        if (index.isValid() && isCheckColumn(index.column()))
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::CheckStateRole || !isCheckColumn(index.column()))
            return false;
        // The mark goes through the dialog inside runGuarded, so a failing edit or post of the
        // query is reported rather than thrown out of the view's call.
        return runGuarded([&] { m_dialog->setMark(queryRow(index.row()), value.toInt() == Qt::Checked); });
    }

private:
    bool isCheckColumn(int column) const { return this->column(column) == m_dialog->grdColunSelecionado; }

    bool isInactive(int row) const
    {
        if (!m_dialog->activeFilterShown() || !query() || !query()->isActive())
            return false;
        const Field* flag = query()->findField(m_dialog->grdAtivo->fieldName());
        if (!flag)
            return true;
        // The flag is compared as displayed text, through the field's type and display format,
        // with exactly "1".
        return fieldtext::displayText(query()->value(row, flag->index()), flag->type(), flag->displayFormat())
            != QLatin1String("1");
    }

    TF_PesquisaGlobal5Report* m_dialog;
};

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : WrappedLookupDialog(QStringLiteral("F_PesquisaGlobal5Report"), QSize(526, 380),
                          keySearchOperators(), parent)
{
    B_Localiza = addLocateButton();
    layOutPanel(nullptr);
    createActivePanel();
    // Enter in the search field searches; anywhere else it confirms.
    buildMenus(QStringLiteral("&Localizar"), QStringLiteral("Localizar"), Word_Search);

    UpdateSQL1 = new UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    Query->setUpdateSql(UpdateSQL1);
    Query->setCachedUpdates(true);

    cxGrid1 = DBGrid1;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setQueryModel(new MarkingModel(this));
    // Widths are laid out again each time the model is reset, so a reopened query gets its columns
    // fitted anew.
    connect(cxGrid1->queryModel(), &QAbstractItemModel::modelReset, this, [this] { layOutColumns(); });
    QPalette selection = cxGrid1->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        selection.setColor(group, QPalette::Highlight, kSelectionBackground);
        selection.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    cxGrid1->setPalette(selection);

    // Column order is fixed here: the check column first at 41 pixels, then the nine data slots,
    // then grdAtivo last; the setColumnWidth(0, …) call in layOutColumns depends on the check
    // column being first.
    grdColunSelecionado = cxGrid1->addColumn({}, {}, kCheckColumnWidth);
    grdColunSelecionado->setObjectName(QStringLiteral("grdColunSelecionado"));
    for (int slot = 1; slot <= kDisplaySlots; ++slot) {
        GridColumn* column = cxGrid1->addColumn({}, {});
        column->setObjectName(QStringLiteral("grdColuna%1").arg(slot));
        column->setTitleAlignment(Qt::AlignCenter);
        dataSlots.append(column);
    }
    grdAtivo = cxGrid1->addColumn({}, {});
    grdAtivo->setObjectName(QStringLiteral("grdAtivo"));
    grdAtivo->setVisible(false);

    // The rows keep the order of the caller's statement: a title click would rewrite the
    // text after the ORDER BY marker, where the active filter's line is.
    disconnect(cxGrid1, &DataGrid::titleClicked, this, nullptr);
    // A double click marks the row (multi-select) and confirms.
    disconnect(cxGrid1, &DataGrid::gridDoubleClicked, B_OK, nullptr);
    connect(cxGrid1, &DataGrid::gridDoubleClicked, this, guarded(this, &TF_PesquisaGlobal5Report::cxGrid1DblClick));

    createMarkingPanel();
    resetParameters();
}

void TF_PesquisaGlobal5Report::createActivePanel()
{
    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto* boxes = new QHBoxLayout(pnlAtivo);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->addWidget(chkAtivos);
    boxes->addWidget(chkInativos);
    // The panel sits on the letter-case row, at the right.
    if (auto* panel = qobject_cast<QGridLayout*>(Panel1->layout()))
        panel->addWidget(pnlAtivo, 1, 2, Qt::AlignRight);

    // A box whose state changes searches, whoever changes it.
    const auto search = guarded([this] { Pesquisa(); });
    // Each toggled signal is a search of its own, so swapping the states of both boxes runs two
    // searches.
    connect(chkAtivos, &QCheckBox::toggled, this, search);
    connect(chkInativos, &QCheckBox::toggled, this, search);
}

void TF_PesquisaGlobal5Report::createMarkingPanel()
{
    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    B_SelecionarTodos = markingButton(QStringLiteral("B_SelecionarTodos"), QStringLiteral("Selecionar Todos"),
                                      QStyle::State_On, pnlMultiplasSelecao);
    B_DesmarcarTodos = markingButton(QStringLiteral("B_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"),
                                     QStyle::State_Off, pnlMultiplasSelecao);
    B_InverterSelecao = markingButton(QStringLiteral("B_InverterSelecao"), QStringLiteral("Inverter Seleção"),
                                      QStyle::State_NoChange, pnlMultiplasSelecao);
    auto* row = new QHBoxLayout(pnlMultiplasSelecao);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(B_SelecionarTodos);
    row->addWidget(B_DesmarcarTodos);
    row->addWidget(B_InverterSelecao);
    row->addStretch(1);
    if (auto* dialog = qobject_cast<QVBoxLayout*>(layout()))
        dialog->addWidget(pnlMultiplasSelecao);

    connect(B_SelecionarTodos, &QToolButton::clicked, this,
            guarded(this, &TF_PesquisaGlobal5Report::SelecionarTodosClick));
    connect(B_DesmarcarTodos, &QToolButton::clicked, this,
            guarded(this, &TF_PesquisaGlobal5Report::DesmarcarTodosClick));
    connect(B_InverterSelecao, &QToolButton::clicked, this,
            guarded(this, &TF_PesquisaGlobal5Report::InverterSelecaoClick));
}

void TF_PesquisaGlobal5Report::resetParameters()
{
    parametrosPesquisa = TParametrosPesquisa();
}

bool TF_PesquisaGlobal5Report::activeFilterShown() const
{
    // isHidden, not isVisible: it tells whether the panel was set visible even while the dialog
    // itself is not yet shown, as in openAndChoose before showModal.
    return !pnlAtivo->isHidden();
}

// ---- Open -----------------------------------------------------------------------------------

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    try {
        // Only std::exception and its subclasses are caught; on one, the query is closed and the
        // parameters are reset, as on every other way out.
        return openAndChoose();
    } catch (const std::exception&) {
        // Whatever fails inside Open ends it quietly.
        Query->close();
        resetParameters();
        return std::nullopt;
    }
}

std::optional<QStringList> TF_PesquisaGlobal5Report::openAndChoose()
{
    const bool multi = multiSelect();
    pnlMultiplasSelecao->setVisible(multi);
    grdColunSelecionado->setVisible(multi);

    TParametrosPesquisa& parameters = parametrosPesquisa;
    if (parameters.nomeCampoAtivo.isEmpty() && UpperAsciiOnly(parameters.Sql).contains(ActiveWord))
        parameters.nomeCampoAtivo = ActiveWord;
    const bool active = !parameters.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(active);
    grdAtivo->setFieldName(active ? parameters.nomeCampoAtivo : QString());
    // With EscondeCheckAtivoInativo the boxes are hidden but the panel still counts as shown, so
    // the state showEvent sets, Ativos on and Inativos off, keeps searches to flag = 1.
    chkAtivos->setVisible(active && !parameters.EscondeCheckAtivoInativo);
    chkInativos->setVisible(active && !parameters.EscondeCheckAtivoInativo);

    // The query must be open before bindColumns, which reads its field list.
    rebuildStatement();
    Query->open();
    B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    SearchItem->setEnabled(true);

    if (!bindColumns()) {
        Query->close();
        resetParameters();
        return std::nullopt;
    }
    // Both values are 1-based in the parameters and counted after bindColumns dropped SEL and the
    // flag: with SEL, codigo, nome, ativo in multi-select mode the list is codigo, nome, so
    // DefaultField 2 picks nome.
    ComboBox1->setCurrentIndex(parameters.DefaultField - 1);
    ComboBox2->setCurrentIndex(parameters.DefaultOperator - 1);

    // Closes the query on every way out from here, after chosenTexts has read the confirmed rows.
    const auto closeQuery = qScopeGuard([this] { Query->close(); });
    if (Dialogs::showModal(this) != QDialog::Accepted)
        return std::nullopt;  // the parameters were reset when the dialog closed
    QStringList chosen = chosenTexts();
    resetParameters();
    return chosen;
}

QStringList TF_PesquisaGlobal5Report::statementLines() const
{
    return clauses::wrappedLines(parametrosPesquisa.Sql, clauses::MultiSelectWrapping);
}

void TF_PesquisaGlobal5Report::rebuildStatement()
{
    Query->close();
    Query->sql().setLines(statementLines());
}

bool TF_PesquisaGlobal5Report::bindColumns()
{
    const bool multi = multiSelect();
    const QString activeName = UpperAsciiOnly(parametrosPesquisa.nomeCampoAtivo);
    int activeEntry = -1;
    int selectionEntry = -1;
    for (GridColumn* slot : std::as_const(dataSlots))
        slot->setFieldName({});
    grdColunSelecionado->setFieldName({});

    ComboBox1->clear();
    for (int i = 0; i < Query->fieldCount(); ++i)
        ComboBox1->addItem(Query->field(i)->name());
    for (int i = 0; i < ComboBox1->count(); ++i) {
        const QString name = ComboBox1->itemText(i);
        if (!activeName.isEmpty() && UpperAsciiOnly(name) == activeName)
            activeEntry = i;
        if (multi && UpperAsciiOnly(name) == SelectionColumn)
            selectionEntry = i;
    }

    // Example: SEL, codigo, nome, ativo with flag ATIVO in multi-select mode gives 4 - 1 - 1 = 2
    // displayed columns, well under nine.
    const int displayed = ComboBox1->count() - (activeEntry >= 0 ? 1 : 0) - (selectionEntry >= 0 ? 1 : 0);
    if (displayed > kDisplaySlots) {
        Dialogs::message(QStringLiteral("A pesquisa mostra no máximo %1 colunas, além da seleção e da situação; "
                                        "o comando tem %2.")
                             .arg(kDisplaySlots)
                             .arg(displayed),
                         {}, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        return false;
    }

    for (int i = 0; i < ComboBox1->count(); ++i) {
        const QString name = ComboBox1->itemText(i);
        // In multi-select mode field 0, SEL, takes the check column and field i takes slot i;
        // otherwise field i takes slot i + 1.
        const int slot = multi ? i : i + 1;
        if (slot == 0) {
            grdColunSelecionado->setFieldName(name);
        } else if (slot <= kDisplaySlots) {
            dataSlots[slot - 1]->setFieldName(name);
            dataSlots[slot - 1]->setTitle(name);
        }
    }

    if (activeEntry >= 0)
        ComboBox1->removeItem(activeEntry);
    const int entries = ComboBox1->count();
    for (int slot = 1; slot <= kDisplaySlots; ++slot)
        dataSlots[slot - 1]->setVisible(slot < (multi ? entries : entries + 1));
    // More than a few columns each take the width of their contents; fewer share the grid.
    m_fitToContents = entries > kMostSharedColumns;
    // Shared widths are in proportion: the check-box column stays narrow beside the others.
    grdColunSelecionado->setWidth(kCheckColumnWidth);
    for (GridColumn* slot : std::as_const(dataSlots))
        slot->setWidth(m_fitToContents ? GridColumn::kDefaultWidth : kSharedColumnWidth);
    cxGrid1->setFitColumnsToWidth(!m_fitToContents);
    if (selectionEntry >= 0)
        ComboBox1->removeItem(selectionEntry);
    return true;
}

void TF_PesquisaGlobal5Report::layOutColumns()
{
    if (!m_fitToContents)
        return;
    WrappedLookupDialog::layOutColumns();
    // Column 0 is the check column; it is narrowed again after the base layout.
    cxGrid1->setColumnWidth(0, kCheckColumnWidth);
}

QStringList TF_PesquisaGlobal5Report::chosenTexts() const
{
    QStringList texts;
    // A closed query yields an empty list, which Open still returns as a result.
    if (!Query->isActive())
        return texts;
    const auto wholeRow = [&](int row) {
        for (int column = 0; column < Query->fieldCount(); ++column)
            texts << values::asString(Query->value(row, column));
    };
    if (!multiSelect()) {
        // In single-select mode the result is every column of the current row, flag included, or
        // nothing when no row is current.
        if (Query->currentRow() >= 0)
            wholeRow(Query->currentRow());
    } else if (Query->recordCount() == 1) {
        // A one-row result counts as chosen whether or not it is marked, and it returns every
        // column, SEL included.
        wholeRow(0);
    } else {
        for (int row = 0; row < Query->recordCount(); ++row) {
            if (isMarked(row))
                texts << values::asString(Query->value(row, parametrosPesquisa.ResultField));
        }
    }
    return texts;
}

void TF_PesquisaGlobal5Report::done(int result)
{
    // Any result other than Accepted, including closing the window, resets the parameters before
    // the base closes the dialog.
    if (result != QDialog::Accepted)
        resetParameters();
    WrappedLookupDialog::done(result);
}

// ---- showing and searching ------------------------------------------------------------------

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* event)
{
    WrappedLookupDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, rerun none of this.
    if (event->spontaneous())
        return;
    // Each box that changes searches, then the search runs once more; a single row found now
    // does not confirm, and an error reaches the error dialog with the dialog opening anyway.
    m_showing = true;
    const auto shown = qScopeGuard([this] { m_showing = false; });
    // setChecked emits toggled only on a change, so a box already in place runs no search of its
    // own.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    runGuarded([this] { Pesquisa(); });
    focusSearchField();
}

void TF_PesquisaGlobal5Report::focusSearchField()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
}

bool TF_PesquisaGlobal5Report::readyToSearch()
{
    // With the panel hidden the boxes are ignored; when it is shown with both unchecked, the user
    // is asked to choose one and false is returned.
    if (activeFilterShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        Dialogs::message(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), {},
                         Dialogs::Icon::Information, Dialogs::Buttons::Ok);
        return false;
    }
    return true;
}

QStringList TF_PesquisaGlobal5Report::searchLines(const QString& condition)
{
    // The condition replaces the where line of the freshly wrapped statement, then the flag line
    // is appended at the end.
    QStringList lines = clauses::replaceWhereLine(statementLines(), condition);
    if (activeFilterShown()) {
        const QString column = parametrosPesquisa.nomeCampoAtivo;
        // Example: flag ATIVO with only Ativos checked appends " AND ATIVO = 1 "; with both
        // checked an empty line is appended, so the line count stays the same.
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            lines << QStringLiteral(" AND ") + column + QStringLiteral(" = 1 ");
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            lines << QStringLiteral(" AND ") + column + QStringLiteral(" = 0 ");
        else
            lines << QString();
    }
    return lines;
}

void TF_PesquisaGlobal5Report::afterSearch()
{
    if (foundSingleRow() && !m_showing)
        B_OK->click();
}

// ---- marking --------------------------------------------------------------------------------

bool TF_PesquisaGlobal5Report::isMarked(int row) const
{
    // With no open query, or no SEL column as in a single-select statement, every row reads as
    // unmarked.
    const Field* mark = Query->isActive() ? Query->findField(SelectionColumn) : nullptr;
    return mark && values::asFloat(Query->value(row, mark->index())) == 1;
}

void TF_PesquisaGlobal5Report::setMark(int row, bool marked)
{
    Query->moveTo(row);
    Query->edit();
    Query->fieldByName(SelectionColumn)->setValue(marked ? 1.0 : 0.0);
    Query->post();
}

void TF_PesquisaGlobal5Report::markEveryRow(const std::function<bool(bool)>& newMark)
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    const int current = Query->currentRow();
    for (int row = 0; row < Query->recordCount(); ++row)
        setMark(row, newMark(isMarked(row)));
    Query->moveTo(current);
}

void TF_PesquisaGlobal5Report::SelecionarTodosClick()
{
    markEveryRow([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::DesmarcarTodosClick()
{
    markEveryRow([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::InverterSelecaoClick()
{
    markEveryRow([](bool marked) { return !marked; });
}

void TF_PesquisaGlobal5Report::cxGrid1DblClick()
{
    // On a closed or empty query a double click neither marks nor confirms.
    if (!Query->isActive() || Query->isEmpty())
        return;
    if (multiSelect())
        setMark(Query->currentRow(), true);
    B_OK->click();
}
