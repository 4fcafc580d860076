#pragma once
// What the single-choice lookup dialogs share: the white tool-bar band with "&OK" and
// "&Cancela", a search panel below it that can be hidden, and a read-only grid over the
// dialog's own query on Data_Base filling the rest. The user picks a row by a double click,
// by Enter or by "&OK"; the dialog hands back one column of that row, or nothing.
//
// Keys reach the dialog only through its popup menus (F3, Enter, Esc where each dialog puts
// them); the plain dialog's own Enter and Esc handling is off.

#include "data/query.h"

#include <QDialog>
#include <optional>

class QLineEdit;

namespace balanco {

class DataGrid;
class DataSource;
class PopupMenu;
class PopupMenuItem;
class ToolBarBand;
class ToolButton;

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    ToolBarBand* Panel_ToolBar;
    ToolButton* B_OK;       // confirms the current row
    ToolButton* B_Cancela;  // chooses nothing
    balanco::Query* Query;
    DataSource* DataSource1;
    DataGrid* DBGrid1;
    QWidget* Panel1;        // the search panel
    QLineEdit* Word_Search;

public slots:
    void B_OKClick();
    void B_CancelaClick();

protected:
    LookupDialog(const QString& name, const QSize& clientSize, QWidget* parent);

    // The widest title or value decides each column's width, within reason.
    static constexpr int kColumnPadding = 10;
    static constexpr int kMaximumColumnWidth = 320;

    // Makes `menu` the popup menu of `control` when the dialog is first shown. The menus'
    // keys come through an application-wide key filter that the first attached menu installs;
    // a module loaded and unloaded without showing a lookup leaves no such filter behind.
    void attachMenuOnShow(PopupMenu* menu, QWidget* control);

    // The items "OK" (Enter) and "Cancela" (Esc) after a separator, clicking the buttons.
    void addConfirmItems(PopupMenu* menu, const QString& okCaption, const QString& cancelCaption);

    // The current row when the user confirmed it.
    struct Pick {
        Value result;         // column number resultField (1-based)
        QList<Value> values;  // every column, in order
    };
    // Shows the dialog modally (the query is expected open, or opened on showing) and reads
    // the row the user confirmed; nothing when the user cancelled. The query is closed on
    // every path.
    std::optional<Pick> showAndPick(int resultField);

    // Called each time the grid's rows are replaced (the query opened or closed): sizes the
    // columns to their titles and values.
    virtual void layOutColumns();

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<std::pair<PopupMenu*, QWidget*>> m_menusToAttach;
};

} // namespace balanco
