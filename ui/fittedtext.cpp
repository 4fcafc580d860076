#include "ui/fittedtext.h"

#include <QFontMetricsF>
#include <algorithm>

namespace balanco {

QString fittedText(const QString& text, bool isNumber, const QFont& font, int width)
{
    // Measured in fractions of a pixel, as the style lays the text out: a text that fits only
    // when rounded would still be ended in "…" by the style.
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    if (!isNumber)
        return metrics.elidedText(text, Qt::ElideRight, width);
    const qreal hashWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('#')));
    return QString(std::max(1, int(width / hashWidth)), QLatin1Char('#'));
}

} // namespace balanco
