/*
 * Builds the list screen's tool bar and context menu, connects each button to its handler, and
 * carries out showing, filtering, title-click sorting, printing and the re-reading of one row.
 * Filtering and sorting both rewrite the text of a query. runFilterBuilder hands the text saved at
 * the first showing to the filter builder. OnCliqueTitulo swaps only the ordering, then returns to
 * the row that was current. Both record the last criterion and order in the screen's fields, so
 * the next filter starts from them. AtualizaValueFields copies a freshly selected row into
 * MainTable and applies the cache through a statement that writes nothing.
 */
#include "framework/entry_grid.h"

#include "data/errors.h"
#include "data/query.h"
#include "data/update_sql.h"
#include "framework/clause_markers.h"
#include "framework/filter_builder.h"

#include "framework/listing.h"
#include "framework/permissions.h"
#include "report/report_preview.h"
#include "ui/datagrid.h"
#include "ui/enterkeyrule.h"
#include "ui/guard.h"
#include "ui/hourglass.h"
#include "ui/popupmenu.h"
#include "ui/toolbar.h"

#include <QScopeGuard>
#include <algorithm>
#include <memory>
#include <utility>

using namespace balanco;

namespace {

constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 400;

// Every column value of the current row, in field order; empty when the query has no current row
// (row below 0), and an empty snapshot makes moveToRowWithValues do nothing.
QVector<Value> currentRowValues(const Query& query)
{
    QVector<Value> values;
    const int row = query.currentRow();
    if (row < 0)
        return values;
    for (int column = 0; column < query.fieldCount(); ++column)
        values.append(query.value(row, column));
    return values;
}

// The first row holding exactly these values; the query stays where it is when none does.
void moveToRowWithValues(Query& query, const QVector<Value>& values)
{
    // A snapshot taken with a different column count cannot be compared column by column, so it is
    // ignored and the query keeps the row the reopen left it on.
    if (values.isEmpty() || values.size() != query.fieldCount())
        return;
    // A linear scan from the top, so among duplicate rows the first wins: two identical rows at 3
    // and 7 leave the cursor on row 3.
    for (int row = 0; row < query.recordCount(); ++row) {
        bool same = true;
        for (int column = 0; same && column < values.size(); ++column)
            same = query.value(row, column) == values.at(column);
        if (same) {
            query.moveTo(row);
            return;
        }
    }
}

// The name of the parameter that AtualizaValueFields binds to the current row's key value; it is
// matched regardless of case.
const QString KeyParameter = QStringLiteral("pChaveUnica");
// Applying the cache through this statement writes nothing and takes the row as unchanged.
const QString ModifyNothingSql = QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY");

} // namespace

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : FormWindow(parent)
{
    setObjectName(QStringLiteral("F_EntryGrid2"));
    resize(kInitialWidth, kInitialHeight);
    createToolBar();
    createMenu();
    EnterKeyRule::install(this, EnterKeyRule::Variant::EntryForm);
    connectHandlers();
}

TF_EntryGrid2::~TF_EntryGrid2()
{
    FormDestroy();
}

void TF_EntryGrid2::createToolBar()
{
    ToolBarBand* band = toolBarBand();
    B_Novo = band->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                             QStringLiteral("Cria um novo registro"));
    B_Altera = band->addButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                               QStringLiteral("Altera o registro corrente"));
    B_Exclui = band->addButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                               QStringLiteral("Exclui o registro corrente"));
    band->addDivider(QStringLiteral("Divisor_1"));
    B_Filtro = band->addButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                               QStringLiteral("Filtra os dados"));
    B_Print = band->addButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprime relatório de conferência"));
    B_Print->setEnabled(false);  // a derived screen that can print enables it
    band->addDivider(QStringLiteral("Divisor_2"));
    B_Sair = band->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
}

void TF_EntryGrid2::createMenu()
{
    PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), this);
    // Each item clicks its button, so it runs whatever a derived screen attached to the button.
    Novo1 = PopupMenu1->addItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"), Qt::Key_Insert, B_Novo);
    Altera1 = PopupMenu1->addItem(QStringLiteral("Altera1"), QStringLiteral("&Altera"), Qt::ALT | Qt::Key_Return,
                                  B_Altera);
    Exclui1 = PopupMenu1->addItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), Qt::CTRL | Qt::Key_Delete,
                                  B_Exclui);
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    Filtro1 = PopupMenu1->addItem(QStringLiteral("Filtro1"), QStringLiteral("&Filtro"), Qt::CTRL | Qt::Key_F, B_Filtro);
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), Qt::CTRL | Qt::Key_P,
                                   B_Print);
    PopupMenu1->addSeparatorItem(QStringLiteral("N2"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::ALT | Qt::Key_F4, B_Sair);
    PopupMenu1->addSeparatorItem(QStringLiteral("N3"));
    // Unlike the items above, this item is given no button, so the base attaches no action to it.
    Permisses1 = PopupMenu1->addItem(QStringLiteral("Permisses1"), QStringLiteral("Permissões"));
    PopupMenu1->attachTo(this);
}

void TF_EntryGrid2::connectHandlers()
{
    // The handlers are virtual slots, so these connections also reach a derived screen's
    // overrides; the buttons must already exist, which is why createToolBar runs before this.
    connect(B_Novo, &QAbstractButton::clicked, this, guarded(this, &TF_EntryGrid2::B_NovoClick));
    connect(B_Altera, &QAbstractButton::clicked, this, guarded(this, &TF_EntryGrid2::B_AlteraClick));
    connect(B_Exclui, &QAbstractButton::clicked, this, guarded(this, &TF_EntryGrid2::B_ExcluiClick));
    connect(B_Filtro, &QAbstractButton::clicked, this, guarded(this, &TF_EntryGrid2::B_FiltroClick));
    connect(B_Print, &QAbstractButton::clicked, this, guarded(this, &TF_EntryGrid2::B_PrintClick));
    connect(B_Sair, &QAbstractButton::clicked, this, guarded(this, &TF_EntryGrid2::B_SairClick));
}

// Must be called before the first showing. FormShow and runFilterBuilder fall back to MainTable
// only while this pointer is null, and the initial text is captured from it at that first showing.
void TF_EntryGrid2::SetMaintableFiltro(Query* query)
{
    MainTableFiltro = query;
}

QString TF_EntryGrid2::GetCriterioFiltro() const
{
    return ULTIMO_CRITERIO_Filtro;
}

QString TF_EntryGrid2::GetSQLPrincipal() const
{
    return SQL_INICIAL_Filtro;
}

void TF_EntryGrid2::FormShow()
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // Every filter starts from the text of the first showing: a list shown again keeps it, as
    // its query may hold a filter or a sorting by then.
    if (MainTableFiltro && !m_shownBefore)
        SQL_INICIAL_Filtro = MainTableFiltro->sql().text();
    m_shownBefore = true;

    const Permissions permissions = ReadPermissions(this);
    NO_Insert = permissions.noInsert;
    NO_Update = permissions.noUpdate;
    NO_Delete = permissions.noDelete;

    B_Novo->setEnabled(!NO_Insert);
    // Without the right to change, the detail screen opens the record read-only.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    // These run after the buttons above are set, because the items take their enabled state from
    // their buttons.
    Novo1->takeEnabledFromButton();
    Altera1->takeEnabledFromButton();
    Exclui1->takeEnabledFromButton();

    if (MainTable)
        MainTable->open();
}

void TF_EntryGrid2::FormDestroy()
{
    // MainTable is a QPointer, so a query that was destroyed before this runs reads as null and is
    // skipped.
    if (MainTable)
        MainTable->close();
}

// Empty bodies, so that a derived screen's override can call the base first, as required.
void TF_EntryGrid2::B_NovoClick() {}

void TF_EntryGrid2::B_AlteraClick() {}

void TF_EntryGrid2::B_ExcluiClick() {}

void TF_EntryGrid2::B_FiltroClick()
{
    // The button reuses the extra condition of the last AplicaFiltro and shows the builder to the
    // user.
    runFilterBuilder(ULTIMA_CONDICAO_EXTRA, false);
}

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao)
{
    runFilterBuilder(Condicao, true);
}

void TF_EntryGrid2::runFilterBuilder(const QString& extraCondition, bool hidden)
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    Query* query = MainTableFiltro;
    if (!query)
        throw Error(QStringLiteral("A tela %1 não tem tabela principal.").arg(objectName()));
    // Kept to tell whether the builder changed anything. The comparison below ignores case:
    // "select a from t" against "SELECT A FROM T" counts as unchanged and leaves the query,
    // criterion and order untouched.
    const QString oldText = query->sql().text();

    std::unique_ptr<FilterBuilder> builder = FilterBuilder::make(this);
    builder->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    builder->setCriterion(ULTIMO_CRITERIO_Filtro);
    builder->CONDICAO_EXTRA = extraCondition;
    builder->setSortOrderCommaText(ULTIMO_ORDER_BY_Filtro);
    const QString newText = builder->Filtro(query, hidden);
    // The parameters are moved out of the builder before reset destroys it, so their values
    // outlive the builder.
    const QList<Param> parameters = std::exchange(builder->ParametersValues, {});
    const QString criterion = builder->criterion();
    const QString order = builder->sortOrderCommaText();
    const QString extra = builder->CONDICAO_EXTRA;
    builder.reset();

    if (newText.toLower() == oldText.toLower())
        return;
    // The criterion and order are recorded only when the statement changed. The extra condition is
    // recorded only for a hidden run, so a shown filter keeps the last AplicaFiltro condition for
    // the next button click.
    ULTIMO_CRITERIO_Filtro = criterion;
    ULTIMO_ORDER_BY_Filtro = order;
    if (hidden)
        ULTIMA_CONDICAO_EXTRA = extra;

    const HourglassGuard hourglass;
    // Changing the text closes the query; a filter that does not open leaves it closed with
    // the new text.
    query->sql().setLines({newText});
    // The filter's ordering, of any number of columns, is no title's.
    clearSortIndicators(query);
    // Bound after setLines, so they apply to the parameters of the new statement.
    for (const Param& parameter : parameters)
        query->setParam(parameter.name, parameter.type, parameter.value);
    query->open();
}

void TF_EntryGrid2::B_PrintClick()
{
    const QString title = QStringLiteral("Listagem ") + windowTitle();
    // Grid takes precedence; the alternative views are used only when it is null, and with none of
    // them set nothing is printed.
    if (Grid) {
        TF_Listagem listing(this);
        listing.CriaRelatorio(Grid);
        listing.QRLabel1->text = title;
        report::ReportPreview::preview(listing, this);
    } else if (cxGridTV || cxGridBandTV) {
        TF_Listagem5 listing(this);
        // When both views are set, the table view wins over the banded view.
        if (cxGridTV)
            listing.CriaRelatorioTableView(cxGridTV);
        else
            listing.CriaRelatorioBandedView(cxGridBandTV);
        listing.QRLabel1->text = title;
        report::ReportPreview::preview(listing, this);
    }
}

void TF_EntryGrid2::B_SairClick()
{
    close();
}

void TF_EntryGrid2::OnCliqueTitulo(Query* dataSet, const QString& fieldName)
{
    HourglassGuard hourglass;
    if (!dataSet)
        return;
    const QString text = dataSet->sql().text();
    // Decided from the text before it is replaced, which is what lets a second click on the same
    // column reverse the order.
    const clauses::SortOrder order = clauses::nextSortOrder(text, fieldName);
    // The snapshot is taken before the text change closes the query and loses the current row.
    const QVector<Value> current = currentRowValues(*dataSet);
    // Changing the text closes the query; the parameters keep their values.
    dataSet->sql().setText(clauses::replaceOrderByText(text, clauses::orderByClause(fieldName, order)));
    dataSet->open();
    // The user stays on the record that was current, wherever the new order puts it.
    moveToRowWithValues(*dataSet, current);
    // The filter builder starts from this column (its direction is not carried over).
    if (dataSet == MainTableFiltro)
        ULTIMO_ORDER_BY_Filtro = clauses::quotedColumn(fieldName);
}

void TF_EntryGrid2::connectTitleClick(DataGrid* grid)
{
    // Recorded so that clearSortIndicators can reach the grid after a filter; the QPointer lets a
    // destroyed grid be skipped there.
    m_sortedGrids.append(grid);
    connect(grid, &DataGrid::titleClicked, this, guarded([this, grid](const QString& fieldName) {
        Query* dataSet = grid->query();
        // Computed by the same rule OnCliqueTitulo uses, and before OnCliqueTitulo rewrites the
        // text, so the arrow matches the order just applied.
        const bool ascending =
            dataSet && clauses::nextSortOrder(dataSet->sql().text(), fieldName) == clauses::SortOrder::Ascending;
        OnCliqueTitulo(dataSet, fieldName);
        grid->showSortIndicator(fieldName, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }));
}

void TF_EntryGrid2::clearSortIndicators(const Query* sorted)
{
    for (DataGrid* grid : std::as_const(m_sortedGrids)) {
        // Only grids showing the filtered query lose their arrow; grids over other queries keep
        // theirs.
        if (grid && grid->query() == sorted)
            grid->showSortIndicator({}, Qt::AscendingOrder);
    }
}

void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica)
{
    if (!MainTable)
        throw Error(QStringLiteral("A tela %1 não tem tabela principal.").arg(objectName()));
    UpdateSql* updates = MainTable->updateSql();
    if (!updates)
        throw Error(QStringLiteral("O conjunto de dados %1 não tem comandos de atualização.")
                        .arg(MainTable->objectName()));

    // The modify statement of the update object is swapped below. The scope guard restores the
    // saved lines on every exit, including the empty-result return and any exception from open or
    // apply.
    const QStringList savedModify = updates->modifySql().lines();
    const auto restoreModify = qScopeGuard([&] { updates->modifySql().setLines(savedModify); });

    auto fresh = std::make_unique<Query>(this);
    // The first text is wrapped as a subquery so the key condition applies to its output columns:
    // key CODIGO gives SELECT * FROM ( first text ) WHERE CODIGO = :pChaveUnica.
    fresh->sql().setLines({QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"),
                           QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :") + KeyParameter});
    // The statement's own parameters take MainTable's values by position; the key takes the
    // value of the current row.
    for (int i = 0; i < fresh->paramCount(); ++i) {
        if (fresh->param(i).name.compare(KeyParameter, Qt::CaseInsensitive) == 0) {
            // The result is used without a check, so the key column must exist in MainTable.
            const Field* key = MainTable->fieldByName(pChaveUnica);
            fresh->setParam(i, key->type(), key->value());
        } else if (i < MainTable->paramCount()) {
            const Param& source = MainTable->param(i);
            fresh->setParam(i, source.type, source.value);
        }
    }
    fresh->open();
    // When no row has that key, MainTable is left as it was, without entering edit mode.
    if (fresh->isEmpty())
        return;

    updates->modifySql().setLines({ModifyNothingSql});
    MainTable->edit();
    // Columns are copied by position up to the shorter count, so both statements must list their
    // columns in the same order.
    const int columns = std::min(MainTable->fieldCount(), fresh->fieldCount());
    for (int i = 0; i < columns; ++i)
        MainTable->field(i)->setValue(fresh->field(i)->value());
    // Applying through the statement that writes nothing settles the cached change without
    // touching the database; commitUpdates then drops it from the cache.
    MainTable->applyUpdates();
    MainTable->commitUpdates();
}
