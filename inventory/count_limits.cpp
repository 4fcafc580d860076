/*
 * Builds the warning for a quantity or money figure beyond its limit, and refuses such a figure by
 * showing that warning and then throwing Abort, which stops the caller's action. The limit is
 * shown in the module's display format, as a range from its negative to its positive.
 */
#include "inventory/count_limits.h"

#include "data/errors.h"
#include "inventory/message_titles.h"
#include "ui/dialogs.h"
#include "ui/displayformat.h"

#include <cmath>

namespace balanco::inventory {

namespace {

QString limitMessage(const QString& caption, double limit, const QString& format)
{
    const QString largest = DisplayFormat::format(limit, format);
    // %2 appears twice, so both ends of the range show the same formatted limit.
    return QStringLiteral("%1 acima do limite: informe um número entre -%2 e %2.").arg(caption, largest);
}

// Both signs share one bound because the magnitude is compared: -999999999.999 passes the quantity
// check, while 1000000000 is refused.
void checkLimit(double value, double limit, const QString& message)
{
    // NaN and the infinities are no figure either.
    if (std::fabs(value) <= limit)
        return;
    Dialogs::message(message, WarningTitle, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    throw Abort();
}

} // namespace

QString quantityLimitMessage(const QString& caption)
{
    return limitMessage(caption, QuantityLimit, DisplayFormat::quantityFormat());
}

QString moneyLimitMessage(const QString& caption)
{
    return limitMessage(caption, MoneyLimit, DisplayFormat::moneyFormat());
}

void checkQuantityLimit(double value, const QString& caption)
{
    checkLimit(value, QuantityLimit, quantityLimitMessage(caption));
}

void checkMoneyLimit(double value, const QString& caption)
{
    checkLimit(value, MoneyLimit, moneyLimitMessage(caption));
}

} // namespace balanco::inventory
