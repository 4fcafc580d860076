#pragma once
// The rules every save and every deletion of a count item goes through. They run inside the
// transaction of the save or deletion, so a refusal rolls it back.

namespace balanco {
class Query;
}

namespace balanco::inventory {

// Validates the item row being posted (units, material type, unit value) and computes its
// converted total and difference. A refusal shows its message and throws balanco::Abort.
void checkItemBeforePost(Query& items);

// Refuse, with a message naming the field, a figure beyond the count's limits
// (count_limits.h): one counted quantity (1 to 3); the three; those, the stock and the unit value.
void checkCountedQuantity(const Query& items, int number);
void checkCountedQuantities(const Query& items);
void checkTypedFigures(const Query& items);

// Deletes the barcode readings of the item's material in its count.
void deleteItemReadings(Query& items);

// The item's three counted quantities added up as typed, each in its own unit (empty counts
// as 0): above 0 when anything was counted.
double typedQuantities(const Query& items);

} // namespace balanco::inventory
