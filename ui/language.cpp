/*
 * Holds the active language and signals only real changes; a process-wide guarded pointer reaches
 * the current dispatcher and reads null once it is destroyed.
 */
#include "ui/language.h"

#include <QPointer>

namespace balanco {

namespace {
QPointer<LanguageDispatcher>& current()
{
    static QPointer<LanguageDispatcher> dispatcher;
    return dispatcher;
}
} // namespace

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

void LanguageDispatcher::setActiveLanguage(int language)
{
    // Setting the current language again emits nothing.
    if (language == m_language)
        return;
    m_language = language;
    emit languageChanged(language);
}

LanguageDispatcher* LanguageDispatcher::instance()
{
    return current();
}

void LanguageDispatcher::setInstance(LanguageDispatcher* dispatcher)
{
    current() = dispatcher;
}

} // namespace balanco
