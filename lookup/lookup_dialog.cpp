/*
 * Builds the body the lookup dialogs share and reads back the row the user confirmed. The
 * constructor stacks the tool-bar band, the search panel and a read-only grid, which shows the
 * dialog's own query through DataSource1. "&OK" and "&Cancela" accept and reject the dialog, and a
 * double click on the grid clicks OK. Popup menus queued by attachMenuOnShow are attached when the
 * dialog is next shown. showAndPick runs the dialog modally and closes the query however it ends,
 * and layOutColumns runs again each time the grid's model is reset.
 */
#include "lookup/lookup_dialog.h"

#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/popupmenu.h"
#include "ui/style.h"
#include "ui/toolbar.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

namespace balanco {

LookupDialog::LookupDialog(const QString& name, const QSize& clientSize, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pesquisa "));
    style::applyModuleLook(this);
    resize(clientSize);

    Panel_ToolBar = new ToolBarBand(this);
    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));

    Query = new balanco::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    DataSource1 = new DataSource(QStringLiteral("DataSource1"), this);
    DataSource1->setDataSet(Query);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));

    DBGrid1 = new DataGrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOddRowsShaded(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    connect(B_OK, &QAbstractButton::clicked, this, guarded(this, &LookupDialog::B_OKClick));
    connect(B_Cancela, &QAbstractButton::clicked, this, guarded(this, &LookupDialog::B_CancelaClick));
    // A double click clicks the button itself, so it takes the same guarded B_OKClick path as
    // pressing "&OK".
    connect(DBGrid1, &DataGrid::gridDoubleClicked, B_OK, &QAbstractButton::click);
    // Connected after the grid's own layout of the columns, which this refines.
    connect(DBGrid1->queryModel(), &QAbstractItemModel::modelReset, this, [this] { layOutColumns(); });
}

void LookupDialog::B_OKClick()
{
    accept();
}

void LookupDialog::B_CancelaClick()
{
    reject();
}

void LookupDialog::attachMenuOnShow(PopupMenu* menu, QWidget* control)
{
    m_menusToAttach.append({menu, control});
}

void LookupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The queue is emptied after attaching, so a later show attaches nothing twice and only menus
    // queued since then are attached.
    for (const auto& [menu, control] : std::as_const(m_menusToAttach))
        menu->attachTo(control);
    m_menusToAttach.clear();
}

void LookupDialog::addConfirmItems(PopupMenu* menu, const QString& okCaption, const QString& cancelCaption)
{
    menu->addSeparatorItem(QStringLiteral("N1"));
    menu->addItem(QStringLiteral("OK1"), okCaption, Qt::Key_Return, B_OK);
    menu->addItem(QStringLiteral("Cancela1"), cancelCaption, Qt::Key_Escape, B_Cancela);
}

std::optional<LookupDialog::Pick> LookupDialog::showAndPick(int resultField)
{
    // The guard closes the query on every way out: a cancel, an accepted pick, or an error thrown
    // while reading the fields.
    const auto closeQuery = qScopeGuard([this] { Query->close(); });
    // An accepted dialog over a query that is not active yields nothing, just as a cancel does.
    if (Dialogs::showModal(this) != QDialog::Accepted || !Query->isActive())
        return std::nullopt;
    Pick pick;
    // resultField is 1-based, so resultField 1 reads field 0.
    pick.result = Query->field(resultField - 1)->value();
    for (int column = 0; column < Query->fieldCount(); ++column)
        pick.values.append(Query->field(column)->value());
    return pick;
}

void LookupDialog::layOutColumns()
{
    // The columns take the width of their contents; then the last one takes the width the
    // others leave (stretched only once the others are sized, which it would otherwise take).
    QHeaderView* titles = DBGrid1->horizontalHeader();
    titles->setStretchLastSection(false);
    for (int column = 0; column < DBGrid1->queryModel()->columnCount(); ++column) {
        DBGrid1->resizeColumnToContents(column);
        // Example: contents 100 pixels wide give 110; contents 315 wide would give 325, which is
        // capped at 320.
        DBGrid1->setColumnWidth(column, std::min(DBGrid1->columnWidth(column) + kColumnPadding, kMaximumColumnWidth));
    }
    titles->setStretchLastSection(true);
}

void LookupDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc belong to the popup menus, which see every key first; what reaches the
    // dialog has no meaning here (the plain dialog would confirm or cancel by itself).
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace balanco
