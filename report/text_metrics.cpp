/*
 * Measures report texts in millimetres by asking Qt font metrics on a 1×1 image set to 1200 dots
 * per inch, then scaling the dots to millimetres. All functions share that one static device, so
 * widths, heights and wrapped lines are all measured at the same resolution. Widths given in
 * millimetres are turned back into dots before they reach Qt.
 */
#include "report/text_metrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace balanco::report::metrics {

namespace {

constexpr double kDotsPerInch = 1200;
// One dot is 25.4 / 1200 ≈ 0.0212 mm, so a width of 10 mm is about 472.4 dots.
constexpr double kMmPerDot = 25.4 / kDotsPerInch;

// A paint device of the measuring resolution; the fonts take their sizes from it.
QPaintDevice* measuringDevice()
{
    // The static image is built once, on the first call, and every measurement after that reuses
    // it.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // QImage stores its resolution per metre: 1200 / 0.0254 ≈ 47244.09, rounded to 47244.
        const int dotsPerMeter = qRound(kDotsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Text layout breaks lines only at Unicode line separators.
QString withLineSeparators(QString text)
{
    // "\r\n" has to be replaced before the single characters; otherwise it would turn into two
    // separators and leave an empty line.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

QString withoutBreakAtEnd(QString line)
{
    // Each line comes back with its trailing separator or spaces; they are stripped so that only
    // the printed text remains.
    while (!line.isEmpty() && (line.back() == QChar::LineSeparator || line.back().isSpace()))
        line.chop(1);
    return line;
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

QStringList wrappedLines(const QFont& font, const QString& text, double width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    const QString laidOut = withLineSeparators(text);
    QTextLayout layout(laidOut, font, measuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width is turned into dots for the layout; for example, 50 mm becomes about 2362.2
        // dots.
        line.setLineWidth(width / kMmPerDot);
        lines << withoutBreakAtEnd(laidOut.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

double wrappedHeight(const QFont& font, const QString& text, double width)
{
    return double(wrappedLines(font, text, width).size()) * lineHeight(font);
}

QString elidedText(const QFont& font, const QString& text, double width, Qt::TextElideMode mode)
{
    if (textWidth(font, text) <= width)
        return text;
    return QFontMetricsF(font, measuringDevice()).elidedText(text, mode, width / kMmPerDot);
}

} // namespace balanco::report::metrics
