#pragma once
// TF_DetailGrid2, the base of every screen that edits one record of a list. The caller hands
// it its query; the screen inserts, edits, shows read-only or deletes the current row of that
// query and saves it inside the connection's transaction. The screen is modal.
//
// A caller creates one instance and reuses it for every record operation: the state saved for
// a read-only visit lives in the instance between calls. The query uses cached updates with an
// update object; the screen's data-bound controls are bound to it through a data source of the
// derived screen. On return from NovoRegistro or AlteraRegistro the query is never left in
// insert or edit mode: an unsaved insert or edit is cancelled; what was saved stays saved.
//
// A derived screen with a show handler of its own overrides FormShow, sets FirstTabField there
// and then calls the base FormShow. B_NovoClick runs the screen's show handler again for the
// new record.

#include "framework/form_window.h"

#include <QPointer>
#include <array>
#include <functional>

class QKeyEvent;

namespace balanco {
class DbEdit;
class PopupMenu;
class PopupMenuItem;
class Query;
class ToolButton;
} // namespace balanco

// The saved state of one control disabled for a read-only visit.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    // "TSpeedButton" (a button), "TMenuItem" (a popup menu item) or "TDBGrid" (a data grid).
    QString SavedClass;
    bool Enabled = false;   // buttons and menu items
    bool ReadOnly = false;  // grids
    // Entry 0 only: the screen's show handler, taken away during a read-only visit.
    std::function<void()> OnShow;
    // Room for a control's own handlers; the base does not use them.
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(QKeyEvent*)> OnKeyDown;
};

// Entry 0 holds the show handler; entries 1 to 512 hold controls.
using TSavedObjects = std::array<TSavedObject, 513>;

class TF_DetailGrid2 : public balanco::FormWindow {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);

    balanco::ToolButton* B_Novo;
    balanco::ToolButton* B_Grava;
    balanco::ToolButton* B_Sair;

    // The screen's context menu.
    balanco::PopupMenu* PopupMenu1;
    balanco::PopupMenuItem* Novo1;
    balanco::PopupMenuItem* Grava1;
    balanco::PopupMenuItem* Sair1;
    // For the grids of derived screens; the base gives its items no action.
    balanco::PopupMenu* PopupMenu2;
    balanco::PopupMenuItem* Adiciona1;
    balanco::PopupMenuItem* Modifica1;
    balanco::PopupMenuItem* Exclui1;

    // The caller's query whose current row the screen edits.
    QPointer<balanco::Query> MainTable;
    // The control that takes the focus when the screen is shown.
    QPointer<QWidget> FirstTabField;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Called inside the saving transaction: true when deleting, false when saving.
    std::function<void(bool deleting)> OnCommit;
    // The screen's show handler (FormShow unless a read-only visit has taken it away).
    std::function<void()> OnShow;

    // --- Record operations on the caller's query --------------------------------------------
    // A new row, in the editable screen shown modally.
    void NovoRegistro(balanco::Query* MTable);
    // The current row, editable or, for a user without the right to change, read-only.
    void AlteraRegistro(balanco::Query* MTable);
    // Deletes the current row after the user confirms; shows no screen.
    void ExcluiRegistro(balanco::Query* MTable);
    // Shows the current row without saving; reads no permissions, sets no mode.
    void ConsultaRegistro(balanco::Query* MTable);

    // --- Steps ------------------------------------------------------------------------------
    // Puts MainTable into insert mode.
    virtual void Novo();
    // Saves the current row inside the connection's transaction; on failure rolls back and
    // leaves the row in edit mode with its values.
    virtual void Grava();
    void Altera();
    // Discards every cached change of MainTable.
    void Cancela();
    // Makes the text being typed in a data-bound edit reach its field, running the edit's
    // exit handler exactly once.
    void ExecutaOnExit();

    // How many entries of the saved state are in use (entry 0 included); 0 when none.
    int savedObjectsCount() const { return SavedObjectsCount; }

public slots:
    virtual void FormShow();
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();

protected:
    // A caption set while the screen runs, in the active language: the screen's own
    // translation, else its base's, else the Portuguese source. Mark the source with QT_TR_NOOP.
    QString translatedText(const char* source) const;

    void runShowHandler() override;
    // The first activation of a read-only visit saves and disables the screen's buttons (all
    // but B_Sair), menu items (all but Sair1) and grids; screens it owns have their own visits.
    void FormActivate() override;
    // Asks whether to save changes the user made.
    void FormClose(bool& canClose) override;

private:
    void createToolBar();
    void createMenus();
    void retranslate(int language);
    // Every caption of the screen (title, labels, buttons and their hints, grid titles, fixed
    // texts shown by data texts) in that language; captions without a translation keep the
    // Portuguese text.
    void translateScreen(int language);
    QString captionIn(const QString& source, const QString& control = {}) const;
    void readPermissions();
    balanco::Query& mainTable() const;
    void showModally();
    // Writes the text typed in the focused data-bound edit of this screen into its field.
    balanco::DbEdit* commitFocusedEdit();
    void restoreSavedObjects();
    // Records the control in the next free entry; false when no entry is left.
    bool saveControl(QObject* control, const QString& savedClass);
    bool isSaved(const QObject* control) const;

    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;

    struct Translatable {
        QAction* item;
        const char* source;
    };
    QList<Translatable> m_translatable;
    int m_language = 1;
};
