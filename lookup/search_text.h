#pragma once
// Text rules of the lookup dialogs' search fields.

#include <QString>

namespace balanco::lookup {

// Removes leading and trailing blanks and control characters (every character up to the
// blank), as the search fields trim what the user typed.
QString trimBlanksAndControls(const QString& text);

// Small letters for A to Z only; accented letters stay as they are.
QString lowerAsciiOnly(const QString& text);

} // namespace balanco::lookup
