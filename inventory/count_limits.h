#pragma once
// The largest quantity and money amount a count keeps, positive or negative: nine integer
// digits with the decimals of the module's display formats (999.999.999,999 and
// 999.999.999,999999). Each is held exactly in a double (fifteen significant digits) and a sum
// of many items stays exact at three decimals; the printout prints it whole (smaller where its
// column is too narrow), a grid column too narrow for it shows "###".
// The database refuses anything beyond them too (ck_*_limite, db/schema/056_count_guards.sql).

#include <QString>

namespace balanco::inventory {

inline constexpr double QuantityLimit = 999999999.999;
inline constexpr double MoneyLimit = 999999999.999999;

// The user's message for a figure beyond its limit, naming the field by its caption.
QString quantityLimitMessage(const QString& caption);
QString moneyLimitMessage(const QString& caption);

// Refuse a figure beyond its limit: a warning naming the field, then a silent abort.
void checkQuantityLimit(double value, const QString& caption);
void checkMoneyLimit(double value, const QString& caption);

} // namespace balanco::inventory
