// The count detail and the item entry in Spanish and English. Every translatable text of these
// screens has both translations and keeps its accelerator; the screens, shown in a language,
// show only translated captions (a caption that escaped the translation files shows up here);
// a language chosen later applies from the next showing, Portuguese included.

#include "count_list_fixture.h"

#include "framework/translation.h"
#include "ui/dbtext.h"
#include "ui/language.h"
#include "ui/querymodel.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QXmlStreamReader>
#include <set>

namespace {

using namespace counttest;
using balanco::LanguageDispatcher;

// One message of a Qt Linguist .ts file: the context it sits in, its source text, its
// disambiguating comment, its translation, and whether the translation carries type="unfinished".
struct Message {
    QString context;
    QString source;
    QString comment;
    QString translation;
    bool unfinished = false;
};

// Walks the XML start elements in order and keeps the last context name seen for the messages
// after it. A message joins the list when its translation element is read, so its source and
// comment have to come before it, as they do in .ts files. A file that cannot be opened or parsed
// records a test failure and still returns what was read up to that point.
QList<Message> messagesOf(const QString& file)
{
    QFile ts(file);
    EXPECT_TRUE(ts.open(QIODevice::ReadOnly)) << file.toStdString();
    QList<Message> messages;
    QXmlStreamReader xml(&ts);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // A fresh message for each message element, so the comment of the one before cannot
            // carry over.
            message = Message{context, {}, {}, {}, false};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("comment")) {
            message.comment = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            message.unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            message.translation = xml.readElementText();
            messages << message;
        }
    }
    EXPECT_FALSE(xml.hasError()) << file.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// The menu items of the detail base that keep their Portuguese caption in every language.
bool keptInPortuguese(const Message& message)
{
    // Only messages of TF_DetailGrid2 without a comment count. The same source under another
    // context, or with a comment, still needs its translation.
    return message.context == QLatin1String("TF_DetailGrid2") && message.comment.isEmpty()
        && (message.source == QLatin1String("&Grava") || message.source == QLatin1String("&Modifica"));
}

// The letter after a single '&', or none.
QChar acceleratorOf(const QString& caption)
{
    // A doubled "&&" is a literal ampersand, and the extra step jumps over its second half. A '&'
    // as the last character has no letter after it and gives nothing. For "Sal&&va &Sair" the pair
    // is skipped and 'S' is returned.
    for (qsizetype at = 0; at + 1 < caption.size(); ++at) {
        if (caption[at] != QLatin1Char('&'))
            continue;
        if (caption[at + 1] != QLatin1Char('&'))
            return caption[at + 1];
        ++at;
    }
    return {};
}

// Paths under BALANCO_SOURCE_DIR, with the language code ("es" or "en") in place of %1.
const QStringList TranslationFiles{QStringLiteral("framework/translations/framework_%1.ts"),
                                   QStringLiteral("inventory/translations/inventory_%1.ts")};

QList<Message> messagesIn(const QString& language)
{
    QList<Message> all;
    for (const QString& file : TranslationFiles)
        all << messagesOf(QStringLiteral(BALANCO_SOURCE_DIR "/") + file.arg(language));
    return all;
}

TEST(CountTranslationFiles, EveryTextHasItsTranslationWithItsAccelerator)
{
    // Requiring more than 40 messages catches a file read as empty. The check only asks whether
    // the translation has an accelerator, not whether its letter matches the source's.
    for (const QString language : {QStringLiteral("es"), QStringLiteral("en")}) {
        const QList<Message> messages = messagesIn(language);
        EXPECT_GT(messages.size(), 40) << language.toStdString();
        for (const Message& m : messages) {
            const std::string where = (language + ' ' + m.context + " \"" + m.source + '"').toStdString();
            if (keptInPortuguese(m)) {
                EXPECT_TRUE(m.translation.isEmpty()) << where << " is kept in Portuguese";
                continue;
            }
            EXPECT_FALSE(m.unfinished) << where;
            EXPECT_FALSE(m.translation.trimmed().isEmpty()) << where;
            if (!acceleratorOf(m.source).isNull())
                EXPECT_FALSE(acceleratorOf(m.translation).isNull()) << where << " lost its '&': " << m.translation.toStdString();
        }
    }
}

TEST(CountTranslationFiles, AMissingTranslationFallsBackToThePortugueseText)
{
    // The lookup gives a null string where no translation exists. frameworkText turns that into
    // the Portuguese source, while a text that has a translation comes back translated.
    EXPECT_TRUE(balanco::translationOf("TF_Contagem_Balanco_Detalhe", QStringLiteral("Não traduzido"), 2).isNull());
    EXPECT_EQ(balanco::frameworkText("TF_Contagem_Balanco_Detalhe", "Não traduzido", 3), QStringLiteral("Não traduzido"));
    EXPECT_EQ(balanco::frameworkText("TF_Contagem_Balanco_Detalhe", "Almoxarifado", 3), QStringLiteral("Warehouse"));
}

// Every caption a user reads on the screen: title, labels, buttons and their hints, grid
// titles, the state.
QStringList captionsOf(QWidget* screen)
{
    // Controls of another window, such as a dialog opened over the screen, are left out, and so
    // are hidden ones. Empty texts, such as buttons without a hint, are removed at the end so they
    // never count as untranslated.
    QStringList captions{screen->windowTitle()};
    for (QWidget* control : screen->findChildren<QWidget*>()) {
        if (control->window() != screen || control->isHidden())
            continue;
        if (qobject_cast<balanco::DbText*>(control))
            continue;  // data, but for the state (below)
        if (auto* label = qobject_cast<QLabel*>(control))
            captions << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            captions << button->text() << button->toolTip();
    }
    // Only visible grid columns count, the same as for the other controls.
    for (balanco::GridColumn* column : screen->findChildren<balanco::GridColumn*>()) {
        if (column->isVisible())
            captions << column->title();
    }
    captions.removeAll(QString());
    return captions;
}

class CountTranslationTest : public CountScreenTest {
protected:
    void SetUp() override
    {
        CountScreenTest::SetUp();
        // The fixture's own dispatcher becomes the global instance for this test.
        LanguageDispatcher::setInstance(&dispatcher);
    }
    void TearDown() override
    {
        // The instance is taken out before the base teardown, so nothing keeps pointing at the
        // member once the fixture is destroyed.
        LanguageDispatcher::setInstance(nullptr);
        CountScreenTest::TearDown();
    }

    // The captions of the count detail of count 5 and of its item entry, as shown now.
    QStringList shownCaptions()
    {
        // DBText2 is the one data field read, because it shows the count's state. The item entry's
        // handler is registered before b_modifica is clicked, because the entry runs modally
        // inside that click.
        QStringList shown;
        openCount(5, [&] {
            shown << captionsOf(detail()) << detail()->DBText2->text();
            onModal([&](QWidget*) {
                shown << captionsOf(itemEntry());
                itemEntry()->B_Sair->click();
            });
            detail()->b_modifica->click();
            detail()->B_Sair->click();
        });
        return shown;
    }

    LanguageDispatcher dispatcher;
};

TEST_F(CountTranslationTest, TheScreensShowEveryCaptionInTheActiveLanguageFromTheNextShowing)
{
    openList();
    // These Portuguese captions are taken before any language is chosen. The last showing must
    // give this same list again, in the same order.
    const QStringList portuguese = shownCaptions();
    EXPECT_TRUE(portuguese.contains(QStringLiteral("Nº Contagem")));
    EXPECT_TRUE(portuguese.contains(QStringLiteral("Iniciado")));

    const struct {
        int language;
        const char* files;
        const char* warehouse;
        const char* state;
        const char* updatesStock;  // the check box, an instruction like the other captions
    } cases[] = {{LanguageDispatcher::Spanish, "es", "Almacén", "Iniciado", "Actualiza stock"},
                 {LanguageDispatcher::English, "en", "Warehouse", "Started", "Update stock"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        std::set<QString> translations;
        // Every translation from both files in that language. A shown caption outside this set has
        // escaped the translation files.
        for (const Message& m : messagesIn(QString::fromLatin1(c.files)))
            translations.insert(m.translation);
        dispatcher.setActiveLanguage(c.language);
        const QStringList shown = shownCaptions();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.warehouse))) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.state)));
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.updatesStock))) << shown.join(" | ").toStdString();
        for (const QString& caption : shown)
            EXPECT_TRUE(translations.count(caption)) << "not translated: " << caption.toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    dispatcher.setActiveLanguage(LanguageDispatcher::Portuguese);
    EXPECT_EQ(shownCaptions(), portuguese);
}

} // namespace
