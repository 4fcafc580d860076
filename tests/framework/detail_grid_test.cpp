// The detail screen base on a small warehouse screen with two data-bound edits: record
// operations, the question on closing, saving and deleting in a transaction, the read-only
// visit and the translations of its menu items.

#include "framework/detail_grid.h"
#include "framework/permissions.h"
#include "screen_fixture.h"
#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/dbedit.h"
#include "ui/language.h"
#include "ui/popupmenu.h"
#include "ui/scripteddialogs.h"
#include "ui/toolbar.h"

#include <QFormLayout>

using namespace balanco;
using namespace fwtest;
using Answer = Dialogs::Answer;
using State = Query::State;

namespace {

// The exact question asked when closing with unsaved changes; tests compare the message texts with
// it.
const QString CloseQuestion = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// A button of another class: a read-only visit disables every button of the screen.
class OtherButton : public ToolButton {
public:
    using ToolButton::ToolButton;
};

// A minimal detail screen built for these tests. It has two edits bound to the warehouse key and
// name, and an editable grid carrying the inherited popup menu. An extra button of another class
// shows how far the read-only visit reaches.
class TF_Almoxarifado_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Almoxarifado_Detalhe(DataSource* dataSource)
    {
        setObjectName(QStringLiteral("F_Almoxarifado_Detalhe"));
        setWindowTitle(QStringLiteral("Detalhes do Almoxarifado"));
        auto* form = new QFormLayout(clientArea());
        DBEdit1 = new DbEdit(QStringLiteral("DBEdit1"));
        DBEdit1->bind(dataSource, QStringLiteral("CODIGO_ALMOXARIFADO"));
        DBEdit2 = new DbEdit(QStringLiteral("DBEdit2"));
        DBEdit2->bind(dataSource, QStringLiteral("NOME"));
        DBGrid1 = new DataGrid(QStringLiteral("DBGrid1"));
        DBGrid1->setReadOnly(false);
        form->addRow(QStringLiteral("Código"), DBEdit1);
        form->addRow(QStringLiteral("Nome"), DBEdit2);
        form->addRow(DBGrid1);
        B_Outro = new OtherButton(QStringLiteral("B_Outro"), QStringLiteral("&Outro"), {}, clientArea());
        form->addRow(B_Outro);
        PopupMenu2->attachTo(DBGrid1);
    }

    // Counts each show and can throw before the base handler runs. FirstTabField is set to DBEdit1
    // before the base handler, and the tests then expect focus on DBEdit1.
    void FormShow() override
    {
        ++shows;
        if (failShow)
            throw Error(QStringLiteral("Falha ao mostrar"));
        FirstTabField = DBEdit1;
        TF_DetailGrid2::FormShow();
    }

    DbEdit* DBEdit1;
    DbEdit* DBEdit2;
    DataGrid* DBGrid1;
    OtherButton* B_Outro;
    // Compared before and after an action to prove that the show handler ran again.
    int shows = 0;
    // When set, FormShow throws before the base handler, to test locking when the show handler
    // fails.
    bool failShow = false;
};

class DetailTest : public ScreenTest {
protected:
    // Adds one own warehouse, opens the warehouse query and binds it to the data source before the
    // screen is built, since the screen's edits bind to that source in its constructor. The
    // statement log is cleared last, so tests see only the statements sent by the screen.
    void SetUp() override
    {
        ScreenTest::SetUp();
        addWarehouse(kFirstOwnWarehouse, QStringLiteral("Depósito Sul"));
        query.reset(makeWarehouseQuery(nullptr));
        query->open();
        dataSource.setDataSet(query.get());
        detail = std::make_unique<TF_Almoxarifado_Detalhe>(&dataSource);
        rowsBefore = query->recordCount();
        StatementLog::instance().clear();
    }

    void TearDown() override
    {
        // The screen is destroyed before the query it edits.
        detail.reset();
        query.reset();
        ScreenTest::TearDown();
    }

    // Focuses the edit, selects its text and types over it, so the typing replaces the field's
    // contents as a user's would.
    static void type(DbEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Walks the query from the first row and stops with the cursor on the own warehouse; if that
    // row is absent, the test is marked failed.
    void moveToOwnWarehouse()
    {
        for (query->first(); !query->eof(); query->next()) {
            if (query->fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO"))->asInteger() == kFirstOwnWarehouse)
                return;
        }
        FAIL() << "the test's warehouse is not in the list";
    }

    // The next modal showing of the detail screen runs `visit` with the screen active, as the
    // window system makes a modal window.
    void onVisit(std::function<void()> visit)
    {
        // The visit runs inside the modal loop once the screen is shown. Activating the window
        // first makes the focus checks meaningful, and the assertion ends the visit if activation
        // never happens.
        dialogs.onModal([visit = std::move(visit)](QWidget* screen) {
            QApplication::setActiveWindow(screen);
            ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
            visit();
        });
    }

    QStringList messages() const
    {
        // Keeps only message requests, in the order asked, so the closing questions can be
        // counted.
        QStringList texts;
        for (const DialogRequest& request : dialogs.requests()) {
            if (request.kind == DialogRequest::Kind::Message)
                texts << request.text;
        }
        return texts;
    }

    // The controls a read-only visit disables, and whether each is enabled (grids: editable).
    std::map<QString, bool> lockableState() const
    {
        // Maps each control's object name to its enabled property; for the grid it records whether
        // the grid is editable instead. Comparing two such maps checks the whole set at once.
        std::map<QString, bool> state;
        for (QObject* control : std::initializer_list<QObject*>{detail->B_Novo, detail->B_Grava, detail->Novo1,
                                                                 detail->Grava1, detail->Adiciona1, detail->Modifica1,
                                                                 detail->Exclui1})
            state[control->objectName()] = control->property("enabled").toBool();
        state[QStringLiteral("DBGrid1")] = !detail->DBGrid1->isReadOnly();
        return state;
    }

    std::unique_ptr<Query> query;
    DataSource dataSource{QStringLiteral("DS_Almoxarifado")};
    std::unique_ptr<TF_Almoxarifado_Detalhe> detail;
    ScriptedDialogs dialogs;
    // Row count right after opening, the baseline for checking inserts and deletions.
    int rowsBefore = 0;
};

// ---- closing ---------------------------------------------------------------------------------

TEST_F(DetailTest, ClosingAnUntouchedInsertAsksNothingAndCancelsIt)
{
    onVisit([&] {
        EXPECT_EQ(query->state(), State::Insert);
        EXPECT_EQ(QApplication::focusWidget(), detail->DBEdit1);
        detail->B_Sair->click();
    });

    // NovoRegistro shows the screen modally and returns only after the visit has closed it, so the
    // checks below see the final state.
    detail->NovoRegistro(query.get());

    // An untouched insert is cancelled without a question, and the row count and pending updates
    // are back where they were.
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(query->state(), State::Browse);
    EXPECT_EQ(query->recordCount(), rowsBefore);
    EXPECT_FALSE(query->updatesPending());
}

TEST_F(DetailTest, CancelKeepsTheTypingAndNoDiscardsIt)
{
    onVisit([&] {
        type(detail->DBEdit1, QString::number(kFirstOwnWarehouse + 1));
        type(detail->DBEdit2, QStringLiteral("Deposito Norte"));

        // Cancel keeps the screen open, in Insert and with the typed text. No then closes it and
        // discards the insert, so the question is asked twice and nothing is written.
        dialogs.answer(Answer::Cancel);
        detail->B_Sair->click();
        EXPECT_TRUE(detail->isVisible());
        EXPECT_EQ(detail->DBEdit2->text(), QStringLiteral("Deposito Norte"));
        EXPECT_EQ(query->state(), State::Insert);

        dialogs.answer(Answer::No);
        detail->B_Sair->click();
    });

    detail->NovoRegistro(query.get());

    EXPECT_EQ(messages(), QStringList({CloseQuestion, CloseQuestion}));
    // The closing question offers three buttons under the default title.
    EXPECT_EQ(dialogs.requests().last().buttons, Dialogs::Buttons::YesNoCancel);
    EXPECT_EQ(dialogs.requests().last().title, Dialogs::defaultTitle());
    EXPECT_EQ(query->state(), State::Browse);
    EXPECT_EQ(query->recordCount(), rowsBefore);
    EXPECT_TRUE(warehouseName(kFirstOwnWarehouse + 1).isEmpty());
}

TEST_F(DetailTest, YesOnClosingSavesTheRecord)
{
    onVisit([&] {
        type(detail->DBEdit2, QStringLiteral("Deposito Sul Novo"));
        dialogs.answer(Answer::Yes);
        // The menu's exit item asks the same question as the button, and Yes saves the edited
        // name.
        detail->Sair1->trigger();
    });
    moveToOwnWarehouse();

    detail->AlteraRegistro(query.get());

    EXPECT_EQ(messages(), QStringList({CloseQuestion}));
    EXPECT_EQ(warehouseName(kFirstOwnWarehouse), QStringLiteral("Deposito Sul Novo"));
    EXPECT_EQ(query->state(), State::Browse);
    EXPECT_FALSE(query->updatesPending());
}

// ---- saving ----------------------------------------------------------------------------------

TEST_F(DetailTest, FailedSaveStaysOpenInEditModeWithTheValues)
{
    onVisit([&] {
        type(detail->DBEdit1, QStringLiteral("1"));  // the key of a demo warehouse
        type(detail->DBEdit2, QStringLiteral("Duplicado"));
        // Saving a key that already exists fails. One error is shown, the screen stays open in
        // Edit with the typed values, and no transaction is left open.
        detail->B_Grava->click();

        EXPECT_EQ(errors.size(), 1);
        EXPECT_TRUE(detail->isVisible());
        EXPECT_EQ(query->state(), State::Edit);
        EXPECT_EQ(query->fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO"))->asInteger(), 1);
        EXPECT_EQ(query->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Duplicado"));
        EXPECT_FALSE(Connection::named(QStringLiteral("Data_Base"))->inTransaction());

        dialogs.answer(Answer::No);
        detail->B_Sair->click();
    });

    detail->NovoRegistro(query.get());

    EXPECT_EQ(query->state(), State::Browse);
    EXPECT_FALSE(query->updatesPending());
    EXPECT_EQ(query->recordCount(), rowsBefore);
    // The existing warehouse keeps its name, so nothing from the failed save reached the table.
    EXPECT_EQ(warehouseName(1), QStringLiteral("ALMOXARIFADO CENTRAL"));
}

TEST_F(DetailTest, SaveRunsTheExitCheckOnceAndCommitsInsideTheTransaction)
{
    int exits = 0;
    QString nameSeenByTheCheck;
    // The exit check records how often it runs and the name in the query field. The expected name
    // shows that the typed text was posted before the check ran.
    detail->DBEdit2->onExit = [&] {
        ++exits;
        nameSeenByTheCheck = query->fieldByName(QStringLiteral("NOME"))->asString();
    };
    QList<bool> commits;
    // Called inside the transaction, with a flag that tells a delete apart from a save.
    detail->OnCommit = [&](bool deleting) {
        EXPECT_TRUE(Connection::named(QStringLiteral("Data_Base"))->inTransaction());
        commits << deleting;
    };
    onVisit([&] {
        type(detail->DBEdit1, QString::number(kFirstOwnWarehouse + 1));
        type(detail->DBEdit2, QStringLiteral("Deposito Leste"));
        detail->Grava1->trigger();
    });

    detail->NovoRegistro(query.get());

    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(nameSeenByTheCheck, QStringLiteral("Deposito Leste"));
    EXPECT_TRUE(detail->DBEdit2->onExit);  // given back
    // Exactly one commit, and it is not a deletion.
    EXPECT_EQ(commits, QList<bool>({false}));
    EXPECT_EQ(warehouseName(kFirstOwnWarehouse + 1), QStringLiteral("Deposito Leste"));
    EXPECT_EQ(query->recordCount(), rowsBefore + 1);
    EXPECT_FALSE(Connection::named(QStringLiteral("Data_Base"))->inTransaction());
}

TEST_F(DetailTest, AFailingExitCheckStopsTheSaveAndKeepsItsHandler)
{
    // An exit check that throws stops the save. Its message is shown, focus returns to the name
    // edit, and the handler stays attached.
    detail->DBEdit2->onExit = [] { throw Error(QStringLiteral("Nome inválido")); };
    onVisit([&] {
        type(detail->DBEdit1, QString::number(kFirstOwnWarehouse + 1));
        type(detail->DBEdit2, QStringLiteral("Qualquer"));
        detail->B_Grava->click();

        EXPECT_EQ(errors, QStringList({QStringLiteral("Nome inválido")}));
        EXPECT_TRUE(detail->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), detail->DBEdit2);
        EXPECT_TRUE(detail->DBEdit2->onExit);
        dialogs.answer(Answer::No);
        detail->B_Sair->click();
    });

    detail->NovoRegistro(query.get());

    // Nothing was written for the new key.
    EXPECT_TRUE(warehouseName(kFirstOwnWarehouse + 1).isEmpty());
}

TEST_F(DetailTest, NewSavesAndStartsTheNextRecordWithTheShowHandler)
{
    onVisit([&] {
        type(detail->DBEdit1, QString::number(kFirstOwnWarehouse + 1));
        type(detail->DBEdit2, QStringLiteral("Primeiro"));
        const int showsBefore = detail->shows;
        // B_Novo saves the current record and starts a new insert. The show handler runs once
        // more, the key edit is empty and focus is back on it.
        detail->B_Novo->click();

        EXPECT_EQ(detail->shows, showsBefore + 1);
        EXPECT_EQ(query->state(), State::Insert);
        EXPECT_TRUE(detail->DBEdit1->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), detail->DBEdit1);
        detail->B_Sair->click();  // the second record is untouched: no question
    });

    detail->NovoRegistro(query.get());

    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(warehouseName(kFirstOwnWarehouse + 1), QStringLiteral("Primeiro"));
    EXPECT_EQ(query->state(), State::Browse);
    EXPECT_EQ(query->recordCount(), rowsBefore + 1);
}

// ---- deleting --------------------------------------------------------------------------------

TEST_F(DetailTest, DeletingWithNoSendsNothing)
{
    moveToOwnWarehouse();
    // With No, the delete question sends no statement at all; it offers only Yes and No.
    dialogs.answer(Answer::No);

    detail->ExcluiRegistro(query.get());

    EXPECT_EQ(messages(), QStringList({QStringLiteral("Deseja excluir registro?")}));
    EXPECT_EQ(dialogs.requests().first().buttons, Dialogs::Buttons::YesNo);
    EXPECT_TRUE(sentStatements().isEmpty()) << qPrintable(sentStatements().join('\n'));
    EXPECT_EQ(query->recordCount(), rowsBefore);
    EXPECT_FALSE(query->updatesPending());
}

TEST_F(DetailTest, DeletingWithYesCommitsTheDeletion)
{
    QList<bool> commits;
    // A confirmed delete commits once with the deleting flag set, removes the row from the table
    // and the query, and leaves no transaction open.
    detail->OnCommit = [&](bool deleting) { commits << deleting; };
    moveToOwnWarehouse();
    dialogs.answer(Answer::Yes);

    detail->ExcluiRegistro(query.get());

    EXPECT_EQ(commits, QList<bool>({true}));
    EXPECT_TRUE(warehouseName(kFirstOwnWarehouse).isEmpty());
    EXPECT_EQ(query->recordCount(), rowsBefore - 1);
    EXPECT_FALSE(query->updatesPending());
    EXPECT_FALSE(Connection::named(QStringLiteral("Data_Base"))->inTransaction());
}

TEST_F(DetailTest, ARefusedDeletionPutsTheRowBack)
{
    query->first();  // warehouse 1, which finished counts refer to
    dialogs.answer(Answer::Yes);

    // The database refuses the delete and the error leaves ExcluiRegistro. The row is back in the
    // query with the cursor on it, with no pending updates and the transaction closed.
    EXPECT_THROW(detail->ExcluiRegistro(query.get()), DatabaseError);

    EXPECT_EQ(query->recordCount(), rowsBefore);
    EXPECT_EQ(query->fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO"))->asInteger(), 1);
    EXPECT_FALSE(query->updatesPending());
    EXPECT_FALSE(Connection::named(QStringLiteral("Data_Base"))->inTransaction());
    EXPECT_FALSE(warehouseName(1).isEmpty());
}

// ---- the read-only visit ---------------------------------------------------------------------

TEST_F(DetailTest, ReadOnlyVisitDisablesButtonsMenuItemsAndGridsUntilTheNextNew)
{
    // Captures the editable state before any visit, then builds the same map with every entry
    // disabled. That map is the state expected during and after a read-only visit.
    const std::map<QString, bool> editable = lockableState();
    std::map<QString, bool> allLocked = editable;
    for (auto& [name, enabled] : allLocked)
        enabled = false;
    moveToOwnWarehouse();
    // The test names this permission set a read-only visit.
    setPermissions(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    onVisit([&] {
        EXPECT_EQ(lockableState(), allLocked);
        EXPECT_TRUE(detail->B_Sair->isEnabled());
        EXPECT_TRUE(detail->Sair1->isEnabled());
        EXPECT_FALSE(detail->B_Outro->isEnabled());  // any button of the screen
        EXPECT_TRUE(detail->DBEdit2->isEnabled());  // data-bound edits stay as they are
        type(detail->DBEdit2, QStringLiteral("Nao gravar"));
        detail->B_Sair->click();
    });

    detail->AlteraRegistro(query.get());

    // Leaving a read-only visit asks nothing and discards the typing: neither the query field nor
    // the table holds the new name.
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(query->state(), State::Browse);
    EXPECT_EQ(query->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Depósito Sul"));
    EXPECT_EQ(warehouseName(kFirstOwnWarehouse), QStringLiteral("Depósito Sul"));
    // After the visit the saved state is still held, with the count the test expects, and the
    // controls stay disabled.
    EXPECT_EQ(detail->savedObjectsCount(), 1 + 9);
    EXPECT_EQ(lockableState(), allLocked);

    // A later visit with the right to change finds them still disabled; its show handler runs.
    setPermissions(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    const int showsBefore = detail->shows;
    onVisit([&] {
        EXPECT_EQ(lockableState(), allLocked);
        detail->B_Sair->click();
    });
    detail->AlteraRegistro(query.get());
    EXPECT_EQ(detail->shows, showsBefore + 1);

    onVisit([&] {
        // Only the next NovoRegistro brings every control back, and it empties the saved state.
        EXPECT_EQ(lockableState(), editable);
        detail->B_Sair->click();
    });
    detail->NovoRegistro(query.get());
    EXPECT_EQ(detail->savedObjectsCount(), 0);
}

TEST_F(DetailTest, TwoReadOnlyVisitsInARowStillRestoreTheControls)
{
    // The second read-only visit finds the controls already disabled. The test checks that the
    // next new record still brings back the editable state captured before the first visit.
    const std::map<QString, bool> editable = lockableState();
    setPermissions(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    for (int visit = 0; visit < 2; ++visit) {
        onVisit([&] { detail->B_Sair->click(); });
        detail->AlteraRegistro(query.get());
    }
    setPermissions(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));

    onVisit([&] {
        EXPECT_EQ(lockableState(), editable);
        detail->B_Sair->click();
    });
    detail->NovoRegistro(query.get());
}

TEST_F(DetailTest, ReadOnlyVisitLocksTheControlsAlsoWhenTheShowHandlerFails)
{
    setPermissions(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    detail->failShow = true;
    // Although the show handler throws and its error is shown, the save controls are disabled
    // anyway.
    onVisit([&] {
        EXPECT_EQ(errors, QStringList({QStringLiteral("Falha ao mostrar")}));
        EXPECT_FALSE(detail->B_Grava->isEnabled());
        EXPECT_FALSE(detail->Grava1->isEnabled());
        detail->B_Sair->click();
    });

    detail->AlteraRegistro(query.get());
}

TEST_F(DetailTest, ReadOnlyVisitSavesNoMoreControlsThanItsStateHolds)
{
    std::vector<ToolButton*> extra;
    // Adds 600 extra buttons, so the visit meets more controls than its saved state can hold.
    for (int i = 0; i < 600; ++i)
        extra.push_back(
            new ToolButton(QStringLiteral("B_Extra%1").arg(i), QStringLiteral("x"), {}, detail->clientArea()));
    setPermissions(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
    onVisit([&] { detail->B_Sair->click(); });

    detail->AlteraRegistro(query.get());

    // The state holds 513 entries, so some extra buttons are disabled and the rest are left
    // enabled. The next new record then enables all of them.
    EXPECT_EQ(detail->savedObjectsCount(), 513);
    const auto disabled = std::count_if(extra.begin(), extra.end(), [](ToolButton* b) { return !b->isEnabled(); });
    EXPECT_GT(disabled, 0);
    EXPECT_LT(disabled, 600);  // what could not be saved is left enabled

    setPermissions(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    onVisit([&] { detail->B_Sair->click(); });
    detail->NovoRegistro(query.get());
    EXPECT_TRUE(std::all_of(extra.begin(), extra.end(), [](ToolButton* b) { return b->isEnabled(); }));
    EXPECT_TRUE(detail->B_Novo->isEnabled());
}

TEST_F(DetailTest, ConsultationDisablesSavingForTheVisitOnly)
{
    moveToOwnWarehouse();
    // A consultation disables the saving and new-record controls while the record stays in Browse.
    // Afterwards they are enabled again.
    onVisit([&] {
        for (QObject* control : std::initializer_list<QObject*>{detail->B_Grava, detail->B_Novo, detail->Grava1,
                                                                 detail->Novo1})
            EXPECT_FALSE(control->property("enabled").toBool()) << qPrintable(control->objectName());
        EXPECT_EQ(query->state(), State::Browse);
        detail->B_Sair->click();
    });

    detail->ConsultaRegistro(query.get());

    EXPECT_TRUE(sentStatements().isEmpty());  // no permissions read
    EXPECT_TRUE(detail->B_Grava->isEnabled());
    EXPECT_TRUE(detail->Novo1->isEnabled());
}

// ---- translations ----------------------------------------------------------------------------

TEST_F(DetailTest, MenuCaptionsFollowTheActiveLanguage)
{
    LanguageDispatcher dispatcher;
    LanguageDispatcher::setInstance(&dispatcher);
    // The guard clears the dispatcher instance so that later tests run without one.
    const auto forget = qScopeGuard([] { LanguageDispatcher::setInstance(nullptr); });
    TF_DetailGrid2 screen;
    const auto captions = [&] {
        return QStringList{screen.Novo1->text(),     screen.Grava1->text(),    screen.Sair1->text(),
                           screen.Adiciona1->text(), screen.Modifica1->text(), screen.Exclui1->text()};
    };
    const QStringList portuguese{"&Novo", "&Grava", "&Sair", "&Adiciona", "&Modifica", "&Exclui"};
    EXPECT_EQ(captions(), portuguese);

    // Changing the active language updates the captions of an existing screen in place. Grava and
    // Modifica keep the same text in every language.
    dispatcher.setActiveLanguage(LanguageDispatcher::Spanish);
    EXPECT_EQ(captions(), QStringList({"&Nuevo", "&Grava", "&Salir", "&Añade", "&Modifica", "&Borra"}));

    dispatcher.setActiveLanguage(LanguageDispatcher::English);
    const QStringList english{"&New", "&Grava", "E&xit", "&Adds", "&Modifica", "&Delete"};
    EXPECT_EQ(captions(), english);
    EXPECT_EQ(screen.B_Novo->text(), QStringLiteral("&Novo"));  // only the menu items translate

    TF_DetailGrid2 createdInEnglish;
    // A screen created while English is active starts with English captions.
    EXPECT_EQ(createdInEnglish.Sair1->text(), QStringLiteral("E&xit"));

    dispatcher.setActiveLanguage(LanguageDispatcher::Portuguese);
    EXPECT_EQ(captions(), portuguese);
}

} // namespace
