#pragma once
// The framework's own texts in the dispatcher's languages (1 Portuguese, 2 Spanish,
// 3 English). The Portuguese text is the source; Spanish and English come from the Qt
// Linguist files compiled into the library. Mark each source with QT_TRANSLATE_NOOP so that
// lupdate finds it.

#include <QString>

namespace balanco {

// The text in that language, or the Portuguese source when the language has no translation
// of it.
QString frameworkText(const char* context, const char* source, int language);

} // namespace balanco
