// The module's application object in-process: the hand-over of the host's session, the
// clock check of a modal opening, modeless lists and the release of the shared objects.

#include "data/connection.h"
#include "inventory/count_list/count_list.h"
#include "framework/filter_builder.h"
#include "lookup/filtro_global.h"
#include "lookup/lookup_dialogs.h"
#include "module/module_application.h"
#include "session/data_module.h"
#include "session/error_dialog.h"
#include "session/helpers.h"
#include "ui/language.h"
#include "tests/support/test_database.h"
#include "ui/scripteddialogs.h"
#include "ui/system.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace balanco;
using balanco::test::PgConnection;
using balanco::test::TestDatabase;

namespace {

// Every test loads the application object and clears leftover parameter rows, and unloads the
// object afterwards.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModuleApplication::load();
        host.exec(QStringLiteral("delete from zelta.zelta_session where name like '*BDE*%'"));
    }
    void TearDown() override { ModuleApplication::unload(); }

    // Inserts one '*BDE*' row per pair, with n_value numbered 1, 2, … in the order given. A null
    // value is stored as SQL null. For example, {{"LANGUAGE", "2"}} inserts ('*BDE*LANGUAGE', '2',
    // 1).
    void leaveParameters(const QList<QPair<QString, QString>>& rows)
    {
        int order = 1;
        for (const auto& [name, value] : rows) {
            host.exec(QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*%1', %2, %3)")
                          .arg(name, value.isNull() ? QStringLiteral("null") : QLatin1Char('\'') + value + QLatin1Char('\''))
                          .arg(order++));
        }
    }
    void dbSync() { ModuleApplication::instance()->DBSync(host.get()); }
    int language() const { return DataModule_Library->siLangDispatcher_Main->activeLanguage(); }

    // Set up when the fixture is constructed, so SetUp can already use it.
    PgConnection host = TestDatabase::shared().connect();
};

TEST_F(ModuleTest, LoadCreatesTheSharedObjects)
{
    EXPECT_NE(F_PesquisaGlobal, nullptr);
    EXPECT_NE(F_PesquisaGlobal2, nullptr);
    EXPECT_NE(F_PesquisaGlobal5, nullptr);
    ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_TRUE(F_PesquisaGlobal5Report->parametrosPesquisa.Sql.isEmpty());
    // The report dialog's parameters start with an empty statement and a default operator of 3.
    EXPECT_EQ(F_PesquisaGlobal5Report->parametrosPesquisa.DefaultOperator, 3);
    EXPECT_NE(F_Erro, nullptr);
    // The list screens' filter button has its builder.
    EXPECT_NE(dynamic_cast<TF_FiltroGlobal*>(FilterBuilder::make(nullptr).get()), nullptr);
    ASSERT_NE(DataModule_Library, nullptr);
    // Loading creates the shared objects but opens no database. The language stays at 1 until a
    // DBSync.
    EXPECT_FALSE(DataModule_Library->Database1->isOpen());
    EXPECT_EQ(language(), 1);
}

TEST_F(ModuleTest, DBSyncTakesTheHostParametersAndShares_itsSession)
{
    leaveParameters({{QStringLiteral("LANGUAGE"), QStringLiteral("2")}, {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}});
    dbSync();
    Connection* database = DataModule_Library->Database1;
    // The parameters become "name=value" without the prefix, in n_value order.
    EXPECT_EQ(database->params(), (QStringList{QStringLiteral("LANGUAGE=2"), QStringLiteral("DEFAULT COMPANY=1")}));
    EXPECT_TRUE(database->isAttached());
    EXPECT_EQ(language(), 2);
    EXPECT_EQ(host.scalar(QStringLiteral("select count(*) from zelta.zelta_session where name like '*BDE*%'")),
              QStringLiteral("0"));

    // The same database session as the host's.
    host.exec(QStringLiteral("select zelta.pkg_zelta__set_empresa(2)"));
    EXPECT_EQ(values::asInteger(GetCurrentCompany()), 2);
}

TEST_F(ModuleTest, LanguageIsOneUnlessAnInteger)
{
    const QList<std::optional<QString>> values{QStringLiteral("PT"), QString(""), std::nullopt};
    for (const std::optional<QString>& value : values) {
        // Setting 3 first makes the fall back to 1 visible. For the absent case the second DBSync
        // simply finds no rows.
        leaveParameters({{QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
        dbSync();
        ASSERT_EQ(language(), 3);
        if (value)
            leaveParameters({{QStringLiteral("LANGUAGE"), *value}});
        dbSync();
        EXPECT_EQ(language(), 1) << (value ? value->toStdString() : "absent");
    }
}

TEST_F(ModuleTest, ASecondDBSyncWithoutRowsLeavesAnEmptyList)
{
    leaveParameters({{QStringLiteral("LANGUAGE"), QStringLiteral("2")}});
    dbSync();
    // The second DBSync finds no rows. It does not keep the earlier list or language; it empties
    // the list and the language returns to 1.
    dbSync();
    EXPECT_TRUE(DataModule_Library->Database1->params().isEmpty());
    EXPECT_EQ(language(), 1);
}

TEST_F(ModuleTest, TwoModelessListsLiveAndTheReferenceNamesTheSecond)
{
    dbSync();
    SystemOverride system;
    system.setCurrentDateTime(ServerDateTime().addDays(1));  // no clock check when modeless
    ScriptedDialogs dialogs;
    ModuleApplication::instance()->ex_contagem_balanco(false);
    TF_Contagem_Balanco* first = F_Contagem_Balanco;
    // A second modeless call creates another screen. F_Contagem_Balanco now names that one, and
    // the first stays open.
    ModuleApplication::instance()->ex_contagem_balanco(false);
    ASSERT_NE(F_Contagem_Balanco, nullptr);
    EXPECT_NE(F_Contagem_Balanco, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(F_Contagem_Balanco->isVisible());
    EXPECT_TRUE(dialogs.requests().isEmpty());
    // Closing a modeless list must not end the host's application.
    EXPECT_FALSE(F_Contagem_Balanco->testAttribute(Qt::WA_QuitOnClose));
}

// The server clock is read during the call; the case is retried when the server's second
// changed meanwhile, so the difference is exactly the one intended.
struct ClockCase {
    const char* label;
    int offsetSeconds;  // local time minus server time
    bool opens;
};

TEST_F(ModuleTest, ModalOpeningChecksTheClockWithStrictBounds)
{
    dbSync();
    const QList<ClockCase> cases{
        {"3 hours ahead", 3 * 3600, true},
        {"3 hours behind", -3 * 3600, true},
        {"3 hours and a second ahead", 3 * 3600 + 1, false},
        {"3 hours and a second behind", -3 * 3600 - 1, false},
    };
    for (const ClockCase& c : cases) {
        // Each case gets up to five attempts.
        for (int attempt = 0; attempt < 5; ++attempt) {
            ScriptedDialogs dialogs;
            SystemOverride system;
            const QDateTime before = ServerDateTime();
            // Local time is set to server time plus the offset. For example, 3 * 3600 = 10800 s
            // ahead opens the list, while 10801 s is refused.
            system.setCurrentDateTime(before.addSecs(c.offsetSeconds));
            bool shown = false;
            // Opening cases close the modal screen and note whether it was the list. Refusing
            // cases answer the warning with Ok.
            if (c.opens)
                dialogs.onModal([&](QWidget* screen) {
                    shown = screen == F_Contagem_Balanco;
                    screen->close();
                });
            else
                dialogs.answer(Dialogs::Answer::Ok);
            ModuleApplication::instance()->ex_contagem_balanco(true);
            if (ServerDateTime() != before)
                continue;  // the server's clock moved on during the call
            EXPECT_EQ(shown, c.opens) << c.label;
            if (!c.opens) {
                ASSERT_EQ(dialogs.requests().size(), 1) << c.label;
                EXPECT_EQ(dialogs.requests().at(0).text,
                          QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."));
                EXPECT_EQ(dialogs.requests().at(0).buttons, Dialogs::Buttons::Ok);
            }
            // After a modal call the global reference is null, whether the list was shown or
            // refused.
            EXPECT_EQ(F_Contagem_Balanco, nullptr) << c.label << ": the modal list is destroyed";
            break;
        }
    }
}

// On a workstation without regional settings (the test programs run as one), the language the
// host leaves sets the conventions of numbers and dates and Qt's own texts; LibExit gives the
// host back its own.
TEST_F(ModuleTest, LanguageSetsTheRegionalSettingsAndQtsTextsUntilLibExit)
{
    // The host's locale, captured before any DBSync changes it.
    const QLocale hostLocale;
    const struct {
        const char* language;
        const char* locale;
        const char* yes;
    } cases[] = {{"1", "pt_BR", "&Sim"}, {"2", "es_ES", "&Sí"}, {"3", "en_US", "&Yes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        leaveParameters({{QStringLiteral("LANGUAGE"), QString::fromUtf8(c.language)}});
        dbSync();
        EXPECT_EQ(QLocale().name(), QString::fromUtf8(c.locale));
        // The module's translator makes Qt's own button texts follow the language left by the
        // host.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8(c.yes));
    }
    // LibExit restores the host's locale and removes the module's translations.
    ModuleApplication::instance()->LibExit();
    EXPECT_EQ(QLocale(), hostLocale);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

TEST_F(ModuleTest, LibExitReleasesTheSharedObjects)
{
    dbSync();
    ModuleApplication::instance()->LibExit();
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    // LibExit releases every shared object but the report dialog, which goes only when the
    // application object is unloaded.
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr) << "goes only with the application object";
}

} // namespace
