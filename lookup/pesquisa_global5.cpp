/*
 * Builds the key-search lookup: construction adds a locate button, lays out the search panel and
 * sets up the menus, and Open forwards everything, with a first sort column, to the wrapped-lookup
 * base. The overrides hook the base's steps: any ROWID column is dropped from the column list and
 * hidden in the grid, and a search that finds exactly one row confirms by clicking OK.
 */
#include "lookup/pesquisa_global5.h"

#include "session/helpers.h"
#include "ui/datagrid.h"
#include "ui/toolbar.h"

#include <QComboBox>
#include <QLineEdit>

using namespace balanco;

namespace {

bool isRowId(const QString& fieldName)
{
    // Letter case is folded by UpperAsciiOnly first, so "rowid" matches too.
    return UpperAsciiOnly(fieldName) == QLatin1String("ROWID");
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : WrappedLookupDialog(QStringLiteral("F_PesquisaGlobal5"), QSize(540, 438),
                          keySearchOperators(), parent)
{
    B_Localiza = addLocateButton();
    layOutPanel(nullptr);
    // Enter in the search field searches; anywhere else it confirms.
    buildMenus(QStringLiteral("&Localizar"), QStringLiteral("Localizar"), Word_Search);
}

Value TF_PesquisaGlobal5::Open(const QString& SQL, qint32 ResultField, qint32 DefaultField,
                               qint32 DefaultOperator, pgStyle Style, const QString& OrderField)
{
    return openWrapped(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::fillColumnList(int selected)
{
    WrappedLookupDialog::fillColumnList(selected);
    // The selection counts the ROWID column; the list never offers it.
    for (int item = ComboBox1->count() - 1; item >= 0; --item) {
        if (isRowId(ComboBox1->itemText(item))) {
            ComboBox1->removeItem(item);
            break;
        }
    }
}

void TF_PesquisaGlobal5::afterSearch()
{
    if (foundSingleRow())
        B_OK->click();
}

void TF_PesquisaGlobal5::focusSearchField()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
}

void TF_PesquisaGlobal5::layOutColumns()
{
    WrappedLookupDialog::layOutColumns();
    QueryModel* model = DBGrid1->queryModel();
    for (int column = 0; column < model->columnCount(); ++column) {
        // The column is hidden, not removed, so the query keeps it.
        if (isRowId(model->fieldNameAt(column)))
            DBGrid1->setColumnHidden(column, true);
    }
}
