#pragma once
// Texts measured as they print, in millimetres: at 1200 dots per inch, where hinting hardly
// changes a width, so the page model and every output device agree on where texts end.

#include <QFont>
#include <QString>
#include <QStringList>

namespace balanco::report::metrics {

double textWidth(const QFont& font, const QString& text);
double lineHeight(const QFont& font);
// From the top of a line to its baseline.
double ascent(const QFont& font);
// The lines of a text wrapped into that width: at word boundaries, inside a word only when it
// is wider than a whole line, and at the text's own line breaks. An empty text has no line.
QStringList wrappedLines(const QFont& font, const QString& text, double width);
// The height of the text wrapped into that width: its lines, one line height each.
double wrappedHeight(const QFont& font, const QString& text, double width);
// The text shortened to the width with an ellipsis where it is cut; the text itself when it
// fits.
QString elidedText(const QFont& font, const QString& text, double width, Qt::TextElideMode mode);

} // namespace balanco::report::metrics
