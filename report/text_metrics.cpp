#include "report/text_metrics.h"

#include <QFontMetricsF>
#include <QImage>

namespace balanco::report::metrics {

namespace {

constexpr double kDotsPerInch = 1200;
constexpr double kMmPerDot = 25.4 / kDotsPerInch;

// A paint device of the measuring resolution; the fonts take their sizes from it.
QPaintDevice* measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kDotsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace

double textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font, measuringDevice()).horizontalAdvance(text) * kMmPerDot;
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font, measuringDevice()).height() * kMmPerDot;
}

double ascent(const QFont& font)
{
    return QFontMetricsF(font, measuringDevice()).ascent() * kMmPerDot;
}

double wrappedHeight(const QFont& font, const QString& text, double width)
{
    const QFontMetricsF fontMetrics(font, measuringDevice());
    const QRectF box(0, 0, width / kMmPerDot, 1e9);
    return fontMetrics.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text).height() * kMmPerDot;
}

} // namespace balanco::report::metrics
