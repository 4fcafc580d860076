#pragma once
// Texts measured as they print, in millimetres: at 1200 dots per inch, where hinting hardly
// changes a width, so the page model and every output device agree on where texts end.

#include <QFont>
#include <QString>

namespace balanco::report::metrics {

double textWidth(const QFont& font, const QString& text);
double lineHeight(const QFont& font);
// From the top of a line to its baseline.
double ascent(const QFont& font);
// The height of the text wrapped at word boundaries into that width.
double wrappedHeight(const QFont& font, const QString& text, double width);

} // namespace balanco::report::metrics
