// The module's own lookups on the demo data, with their statements as the calling screens
// write them: the warehouse of a count, the material and the units of an item, the collector
// layout. Each dialog leaves a picture of itself under /tmp.

#include "lookup/lookup_dialogs.h"
#include "lookup_fixture.h"

#include <QComboBox>

using namespace balanco;
using namespace lktest;

namespace {

// Fixture whose single TF_PesquisaGlobal is filled by hand in each test; the collector and
// materials tests build TF_PesquisaGlobal2 and TF_PesquisaGlobal5 themselves, since those take
// their statement through Open.
class CallersTest : public LookupTest {
protected:
    // Replaces the whole statement with the given lines, appended one by one as the calling
    // screens write them. It then sets ResultField, the column Open gives back counted from 1, and
    // WordSearch, which the first two tests pair with a :wordsearch condition.
    static void fill(TF_PesquisaGlobal& dialog, const QStringList& lines, int resultField, bool wordSearch)
    {
        dialog.Query->sql().clear();
        for (const QString& line : lines)
            dialog.Query->sql().append(line);
        dialog.ResultField = resultField;
        dialog.WordSearch = wordSearch;
    }

    TF_PesquisaGlobal lookup;
};

TEST_F(CallersTest, WarehouseOfACount)
{
    fill(lookup,
         {QStringLiteral("select /*PRG #1562*/ Nome \"Nome\", codigo_almoxarifado \"Código\" from zelta_mat.v_almoxarifado "),
          QStringLiteral(" WHERE Nome like :wordsearch  ")},
         2, true);
    // The hook is registered before Open because Open keeps the dialog modal until a key closes
    // it; inside the hook the query is already open, so the count of 5 is the unfiltered list of
    // warehouses.
    onModal([&] {
        EXPECT_EQ(lookup.Query->recordCount(), 5);
        EXPECT_EQ(lookup.size(), QSize(426, 336));
        saveScreenshot(&lookup, QStringLiteral("/tmp/lookup_F_PesquisaGlobal_almoxarifado.png"));
        type(lookup.Word_Search, QStringLiteral("manut"));
        press(Qt::Key_Return);  // searches
        press(Qt::Key_Return);  // confirms
    });
    // ResultField 2 picks the "Código" column, so the warehouse whose name matches "manut" gives
    // back its code, 2.
    EXPECT_EQ(lookup.Open(), Value(2));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CallersTest, MaterialOfAnItem)
{
    fill(lookup,
         {QStringLiteral(" Select /*PRG #1563*/ Codigo_Material \"Código\", Nome \"Material\" "),
          QStringLiteral("   FROM ZELTA_MAT.Material   "), QStringLiteral(" WHERE Nome like :wordsearch "),
          QStringLiteral("   AND tipo_material = 'M' "), QStringLiteral(" ORDER BY nome ")},
         1, true);
    onModal([&] {
        EXPECT_EQ(lookup.Query->recordCount(), 40);
        // Query->field counts from 0, so field(1) is the "Material" column; with ORDER BY nome the
        // current row is the alphabetically first material of type M.
        EXPECT_EQ(lookup.Query->field(1)->asString(), QStringLiteral("ABRAÇADEIRA DE NYLON 200MM"));
        saveScreenshot(&lookup, QStringLiteral("/tmp/lookup_F_PesquisaGlobal_material.png"));
        type(lookup.Word_Search, QStringLiteral("cimento"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
    });
    // ResultField 1 gives the code of the material found by "cimento", 11. GetResults counts from
    // 1 and reads another column of the same chosen row, here the name.
    EXPECT_EQ(lookup.Open(), Value(11));
    EXPECT_EQ(lookup.GetResults(2), Value(QStringLiteral("CIMENTO PORTLAND CP-II 50KG")));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CallersTest, UnitsOfAMaterial)
{
    fill(lookup,
         {QStringLiteral("select /*PRG #1563*/ distinct u.descricao \"Descrição\", "),
          QStringLiteral("       v.codigo_unidade_medida \"Código\" "), QStringLiteral("from (  "),
          QStringLiteral("      select codigo_unidade_medida from zelta_mat.material  "),
          QStringLiteral("       where codigo_material = :codigo_material  "), QStringLiteral("      union all  "),
          QStringLiteral("      select codigo_unidade_medida from zelta_ven.produto  "),
          QStringLiteral("       where codigo_material = :codigo_material  "), QStringLiteral("      union all  "),
          QStringLiteral("      select codigo_unidade_medida from zelta_mat.unidade_equivalente  "),
          QStringLiteral("       where codigo_material = :codigo_material  "),
          QStringLiteral("      ) v, zelta_mat.unidade_medida u  "),
          QStringLiteral("where u.codigo_unidade_medida = v.codigo_unidade_medida  ")},
         2, false);
    // One value for the named parameter serves its three uses in the union, and it is set before
    // Open runs the statement.
    lookup.Query->setParamAsFloat(QStringLiteral("codigo_material"), 1);
    onModal([&] {
        // The statement has no ORDER BY, so the codes are sorted before they are compared.
        QStringList codes = columnTexts(lookup.Query, 1);
        codes.sort();
        EXPECT_EQ(codes, (QStringList{"CX", "PCT", "UN"}));
        saveScreenshot(&lookup, QStringLiteral("/tmp/lookup_F_PesquisaGlobal_unidade.png"));
        // Without word search nothing is typed; a double click on the row whose second column is
        // PCT chooses it, as Return does in the other tests.
        doubleClickRow(lookup.DBGrid1, rowWith(lookup.Query, 1, QStringLiteral("PCT")));
    });
    EXPECT_EQ(lookup.Open(), Value(QStringLiteral("PCT")));
    // GetResults(1) reads the first column, the description, of the row the double click chose.
    EXPECT_EQ(lookup.GetResults(1), Value(QStringLiteral("Pacote")));
    EXPECT_TRUE(errors.isEmpty());
}

const QString LayoutSql = QStringLiteral(
    " SELECT /*PRG #1562*/ DESCRICAO \"Descrição\"\n"
    "      , ID_LAYOUT_IMP \"Código\"\n"
    "   FROM ZELTA_VEN.LAYOUT_IMP\n"
    "  WHERE ORIGEM = 'CO'\n"
    "    AND CODIGO_EMPRESA = 1");

TEST_F(CallersTest, CollectorLayout)
{
    TF_PesquisaGlobal2 layouts;
    onModal([&] {
        EXPECT_EQ(layouts.Query->recordCount(), 3);
        // The combo box starts on the heading of the first column, "Descrição", so "dolphin" is
        // searched among the descriptions.
        EXPECT_EQ(layouts.ComboBox1->currentText(), QStringLiteral("Descrição"));
        type(layouts.Word_Search, QStringLiteral("dolphin"));
        press(Qt::Key_Return);
        EXPECT_EQ(layouts.size(), QSize(705, 440));
        saveScreenshot(&layouts, QStringLiteral("/tmp/lookup_F_PesquisaGlobal2.png"));
        press(Qt::Key_Return);
    });
    // The statement reaches this dialog through Open rather than through its Query; the value 2 is
    // the code of the layout found by "dolphin".
    EXPECT_EQ(layouts.Open(LayoutSql, 2, 1, 1, pgWordSearch), Value(2));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CallersTest, ThirdDialogOnTheMaterials)
{
    TF_PesquisaGlobal5 materials;
    // Text set before Open is searched by the first Return inside the dialog, which leaves the two
    // screws of the demo data.
    materials.Word_Search->setText(QStringLiteral("PARAFUSO"));
    onModal([&] {
        EXPECT_EQ(materials.size(), QSize(540, 438));
        saveScreenshot(&materials, QStringLiteral("/tmp/lookup_F_PesquisaGlobal5.png"));
        press(Qt::Key_Return);  // two screws: the first is current
        EXPECT_EQ(materials.Query->recordCount(), 2);
        press(Qt::Key_Escape);
    });
    // The value Open returns is not checked: Escape closes the dialog, and the test asks only that
    // no error was reported.
    materials.Open(QStringLiteral("select nome \"Material\", codigo_material \"Código\", codigo_unidade_medida "
                                  "\"Unidade\" from zelta_mat.material"),
                   2, 1, 1, pgWordSearch, QStringLiteral("Material"));
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
