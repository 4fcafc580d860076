/*
 * Picks a locale and Qt's own translation from the module's language, applies both to the whole
 * process, and undoes them in release. The shared state lives in one function-local static: the
 * installed translator, and the default locale saved before the first apply.
 */
#include "ui/regional.h"

#include "ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <optional>

namespace balanco {

namespace {

QLocale conventionsOf(int language)
{
    switch (language) {
    case LanguageDispatcher::Spanish: return QLocale(QLocale::Spanish, QLocale::Spain);
    case LanguageDispatcher::English: return QLocale(QLocale::English, QLocale::UnitedStates);
    // Any language code other than Spanish or English falls to Brazilian Portuguese.
    default: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

struct Installed {
    std::unique_ptr<QTranslator> qtTexts;
    std::optional<QLocale> localeBefore;  // the process's default before the first apply
};

Installed& installed()
{
    static Installed state;
    return state;
}

void removeQtTexts()
{
    std::unique_ptr<QTranslator>& translator = installed().qtTexts;
    if (translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

} // namespace

QLocale RegionalSettings::localeFor(int language, const QLocale& system)
{
    return system.language() == QLocale::C ? conventionsOf(language) : system;
}

void RegionalSettings::apply(int language)
{
    Installed& state = installed();
    // Only the first apply saves the locale, so repeated applies still restore the host's original
    // one.
    if (!state.localeBefore)
        state.localeBefore = QLocale();
    QLocale::setDefault(localeFor(language));

    removeQtTexts();
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase_pt_BR, qtbase_es, qtbase_en: the language's own file, whatever the workstation.
    if (!translator->load(conventionsOf(language), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qWarning("Qt's translation for language %d was not found in %s", language, qPrintable(folder));
        return;
    }
    // The translator is kept only if installation succeeds; otherwise the unique_ptr destroys it
    // at the end of the function.
    if (QCoreApplication::installTranslator(translator.get()))
        state.qtTexts = std::move(translator);
}

void RegionalSettings::release()
{
    removeQtTexts();
    Installed& state = installed();
    if (state.localeBefore)
        QLocale::setDefault(*state.localeBefore);
    // Clearing the saved locale lets the next apply save the host's locale afresh.
    state.localeBefore.reset();
}

} // namespace balanco
