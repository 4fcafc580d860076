#include "inventory/count_detail/item_posting_rules.h"

#include "data/errors.h"
#include "data/query.h"
#include "inventory/count_limits.h"
#include "inventory/message_titles.h"
#include "ui/dialogs.h"

namespace balanco::inventory {

namespace {

// Whether a unit is one of the material's: its own, its products' and its equivalents'.
const QStringList UnitOfMaterialSql{
    QStringLiteral("select /*PRG #1562*/ distinct v.* "),
    QStringLiteral("from (  "),
    QStringLiteral("            select codigo_unidade_medida "),
    QStringLiteral("              from zelta_mat.material "),
    QStringLiteral("             where codigo_material = :codigo_material "),
    QStringLiteral("            union all "),
    QStringLiteral("            select codigo_unidade_medida "),
    QStringLiteral("             from zelta_ven.produto pr "),
    QStringLiteral("             where pr.codigo_material = :codigo_material "),
    QStringLiteral("            union all "),
    QStringLiteral("            select uq.codigo_unidade_medida "),
    QStringLiteral("              from zelta_mat.unidade_equivalente uq "),
    QStringLiteral("             where uq.codigo_material = :codigo_material "),
    QStringLiteral("      ) v  "),
    QStringLiteral("where v.codigo_unidade_medida = :codigo_unidade_medida  "),
};

const QStringList ConvertedTotalSql{
    QStringLiteral("  SELECT zelta_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,"
                   ":quantidade_digitada,:codigo_unidade_medida)                "),
    QStringLiteral("         + zelta_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,"
                   ":quantidade_digitada2,:codigo_unidade_medida2)  "),
    QStringLiteral("         + zelta_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,"
                   ":quantidade_digitada3,:codigo_unidade_medida3) quantidade "),
    QStringLiteral("    FROM DUAL "),
};

const QStringList MaterialTypeSql{
    QStringLiteral("SELECT TIPO_MATERIAL        "),
    QStringLiteral("  FROM ZELTA_MAT.MATERIAL   "),
    QStringLiteral(" WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL"),
};

const QStringList ReadingsDeleteSql{
    QStringLiteral(" delete from zelta_mat.balanco_contagem_material   where id_balanco      = :sequencial_balanco     "
                   "and codigo_material = :codigo_material "),
};

// The three counted quantities and their units, as the item's columns are named, with the
// caption of the quantity's edit in the item entry.
struct QuantityColumns {
    const char* quantity;
    const char* unit;
    const char* caption;
};
const QuantityColumns Quantities[3] = {{"QUANTIDADE_DIGITADA", "CODIGO_UNIDADE_MEDIDA", "Quantidade1"},
                                       {"QUANTIDADE_DIGITADA2", "CODIGO_UNIDADE_MEDIDA2", "Quantidade2"},
                                       {"QUANTIDADE_DIGITADA3", "CODIGO_UNIDADE_MEDIDA3", "Quantidade3"}};

Field* column(const Query& items, const char* name)
{
    return items.fieldByName(QLatin1String(name));
}

// Shows why the item cannot be saved and ends the save silently.
[[noreturn]] void refuse(const QString& message, const QString& title, Dialogs::Icon icon)
{
    Dialogs::message(message, title, icon, Dialogs::Buttons::Ok);
    throw Abort();
}

bool isUnitOfMaterial(const QString& unit, double material)
{
    Query units;
    units.sql().setLines(UnitOfMaterialSql);
    units.setParamAsString(QStringLiteral("codigo_unidade_medida"), unit);
    units.setParamAsFloat(QStringLiteral("codigo_material"), material);
    units.open();
    return !units.isEmpty();
}

// `number` is 1, 2 or 3. An empty unit is no unit of any material.
void checkUnit(const Query& items, int number)
{
    const QString unit = column(items, Quantities[number - 1].unit)->asString();
    if (isUnitOfMaterial(unit, column(items, "CODIGO_MATERIAL")->asFloat()))
        return;
    refuse(QStringLiteral("Unidade Medida(%1) inválida para a %2° quantidade !").arg(unit).arg(number), WarningTitle,
           Dialogs::Icon::Warning);
}

// The three quantities converted into the material's own unit and added up.
double convertedTotal(const Query& items)
{
    Query total;
    total.sql().setLines(ConvertedTotalSql);
    total.setParamAsFloat(QStringLiteral("codigo_material"), column(items, "CODIGO_MATERIAL")->asFloat());
    for (const QuantityColumns& quantity : Quantities) {
        total.setParamAsFloat(QLatin1String(quantity.quantity), column(items, quantity.quantity)->asFloat());
        total.setParamAsString(QLatin1String(quantity.unit), column(items, quantity.unit)->asString());
    }
    total.open();
    return total.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
}

bool isCountableMaterial(double material)
{
    Query type;
    type.sql().setLines(MaterialTypeSql);
    type.setParamAsFloat(QStringLiteral("CODIGO_MATERIAL"), material);
    type.open();
    return !type.isEmpty() && type.fieldByName(QStringLiteral("TIPO_MATERIAL"))->asString() == QLatin1String("M");
}

} // namespace

void checkCountedQuantity(const Query& items, int number)
{
    const QuantityColumns& quantity = Quantities[number - 1];
    checkQuantityLimit(column(items, quantity.quantity)->asFloat(), QLatin1String(quantity.caption));
}

void checkCountedQuantities(const Query& items)
{
    for (int number = 1; number <= 3; ++number)
        checkCountedQuantity(items, number);
}

void checkTypedFigures(const Query& items)
{
    checkCountedQuantities(items);
    checkQuantityLimit(column(items, "QUANTIDADE_ESTOQUE")->asFloat(), QStringLiteral("Estoque"));
    checkMoneyLimit(column(items, "VALOR_UNITARIO")->asFloat(), QStringLiteral("Valor Unitário"));
}

void checkItemBeforePost(Query& items)
{
    // Figures the grids, the printout and the stock movements could not show or hold exactly.
    checkTypedFigures(items);

    // A first unit always; the second and third only for what was counted in them.
    checkUnit(items, 1);
    for (int number = 2; number <= 3; ++number) {
        if (column(items, Quantities[number - 1].quantity)->asFloat() > 0)
            checkUnit(items, number);
    }

    const double total = convertedTotal(items);
    checkQuantityLimit(total, QStringLiteral("Conferida"));
    // The finish values the item at its total times its unit value.
    checkMoneyLimit(total * column(items, "VALOR_UNITARIO")->asFloat(), QStringLiteral("Valor"));
    column(items, "QUANTIDADE")->setAsFloat(total);
    // Counted minus stock, signed as the item query computes it when the items are read again:
    // a shortage shows negative at once, not only after a reload.
    column(items, "QUANTIDADE_DIFERENCA")->setAsFloat(total - column(items, "QUANTIDADE_ESTOQUE")->asFloat());

    const double typed = typedQuantities(items);
    Field* unitValue = column(items, "VALOR_UNITARIO");
    if (typed > 0 && unitValue->asFloat() <= 0)
        refuse(QStringLiteral("ATENÇÃO: o valor unitário deve ser maior que ZERO !"), ErrorTitle, Dialogs::Icon::Error);
    if (typed == 0)
        unitValue->setAsFloat(0);

    if (!isCountableMaterial(column(items, "CODIGO_MATERIAL")->asFloat()))
        refuse(QStringLiteral("Somente é permitido informar materiais! Por favor verifique!"), ErrorTitle,
               Dialogs::Icon::Error);
}

double typedQuantities(const Query& items)
{
    double total = 0;
    for (const QuantityColumns& quantity : Quantities)
        total += column(items, quantity.quantity)->asFloat();
    return total;
}

void deleteItemReadings(Query& items)
{
    Query readings;
    readings.sql().setLines(ReadingsDeleteSql);
    readings.setParamAsFloat(QStringLiteral("sequencial_balanco"), column(items, "SEQUENCIAL_BALANCO")->asFloat());
    readings.setParamAsFloat(QStringLiteral("codigo_material"), column(items, "CODIGO_MATERIAL")->asFloat());
    readings.execSql();
}

} // namespace balanco::inventory
