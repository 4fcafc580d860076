#include "inventory/count_detail/count_finish.h"

namespace balanco::inventory {

void finishOrUndoCount(TF_Contagem_Balanco_Detalhe&) {}

} // namespace balanco::inventory
