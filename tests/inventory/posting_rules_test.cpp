// The rules every item save and deletion goes through, on the real item entry over the demo
// counts: the three unit checks, the converted total and the difference, the unit value, the
// material type, and the barcode readings that go with a deleted item. A refusal shows one
// message, keeps the item on the screen in its mode and stores nothing.

#include "count_item_fixture.h"
#include "ui/datagrid.h"

#include <functional>

using namespace counttest;
using balanco::DialogRequest;
using balanco::Dialogs;

namespace {

// Title every warning box in these tests must carry; a Refusal with warning false expects the
// error title instead.
const QString Advertencia = QStringLiteral(".:: Advertência ::.");

// Count 4 (warehouse 1, 31/10/2026, started) takes the items of these tests.
constexpr int Count = 4;

// Fixture over the item entry of the demo counts: it types an item field by field as a user would,
// then reads the stored row back by its key and the grid's shown difference.
class PostingRulesTest : public ItemEntryTest {
protected:
    // Writes the item shown in the item entry as the user would have typed it.
    void set(const char* field, const QVariant& value) const { items()->fieldByName(QLatin1String(field))->setValue(value); }

    // The material is typed (its defaults fill the item); then the rest is written over them
    // from the first unit's edit, whose exit only describes the unit.
    void setItem(int material, double q1, const QString& u1, double q2, const QString& u2, double q3, const QString& u3,
                 double value) const
    {
        enterMaterial(QString::number(material));
        itemEntry()->DBEdit11->setFocus();
        set("QUANTIDADE_DIGITADA", q1);
        set("CODIGO_UNIDADE_MEDIDA", u1);
        set("QUANTIDADE_DIGITADA2", q2);
        set("CODIGO_UNIDADE_MEDIDA2", u2);
        set("QUANTIDADE_DIGITADA3", q3);
        set("CODIGO_UNIDADE_MEDIDA3", u3);
        set("VALOR_UNITARIO", value);
    }

    // Items of count 4 stored in the database.
    int storedItems() const { return itemCount(Count); }

    // Runs one select on the stored row with this key; columns is spliced in as SQL text, so
    // callers pass an expression such as the '|' concatenation that yields "12.54|10|CX PCT UN".
    QString storedItem(int itemKey, const QString& columns) const
    {
        return scalar(QStringLiteral("select %1 from zelta_mat.item_balanco where sequencial_item_balanco = %2")
                          .arg(columns)
                          .arg(itemKey));
    }

    // The key is already on the item before the save, so tests read it first and look the row up
    // after the entry has closed.
    int itemKey() const { return int(itemNumber("SEQUENCIAL_ITEM_BALANCO")); }

    // What the item grid's "Dif." column shows for the current item.
    QString shownDifference() const
    {
        // The column index is looked up through the field, so the text comes from whichever column
        // shows QUANTIDADE_DIFERENCA, formatted as the grid formats it, e.g. "-3,000".
        const balanco::DataGrid* grid = detail()->cxGrid1;
        const int column = int(grid->columns().indexOf(grid->columnOfField(QStringLiteral("QUANTIDADE_DIFERENCA"))));
        return grid->shownText(grid->queryModel()->index(items()->currentRow(), column));
    }
};

// --- Refusals ----------------------------------------------------------------------------------

struct Refusal {
    // The name is only for test output via PrintTo; the material, three quantity and unit pairs
    // and the unit value are typed in that order, and message is the one text the save must show.
    const char* name;
    int material;
    double q1;
    const char* u1;
    double q2;
    const char* u2;
    double q3;
    const char* u3;
    double value;
    const char* message;
    bool warning;  // warning with the title ".:: Advertência ::.", otherwise an error box ".:: Erro ::."
};

// Lets googletest label each parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const Refusal& c, std::ostream* out)
{
    *out << c.name;
}

// The unit check applies only to a counted quantity, yet the first unit is checked even when
// nothing is counted. The lower-case case is written straight into the field, so it skips the
// edit's upper-casing. The negative value is refused because 0.5 PCT still counts. A quantity
// below the lower limit gets the same "acima do limite" text. In the last two, each quantity is
// within the limit but their sum is not, and 1000 × 10,000,000 = 1e10 exceeds the money limit.
const Refusal Refusals[] = {
    {"no first unit, nothing counted", 1, 0, "", 0, "", 0, "", 0, "Unidade Medida() inválida para a 1° quantidade !", true},
    {"first unit of another material", 1, 2, "KG", 0, "", 0, "", 5, "Unidade Medida(KG) inválida para a 1° quantidade !",
     true},
    {"second unit wrong for a counted quantity", 1, 1, "CX", 3, "SC", 0, "", 5,
     "Unidade Medida(SC) inválida para a 2° quantidade !", true},
    {"third quantity without unit", 1, 1, "CX", 0, "", 2, "", 5, "Unidade Medida() inválida para a 3° quantidade !", true},
    {"unit code in lower case", 1, 1, "cx", 0, "", 0, "", 5, "Unidade Medida(cx) inválida para a 1° quantidade !", true},
    {"counted without unit value", 1, 1, "CX", 0, "", 0, "", 0, "ATENÇÃO: o valor unitário deve ser maior que ZERO !",
     false},
    {"counted with a negative unit value", 1, 0, "CX", 0.5, "PCT", 0, "", -3,
     "ATENÇÃO: o valor unitário deve ser maior que ZERO !", false},
    {"a service is no material", 41, 1, "UN", 0, "", 0, "", 5,
     "Somente é permitido informar materiais! Por favor verifique!", false},
    {"an asset is no material", 43, 0, "UN", 0, "", 0, "", 0,
     "Somente é permitido informar materiais! Por favor verifique!", false},
    // Figures beyond what the grids, the printout and the movements show and hold exactly.
    {"first quantity beyond the limit", 1, 99999999999999, "CX", 0, "", 0, "", 5,
     "Quantidade1 acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.", true},
    {"third quantity below the limit", 1, 1, "CX", 0, "", -1000000000, "UN", 5,
     "Quantidade3 acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.", true},
    {"unit value of 1e21", 1, 1, "CX", 0, "", 0, "", 1e21,
     "Valor Unitário acima do limite: informe um número entre -999.999.999,999999 e 999.999.999,999999.", true},
    {"quantities within the limit, their total beyond it", 1, 999999999, "CX", 999999999, "PCT", 0, "", 5,
     "Conferida acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.", true},
    {"total times unit value beyond the money limit", 1, 1000, "CX", 0, "", 0, "", 10000000,
     "Valor acima do limite: informe um número entre -999.999.999,999999 e 999.999.999,999999.", true},
};

// Each row of Refusals runs as its own instance of the test below.
class RefusalTest : public PostingRulesTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, ShowsOneMessageAndKeepsTheItemOnScreen)
{
    const Refusal& c = GetParam();
    // Taken before anything opens, so the final comparison covers every write the attempt could
    // make.
    const int before = storedItems();
    openList();
    addItemTo(Count, [&] {
        setItem(c.material, c.q1, QString::fromUtf8(c.u1), c.q2, QString::fromUtf8(c.u2), c.q3, QString::fromUtf8(c.u3),
                c.value);
        // Drops any box shown while the material and units were typed, so only the save's dialogs
        // are counted.
        dialogs.clearRequests();
        // The answer is set before the click, so the box the save shows closes at once with Ok.
        dialogs.answer(Answer::Ok);
        itemEntry()->B_Grava->click();

        // ASSERT stops the case here, so first() is never read from an empty list.
        ASSERT_EQ(dialogs.requests().size(), 1);
        const DialogRequest& shown = dialogs.requests().first();
        EXPECT_EQ(shown.text, QString::fromUtf8(c.message));
        EXPECT_EQ(shown.icon, c.warning ? Dialogs::Icon::Warning : Dialogs::Icon::Error);
        EXPECT_EQ(shown.buttons, Dialogs::Buttons::Ok);
        EXPECT_EQ(shown.title, c.warning ? Advertencia : QStringLiteral(".:: Erro ::."));
        EXPECT_TRUE(itemEntry()->isVisible());
        // Still in insert mode with the material kept: the refusal left the typed item as it was.
        EXPECT_EQ(items()->state(), Query::State::Insert);
        EXPECT_EQ(itemNumber("CODIGO_MATERIAL"), c.material);
        // No transaction is left open on the main connection after the refusal.
        EXPECT_FALSE(balanco::Connection::named(QStringLiteral("Data_Base"))->inTransaction());
    });
    EXPECT_EQ(storedItems(), before);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();  // no second error dialog
}

INSTANTIATE_TEST_SUITE_P(Items, RefusalTest, ::testing::ValuesIn(Refusals));

// --- Saved items -------------------------------------------------------------------------------

struct Saved {
    // One accepted item; the fields are typed as in Refusal, and stored is the expected text of
    // the select in the test below.
    const char* name;
    int material;
    double q1;
    const char* u1;
    double q2;
    const char* u2;
    double q3;
    const char* u3;
    double value;
    const char* stored;  // quantidade|valor_unitario|units as stored
};

void PrintTo(const Saved& c, std::ostream* out)
{
    *out << c.name;
}

// Value 7 with nothing counted is stored as 0, and a total of -1 with value 0 passes. So every
// passing case with value 0 has a total of zero or below. Material 40 accepts an empty second unit
// between a first and a third one.
const Saved SavedItems[] = {
    {"three units converted and added up", 1, 12, "CX", 5, "PCT", 20, "UN", 10, "12.54|10|CX PCT UN"},
    {"nothing counted: the value becomes 0", 1, 0, "CX", 0, "", 0, "", 7, "0|0|CX"},
    {"an empty second unit with nothing in it", 40, 2, "CX", 0, "", 1, "KG", 3, "2.8|3|CX KG"},
    {"units of products and equivalents", 40, 1, "DZ", 0, "", 0, "", 3, "0.1200000048|3|DZ"},
    {"a negative total passes with no value", 1, -1, "CX", 0, "", 0, "", 0, "-1|0|CX"},
};

class SavedItemTest : public PostingRulesTest, public ::testing::WithParamInterface<Saved> {};

TEST_P(SavedItemTest, StoresTheConvertedTotal)
{
    const Saved& c = GetParam();
    int key = 0;
    openList();
    addItemTo(Count, [&] {
        setItem(c.material, c.q1, QString::fromUtf8(c.u1), c.q2, QString::fromUtf8(c.u2), c.q3, QString::fromUtf8(c.u3),
                c.value);
        // Read before the click, because the entry and its item go away when the save succeeds.
        key = itemKey();
        itemEntry()->B_Grava->click();
        // A successful save closes the entry; a refusal would keep it visible.
        EXPECT_FALSE(itemEntry()->isVisible());
    });
    // concat_ws leaves out null units, so an item with only a first unit reads "CX" with no
    // trailing spaces.
    EXPECT_EQ(storedItem(key, QStringLiteral("quantidade || '|' || valor_unitario || '|' || concat_ws(' ', "
                                             "codigo_unidade_medida, codigo_unidade_medida2, codigo_unidade_medida3)")),
              QString::fromUtf8(c.stored));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // No message box at all, not even a warning, was shown on the way.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Items, SavedItemTest, ::testing::ValuesIn(SavedItems));

TEST_F(PostingRulesTest, ValueRefusedThenAcceptedOnceTyped)
{
    int key = 0;
    openList();
    addItemTo(Count, [&] {
        // Three boxes counted with unit value 0, which the first save must refuse.
        setItem(1, 3, QStringLiteral("CX"), 0, {}, 0, {}, 0);
        key = itemKey();
        dialogs.answer(Answer::Ok);
        itemEntry()->B_Grava->click();
        // ASSERT so the retry below runs only if the refusal kept the entry open.
        ASSERT_TRUE(itemEntry()->isVisible());

        itemEntry()->DBEdit7->setFocus();
        // The number is typed in the default locale's decimal form, the way the edit expects a
        // user to type it.
        typeHere(QLocale().toString(12.5));
        itemEntry()->B_Grava->click();
        EXPECT_FALSE(itemEntry()->isVisible());
    });
    // Exactly one message over both saves: the refusal of the first, and none for the accepted
    // second.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ATENÇÃO: o valor unitário deve ser maior que ZERO !")});
    EXPECT_EQ(storedItem(key, QStringLiteral("quantidade || '|' || valor_unitario")), QStringLiteral("3|12.5"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PostingRulesTest, UnitTypedInLowerCaseIsStoredInCapitals)
{
    int key = 0;
    openList();
    addItemTo(Count, [&] {
        // The first unit is left empty here so that it is entered by typing below, not written
        // into the field.
        setItem(1, 2, {}, 0, {}, 0, {}, 4);
        key = itemKey();
        QTest::mouseClick(itemEntry()->DBEdit11, Qt::LeftButton);  // the unit is no tab stop
        // Typing into the edit upper-cases the code, whereas the refusal table's set() stores "cx"
        // as written and is refused.
        typeHere(QStringLiteral("pct"));
        EXPECT_EQ(itemEntry()->DBEdit11->text(), QStringLiteral("PCT"));
        itemEntry()->B_Grava->click();
    });
    // The stored quantity is the converted 0.2, not the typed 2, and the code is stored in
    // capitals.
    EXPECT_EQ(storedItem(key, QStringLiteral("codigo_unidade_medida || '|' || quantidade")), QStringLiteral("PCT|0.2"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PostingRulesTest, ConversionErrorOfTheDatabaseReachesTheErrorDialog)
{
    // A negative second quantity skips the unit check; the conversion refuses the unit.
    const int before = storedItems();
    openList();
    addItemTo(Count, [&] {
        // A second quantity of -1 in SC gets past the unit check, so the refusal comes from the
        // database's conversion instead.
        setItem(1, 1, QStringLiteral("CX"), -1, QStringLiteral("SC"), 0, {}, 4);
        itemEntry()->B_Grava->click();
        EXPECT_TRUE(itemEntry()->isVisible());
        EXPECT_EQ(items()->state(), Query::State::Insert);
    });
    // The database's text reaches the error dialog exactly once, while the entry stays open in
    // insert mode and nothing is stored.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("A unidade de medida SC não pertence ao material 1")))
        << errors.first().toStdString();
    EXPECT_EQ(storedItems(), before);
}

TEST_F(PostingRulesTest, DifferenceIsCountedMinusStockAfterTheSaveAsAfterReloading)
{
    // Material 2 has 42.8 boxes in the central warehouse at 31/10/2026 (count 4 holds it).
    openList();
    openCount(Count, [&] {
        selectItem(2);
        // The stock comes from the item itself, so the typed count is exactly three below it
        // whatever the demo data holds.
        const double stockOnHand = itemNumber("QUANTIDADE_ESTOQUE");
        // Registered before the click that opens the modal item entry, so this body runs inside
        // that modal loop.
        onModal([&](QWidget*) {
            set("QUANTIDADE_DIGITADA", stockOnHand - 3);
            set("QUANTIDADE_DIGITADA2", 0.0);
            set("QUANTIDADE_DIGITADA3", 0.0);
            itemEntry()->B_Grava->click();
        });
        // Opens the item entry on the selected item; the handler above fills it in and saves it.
        detail()->b_modifica->click();
        selectItem(2);
        // A shortage of three reads as one straight after the save, not as a surplus.
        EXPECT_NEAR(itemNumber("QUANTIDADE_DIFERENCA"), -3, 1e-9);
        // The grid shows the same figure with a comma and three decimals.
        EXPECT_EQ(shownDifference(), QStringLiteral("-3,000"));
        saveShot(detail(), QStringLiteral("posting_difference_after_save"));

        // Closing and reopening rereads the items from the database, so the second check compares
        // the stored difference with the one shown straight after the save.
        items()->close();
        items()->open();
        selectItem(2);
        EXPECT_NEAR(itemNumber("QUANTIDADE_DIFERENCA"), -3, 1e-9);
        EXPECT_EQ(shownDifference(), QStringLiteral("-3,000"));
        saveShot(detail(), QStringLiteral("posting_difference_after_reload"));
        detail()->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PostingRulesTest, DeletingATypedItemDeletesTheReadingsOfItsMaterial)
{
    // Count 4 has a typed item of material 1 and a barcode reading of material 1.
    const QString readings = QStringLiteral(
        "select string_agg(distinct codigo_material::text, ',' order by codigo_material::text) "
        "from zelta_mat.balanco_contagem_material where id_balanco = 4");
    // Precondition: material 1 has readings in count 4 next to other materials whose readings must
    // survive.
    ASSERT_EQ(scalar(readings), QStringLiteral("1,18,19,22,32"));
    openList();
    openCount(Count, [&] {
        // "M" picks the typed item of material 1, the origin the count below checks for.
        selectItem(1, QStringLiteral("M"));
        dialogs.answer(Answer::Yes);  // "Deseja excluir registro?"
        detail()->b_exclui->click();
        detail()->B_Sair->click();
    });
    // Only material 1's readings went; the readings of the other materials are untouched.
    EXPECT_EQ(scalar(readings), QStringLiteral("18,19,22,32"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zelta_mat.item_balanco where sequencial_balanco = 4 "
                                    "and codigo_material = 1 and origem = 'M'")),
              QStringLiteral("0"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PostingRulesTest, ReadingsStayWhenTheDeletionIsRefused)
{
    // The database refuses the item's deletion after the readings went: both stay.
    admin().exec(QStringLiteral(
        "create or replace function zelta_mat.recusa_exclusao_item() returns trigger language plpgsql as $$ begin "
        "raise exception 'exclusão recusada'; end $$;"
        "create trigger recusa_exclusao_item before delete on zelta_mat.item_balanco "
        "for each row execute function zelta_mat.recusa_exclusao_item();"));
    // Material 1's readings in count 4; the trigger above makes any item deletion fail.
    const QString readings =
        QStringLiteral("select count(*) from zelta_mat.balanco_contagem_material where id_balanco = 4 and codigo_material = 1");
    // Precondition: one reading of material 1 exists before the deletion is tried.
    ASSERT_EQ(scalar(readings), QStringLiteral("1"));
    openList();
    openCount(Count, [&] {
        selectItem(1, QStringLiteral("M"));
        dialogs.answer(Answer::Yes);
        detail()->b_exclui->click();
        detail()->B_Sair->click();
    });
    // The reading survives although it was deleted before the item, so both deletions are undone
    // together.
    EXPECT_EQ(scalar(readings), QStringLiteral("1"));
    // The trigger's refusal reaches the error dialog exactly once.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("exclusão recusada"))) << errors.first().toStdString();
}

} // namespace
