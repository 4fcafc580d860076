#pragma once
// What the inventory screens read from the company's material parameters.

namespace balanco {
class Query;
}

namespace balanco::inventory {

// True when the company counts by barcode: the open parameter query (Q_Parametros of the
// count detail screen) has a row whose CODIGO_BARRAS_SAIDA_MATERIAL is 1.
bool companyCountsByBarcode(const Query& parametros);

} // namespace balanco::inventory
