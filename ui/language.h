#pragma once
// The translation dispatcher: the active language of the module's screens
// (1 Portuguese, 2 Spanish, 3 English). Screens that carry translations follow its signal.

#include <QObject>

namespace balanco {

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit LanguageDispatcher(QObject* parent = nullptr);

    int activeLanguage() const { return m_language; }
    void setActiveLanguage(int language);

    // The dispatcher of the module's data module; nullptr before the module is loaded.
    static LanguageDispatcher* instance();
    static void setInstance(LanguageDispatcher* dispatcher);

signals:
    void languageChanged(int language);

private:
    int m_language = Portuguese;
};

} // namespace balanco
