// The item entry on the demo count 4 (central warehouse, 31/10/2026): its look and keyboard
// order, the item filled from the material (units by factor, stock split into packages,
// average cost, address), the rules for a code left unchanged or changed, barcode items and
// barcode-only materials, the unit value that follows the quantities, the lookups, and the
// fast entry of the next item.

#include "count_item_fixture.h"
#include "lookup/pesquisa_global.h"
#include "ui/datagrid.h"
#include "ui/style.h"
#include "ui/toolbar.h"

#include <QAbstractButton>
#include <QFrame>

using namespace counttest;
using balanco::DbEdit;
using balanco::Dialogs;

namespace {

constexpr int Count = 4;
// Date passed to stock() and to the average-cost query. The movements setStock inserts are dated
// on the first of the month, before this day, so they count toward the stock read here.
const QString CountDay = QStringLiteral("2026-10-31");

// Adds database and screen readers to the item-entry fixture. None of them keeps state, so each
// call reads the current field or row afresh.
class CountItemEntryTest : public ItemEntryTest {
protected:
    // Gives a material exactly that stock in the central warehouse at the count's date, with a
    // movement at the start of the month.
    void setStock(int material, double wanted) const
    {
        // Only the difference to the current stock is moved, so a second call with the same figure
        // inserts nothing. For example, a stock of 10 with 12.34 wanted inserts an 'E' movement of
        // 2.340000.
        const double difference = wanted - stock(material, 1, CountDay);
        // An exact comparison: a stock already equal to the wanted figure adds no movement row.
        if (difference == 0)
            return;
        // Warehouse 1 is the central warehouse. The quantity is formatted by QString::arg with 'f'
        // and six decimals, which uses a dot and never an exponent, so it stays a valid SQL number
        // literal.
        admin().exec(QStringLiteral("insert into zelta_mat.movimento_estoque (codigo_almoxarifado, codigo_material, "
                                    "data_movimento, tipo_movimento, quantidade) values (1, %1, timestamp "
                                    "'2026-10-01', '%2', %3)")
                         .arg(material)
                         .arg(difference > 0 ? QStringLiteral("E") : QStringLiteral("S"))
                         .arg(difference, 0, 'f', 6));
    }

    // Reads the cost through the database function for the count's date and warehouse 1. This is
    // the figure the screen is expected to put into VALOR_UNITARIO and v_custo_medio.
    double averageCost(int material) const
    {
        return scalar(QStringLiteral("select zelta_mat.custo_medio(%1, timestamp '%2', 1)").arg(material).arg(CountDay))
            .toDouble();
    }

    // Joins the three unit codes with slashes. An item with only its own unit reads like 'SC//',
    // and one with no unit at all reads '//'.
    QString units() const
    {
        return QStringList{itemText("CODIGO_UNIDADE_MEDIDA"), itemText("CODIGO_UNIDADE_MEDIDA2"),
                           itemText("CODIGO_UNIDADE_MEDIDA3")}
            .join(QLatin1Char('/'));
    }

    // Same joining for the three typed quantities: 12 boxes, 3 packs and 20 units read '12/3/20'.
    QString quantities() const
    {
        return QStringList{itemText("QUANTIDADE_DIGITADA"), itemText("QUANTIDADE_DIGITADA2"),
                           itemText("QUANTIDADE_DIGITADA3")}
            .join(QLatin1Char('/'));
    }

    // Sets the company on the session named Data_Base through the package procedure. It is called
    // before openList so the screen opens under that company's rules.
    void useCompany(int company) const
    {
        balanco::Connection::named(QStringLiteral("Data_Base"))
            ->run(QStringLiteral("begin zelta.pkg_zelta.set_empresa(%1); end;").arg(company));
    }
};

// Keeps only the direct children of the general panel that are data edits or buttons. Labels and
// widgets nested deeper are left out, so the disabled check in the barcode test covers exactly
// what a user can type in or click.
QList<QWidget*> panelControls(TF_Contagem_Balanco_Detalhe_Item* screen)
{
    QList<QWidget*> controls;
    for (QWidget* control : screen->pnlGeral->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<DbEdit*>(control) || qobject_cast<QAbstractButton*>(control))
            controls << control;
    }
    return controls;
}

// --- Look and keys -----------------------------------------------------------------------------

TEST_F(CountItemEntryTest, LooksAsDesignedAndTabsFromQuantityToQuantity)
{
    openList();
    // addItemTo runs the lambda while a new item's screen is open, so every check sees a fresh
    // insert.
    addItemTo(Count, [&] {
        TF_Contagem_Balanco_Detalhe_Item* screen = itemEntry();
        EXPECT_EQ(screen->size(), QSize(535, 283));
        EXPECT_EQ(screen->windowTitle(), QStringLiteral("Detalhes Item Balanço"));
        EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));
        EXPECT_EQ(screen->DBEdit1->width(), 64);
        EXPECT_EQ(screen->DBEdit2->width(), 121);
        EXPECT_EQ(screen->DBEdit7->width(), 121);
        // The three unit edits take focus only by click, which is why the Tab order below skips
        // them.
        for (DbEdit* unit : {screen->DBEdit11, screen->DBEdit4, screen->DBEdit6}) {
            EXPECT_EQ(unit->width(), 43);
            EXPECT_EQ(unit->focusPolicy(), Qt::ClickFocus) << unit->objectName().toStdString();
            EXPECT_EQ(unit->charCase(), DbEdit::CharCase::Upper);
        }
        EXPECT_EQ(panelControls(screen).size(), 12);  // 8 edits, 4 lookup buttons

        // A material must be entered first: the focus then lands in the first quantity, which is
        // where the expected order starts.
        enterMaterial(QStringLiteral("1"));
        QStringList order{focusName()};
        // Three Tabs from the first quantity visit the second quantity, the third quantity and the
        // unit value, DBEdit7.
        for (int i = 0; i < 3; ++i) {
            press(Qt::Key_Tab);
            order << focusName();
        }
        EXPECT_EQ(order, (QStringList{"DBEdit2", "DBEdit3", "DBEdit5", "DBEdit7"}));
        saveShot(screen, QStringLiteral("item_entry_new_item"));
    });
    // errors gathers the failures reported during the run; joining them with newlines prints them
    // all in one message.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountItemEntryTest, EveryOpeningStartsInTheMaterialCodeWithItsTextSelected)
{
    // The first opening leaves the focus in the third quantity; the next one starts in the
    // material code all the same, its code selected so that typing replaces it, and the third
    // quantity shows as the others do.
    openList();
    // Only the focus moves: the item entry closes without asking anything.
    openCount(Count, [&] {
        // Item 2 is selected so that the modal b_modifica opens is that item's entry screen.
        selectItem(2);
        // onModal registers the handler before the click that opens the screen, and the handler
        // runs while the modal is shown.
        onModal([&](QWidget*) {
            itemEntry()->DBEdit5->setFocus();
            EXPECT_EQ(focusName(), QStringLiteral("DBEdit5"));
            EXPECT_EQ(itemEntry()->DBEdit5->text(), QStringLiteral("0"));  // as typed while in it
            itemEntry()->B_Sair->click();
        });
        // This first opening only puts the focus in DBEdit5. The reopening below is what shows
        // that the screen resets the focus instead of keeping it there.
        detail()->b_modifica->click();
        detail()->B_Sair->click();
    });
    modifyItemOf(Count, 2, [&] {
        EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));
        EXPECT_EQ(itemEntry()->DBEdit1->text(), QStringLiteral("2"));
        EXPECT_EQ(itemEntry()->DBEdit1->selectedText(), QStringLiteral("2"));
        // Once it no longer has the focus, the third quantity shows three decimals like the
        // others, not the raw '0' seen while it was focused.
        EXPECT_EQ(itemEntry()->DBEdit5->text(), QStringLiteral("0,000"));
        EXPECT_EQ(itemEntry()->DBEdit3->text(), QStringLiteral("3,000"));
        saveShot(itemEntry(), QStringLiteral("item_entry_reopened"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// --- Material entry ----------------------------------------------------------------------------

struct Filling {
    const char* name;
    int material;
    double stock;           // given to the material at the count's date; < 0 leaves it
    const char* units;      // first/second/third
    const char* quantities; // the stock split into packages
    const char* firstDescription;
};

// Lets googletest show each parameter by its name in test output instead of a byte dump.
void PrintTo(const Filling& c, std::ostream* out)
{
    *out << c.name;
}

// Each row gives the stock and the split the screen must show. Rows ending '0/0/0' have a stock
// but no split by packages, and no row uses a negative stock.
const Filling Fillings[] = {
    {"three packaging levels", 1, 12.34, "CX/PCT/UN", "12/3/20", "Caixa"},
    {"a second level of 6 divides by a third of a half", 5, 17.75, "CX/PCT/PR", "17/4/1", "Caixa"},
    {"only the first level: the rest is 0", 13, 21.5, "PC/MT/", "21/0/0", "Peça"},
    {"only its own unit and no product", 11, 40, "SC//", "0/0/0", "Saco"},
    {"no first-level product: three zeros", 4, 80, "CX/KG/", "0/0/0", "Caixa"},
    {"five units: the three smallest factors", 40, 3.5, "CX/KG/PCT", "3/2/0", "Caixa"},
};

// Combines the fixture with a Filling parameter, so each row runs in its own fixture instance.
class FillingTest : public CountItemEntryTest, public ::testing::WithParamInterface<Filling> {};

TEST_P(FillingTest, FillsTheItemFromItsMaterial)
{
    const Filling& c = GetParam();
    // The stock is set before the screen opens because the screen reads it when the material code
    // is entered.
    if (c.stock >= 0)
        setStock(c.material, c.stock);
    // Expected figures are read from the same database functions before the screen runs, rather
    // than being written in as fixed numbers.
    const double cost = averageCost(c.material);
    const QString name =
        scalar(QStringLiteral("select nome from zelta_mat.material where codigo_material = %1").arg(c.material));
    // The expected address is the material's place in warehouse 1, found through its stock row.
    const QString address = scalar(QStringLiteral(
        "select ea.descricao from zelta_mat.estoque e join zelta_mat.endereco_almoxarifado ea using "
        "(id_endereco_almoxarifado) where e.codigo_material = %1 and e.codigo_almoxarifado = 1").arg(c.material));
    openList();
    addItemTo(Count, [&] {
        enterMaterial(QString::number(c.material));
        EXPECT_EQ(itemText("NOME_MATERIAL"), name);
        EXPECT_EQ(itemNumber("QUANTIDADE_ESTOQUE"), c.stock);
        EXPECT_EQ(units(), QString::fromUtf8(c.units));
        EXPECT_EQ(itemText("DESCRICAO_UNIDADE_MEDIDA"), QString::fromUtf8(c.firstDescription));
        EXPECT_EQ(quantities(), QString::fromUtf8(c.quantities));
        EXPECT_EQ(itemNumber("VALOR_UNITARIO"), cost);
        // The cost is also kept in v_custo_medio; the zero-count test below relies on this when
        // the value comes back.
        EXPECT_EQ(itemEntry()->v_custo_medio, cost);
        EXPECT_EQ(itemEntry()->xMaterial, c.material);
        EXPECT_EQ(itemText("ENDERECO_ALMOXARIFADO"), address);
        EXPECT_EQ(itemEntry()->DBText8->text(), QString::fromUtf8(c.firstDescription));
        EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Materials prefixes the generated test names, and each row's own name comes from PrintTo.
INSTANTIATE_TEST_SUITE_P(Materials, FillingTest, ::testing::ValuesIn(Fillings));

TEST_F(CountItemEntryTest, UnknownMaterialClearsTheItemAndIsRefusedOnSaving)
{
    openList();
    addItemTo(Count, [&] {
        enterMaterial(QStringLiteral("999"));
        EXPECT_EQ(itemText("NOME_MATERIAL"), QString());
        EXPECT_EQ(itemText("UNIDADE_MEDIDA_MATERIAL"), QString());
        EXPECT_EQ(units(), QStringLiteral("//"));
        EXPECT_EQ(quantities(), QStringLiteral("0/0/0"));
        // The OK is queued before the save so the refusal box is answered and does not block the
        // test.
        dialogs.answer(Answer::Ok);
        itemEntry()->B_Grava->click();
        EXPECT_TRUE(itemEntry()->isVisible());
        // The empty parentheses hold the empty first unit code that the unknown material left
        // behind.
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Unidade Medida() inválida para a 1° quantidade !")});
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountItemEntryTest, SameCodeRefreshesOnlyNameAndStock)
{
    openList();
    modifyItemOf(Count, 2, [&] {
        const QString unitsBefore = units();
        // Every field a full refill would overwrite gets a recognisable value first. Only the name
        // and stock changing then shows that the short path was taken.
        items()->fieldByName(QStringLiteral("QUANTIDADE_DIGITADA"))->setAsFloat(99);
        items()->fieldByName(QStringLiteral("VALOR_UNITARIO"))->setAsFloat(7);
        items()->fieldByName(QStringLiteral("NOME_MATERIAL"))->setAsString(QStringLiteral("OUTRO NOME"));
        items()->fieldByName(QStringLiteral("QUANTIDADE_ESTOQUE"))->setAsFloat(-1);
        // The statement log is cleared so that sentContaining below sees only what entering the
        // code sent.
        balanco::StatementLog::instance().clear();

        enterMaterial(QStringLiteral("2"));
        EXPECT_EQ(itemText("NOME_MATERIAL"), QStringLiteral("PORCA SEXTAVADA 1/4\" ZINCADA"));
        EXPECT_EQ(itemNumber("QUANTIDADE_ESTOQUE"), stock(2, 1, CountDay));
        EXPECT_EQ(itemNumber("QUANTIDADE_DIGITADA"), 99);
        EXPECT_EQ(itemNumber("VALOR_UNITARIO"), 7);
        EXPECT_EQ(units(), unitsBefore);
        // Neither the unit-factor query nor the package query was sent for an unchanged code.
        EXPECT_TRUE(sentContaining(QStringLiteral("v.fator")).isEmpty());
        EXPECT_TRUE(sentContaining(QStringLiteral("EMB_1")).isEmpty());
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountItemEntryTest, ChangingTheMaterialOfATypedItemFillsItAnew)
{
    setStock(1, 12.34);
    openList();
    modifyItemOf(Count, 2, [&] {
        EXPECT_TRUE(itemEntry()->DBEdit1->isEnabled());  // also for an item opened to be changed
        EXPECT_TRUE(itemEntry()->b_material->isEnabled());
        enterMaterial(QStringLiteral("1"));
        // A changed code keeps the query in edit mode: the existing item is refilled, not replaced
        // by an insert.
        EXPECT_EQ(items()->state(), Query::State::Edit);
        EXPECT_EQ(units(), QStringLiteral("CX/PCT/UN"));
        EXPECT_EQ(quantities(), QStringLiteral("12/3/20"));
        EXPECT_EQ(itemNumber("VALOR_UNITARIO"), averageCost(1));
        EXPECT_EQ(itemText("ENDERECO_ALMOXARIFADO"), QStringLiteral("RUA A - ESTANTE 01 - NÍVEL 1"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The company and count to open for the barcode-only material, and whether entering it must be
// refused.
struct BarcodeOnlyCase {
    const char* name;
    int company;
    int count;
    bool refused;
};

void PrintTo(const BarcodeOnlyCase& c, std::ostream* out)
{
    *out << c.name;
}

// Company 1 uses count 4; company 2 needs a count of its own, count 7.
const BarcodeOnlyCase BarcodeOnlyCases[] = {
    {"company counting by barcode", 1, 4, true},
    {"company not counting by barcode", 2, 7, false},
};

class BarcodeOnlyTest : public CountItemEntryTest, public ::testing::WithParamInterface<BarcodeOnlyCase> {};

TEST_P(BarcodeOnlyTest, MaterialCountedOnlyByBarcode)
{
    const BarcodeOnlyCase& c = GetParam();
    useCompany(c.company);
    openList();
    addItemTo(c.count, [&] {
        if (c.refused)
            dialogs.answer(Answer::Ok);
        // Requests recorded before the code is entered are dropped, so the exact count of one
        // below holds.
        dialogs.clearRequests();
        enterMaterial(QStringLiteral("18"));  // counted by barcode only in company 1
        if (c.refused) {
            ASSERT_EQ(dialogs.requests().size(), 1);
            EXPECT_EQ(dialogs.requests().first().text,
                      QStringLiteral("Atenção! Para este material é obrigatório a contagem por Código de Barras!"));
            EXPECT_EQ(dialogs.requests().first().icon, Dialogs::Icon::Warning);
            EXPECT_EQ(dialogs.requests().first().title, QStringLiteral(".:: Advertência ::."));
            // A refused code leaves CODIGO_MATERIAL null and the focus back in the code, ready for
            // another entry.
            EXPECT_TRUE(items()->fieldByName(QStringLiteral("CODIGO_MATERIAL"))->isNull());
            EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));
            EXPECT_EQ(itemText("NOME_MATERIAL"), QString());
        } else {
            EXPECT_TRUE(dialogs.requests().isEmpty());
            EXPECT_EQ(itemText("NOME_MATERIAL"), QStringLiteral("COPO DESCARTÁVEL 200ML"));
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Companies, BarcodeOnlyTest, ::testing::ValuesIn(BarcodeOnlyCases));

TEST_F(CountItemEntryTest, ItemFromBarcodeReadingsIsOnlyShown)
{
    openList();
    // ASSERT stops the test if item 18 does not come from barcode readings, since every check
    // after it assumes that origin.
    modifyItemOf(Count, 18, [&] {
        ASSERT_EQ(itemText("ORIGEM"), QStringLiteral("C"));
        for (QWidget* control : panelControls(itemEntry()))
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        // The unit value is painted in the button face colour, the same look as a disabled edit.
        EXPECT_EQ(itemEntry()->DBEdit7->palette().color(QPalette::Base), balanco::style::buttonFace);
        saveShot(itemEntry(), QStringLiteral("item_entry_barcode_item"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// --- Quantities and unit value -----------------------------------------------------------------

TEST_F(CountItemEntryTest, NothingCountedHasNoValue)
{
    openList();
    addItemTo(Count, [&] {
        enterMaterial(QStringLiteral("1"));
        // The third quantity first, and back: leaving the last quantity forwards would save.
        itemEntry()->DBEdit5->setFocus();
        typeHere(QStringLiteral("0"));
        // Backtab moves from the third quantity back to the second.
        press(Qt::Key_Backtab);
        typeHere(QStringLiteral("0"));
        itemEntry()->DBEdit2->setFocus();
        typeHere(QStringLiteral("0"));
        // Tab from the first quantity with all three at zero is the point where the unit value
        // gets disabled and set to 0.
        press(Qt::Key_Tab);
        EXPECT_EQ(focusName(), QStringLiteral("DBEdit3"));
        EXPECT_FALSE(itemEntry()->DBEdit7->isEnabled());
        EXPECT_EQ(itemEntry()->DBEdit7->palette().color(QPalette::Base), balanco::style::buttonFace);
        EXPECT_EQ(itemNumber("VALOR_UNITARIO"), 0);

        // Counting again gives back the value remembered from the material.
        itemEntry()->DBEdit2->setFocus();
        typeHere(QStringLiteral("2"));
        press(Qt::Key_Tab);
        EXPECT_TRUE(itemEntry()->DBEdit7->isEnabled());
        EXPECT_EQ(itemNumber("VALOR_UNITARIO"), averageCost(1));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountItemEntryTest, ChangedItemTakesTheAverageCostOnlyWhenAQuantityChanges)
{
    openList();
    modifyItemOf(Count, 2, [&] {
        // A value set by hand, which must survive the first quantity being left unchanged.
        items()->fieldByName(QStringLiteral("VALOR_UNITARIO"))->setAsFloat(5);
        itemEntry()->DBEdit2->setFocus();
        press(Qt::Key_Tab);  // Q1 left as it was
        EXPECT_EQ(itemNumber("VALOR_UNITARIO"), 5);

        itemEntry()->DBEdit2->setFocus();
        // Typed through QLocale so the decimal separator matches what the edit parses. Adding 1
        // guarantees a real change.
        typeHere(QLocale().toString(itemNumber("QUANTIDADE_DIGITADA") + 1));
        press(Qt::Key_Tab);
        EXPECT_EQ(itemNumber("VALOR_UNITARIO"), averageCost(2));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountItemEntryTest, AFigureBeyondItsLimitKeepsTheUserInItsEdit)
{
    // Quantities allow nine integer digits and three decimals; the unit value allows six decimals.
    // Both messages use a comma as decimal separator.
    const QString quantityLimit =
        QStringLiteral("Quantidade2 acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.");
    const QString valueLimit = QStringLiteral(
        "Valor Unitário acima do limite: informe um número entre -999.999.999,999999 e 999.999.999,999999.");
    // Counted before the screen opens, so the last check can prove nothing was saved.
    const int before = itemCount(Count);
    openList();
    addItemTo(Count, [&] {
        enterMaterial(QStringLiteral("1"));
        ASSERT_EQ(focusName(), QStringLiteral("DBEdit2"));
        // Tab leaves the first quantity as proposed; the oversized figure goes into the second.
        press(Qt::Key_Tab);
        dialogs.clearRequests();
        dialogs.answer(Answer::Ok);
        // Fourteen digits exceed the nine integer digits the message allows.
        typeHere(QStringLiteral("99999999999999"));
        press(Qt::Key_Tab);
        EXPECT_EQ(messages(), QStringList{quantityLimit});
        // After the OK, the focus is back in the second quantity, DBEdit3.
        EXPECT_EQ(focusName(), QStringLiteral("DBEdit3"));
        typeHere(QStringLiteral("1"));
        press(Qt::Key_Tab);
        // Two Tabs pass the third quantity and reach the unit value.
        press(Qt::Key_Tab);
        ASSERT_EQ(focusName(), QStringLiteral("DBEdit7"));

        dialogs.clearRequests();
        dialogs.answer(Answer::Ok);
        typeHere(QStringLiteral("999999999999999999999"));
        press(Qt::Key_Return);  // would save the item and start the next one
        EXPECT_EQ(messages(), QStringList{valueLimit});
        EXPECT_EQ(dialogs.requests().first().title, QStringLiteral(".:: Advertência ::."));
        EXPECT_EQ(focusName(), QStringLiteral("DBEdit7"));
        // Still in insert mode with the focus in the value: the refused figure stopped Return from
        // saving.
        EXPECT_EQ(items()->state(), Query::State::Insert);
        saveShot(itemEntry(), QStringLiteral("item_entry_limit"));
    });
    EXPECT_EQ(itemCount(Count), before);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Message boxes answered with OK, each doing to the focus what a box does on a window system:
// it takes the activation from the screen while it is shown and gives it back when it closes,
// so the edit that last had the focus gets it again before the refused edit takes it back.
class BoxesTakingTheActivation : public balanco::DialogResponder {
public:
    // Installs itself as the responder and keeps the one it replaced, so the destructor can put
    // that one back. Instances must therefore end in the reverse order of their creation.
    BoxesTakingTheActivation() : m_previous(install(this)) {}
    ~BoxesTakingTheActivation() override { install(m_previous); }

    // Records every message. It then drops the activation and gives it back to the same window
    // before answering OK, the focus change that makes a focused edit leave and re-enter.
    Dialogs::Answer message(const balanco::DialogRequest& request) override
    {
        texts << request.text;
        // A box that keeps coming back is told by the texts; the loop is ended here.
        if (texts.size() > 5)
            return Dialogs::Answer::Ok;
        QWidget* window = QApplication::activeWindow();
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(window);
        return Dialogs::Answer::Ok;
    }
    // Only message boxes are changed here; text prompts and modal windows are passed on to the
    // previous responder.
    std::optional<QString> text(const balanco::DialogRequest& request) override { return m_previous->text(request); }
    int showModal(const balanco::DialogRequest& request) override { return m_previous->showModal(request); }

    QStringList texts;

private:
    // Restored by the destructor. It also receives the requests this class does not handle itself.
    DialogResponder* m_previous;
};

TEST_F(CountItemEntryTest, AQuantityBeyondItsLimitIsToldOnceWhenTheBoxGivesTheFocusBack)
{
    // Tab from the second quantity has already given the third its focus when the second is
    // refused: the third, left again as the focus goes back, does not refuse the second's figure.
    const QString quantityLimit =
        QStringLiteral("Quantidade2 acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.");
    openList();
    addItemTo(Count, [&] {
        enterMaterial(QStringLiteral("1"));
        press(Qt::Key_Tab);
        ASSERT_EQ(focusName(), QStringLiteral("DBEdit3"));
        {
            // The responder lives only inside this block, so the previous one is back in place for
            // the checks after it.
            BoxesTakingTheActivation boxes;
            typeHere(QStringLiteral("99999999999999"));
            press(Qt::Key_Tab);
            // Exactly one text: a second one would mean the third quantity checked the refused
            // figure again.
            EXPECT_EQ(boxes.texts, QStringList{quantityLimit});
        }
        EXPECT_EQ(focusName(), QStringLiteral("DBEdit3"));
        EXPECT_EQ(items()->state(), Query::State::Insert);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountItemEntryTest, FastEntryOfTheSameCodeAgainFillsNoDefaults)
{
    const int before = itemCount(Count);
    openList();
    addItemTo(Count, [&] {
        enterMaterial(QStringLiteral("1"));
        for (int i = 0; i < 4; ++i)
            press(Qt::Key_Return);  // quantities as proposed, the value, and the save
        EXPECT_EQ(itemCount(Count), before + 1);
        EXPECT_EQ(items()->state(), Query::State::Insert);
        EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));
        // After the save, xMaterial still holds material 1 while v_custo_medio is back to 0.
        EXPECT_EQ(itemEntry()->xMaterial, 1);
        EXPECT_EQ(itemEntry()->v_custo_medio, 0);

        // The same code typed again is treated as unchanged, so no units, split or cost are filled
        // in.
        typeHere(QStringLiteral("1"));
        press(Qt::Key_Return);
        EXPECT_EQ(itemText("NOME_MATERIAL"), QStringLiteral("PARAFUSO SEXTAVADO 1/4\" X 2\" ZINCADO"));
        EXPECT_EQ(units(), QStringLiteral("//"));
        EXPECT_EQ(quantities(), QStringLiteral("0/0/0"));
        EXPECT_EQ(itemNumber("VALOR_UNITARIO"), 0);
    });
    EXPECT_EQ(itemCount(Count), before + 1);
    // The single recorded message is the save question for the second, unsaved item.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Counting zero is everyday stocktaking: with nothing counted the unit value is disabled, so
// the focus wraps from the last quantity to the material code, and the item must be saved
// there as the unit value's Enter saves it, not overwritten by the next code.
TEST_F(CountItemEntryTest, FastEntryOfAZeroCountSavesItAndStartsTheNext)
{
    const int before = itemCount(Count);
    openList();
    addItemTo(Count, [&] {
        enterMaterial(QStringLiteral("5"));
        // Each zero replaces the proposed quantity, and Return moves on as Tab does.
        for (int i = 0; i < 3; ++i) {
            typeHere(QStringLiteral("0"));
            press(Qt::Key_Return);
        }
        EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));
        EXPECT_EQ(items()->state(), Query::State::Insert);
        EXPECT_EQ(itemEntry()->DBEdit1->text(), QString());
        EXPECT_EQ(itemCount(Count), before + 1);

        // The next material goes into a new item; the zero count stays as it was saved.
        typeHere(QStringLiteral("1"));
        // Five Returns cover the code, the three quantities and the value, whose Return saves.
        for (int i = 0; i < 5; ++i)
            press(Qt::Key_Return);
        EXPECT_EQ(itemCount(Count), before + 2);
    });
    // The saved zero-count row is read as one string: a value of 0 and unit CX show it kept the
    // first unit and no cost.
    EXPECT_EQ(scalar(QStringLiteral("select quantidade_digitada || '/' || quantidade_digitada2 || '/' || "
                                    "quantidade_digitada3 || ' ' || quantidade || ' ' || valor_unitario || ' ' || "
                                    "codigo_unidade_medida from zelta_mat.item_balanco where sequencial_balanco = %1 "
                                    "and codigo_material = 5")
                         .arg(countKey(Count))),
              QStringLiteral("0/0/0 0 0 CX"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountItemEntryTest, RefusedFastEntryKeepsTheItemInTheValue)
{
    const int before = itemCount(Count);
    openList();
    addItemTo(Count, [&] {
        enterMaterial(QStringLiteral("1"));
        // Three Returns leave the proposed quantities as they are and reach the unit value.
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        typeHere(QStringLiteral("0"));
        dialogs.answer(Answer::Ok);
        // Return in the value with zero is refused, and the queued OK closes the warning.
        press(Qt::Key_Return);
        EXPECT_EQ(focusName(), QStringLiteral("DBEdit7"));
        EXPECT_EQ(items()->state(), Query::State::Insert);
        EXPECT_EQ(itemText("CODIGO_MATERIAL"), QStringLiteral("1"));
    });
    EXPECT_EQ(itemCount(Count), before);
    // Only the first message is pinned down here.
    EXPECT_EQ(messages().first(), QStringLiteral("ATENÇÃO: o valor unitário deve ser maior que ZERO !"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// --- Lookups and units -------------------------------------------------------------------------

TEST_F(CountItemEntryTest, F3PicksTheMaterialInTheLookup)
{
    openList();
    addItemTo(Count, [&] {
        // Registered before F3 so that it runs inside the lookup window: the first Return searches
        // and the second accepts the highlighted row.
        onModal([&](QWidget*) {
            QTest::keyClicks(F_PesquisaGlobal->Word_Search, QStringLiteral("cimento"));
            press(Qt::Key_Return);  // searches
            press(Qt::Key_Return);  // confirms
        });
        press(Qt::Key_F3);
        EXPECT_EQ(itemNumber("CODIGO_MATERIAL"), 11);
        EXPECT_EQ(itemText("NOME_MATERIAL"), QStringLiteral("CIMENTO PORTLAND CP-II 50KG"));
        EXPECT_EQ(units(), QStringLiteral("SC//"));
        EXPECT_EQ(itemEntry()->xMaterial, 11);
    });
    // The material lookup's query filters on material type 'M', as the statement log shows.
    EXPECT_FALSE(sentContaining(QStringLiteral("AND tipo_material = 'M'")).isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountItemEntryTest, PickingAUnitShowsItsDescription)
{
    openList();
    addItemTo(Count, [&] {
        enterMaterial(QStringLiteral("40"));
        // A click is the only way into a unit edit, because these edits take focus by click only.
        QTest::mouseClick(itemEntry()->DBEdit4, Qt::LeftButton);
        // Moves the lookup's query to the DZ row before OK, so OK picks that row.
        onModal([&](QWidget*) {
            Query* units = F_PesquisaGlobal->Query;
            for (units->first(); !units->eof(); units->next()) {
                if (units->fieldByName(QStringLiteral("Código"))->asString() == QLatin1String("DZ"))
                    break;
            }
            F_PesquisaGlobal->B_OK->click();
        });
        press(Qt::Key_F3);
        EXPECT_EQ(itemText("CODIGO_UNIDADE_MEDIDA2"), QStringLiteral("DZ"));
        EXPECT_EQ(itemEntry()->DBText2->text(), QStringLiteral("Dúzia"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountItemEntryTest, LeavingAUnitDescribesIt)
{
    openList();
    addItemTo(Count, [&] {
        enterMaterial(QStringLiteral("1"));
        QTest::mouseClick(itemEntry()->DBEdit6, Qt::LeftButton);
        typeHere(QStringLiteral("dz"));
        // Clicking into another edit is what leaves the unit edit and fills in its description.
        QTest::mouseClick(itemEntry()->DBEdit2, Qt::LeftButton);
        // The lower-case 'dz' is stored upper case because of the edit's char case.
        EXPECT_EQ(itemText("CODIGO_UNIDADE_MEDIDA3"), QStringLiteral("DZ"));
        EXPECT_EQ(itemText("DESCRICAO_UNIDADE_MEDIDA3"), QStringLiteral("Dúzia"));  // not a unit of material 1

        QTest::mouseClick(itemEntry()->DBEdit6, Qt::LeftButton);
        typeHere(QStringLiteral("XX"));
        QTest::mouseClick(itemEntry()->DBEdit2, Qt::LeftButton);
        // An unknown code clears the description instead of keeping 'Dúzia'.
        EXPECT_EQ(itemText("DESCRICAO_UNIDADE_MEDIDA3"), QString());
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
