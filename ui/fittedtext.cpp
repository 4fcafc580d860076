#include "ui/fittedtext.h"

#include <QFontMetrics>
#include <algorithm>

namespace balanco {

QString fittedText(const QString& text, bool isNumber, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    if (!isNumber)
        return metrics.elidedText(text, Qt::ElideRight, width);
    const int hashWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
    return QString(std::max(1, width / hashWidth), QLatin1Char('#'));
}

} // namespace balanco
