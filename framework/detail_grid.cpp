#include "framework/detail_grid.h"

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "framework/permissions.h"
#include "framework/translation.h"
#include "session/helpers.h"
#include "ui/datagrid.h"
#include "ui/dbedit.h"
#include "ui/dbtext.h"
#include "ui/querymodel.h"
#include "ui/dialogs.h"
#include "ui/enterkeyrule.h"
#include "ui/guard.h"
#include "ui/language.h"
#include "ui/popupmenu.h"
#include "ui/toolbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QScopeGuard>
#include <typeinfo>
#include <utility>

using namespace balanco;

namespace {

constexpr int kInitialWidth = 600;
constexpr int kInitialHeight = 400;
constexpr const char* kContext = "TF_DetailGrid2";

const QString SpeedButtonClass = QStringLiteral("TSpeedButton");
const QString MenuItemClass = QStringLiteral("TMenuItem");
const QString GridClass = QStringLiteral("TDBGrid");

// A button of the screen: every push or tool button the screen names (the tool bar's, the
// item buttons, the lookup buttons beside the edits). Check boxes are data-bound controls, and
// the buttons Qt puts inside its own widgets (a grid's corner) are not the screen's.
bool isScreenButton(const QObject* object)
{
    if (!qobject_cast<const QToolButton*>(object) && !qobject_cast<const QPushButton*>(object))
        return false;
    const QString name = object->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// What a read-only visit disables: the screen's buttons, the popup menu items and the data
// grids (these two matched exactly, a subclass is left alone).
QString savedClassOf(const QObject* object)
{
    if (isScreenButton(object))
        return SpeedButtonClass;
    // The dynamic type, not the meta-object: a subclass without Q_OBJECT shares its base's.
    const std::type_info& type = typeid(*object);
    if (type == typeid(PopupMenuItem))
        return MenuItemClass;
    if (type == typeid(DataGrid))
        return GridClass;
    return {};
}

// Another screen the screen owns (the item entry of the count detail): it has a visit of its
// own. Popup menus are windows too, but belong to the screen.
bool isOwnedScreen(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
}

// The screen's objects in creation order, depth first, without the screens it owns.
void collectOwnObjects(const QObject* parent, QList<QObject*>& found)
{
    for (QObject* child : parent->children()) {
        if (isOwnedScreen(child))
            continue;
        found.append(child);
        collectOwnObjects(child, found);
    }
}

bool isKeptEnabled(const QObject* control)
{
    return control->objectName() == QLatin1String("B_Sair") || control->objectName() == QLatin1String("Sair1");
}

bool canTakeFocus(const QWidget* control)
{
    return control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

bool isControlEnabled(const QObject* control)
{
    if (const auto* widget = qobject_cast<const QWidget*>(control))
        return widget->isEnabled();
    if (const auto* action = qobject_cast<const QAction*>(control))
        return action->isEnabled();
    return false;
}

void setControlEnabled(QObject* control, bool enabled)
{
    if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setEnabled(enabled);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setEnabled(enabled);
}

// The clean-up after a failure must not hide the failure itself.
template <typename F>
void whileFailing(const char* what, F&& cleanUp) noexcept
{
    try {
        cleanUp();
    } catch (const std::exception& error) {
        qWarning("%s failed after an error: %s", what, error.what());
    } catch (...) {
        qWarning("%s failed after an error", what);
    }
}

// Runs `work` inside the connection's transaction, joining one that is active already, and
// commits it. On failure the transaction is rolled back and `putBack` restores the cached
// state before the error goes on.
template <typename Work, typename PutBack>
void inTransaction(Connection& connection, Work&& work, PutBack&& putBack)
{
    if (!connection.inTransaction())
        connection.startTransaction();
    try {
        work();
        if (connection.inTransaction())
            connection.commit();
    } catch (...) {
        whileFailing("Rolling back", [&] {
            if (connection.inTransaction())
                connection.rollback();
        });
        whileFailing("Putting back the cached changes", putBack);
        throw;
    }
}

} // namespace

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent) : FormWindow(parent)
{
    setObjectName(QStringLiteral("F_DetailGrid2"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(kInitialWidth, kInitialHeight);
    OnCommit = [](bool) {};
    OnShow = [this] { FormShow(); };

    createToolBar();
    createMenus();
    EnterKeyRule::install(this, EnterKeyRule::Variant::DetailForm);

    connect(B_Novo, &QAbstractButton::clicked, this, guarded(this, &TF_DetailGrid2::B_NovoClick));
    connect(B_Grava, &QAbstractButton::clicked, this, guarded(this, &TF_DetailGrid2::B_GravaClick));
    connect(B_Sair, &QAbstractButton::clicked, this, guarded(this, &TF_DetailGrid2::B_SairClick));

    if (LanguageDispatcher* dispatcher = LanguageDispatcher::instance()) {
        connect(dispatcher, &LanguageDispatcher::languageChanged, this,
                [this](int language) { retranslate(language); });
        m_language = dispatcher->activeLanguage();
        retranslate(m_language);
    }
}

void TF_DetailGrid2::createToolBar()
{
    ToolBarBand* band = toolBarBand();
    B_Novo = band->addButton(QStringLiteral("B_Novo"), tr("&Novo"),
                             tr("Grava e insere um novo registro"));
    B_Grava = band->addButton(QStringLiteral("B_Grava"), tr("&Grava", "B_Grava"),
                              tr("Grava e fecha a tela"));
    B_Sair = band->addButton(QStringLiteral("B_Sair"), tr("&Sair"), tr("Fechar a tela"));
}

void TF_DetailGrid2::createMenus()
{
    const auto translatable = [this](PopupMenu* menu, const char* name, const char* caption,
                                     const QKeySequence& shortcut, QAbstractButton* clicks = nullptr) {
        PopupMenuItem* item = menu->addItem(QLatin1String(name), QString::fromUtf8(caption), shortcut, clicks);
        m_translatable.append({item, caption});
        return item;
    };

    // Each item clicks its button, so it runs whatever a derived screen attached to the button.
    PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), this);
    Novo1 = translatable(PopupMenu1, "Novo1", QT_TRANSLATE_NOOP("TF_DetailGrid2", "&Novo"), Qt::Key_Insert, B_Novo);
    Grava1 = translatable(PopupMenu1, "Grava1", QT_TRANSLATE_NOOP("TF_DetailGrid2", "&Grava"), Qt::CTRL | Qt::Key_S,
                          B_Grava);
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    Sair1 = translatable(PopupMenu1, "Sair1", QT_TRANSLATE_NOOP("TF_DetailGrid2", "&Sair"), Qt::Key_Escape, B_Sair);
    PopupMenu1->attachTo(this);

    PopupMenu2 = new PopupMenu(QStringLiteral("PopupMenu2"), this);
    Adiciona1 = translatable(PopupMenu2, "Adiciona1", QT_TRANSLATE_NOOP("TF_DetailGrid2", "&Adiciona"), Qt::Key_Insert);
    Modifica1 = translatable(PopupMenu2, "Modifica1", QT_TRANSLATE_NOOP("TF_DetailGrid2", "&Modifica"),
                             Qt::ALT | Qt::Key_Return);
    Exclui1 = translatable(PopupMenu2, "Exclui1", QT_TRANSLATE_NOOP("TF_DetailGrid2", "&Exclui"),
                           Qt::CTRL | Qt::Key_Delete);
}

void TF_DetailGrid2::retranslate(int language)
{
    for (const Translatable& entry : std::as_const(m_translatable))
        entry.item->setText(frameworkText(kContext, entry.source, language));
}

namespace {

// A control placed by hand keeps the width of its Portuguese caption: a longer translation
// widens it so that nothing is cut (a layout places its own controls again anyway).
void widenToText(QWidget* control)
{
    const int wanted = control->sizeHint().width();
    if (control->width() < wanted)
        control->resize(wanted, control->height());
}

} // namespace

QString TF_DetailGrid2::captionIn(const QString& source, const QString& control) const
{
    if (m_language == LanguageDispatcher::Portuguese)
        return source;
    // A translation given for the control by its name comes before the screen's common one.
    const QByteArray name = control.toUtf8();
    for (const QMetaObject* screen = metaObject(); screen; screen = screen->superClass()) {
        QString translated;
        if (!name.isEmpty())
            translated = translationOf(screen->className(), source, m_language, name.constData());
        if (translated.isNull())
            translated = translationOf(screen->className(), source, m_language);
        if (!translated.isNull())
            return translated;
        if (screen == &TF_DetailGrid2::staticMetaObject)
            break;
    }
    return source;
}

QString TF_DetailGrid2::translatedText(const char* source) const
{
    return captionIn(QString::fromUtf8(source));
}

void TF_DetailGrid2::translateScreen(int language)
{
    m_language = language;
    // The Portuguese source of a caption is kept beside it: the text the code set, unless the
    // caption still shows what was translated last time.
    const auto translate = [this](QObject* owner, const char* what, const QString& current,
                                  const std::function<void(const QString&)>& apply) {
        const QByteArray sourceKey = QByteArray("balancoSource_") + what;
        const QByteArray shownKey = QByteArray("balancoShown_") + what;
        const QVariant shown = owner->property(shownKey.constData());
        if (!shown.isValid() || shown.toString() != current)
            owner->setProperty(sourceKey.constData(), current);
        const QString text = captionIn(owner->property(sourceKey.constData()).toString(), owner->objectName());
        owner->setProperty(shownKey.constData(), text);
        if (text != current)
            apply(text);
    };
    // Controls of another screen owned by this one (the item entry of the count detail)
    // belong to that screen's translations.
    const auto ownControl = [this](QObject* object) {
        for (; object; object = object->parent()) {
            if (auto* widget = qobject_cast<QWidget*>(object))
                return widget->window() == this;
        }
        return false;
    };

    translate(this, "windowTitle", windowTitle(), [this](const QString& text) { setWindowTitle(text); });
    for (QWidget* control : findChildren<QWidget*>()) {
        if (!ownControl(control))
            continue;
        if (auto* data = qobject_cast<DbText*>(control)) {
            data->setDisplayFilter([this](const QString& text) { return captionIn(text); });
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            translate(label, "text", label->text(), [label](const QString& text) {
                label->setText(text);
                widenToText(label);
            });
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            translate(button, "text", button->text(), [button](const QString& text) {
                button->setText(text);
                widenToText(button);
            });
            translate(button, "toolTip", button->toolTip(),
                      [button](const QString& text) { button->setToolTip(text); });
        }
    }
    for (GridColumn* column : findChildren<GridColumn*>()) {
        if (ownControl(column))
            translate(column, "title", column->title(), [column](const QString& text) { column->setTitle(text); });
    }
}

void TF_DetailGrid2::readPermissions()
{
    const Permissions permissions = ReadPermissions(this);
    NO_Insert = permissions.noInsert;
    NO_Update = permissions.noUpdate;
    NO_Delete = permissions.noDelete;
}

Query& TF_DetailGrid2::mainTable() const
{
    if (!MainTable)
        throw Error(QStringLiteral("A tela %1 não tem tabela principal.").arg(objectName()));
    return *MainTable;
}

void TF_DetailGrid2::showModally()
{
    Dialogs::showModal(this);
    // An insert or edit that was not saved does not outlive the screen.
    if (MainTable && MainTable->isEditing())
        MainTable->cancel();
}

// --- Record operations --------------------------------------------------------------------

void TF_DetailGrid2::NovoRegistro(Query* MTable)
{
    readPermissions();
    restoreSavedObjects();
    MainTable = MTable;
    SaveObjectsNow = false;
    Novo();
    showModally();
}

void TF_DetailGrid2::AlteraRegistro(Query* MTable)
{
    MainTable = MTable;
    readPermissions();
    // A read-only visit took the show handler away; the controls stay as they are.
    if (!OnShow && SavedObjectsCount > 0)
        OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    showModally();
}

void TF_DetailGrid2::ExcluiRegistro(Query* MTable)
{
    if (Dialogs::message(QStringLiteral("Deseja excluir registro?"), {}, Dialogs::Icon::Question,
                         Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        return;
    MainTable = MTable;
    Query& table = mainTable();
    const int row = table.currentRow();
    inTransaction(
        *table.connection(),
        [&] {
            table.remove();
            table.applyUpdates();
            if (OnCommit)
                OnCommit(true);
        },
        [&] {
            // The deleted row comes back at its place, and stays the current one: the next
            // operation must not act on a neighbour of the refused row.
            Cancela();
            if (row >= 0 && row < table.recordCount())
                table.moveTo(row);
        });
    table.commitUpdates();
}

void TF_DetailGrid2::ConsultaRegistro(Query* MTable)
{
    MainTable = MTable;
    // The four are put back as they were, so that a read-only visit's disabling outlives the call.
    const std::array<QObject*, 4> savingControls{B_Grava, B_Novo, Grava1, Novo1};
    std::array<bool, 4> wereEnabled{};
    for (size_t i = 0; i < savingControls.size(); ++i) {
        wereEnabled[i] = isControlEnabled(savingControls[i]);
        setControlEnabled(savingControls[i], false);
    }
    const auto putBack = qScopeGuard([&] {
        for (size_t i = 0; i < savingControls.size(); ++i)
            setControlEnabled(savingControls[i], wereEnabled[i]);
    });
    Dialogs::showModal(this);
}

// --- Steps --------------------------------------------------------------------------------

void TF_DetailGrid2::Novo()
{
    mainTable().insert();
}

void TF_DetailGrid2::Altera()
{
    mainTable().edit();
}

void TF_DetailGrid2::Cancela()
{
    mainTable().cancelUpdates();
}

void TF_DetailGrid2::Grava()
{
    Query& table = mainTable();
    ExecutaOnExit();
    inTransaction(
        *table.connection(),
        [&] {
            if (table.isEditing())
                table.post();
            table.applyUpdates();
            if (OnCommit)
                OnCommit(false);
        },
        [this] { Altera(); });  // the user corrects the values where they are
    table.commitUpdates();
}

DbEdit* TF_DetailGrid2::commitFocusedEdit()
{
    auto* edit = qobject_cast<DbEdit*>(QApplication::focusWidget());
    if (!edit || edit->window() != this)
        return nullptr;
    edit->commitText();
    return edit;
}

void TF_DetailGrid2::ExecutaOnExit()
{
    // The typed text reaches the field first; a text that does not convert stops here.
    QPointer<DbEdit> edit = commitFocusedEdit();
    if (!edit)
        return;
    const std::function<void()> handler = std::exchange(edit->onExit, {});
    const auto giveBack = qScopeGuard([&] {
        if (!edit)
            return;
        edit->onExit = handler;
        if (canTakeFocus(edit))
            edit->setFocus();
    });
    // Leaving the edit without its handler: it writes nothing more and checks nothing.
    edit->clearFocus();
    if (handler)
        handler();
}

// --- Handlers -----------------------------------------------------------------------------

void TF_DetailGrid2::runShowHandler()
{
    // A language chosen since the screen was last shown applies from this showing on.
    if (LanguageDispatcher* dispatcher = LanguageDispatcher::instance())
        translateScreen(dispatcher->activeLanguage());
    else
        translateScreen(m_language);

    // The window system may activate the window late or not at all (offscreen): the read-only
    // visit must not wait for it, nor be skipped when the show handler fails.
    const auto lockForReadOnlyVisit = qScopeGuard([this] {
        if (SaveObjectsNow)
            FormActivate();
    });
    if (OnShow)
        OnShow();
}

void TF_DetailGrid2::FormShow()
{
    if (FirstTabField && canTakeFocus(FirstTabField))
        FirstTabField->setFocus();
}

void TF_DetailGrid2::FormActivate()
{
    if (!SaveObjectsNow)
        return;
    SaveObjectsNow = false;  // later activations during the same visit change nothing

    // A visit that follows another read-only visit keeps what the first one saved: the
    // controls are disabled already, and saving them again would save them as disabled.
    const bool savedBefore = SavedObjectsCount > 0;
    SavedObjects[0].OnShow = std::exchange(OnShow, nullptr);
    if (!savedBefore)
        SavedObjectsCount = 1;

    bool full = false;
    QList<QObject*> ownObjects;
    collectOwnObjects(this, ownObjects);
    for (QObject* control : std::as_const(ownObjects)) {
        const QString savedClass = savedClassOf(control);
        if (savedClass.isEmpty() || isKeptEnabled(control))
            continue;
        if (!isSaved(control) && !saveControl(control, savedClass)) {
            // What cannot be saved could not be restored: it is left as it is.
            full = true;
            continue;
        }
        if (auto* grid = qobject_cast<DataGrid*>(control))
            grid->setReadOnly(true);
        else
            setControlEnabled(control, false);
    }
    if (full)
        qWarning("%s: more controls than the saved state can hold; the rest stay enabled", qPrintable(objectName()));
}

bool TF_DetailGrid2::isSaved(const QObject* control) const
{
    for (int i = 1; i < SavedObjectsCount; ++i) {
        if (SavedObjects[size_t(i)].SavedObject == control)
            return true;
    }
    return false;
}

bool TF_DetailGrid2::saveControl(QObject* control, const QString& savedClass)
{
    if (SavedObjectsCount >= int(SavedObjects.size()))
        return false;
    TSavedObject& entry = SavedObjects[size_t(SavedObjectsCount++)];
    entry = TSavedObject{};
    entry.SavedObject = control;
    entry.SavedClass = savedClass;
    entry.Enabled = isControlEnabled(control);
    if (const auto* grid = qobject_cast<const DataGrid*>(control))
        entry.ReadOnly = grid->isReadOnly();
    return true;
}

void TF_DetailGrid2::restoreSavedObjects()
{
    if (SavedObjectsCount <= 0)
        return;
    OnShow = SavedObjects[0].OnShow;
    for (int i = 1; i < SavedObjectsCount; ++i) {
        const TSavedObject& entry = SavedObjects[size_t(i)];
        if (!entry.SavedObject)
            continue;
        if (entry.SavedClass == GridClass)
            qobject_cast<DataGrid*>(entry.SavedObject)->setReadOnly(entry.ReadOnly);
        else
            setControlEnabled(entry.SavedObject, entry.Enabled);
    }
    SavedObjectsCount = 0;
}

void TF_DetailGrid2::FormClose(bool& canClose)
{
    if (!MainTable || NO_Update || !MainTable->cachedUpdates())
        return;
    // Text still being typed counts as a change (and a text that does not convert keeps the
    // screen open for correction).
    commitFocusedEdit();
    if (!MainTable->updatesPending() && !DataSetHasChanges(MainTable))
        return;
    switch (Dialogs::message(QStringLiteral("Dados alterados. Deseja gravar o registro?"), {}, Dialogs::Icon::Question,
                             Dialogs::Buttons::YesNoCancel)) {
    case Dialogs::Answer::Yes:
        Grava();  // a failure keeps the screen open
        break;
    case Dialogs::Answer::No:
        Cancela();
        break;
    default:
        canClose = false;
        break;
    }
}

void TF_DetailGrid2::B_NovoClick()
{
    Grava();
    Novo();
    if (OnShow)
        OnShow();
}

void TF_DetailGrid2::B_GravaClick()
{
    Grava();
    close();
}

void TF_DetailGrid2::B_SairClick()
{
    close();
}
