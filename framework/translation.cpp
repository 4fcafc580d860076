#include "framework/translation.h"

#include "ui/language.h"

#include <QTranslator>
#include <map>
#include <memory>

namespace balanco {

namespace {

QString fileOf(int language)
{
    switch (language) {
    case LanguageDispatcher::Spanish: return QStringLiteral(":/balanco/framework/i18n/framework_es.qm");
    case LanguageDispatcher::English: return QStringLiteral(":/balanco/framework/i18n/framework_en.qm");
    default: return {};
    }
}

// Loaded once per language and kept to the framework itself: installing them in the
// application would change the texts of every other translated screen too.
const QTranslator* translatorFor(int language)
{
    static std::map<int, std::unique_ptr<QTranslator>> translators;
    auto found = translators.find(language);
    if (found == translators.end()) {
        std::unique_ptr<QTranslator> translator;
        const QString file = fileOf(language);
        if (!file.isEmpty()) {
            translator = std::make_unique<QTranslator>();
            if (!translator->load(file))
                qWarning("The framework's translation %s could not be loaded", qPrintable(file));
        }
        found = translators.emplace(language, std::move(translator)).first;
    }
    return found->second.get();
}

} // namespace

QString frameworkText(const char* context, const char* source, int language)
{
    if (const QTranslator* translator = translatorFor(language)) {
        const QString translated = translator->translate(context, source);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(source);
}

} // namespace balanco
