#pragma once
// A text shown in less room than it needs, the same way in every grid cell and data text:
// a text ends in "…" where the room ends; a number is never cut (a cut number reads as
// another number), it shows as "###" across its room, as spreadsheets do, until the column is
// widened.

#include <QString>

class QFont;

namespace balanco {

QString fittedText(const QString& text, bool isNumber, const QFont& font, int width);

} // namespace balanco
