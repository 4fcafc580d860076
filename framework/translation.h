#pragma once
// The texts of the translated screens in the dispatcher's languages (1 Portuguese, 2 Spanish,
// 3 English). The Portuguese text is the source; Spanish and English come from the Qt
// Linguist files that each library compiles into its resources under :/balanco/i18n, named
// <library>_es.qm and <library>_en.qm, one context per screen class. Mark each source with
// tr(), QT_TR_NOOP or QT_TRANSLATE_NOOP so that lupdate finds it.

#include <QString>

namespace balanco {

// The resource folder every library puts its compiled translations in.
inline constexpr char kTranslationsFolder[] = ":/balanco/i18n";

// The text in that language, or the Portuguese source when the language has no translation
// of it.
QString frameworkText(const char* context, const char* source, int language);

// The translation of `source` in that context and language (for that disambiguation, such as
// a control's name, when one is given); a null string when there is none.
QString translationOf(const char* context, const QString& source, int language,
                      const char* disambiguation = nullptr);

} // namespace balanco
