#include "inventory/count_detail/item_posting_rules.h"

namespace balanco::inventory {

void checkItemBeforePost(Query&) {}
void deleteItemReadings(Query&) {}

} // namespace balanco::inventory
