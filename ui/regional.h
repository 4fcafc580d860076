#pragma once
// The module's regional settings and Qt's own texts, both taken from the module's language
// (1 Portuguese, 2 Spanish, 3 English) when the host hands it over.
//
// Numbers and dates follow the workstation's regional settings; a system without any (the C
// or POSIX locale) gets the conventions of the module's language instead: Brazilian for
// Portuguese, Spanish, American English. The texts that Qt itself shows (the buttons of the
// message boxes, the context menu of the edits) come from Qt's translation files for the
// language.

#include <QLocale>

namespace balanco {

class RegionalSettings {
public:
    // The locale for numbers and dates: `system`, unless it is C/POSIX.
    static QLocale localeFor(int language, const QLocale& system = QLocale::system());
    // Makes localeFor(language) the default locale of the process and installs Qt's own
    // translation for the language (replacing one installed before).
    static void apply(int language);
    // Removes Qt's translation installed by apply and puts back the default locale the
    // process had before: the host goes on as it was.
    static void release();
};

} // namespace balanco
