// The module's regional settings and Qt's own texts. The program runs once per kind of
// workstation (LC_ALL: none, that is C; pt_BR; en_US): numbers follow the workstation, and
// only where it has no settings the conventions of the module's language.

#include "data/value.h"
#include "ui/displayformat.h"
#include "ui/fieldtext.h"
#include "ui/language.h"
#include "ui/regional.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

using balanco::DataType;
using balanco::DisplayFormat;
using balanco::LanguageDispatcher;
using balanco::RegionalSettings;

namespace {

// The workstation's locale as the run gives it; empty for one without settings (C/POSIX).
QString workstation()
{
    const QString name = qEnvironmentVariable("LC_ALL").section(QLatin1Char('.'), 0, 0);
    return name == QLatin1String("C") || name == QLatin1String("POSIX") ? QString() : name;
}

struct LanguageCase {
    int language;
    const char* conventions;  // the locale of a workstation without settings
    const char* yes;          // Qt's own Yes button
    const char* undo;         // first entry of an edit's context menu
};

const LanguageCase LanguageCases[] = {
    {LanguageDispatcher::Portuguese, "pt_BR", "&Sim", "&Desfazer"},
    {LanguageDispatcher::Spanish, "es_ES", "&Sí", "&Deshacer"},
    {LanguageDispatcher::English, "en_US", "&Yes", "&Undo"},
};

void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.conventions;
}

class RegionalSettingsTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    void TearDown() override { RegionalSettings::release(); }
};

TEST_P(RegionalSettingsTest, NumbersFollowTheWorkstationOrElseTheLanguage)
{
    const LanguageCase& c = GetParam();
    const QLocale before;
    RegionalSettings::apply(c.language);

    const QString expected = workstation().isEmpty() ? QString::fromUtf8(c.conventions) : workstation();
    EXPECT_EQ(QLocale().name(), expected);
    const bool commaDecimals = expected != QLatin1String("en_US");
    EXPECT_EQ(DisplayFormat::format(2100.44, QStringLiteral(",0.000")),
              commaDecimals ? QStringLiteral("2.100,440") : QStringLiteral("2,100.440"));
    // What the storekeeper types for forty-one and a half.
    const QString typed = commaDecimals ? QStringLiteral("41,5") : QStringLiteral("41.5");
    EXPECT_EQ(balanco::values::asFloat(balanco::fieldtext::valueOf(typed, DataType::Float)), 41.5);

    RegionalSettings::release();
    EXPECT_EQ(QLocale(), before) << "the process's own default is back";
}

TEST_P(RegionalSettingsTest, QtsOwnTextsAreInTheLanguageUntilReleased)
{
    const LanguageCase& c = GetParam();
    RegionalSettings::apply(c.language);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8(c.yes));
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text().section(QLatin1Char('\t'), 0, 0), QString::fromUtf8(c.undo));

    RegionalSettings::release();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

TEST(RegionalSettings, ASecondLanguageReplacesTheFirst)
{
    RegionalSettings::apply(LanguageDispatcher::Spanish);
    RegionalSettings::apply(LanguageDispatcher::Portuguese);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sim"));
    RegionalSettings::release();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

INSTANTIATE_TEST_SUITE_P(Languages, RegionalSettingsTest, ::testing::ValuesIn(LanguageCases),
                         [](const auto& info) { return std::string(info.param.conventions); });

} // namespace
