/*
 * Gives false for a closed or empty query, else whether the current row's
 * CODIGO_BARRAS_SAIDA_MATERIAL equals 1.
 */
#include "inventory/count_detail/company_parameters.h"

#include "data/query.h"

namespace balanco::inventory {

bool companyCountsByBarcode(const Query& parametros)
{
    if (!parametros.isActive() || parametros.isEmpty())
        return false;
    return parametros.fieldByName(QStringLiteral("CODIGO_BARRAS_SAIDA_MATERIAL"))->asFloat() == 1;
}

} // namespace balanco::inventory
