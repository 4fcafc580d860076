/*
 * Looks texts up in the compiled translation files of the resource folder. Every file of a
 * language is loaded the first time that language is asked for and kept for the rest of the
 * process. A lookup tries the files in name order and takes the first non-empty translation, and
 * frameworkText falls back to the source text itself.
 */
#include "framework/translation.h"

#include "ui/language.h"

#include <QDir>
#include <QTranslator>
#include <map>
#include <memory>
#include <vector>

namespace balanco {

namespace {

QString suffixOf(int language)
{
    switch (language) {
    case LanguageDispatcher::Spanish: return QStringLiteral("_es.qm");
    case LanguageDispatcher::English: return QStringLiteral("_en.qm");
    // Portuguese and any unknown language have no suffix, so no file is loaded and every lookup
    // gives a null string.
    default: return {};
    }
}

using Translators = std::vector<std::unique_ptr<QTranslator>>;

// Loaded once per language and kept to the translated screens themselves: installing them in
// the application would change the texts of screens that stay in Portuguese too.
const Translators& translatorsFor(int language)
{
    // A language whose files all fail to load is stored with no translators and is not tried
    // again.
    static std::map<int, Translators> loaded;
    auto found = loaded.find(language);
    if (found == loaded.end()) {
        Translators translators;
        const QString suffix = suffixOf(language);
        if (!suffix.isEmpty()) {
            const QDir folder(QString::fromLatin1(kTranslationsFolder));
            for (const QString& name : folder.entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name)) {
                auto translator = std::make_unique<QTranslator>();
                if (translator->load(folder.filePath(name)))
                    translators.push_back(std::move(translator));
                else
                    qWarning("The translation %s could not be loaded", qPrintable(folder.filePath(name)));
            }
        }
        found = loaded.emplace(language, std::move(translators)).first;
    }
    return found->second;
}

} // namespace

QString translationOf(const char* context, const QString& source, int language, const char* disambiguation)
{
    // An empty source gives a null string without loading any file.
    if (source.isEmpty())
        return {};
    const QByteArray utf8 = source.toUtf8();
    for (const auto& translator : translatorsFor(language)) {
        const QString translated = translator->translate(context, utf8.constData(), disambiguation);
        if (!translated.isEmpty())
            return translated;
    }
    return {};
}

QString frameworkText(const char* context, const char* source, int language)
{
    const QString translated = translationOf(context, QString::fromUtf8(source), language);
    // A null result means that no file translated the text.
    return translated.isNull() ? QString::fromUtf8(source) : translated;
}

} // namespace balanco
