// The count detail screen on the demo counts: its look in each state, the barcode button, the
// warehouse check and lookup, new items and the count saved before them, item deletion and the
// state that follows the items, and an item that never reaches the database.

#include "count_list_fixture.h"
#include "data/connection.h"
#include "session/error_dialog.h"
#include "ui/datagrid.h"
#include "ui/dbcheckbox.h"
#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dbtext.h"
#include "ui/popupmenu.h"
#include "ui/style.h"
#include "ui/toolbar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace counttest;
using balanco::Dialogs;

namespace {

// The tests compare the messages the screen shows, as a list, against these texts character by
// character, so a change of wording in the screen has to be made here too; CloseQuestion is the
// one asked when a screen with unsaved changes is closed.
const QString CloseQuestion = QStringLiteral("Dados alterados. Deseja gravar o registro?");
const QString DeleteQuestion = QStringLiteral("Deseja excluir registro?");
// Asked first when an item read by barcode is deleted; DeleteQuestion follows only after a Yes to
// it, as BarcodeItemDeletionAsksTwice checks.
const QString BarcodeItemQuestion = QStringLiteral(
    "Atenção! Ao excluir este item será excluído também todas as contagens por código de barras realizadas. "
    "Confirma a Operação?");
// Shown when the warehouse edit is left with a code that is unknown or of an inactive warehouse.
const QString WarehouseWarning = QStringLiteral("Almoxarifado não cadastrado ou não esta ativo !");

// Helpers that drive the count detail screen through its widgets and its item query, as a user
// would, for the demo counts and for counts the tests add.
class CountDetailTest : public CountScreenTest {
protected:
    // Fills the new item row the item entry shows with a valid item of material 1.
    void fillItem() const
    {
        // Precondition: the item query is in Insert, as it is while the item entry shows a new
        // item. Material 1 in boxes, 2 typed and 2 in total at 3.5 makes an item the save accepts
        // unless a test spoils another field.
        Query* q = items();
        q->fieldByName("CODIGO_MATERIAL")->setAsFloat(1);
        q->fieldByName("CODIGO_UNIDADE_MEDIDA")->setAsString(QStringLiteral("CX"));
        q->fieldByName("QUANTIDADE_DIGITADA")->setAsFloat(2);
        q->fieldByName("QUANTIDADE")->setAsFloat(2);
        q->fieldByName("VALOR_UNITARIO")->setAsFloat(3.5);
    }

    // Sets the company of the session on the "Data_Base" connection, so screens opened afterwards
    // read that company's parameters; the barcode tests call it after the list is open and before
    // the detail screen.
    void useCompany(int company) const
    {
        balanco::Connection::named(QStringLiteral("Data_Base"))
            ->run(QStringLiteral("begin zelta.pkg_zelta.set_empresa(%1); end;").arg(company));
    }

    // Types a warehouse code and leaves the edit with Tab.
    void typeWarehouse(const QString& code) const
    {
        // Select all and Delete empty the edit first, so the typed code replaces the count's code;
        // with an empty code the edit is left empty. Tab leaves the edit, which is what starts the
        // warehouse check.
        balanco::DbEdit* edit = detail()->DBEdit13;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    // Moves the item query to the item of that material.
    void selectItem(int material) const
    {
        // Scans from the first item and stops on the match, leaving the query there; with no match
        // the query is left at eof and the failure is recorded while the test goes on.
        Query* q = items();
        for (q->first(); !q->eof(); q->next()) {
            if (q->fieldByName("CODIGO_MATERIAL")->asInteger() == material)
                return;
        }
        ADD_FAILURE() << "no item of material " << material;
    }

    // The stored situacao of a count as text: "0" goes with "Pendente" and "1" with "Iniciado" in
    // these tests.
    QString countState(int number) const { return countColumn(number, QStringLiteral("situacao")); }
};

// --- Look -----------------------------------------------------------------------------------------

struct Look {
    // Only DBEdit13's enabled state stands for editable; expectLook checks the other controls.
    bool editable;
    QString finishCaption;
    QString finishHint;
};

// Read while one count is shown, so that it can be compared with the look of the next count
// opened.
Look lookOf(const TF_Contagem_Balanco_Detalhe* screen)
{
    return {screen->DBEdit13->isEnabled(), screen->B_Finaliza->text(), screen->B_Finaliza->toolTip()};
}

// Every control listed must be enabled exactly when the count is editable.
void expectLook(const TF_Contagem_Balanco_Detalhe* screen, bool editable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             screen->DBEdit13, screen->DBDateEdit1, screen->Edit1, screen->DBCheckBox1, screen->b_almoxarifado,
             screen->b_adiciona, screen->b_modifica, screen->b_exclui, screen->btnCodBar})
        EXPECT_EQ(control->isEnabled(), editable) << control->objectName().toStdString();
    // Editable edits keep the palette's Base colour; read-only ones take the style's button face.
    const QColor background = editable ? QApplication::palette().color(QPalette::Active, QPalette::Base)
                                       : balanco::style::buttonFace;
    for (QWidget* edit : std::initializer_list<QWidget*>{screen->DBEdit13, screen->DBDateEdit1, screen->Edit1})
        EXPECT_EQ(edit->palette().color(QPalette::Base), background) << edit->objectName().toStdString();
    EXPECT_EQ(screen->B_Finaliza->text(), editable ? QStringLiteral("&Finalizar") : QStringLiteral("&Desfazer"));
    EXPECT_EQ(screen->B_Finaliza->toolTip(),
              editable ? QStringLiteral("Finalizar Inventário") : QStringLiteral("Desfazer Inventário"));
    // The VALOR column is hidden while the count can be changed and shown once it cannot.
    EXPECT_EQ(screen->cxGrid1->columnOfField("VALOR")->isVisible(), !editable);
}

// One count per state: pending and started are editable, finished is not; the item counts are
// those of the demo data.
TEST_F(CountDetailTest, LookFollowsTheStateOfTheCount)
{
    const struct {
        int number;
        QString state;
        bool editable;
        int items;
        QString shot;
    } cases[] = {
        {8, QStringLiteral("Pendente"), true, 2, QStringLiteral("count_detail_pending")},
        {4, QStringLiteral("Iniciado"), true, 12, QStringLiteral("count_detail_started")},
        {1, QStringLiteral("Finalizado"), false, 12, QStringLiteral("count_detail_finished")},
    };
    // The list is opened once, and each openCount shows the detail of that count and runs the
    // lambda while it is shown; each lambda closes the screen with B_Sair.
    openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        openCount(c.number, [&] {
            EXPECT_EQ(detail()->size(), QSize(990, 479));
            EXPECT_EQ(detail()->DBText1->text(), QString::number(c.number));
            EXPECT_EQ(detail()->DBText2->text(), c.state);
            EXPECT_EQ(items()->recordCount(), c.items);
            EXPECT_EQ(detail()->Edit1->text(), QStringLiteral("/tmp/coletor"));
            EXPECT_TRUE(detail()->btnCodBar->isVisible());  // company 1 counts by barcode
            EXPECT_FALSE(detail()->B_Exportar->isVisible());
            EXPECT_FALSE(detail()->B_Importar->isVisible());
            EXPECT_FALSE(detail()->ProgressBar1->isVisible());
            expectLook(detail(), c.editable);
            // An editable count starts in the warehouse edit, a finished one in the item grid.
            EXPECT_EQ(QApplication::focusWidget(),
                      c.editable ? static_cast<QWidget*>(detail()->DBEdit13) : detail()->cxGrid1);
            saveShot(detail(), c.shot);
            detail()->B_Sair->click();
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Each showing of the screen counts as one dialog request; nothing changed, so no close
    // question was added.
    EXPECT_TRUE(dialogs.requests().size() == 3);  // the three showings, no question
}

// A user without the right to change (demo user "consulta") only looks: every button of the
// screen but "&Sair" is disabled, the warehouse lookup included, and so is every menu item but
// "&Sair"; the item entry the screen owns is left to its own visits.
TEST_F(CountDetailTest, ReadOnlyVisitDisablesEveryButtonButExit)
{
    // The read-only user must be in place before the list opens, since the screens take their
    // rights from the connection.
    useDataBaseAs(QStringLiteral("consulta"));
    openList();
    // The screen's own buttons (not those of the screens it owns, nor Qt's inner ones).
    const auto buttonsOf = [](QWidget* screen) {
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* button : screen->findChildren<QAbstractButton*>()) {
            // window() == screen keeps out the buttons of windows the screen owns; unnamed
            // buttons, check boxes and Qt's own "qt_" buttons are skipped.
            if (button->window() == screen && !button->objectName().isEmpty() && !qobject_cast<QCheckBox*>(button)
                && !button->objectName().startsWith(QLatin1String("qt_")))
                buttons << button;
        }
        return buttons;
    };
    QStringList enabledButtons;
    QStringList itemEntryDisabled;
    QStringList buttonNames;
    openCount(4, [&] {
        for (QAbstractButton* button : buttonsOf(detail())) {
            buttonNames << button->objectName();
            if (button->isEnabled())
                enabledButtons << button->objectName();
        }
        // Only items of menus whose parent is the screen itself are counted.
        for (QAction* item : detail()->findChildren<balanco::PopupMenuItem*>()) {
            if (item->parent()->parent() == detail() && item->isEnabled())
                enabledButtons << item->objectName();
        }
        // The read-only visit must not disable anything in the item entry, so every button there
        // has to stay enabled.
        for (QAbstractButton* button : buttonsOf(itemEntry())) {
            if (!button->isEnabled())
                itemEntryDisabled << button->objectName();
        }
        saveShot(detail(), QStringLiteral("count_detail_read_only"));
        detail()->B_Sair->click();
    });
    // Buttons are listed before menu items, so B_Sair comes before Sair1.
    EXPECT_EQ(enabledButtons, (QStringList{QStringLiteral("B_Sair"), QStringLiteral("Sair1")}));
    EXPECT_TRUE(itemEntryDisabled.isEmpty()) << itemEntryDisabled.join(' ').toStdString();
    // Proves that the filter still finds the warehouse lookup button, so an empty list of enabled
    // buttons is not just a list that found nothing.
    EXPECT_TRUE(buttonNames.contains(QStringLiteral("b_almoxarifado")));
    // Only looking: count 4 keeps state 1.
    EXPECT_EQ(countColumn(4, QStringLiteral("situacao")), QStringLiteral("1"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The item grid is the rich grid of a detail screen: Enter leaves it for the next control,
// and the current cell stays where it was.
TEST_F(CountDetailTest, EnterInTheItemGridGoesToTheNextControl)
{
    openList();
    openCount(4, [&] {
        detail()->cxGrid1->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), detail()->cxGrid1);
        // Enter must move the focus on without moving the current cell.
        const QModelIndex before = detail()->cxGrid1->currentIndex();
        QTest::keyClick(detail()->cxGrid1, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), detail()->cxGrid1);
        EXPECT_EQ(detail()->cxGrid1->currentIndex(), before);
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountDetailTest, UnknownStateKeepsTheLookOfThePreviousCount)
{
    // Count 70 with situacao 7, a state none of the tests names, and no items.
    addCount(70, 7, 0);
    openList();
    // Count 1 is finished and count 6 editable, so both looks are carried over to count 70.
    for (const int previous : {1, 6}) {
        SCOPED_TRACE(previous);
        // Filled by the first lambda and read by the second, so it has to outlive both.
        Look before;
        openCount(previous, [&] {
            before = lookOf(detail());
            detail()->B_Sair->click();
        });
        openCount(70, [&] {
            const Look now = lookOf(detail());
            EXPECT_EQ(now.editable, before.editable);
            EXPECT_EQ(now.finishCaption, before.finishCaption);
            EXPECT_EQ(now.finishHint, before.finishHint);
            EXPECT_EQ(detail()->cxGrid1->columnOfField("VALOR")->isVisible(), !before.editable);
            detail()->B_Sair->click();
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Every quantity and value cell is checked against its pattern, then some cells against exact
// texts.
TEST_F(CountDetailTest, ItemQuantitiesAndValuesShowInTheirFormats)
{
    // One format for quantities (three decimals, also for nothing counted) and one for money
    // (two decimals, up to six when the value has them), with the regional separators.
    const struct {
        int material;
        const char* field;
        const char* shown;
    } cells[] = {
        {3, "QUANTIDADE", "30,150"},          {3, "QUANTIDADE_DIFERENCA", "-0,500"},
        {3, "VALOR_UNITARIO", "47,504348"},   {3, "QUANTIDADE_ESTOQUE", "30,650"},
        {10, "QUANTIDADE_DIGITADA2", "0,000"}, {10, "VALOR_UNITARIO", "0,00"},
        {40, "QUANTIDADE_DIGITADA2", "2,500"},
    };
    openList();
    openCount(4, [&] {
        const balanco::DataGrid* grid = detail()->cxGrid1;
        const balanco::QueryModel* model = grid->queryModel();
        // Quantity: optional minus, thousands in groups joined by dots, a comma and exactly three
        // decimals, as in "-0,500" or "1.234,500".
        const QRegularExpression quantity(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{3}$"));
        // Money: two decimals, then optionally one to four more ending in a non-zero digit, so up
        // to six; "47,504348" is "50" followed by "4348", and "0,00" has none.
        const QRegularExpression money(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}(\\d{0,3}[1-9])?$"));
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString field = model->fieldNameAt(column);
                const QString text = model->data(model->index(row, column)).toString();
                // The pattern is picked by the field name's prefix; fields starting with neither
                // are not checked.
                const QRegularExpression* format = field.startsWith(QLatin1String("QUANTIDADE")) ? &quantity
                                                 : field.startsWith(QLatin1String("VALOR"))      ? &money
                                                                                                  : nullptr;
                if (format) {
                    EXPECT_TRUE(format->match(text).hasMatch()) << field.toStdString() << " " << text.toStdString();
                }
            }
        }
        for (const auto& cell : cells) {
            selectItem(cell.material);
            // The row comes from the item query's current row, and the column from the grid's own
            // column for the field, since shownText takes the grid's view of the cell.
            const int row = items()->currentRow();
            const int column = int(grid->columns().indexOf(grid->columnOfField(QLatin1String(cell.field))));
            // shownText is the text the grid paints, with the display format applied.
            EXPECT_EQ(grid->shownText(model->index(row, column)), QString::fromUtf8(cell.shown))
                << cell.material << " " << cell.field;
        }
        // The storage address comes from the item query's subquery.
        selectItem(1);
        // Material 1 in count 4 has a storage address, so an empty one means the subquery gave
        // nothing.
        EXPECT_FALSE(items()->fieldByName("ENDERECO_ALMOXARIFADO")->asString().isEmpty());
        saveShot(detail(), QStringLiteral("count_detail_formats"));
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountDetailTest, BarcodeButtonOnlyForACompanyThatCountsByBarcode)
{
    // The update has no where clause, so every parameter row takes the value; company 2 has no
    // row, so with it the button is hidden and the folder left empty even when the value is "1".
    const struct {
        const char* name;
        int company;
        const char* parameter;  // codigo_barras_saida_material of company 1
        bool shown;
        QString folder;
    } cases[] = {
        {"parameter 1", 1, "1", true, QStringLiteral("/tmp/coletor")},
        {"no parameter row", 2, "1", false, QString()},
        {"parameter 0", 1, "0", false, QStringLiteral("/tmp/coletor")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the list opens, so every case reads its own parameter value.
        admin().exec(QStringLiteral("update zelta_mat.parametro_materiais set codigo_barras_saida_material = %1")
                         .arg(QLatin1String(c.parameter)));
        openList();
        useCompany(c.company);
        openCount(6, [&] {
            EXPECT_EQ(detail()->btnCodBar->isVisible(), c.shown);
            EXPECT_EQ(detail()->Edit1->text(), c.folder);
            detail()->B_Sair->click();
        });
        // Dropping the list makes the next case open a fresh list and a fresh screen, which read
        // the parameters again.
        list.reset();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Company 1 shows the button on the first visit; after the switch to company 2 the second visit
// must still show it.
TEST_F(CountDetailTest, BarcodeButtonOnceShownStaysShown)
{
    openList();
    openCount(6, [&] { detail()->B_Sair->click(); });
    useCompany(2);
    openCount(6, [&] {
        EXPECT_TRUE(detail()->btnCodBar->isVisible());
        detail()->B_Sair->click();
    });
}

// --- Warehouse ------------------------------------------------------------------------------------

TEST_F(CountDetailTest, WarehouseCodeIsCheckedWhenLeavingIt)
{
    // Unknown and inactive codes are refused; zero and empty are accepted but leave the warehouse
    // name of count 6; code 3 takes its own name.
    const QString maintenance = QStringLiteral("ALMOXARIFADO DE MANUTENÇÃO");  // count 6's warehouse
    const struct {
        const char* name;
        QString typed;
        bool refused;
        QString code;  // afterwards
        QString warehouseName;
    } cases[] = {
        {"unknown", QStringLiteral("99"), true, QString(), QString()},
        {"inactive", QStringLiteral("4"), true, QString(), QString()},
        {"zero", QStringLiteral("0"), false, QStringLiteral("0"), maintenance},
        {"empty", QString(), false, QString(), maintenance},
        {"active", QStringLiteral("3"), false, QStringLiteral("3"), QStringLiteral("DEPÓSITO DE OBRAS")},
    };
    openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clearRequests();
        // The Ok answers the warning, which comes before the close question.
        if (c.refused)
            dialogs.answer(Answer::Ok);
        openCount(6, [&] {
            typeWarehouse(c.typed);
            EXPECT_EQ(counts()->fieldByName("CODIGO_ALMOXARIFADO")->asString(), c.code);
            EXPECT_EQ(counts()->fieldByName("NOME_ALMOXARIFADO")->asString(), c.warehouseName);
            EXPECT_EQ(detail()->DBText4->text(), c.warehouseName);
            // A refused code keeps the focus in the edit.
            EXPECT_EQ(QApplication::focusWidget() == detail()->DBEdit13, c.refused);
            // No to the close question, so no case stores anything, which the check of warehouse 2
            // after the loop relies on.
            dialogs.answer(Answer::No);  // the changes are not saved
            detail()->B_Sair->click();
        });
        QStringList expected;
        if (c.refused)
            expected << WarehouseWarning;
        expected << CloseQuestion;
        EXPECT_EQ(messages(), expected);
        if (c.refused) {
            // Index 0 is the showing of the screen itself, so the warning follows it at index 1.
            const balanco::DialogRequest& warning = dialogs.requests().at(1);
            EXPECT_EQ(warning.title, QStringLiteral(".:: Advertência ::."));
            EXPECT_EQ(warning.icon, Dialogs::Icon::Warning);
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The warehouse of count 6 is still the one it started with, since every case left without
    // saving.
    EXPECT_EQ(countColumn(6, "codigo_almoxarifado"), QStringLiteral("2"));
}

TEST_F(CountDetailTest, F3PicksTheWarehouseInTheLookup)
{
    openList();
    openCount(6, [&] {
        // The handler is registered before F3 is pressed, because the lookup runs modally and the
        // key press only returns once the lookup is closed.
        onModal([&](QWidget* screen) {
            EXPECT_EQ(screen, F_PesquisaGlobal);
            // The lookup lists only active warehouses: five in the demo data.
            EXPECT_EQ(F_PesquisaGlobal->Query->recordCount(), 5);  // the active warehouses
            F_PesquisaGlobal->Word_Search->setFocus();
            QTest::keyClicks(F_PesquisaGlobal->Word_Search, QStringLiteral("obras"));
            // The first Return searches for "obras", the second confirms the row found, which
            // closes the lookup.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // searches
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // confirms
        });
        QTest::keyClick(detail()->DBEdit13, Qt::Key_F3);
        EXPECT_EQ(counts()->fieldByName("CODIGO_ALMOXARIFADO")->asInteger(), 3);
        EXPECT_EQ(detail()->DBText4->text(), QStringLiteral("DEPÓSITO DE OBRAS"));
        // Saving is what puts warehouse 3 in the database, as checked after the screen is closed.
        detail()->B_Grava->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(countColumn(6, "codigo_almoxarifado"), QStringLiteral("3"));
}

// --- Items and the state of the count -------------------------------------------------------------

TEST_F(CountDetailTest, FirstItemOfANewCountSavesTheCountFirstAndStartsIt)
{
    openList();
    // The sequence's next value predicts the key of the new count, as long as nothing else takes a
    // value from it before the count is saved.
    const QString key = scalar("select last_value + 1 from zelta_mat.sq_balanco");
    // The outer handler takes the detail screen that B_Novo opens at the end, the inner one the
    // item entry that b_adiciona opens; both are registered before the clicks that open them.
    onModal([&](QWidget*) {
        typeWarehouse(QStringLiteral("1"));
        onModal([&](QWidget* screen) {
            EXPECT_EQ(screen, itemEntry());
            // The count is in the database before its first item is typed.
            EXPECT_EQ(scalar("select situacao from zelta_mat.balanco where sequencial_balanco = " + key),
                      QStringLiteral("0"));
            EXPECT_EQ(counts()->state(), Query::State::Edit);
            Query* item = items();
            EXPECT_EQ(item->state(), Query::State::Insert);
            EXPECT_FALSE(item->fieldByName("SEQUENCIAL_ITEM_BALANCO")->isNull());
            EXPECT_EQ(item->fieldByName("SEQUENCIAL_BALANCO")->asString(), key);
            // The item query's parameter holds the new key too, so reading the items again finds
            // the item just saved.
            EXPECT_EQ(item->paramByName("SEQUENCIAL_BALANCO").value.toString(), key);
            // Every quantity and value of a new item starts at zero.
            for (const char* zero : {"QUANTIDADE_DIGITADA", "QUANTIDADE_DIGITADA2", "QUANTIDADE_DIGITADA3",
                                     "QUANTIDADE_ESTOQUE", "QUANTIDADE", "VALOR_UNITARIO", "VALOR"})
                EXPECT_EQ(item->fieldByName(zero)->value(), balanco::Value(0.0)) << zero;
            EXPECT_EQ(item->fieldByName("ORIGEM")->asString(), QStringLiteral("M"));
            fillItem();
            itemEntry()->B_Grava->click();
        });
        detail()->b_adiciona->click();
        // The first item saved moves the count from pending to started.
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Iniciado"));
        detail()->B_Grava->click();
    });
    list->B_Novo->click();

    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // Stored as started (1) with warehouse 1.
    EXPECT_EQ(scalar("select situacao || ' ' || codigo_almoxarifado from zelta_mat.balanco where sequencial_balanco = " + key),
              QStringLiteral("1 1"));
    EXPECT_EQ(scalar("select count(*) from zelta_mat.item_balanco where sequencial_balanco = " + key), QStringLiteral("1"));
}

// The first save of a new count refused (no warehouse), the warehouse typed, then an item: the
// count is still new, so it is saved before the item entry opens, and the item reaches the
// database.
TEST_F(CountDetailTest, NewCountWhoseFirstSaveFailedIsSavedBeforeItsFirstItem)
{
    openList();
    const QString key = scalar("select last_value + 1 from zelta_mat.sq_balanco");
    onModal([&](QWidget*) {
        // The save fails for lack of a warehouse: one error, and the screen stays open.
        detail()->B_Grava->click();
        ASSERT_EQ(errors.size(), 1);
        ASSERT_TRUE(detail()->isVisible());
        typeWarehouse(QStringLiteral("1"));
        onModal([&](QWidget*) {
            EXPECT_EQ(scalar("select count(*) from zelta_mat.balanco where sequencial_balanco = " + key),
                      QStringLiteral("1"));
            fillItem();
            itemEntry()->B_Grava->click();
        });
        // The count was never stored, so it has to be saved before its first item is.
        detail()->b_adiciona->click();
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Iniciado"));
        detail()->B_Sair->click();
    });
    list->B_Novo->click();

    // The one error is the failed first save; the rest of the run adds none.
    EXPECT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(scalar("select situacao || ' ' || codigo_almoxarifado from zelta_mat.balanco where sequencial_balanco = " + key),
              QStringLiteral("1 1"));
    EXPECT_EQ(scalar("select count(*) from zelta_mat.item_balanco where sequencial_balanco = " + key), QStringLiteral("1"));
}

// A duplicate count number, as the error dialog shows it: the database's message for the
// constraint, with the key and its value read from the error's detail, and the whole
// technical text (detail, constraint, SQLSTATE, statement) to copy.
TEST_F(CountDetailTest, DuplicateKeyReachesTheErrorDialogWithItsKeyAndValue)
{
    TF_Erro errorDialog;
    // Errors go to a real error dialog while the test runs; the guard puts the previous handler
    // back even when an ASSERT ends the test early.
    const auto previous = balanco::ErrorHandler::install([&](const std::exception& error) { errorDialog.Translate(error); });
    const auto restore = qScopeGuard([&] { balanco::ErrorHandler::install(previous); });
    openList();
    QString shown;
    onModal([&](QWidget*) {
        // Number 4 already belongs to a demo count, so the insert breaks the unique key on the
        // count number.
        counts()->fieldByName("NUMERO_CONTAGEM")->setAsFloat(4);
        typeWarehouse(QStringLiteral("1"));
        // The error dialog is modal; its text is captured and the dialog closed so the save can
        // return.
        dialogs.onModal([&](QWidget* screen) {
            shown = errorDialog.Memo1->toPlainText();
            saveShot(screen, QStringLiteral("error_dialog_duplicate_key"));
            screen->close();
        });
        detail()->B_Grava->click();
        // No to the close question, so the duplicate count is not sent again when the screen
        // closes.
        dialogs.answer(Answer::No);
        detail()->B_Sair->click();
    });
    list->B_Novo->click();

    // The friendly text names the key and its value, both read from the database error's detail.
    EXPECT_EQ(shown, QStringLiteral("Já existe um inventário com este número de contagem.\nChave: NUMERO_CONTAGEM = 4"));
    const QString technical = errorDialog.technicalMessage();
    // Only the start is compared, since the statement text goes on with the whole insert.
    EXPECT_TRUE(technical.startsWith(
        QStringLiteral("duplicate key value violates unique constraint \"uk_balanco_numero_contagem\"\n"
                       "DETAIL:  Key (numero_contagem)=(4) already exists.\n"
                       "CONSTRAINT:  uk_balanco_numero_contagem\n"
                       "SQLSTATE:  23505\n"
                       "STATEMENT:  insert into ZELTA_MAT.Balanco")))
        << technical.toStdString();
}

TEST_F(CountDetailTest, ModifyOnANewCountSavesTheCountBeforeItsItem)
{
    openList();
    const QString key = scalar("select last_value + 1 from zelta_mat.sq_balanco");
    onModal([&](QWidget*) {
        typeWarehouse(QStringLiteral("2"));
        onModal([&](QWidget*) {
            // b_modifica on a new count without items opens a new item, just as b_adiciona does.
            EXPECT_EQ(items()->state(), Query::State::Insert);
            fillItem();
            itemEntry()->B_Grava->click();
        });
        detail()->b_modifica->click();
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Iniciado"));
        detail()->B_Sair->click();
    });
    list->B_Novo->click();

    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(scalar("select situacao from zelta_mat.balanco where sequencial_balanco = " + key), QStringLiteral("1"));
    EXPECT_EQ(scalar("select count(*) from zelta_mat.item_balanco where sequencial_balanco = " + key), QStringLiteral("1"));
}

// The item row and the count's new state are written in one transaction: when either is
// refused, neither reaches the database and the screen shows the state as stored.
TEST_F(CountDetailTest, ItemAndCountStateReachTheDatabaseTogetherOrNotAtAll)
{
    // Either the item or the count is refused, never both; the questions are those asked while
    // closing.
    const struct {
        const char* name;
        bool itemRefused;  // else the count's save is refused
        QStringList questions;
    } cases[] = {
        {"item refused", true, {CloseQuestion}},
        // The count's changes are not saved when the detail screen closes either.
        {"count refused", false, {CloseQuestion, CloseQuestion}},
    };
    // Each case uses a new count number, here 53 and then 54.
    int number = 53;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For 53 the existing item's key is 53001, the key the refused case gives the new item.
        addCount(number, 0, 1);  // pending, one item (key number * 1000 + 1)
        // The list is opened again so that it shows the count just added.
        list.reset();
        openList();
        dialogs.clearRequests();
        errors.clear();
        openCount(number, [&] {
            if (!c.itemRefused)
                counts()->fieldByName("CODIGO_ALMOXARIFADO")->setAsFloat(999);  // no such warehouse
            onModal([&](QWidget*) {
                fillItem();
                if (c.itemRefused)
                    items()->fieldByName("SEQUENCIAL_ITEM_BALANCO")->setAsFloat(number * 1000 + 1);  // taken
                itemEntry()->B_Grava->click();  // refused by the database
                EXPECT_EQ(errors.size(), 1);
                // After the refusal the item entry stays open; No to its close question drops the
                // item.
                EXPECT_TRUE(itemEntry()->isVisible());
                dialogs.answer(Answer::No);
                itemEntry()->B_Sair->click();
            });
            detail()->b_adiciona->click();
            // The screen shows the stored state, not the started state the failed save would have
            // set.
            EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Pendente"));
            EXPECT_EQ(counts()->fieldByName("SITUACAO")->asInteger(), 0);
            // In that case the count's warehouse field is still changed, so closing the detail
            // asks once more.
            if (!c.itemRefused)
                dialogs.answer(Answer::No);
            detail()->B_Sair->click();
        });
        EXPECT_EQ(messages(), c.questions);
        // Both cases leave the stored count pending with its one original item.
        EXPECT_EQ(countState(number), QStringLiteral("0"));
        EXPECT_EQ(itemCount(number), 1);
        ++number;
    }
}

TEST_F(CountDetailTest, ModifyOnACountWithoutItemsOpensANewItem)
{
    openList();
    openCount(6, [&] {
        onModal([&](QWidget*) {
            // Count 6 has no items, so modify starts a new typed item.
            EXPECT_EQ(items()->state(), Query::State::Insert);
            EXPECT_EQ(items()->fieldByName("ORIGEM")->asString(), QStringLiteral("M"));
            dialogs.answer(Answer::No);
            itemEntry()->B_Sair->click();
        });
        detail()->b_modifica->click();
        // Leaving the item entry without saving leaves the count with no items, and its state
        // stays 0.
        EXPECT_TRUE(items()->isEmpty());
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(countState(6), QStringLiteral("0"));
}

TEST_F(CountDetailTest, DeletingAnItemDerivesTheStateFromTheItemsLeft)
{
    const struct {
        int number;
        // Count 50 is started with one item, so deleting it leaves none and the count goes back to
        // pending; count 51 is pending with two, so one stays and it becomes started.
        int situacao;
        int items;
        QString stateAfter;
        QString textAfter;
    } cases[] = {
        {50, 1, 1, QStringLiteral("0"), QStringLiteral("Pendente")},
        {51, 0, 2, QStringLiteral("1"), QStringLiteral("Iniciado")},
    };
    for (const auto& c : cases)
        addCount(c.number, c.situacao, c.items);
    openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // One Yes per count, for its delete question.
        dialogs.answer(Answer::Yes);
        openCount(c.number, [&] {
            detail()->b_exclui->click();
            EXPECT_EQ(detail()->DBText2->text(), c.textAfter);
            detail()->B_Sair->click();
        });
        EXPECT_EQ(itemCount(c.number), c.items - 1);
        EXPECT_EQ(countState(c.number), c.stateAfter);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(messages(), (QStringList{DeleteQuestion, DeleteQuestion}));
}

TEST_F(CountDetailTest, BarcodeItemDeletionAsksTwice)
{
    const struct {
        const char* name;
        QList<Answer> answers;
        int itemsAfter;
        QString stateAfter;
    } cases[] = {
        // No to the first question: nothing happens at all.
        {"no", {Answer::No}, 2, QStringLiteral("0")},
        // No to the second: nothing is deleted, but the state is derived and saved.
        {"yes, no", {Answer::Yes, Answer::No}, 2, QStringLiteral("1")},
        {"yes, yes", {Answer::Yes, Answer::Yes}, 1, QStringLiteral("1")},
    };
    int number = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Material 1 of the count comes from barcode readings, material 2 is typed.
        addCount(number, 0, 2, 1);  // material 1 from barcode readings, material 2 typed
        // The list is opened once; closing and opening its query makes it read the count just
        // added.
        if (!list)
            openList();
        counts()->close();  // the list shows the count just added
        counts()->open();
        // The log is cleared so the update count below covers this case only.
        balanco::StatementLog::instance().clear();
        dialogs.clearRequests();
        for (const Answer answer : c.answers)
            dialogs.answer(answer);
        openCount(number, [&] {
            selectItem(1);
            detail()->b_exclui->click();
            detail()->B_Sair->click();
        });
        QStringList asked{BarcodeItemQuestion};
        if (c.answers.size() > 1)
            asked << DeleteQuestion;
        EXPECT_EQ(messages(), asked);
        EXPECT_EQ(itemCount(number), c.itemsAfter);
        EXPECT_EQ(countState(number), c.stateAfter);
        // The count's update is sent once when the first question gets a Yes, and not at all
        // otherwise.
        EXPECT_EQ(sentContaining(QStringLiteral("update ZELTA_MAT.Balanco")).size(), c.answers.size() > 1 ? 1 : 0);
        ++number;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountDetailTest, NewInTheDetailSavesTheCountAndStartsAnother)
{
    openList();
    openCount(4, [&] {
        const QString previousKey = counts()->fieldByName("SEQUENCIAL_BALANCO")->asString();
        // The click clears the stock update flag of count 4; B_Novo then saves count 4 without
        // asking and starts a new count.
        QTest::mouseClick(detail()->DBCheckBox1, Qt::LeftButton);  // no stock update
        detail()->B_Novo->click();
        EXPECT_EQ(counts()->state(), Query::State::Insert);
        EXPECT_NE(counts()->fieldByName("SEQUENCIAL_BALANCO")->asString(), previousKey);
        EXPECT_EQ(detail()->DBText2->text(), QStringLiteral("Pendente"));
        EXPECT_TRUE(items()->isEmpty());  // the new count's items
        expectLook(detail(), true);
        // No to the close question: the new count is not stored, so the table still holds 8
        // counts.
        dialogs.answer(Answer::No);
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Stock update off ("0"), and the state of count 4 still 1.
    EXPECT_EQ(countColumn(4, "atualiza_estoque || ' ' || situacao"), QStringLiteral("0 1"));
    EXPECT_EQ(scalar("select count(*) from zelta_mat.balanco"), QStringLiteral("8"));
}

// --- File names of the collector exchange ---------------------------------------------------------

TEST(CountDetailFileNames, NameWithoutFoldersAndExtension)
{
    // Folders are dropped with either separator, and the extension is cut at the name's first dot,
    // so "dados.2026.txt" gives "dados"; a dot in a folder name does not count, and a name that
    // starts with a dot gives nothing.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("C:\\Coletor\\inventario.txt"), QStringLiteral("inventario")},
        {QStringLiteral("/tmp/coletor/dados.2026.txt"), QStringLiteral("dados")},
        {QStringLiteral("C:\\Coletor.d\\sem_extensao"), QStringLiteral("sem_extensao")},
        {QStringLiteral("arquivo"), QStringLiteral("arquivo")},
        {QStringLiteral(".oculto"), QString()},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(TF_Contagem_Balanco_Detalhe::NomeArquivoSemExtensao(path), name) << path.toStdString();
}

TEST(CountDetailFileNames, EndOfFileMarksAreRemoved)
{
    // Every end-of-file mark (character 26) goes, wherever it stands in the text, and the line
    // breaks stay.
    QString text = QStringLiteral("0001;12,5\r\n") + QChar(26) + QStringLiteral("0002;3") + QChar(26);
    TF_Contagem_Balanco_Detalhe::RemoveFimDeArquivo(text);
    EXPECT_EQ(text, QStringLiteral("0001;12,5\r\n0002;3"));
}

} // namespace
