// The data module: session parameters left by the host, the self-opened connection and the
// grid-text translation file.

#include "data/connection.h"
#include "data/statement_log.h"
#include "session/data_module.h"
#include "session/helpers.h"
#include "ui/language.h"
#include "tests/support/test_database.h"
#include "ui/gridtexts.h"
#include "ui/guard.h"
#include "ui/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace balanco;
using balanco::test::TestDatabase;

namespace {

// Each test starts with Database1 attached to the host's session and with no session rows.
class SessionParamsTest : public ::testing::Test {
protected:
    // The rows are private to the database session, so the host writes them through the
    // session it hands over.
    void SetUp() override
    {
        dataModule.Database1->close();
        // The module must read in the very session that wrote the rows, since the rows are private
        // to it.
        dataModule.Database1->attach(host().get());
        // Clears every row, including ones without the marker, so each test sees only what it
        // inserts.
        host().exec(QStringLiteral("delete from zelta.zelta_session"));
    }
    void TearDown() override { dataModule.Database1->close(); }
    // One host connection for the whole suite, made on first use.
    static balanco::test::PgConnection& host()
    {
        static balanco::test::PgConnection connection = TestDatabase::shared().connect();
        return connection;
    }
    TDataModule_Library dataModule;
};

TEST_F(SessionParamsTest, RowsBecomeLinesInOrderAndAreDeleted)
{
    // The null c_value, the second marker at the end of a name and the marker that does not start
    // a name test the edge cases.
    host().exec(QStringLiteral(
        "insert into zelta.zelta_session (name, c_value, n_value) values "
        "('*BDE*LANGUAGE', '3', 2), ('*BDE*DEFAULT COMPANY', '2', 1), "
        "('*BDE*SERVER NAME*BDE*', 'x', 3), ('*BDE*VAZIO', null, 4), ('OUTRO*BDE*LANGUAGE', '9', 0)"));

    // One line per row, each ending in a newline. The trailing marker is gone and null becomes an
    // empty value. The lines follow n_value 1..4, which here also matches name order.
    EXPECT_EQ(dataModule.TakeSessionParams(),
              QStringLiteral("DEFAULT COMPANY=2\nLANGUAGE=3\nSERVER NAME=x\nVAZIO=\n"));
    EXPECT_EQ(host().scalar(QStringLiteral("select count(*) from zelta.zelta_session where name like '*BDE*%'")),
              QStringLiteral("0"));
    // Only the row whose name does not start with the marker survives.
    EXPECT_EQ(host().scalar(QStringLiteral("select count(*) from zelta.zelta_session")), QStringLiteral("1"))
        << "a row whose name holds the marker further in is not the module's";
}

TEST_F(SessionParamsTest, NoRowsGiveNothingAndTheDeleteStillRuns)
{
    // With no rows the result is empty, yet two statements still go out, the second being the
    // delete.
    StatementLog::instance().setEnabled(true);
    StatementLog::instance().clear();
    EXPECT_EQ(dataModule.TakeSessionParams(), QString());
    const QList<StatementLogEntry> entries = StatementLog::instance().entries();
    StatementLog::instance().setEnabled(false);
    ASSERT_EQ(entries.size(), 2);
    // The delete's exact text as logged.
    EXPECT_EQ(entries.at(1).original, QStringLiteral("delete zelta.zelta_session where name like '*BDE*%'"));
}

// The parameter is the DEFAULT COMPANY value; "<absent>" means no such line is added at all.
class SelfOpenTest : public ::testing::TestWithParam<const char*> {};

// A connection that opens by itself sets up the session: role, language settings, company.
TEST_P(SelfOpenTest, AfterConnectSetsTheCompany)
{
    TDataModule_Library dataModule;
    Connection* database = dataModule.Database1;
    database->close();
    QStringList params = TestDatabase::shared().connectionParams();
    const QString company = QString::fromUtf8(GetParam());
    if (company != QLatin1String("<absent>"))
        params << QStringLiteral("DEFAULT COMPANY=") + company;
    database->setParams(params);

    StatementLog::instance().setEnabled(true);
    StatementLog::instance().clear();
    // Asking for the company makes the closed connection open itself, and the log catches the
    // set-up statements.
    const qint64 current = values::asInteger(GetCurrentCompany());
    const QList<StatementLogEntry> entries = StatementLog::instance().entries();
    StatementLog::instance().setEnabled(false);

    // Only "2" selects company 2; an empty, non-numeric or missing value falls back to 1.
    const qint64 expected = (company == QLatin1String("2")) ? 2 : 1;
    EXPECT_EQ(current, expected);
    ASSERT_GE(entries.size(), 4);
    // The role is set first, then the language settings, then the company.
    EXPECT_TRUE(entries.at(0).original.startsWith(QStringLiteral("SET ROLE ZELTA_USER IDENTIFIED BY")));
    EXPECT_EQ(entries.at(1).original, QStringLiteral("BEGIN ZELTA.SET_NLS_PARAMETERS; END;"));
    EXPECT_EQ(entries.at(2).original, QStringLiteral("BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa); END;"));
    ASSERT_EQ(entries.at(2).params.size(), 1);
    // The company is bound as one parameter, sent as a floating-point value.
    EXPECT_EQ(values::asFloat(entries.at(2).params.at(0).value), double(expected));
    database->close();
}

INSTANTIATE_TEST_SUITE_P(DefaultCompany, SelfOpenTest, ::testing::Values("2", "<absent>", "", "abc"));

// The role password comes from the environment and must appear neither in the written nor in the
// translated text of any logged statement.
TEST(SelfOpenPasswordTest, RolePasswordNeverReachesTheLog)
{
    SystemOverride system;
    system.setEnvironmentVariable(QStringLiteral("BALANCO_ROLE_PASSWORD"), QStringLiteral("segredo-do-papel"));
    TDataModule_Library dataModule;
    dataModule.Database1->close();
    dataModule.Database1->setParams(TestDatabase::shared().connectionParams());
    StatementLog::instance().setEnabled(true);
    StatementLog::instance().clear();
    GetCurrentCompany();
    const QList<StatementLogEntry> entries = StatementLog::instance().entries();
    StatementLog::instance().setEnabled(false);
    for (const StatementLogEntry& entry : entries) {
        EXPECT_FALSE(entry.original.contains(QStringLiteral("segredo")));
        EXPECT_FALSE(entry.translated.join(QLatin1Char(' ')).contains(QStringLiteral("segredo")));
    }
    dataModule.Database1->close();
}

class GridTextsFileTest : public ::testing::Test {
protected:
    // Removes a leftover file or folder at the path and clears loaded texts; TearDown repeats this
    // so no test leaves either behind.
    void SetUp() override { GridTexts::reset(); QDir().remove(file); QDir().rmdir(file); }
    void TearDown() override { SetUp(); }
    const QString file = TDataModule_Library::gridTextsFile();
};

// Without the file, building the module keeps the built-in grid texts.
TEST_F(GridTextsFileTest, MissingFileKeepsTheBuiltInTexts)
{
    TDataModule_Library dataModule;
    EXPECT_FALSE(GridTexts::isActive());
}

TEST_F(GridTextsFileTest, TheLanguageAtPositionOneIsSelected)
{
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Portugues]\nNoDataText=Sem dados\n[Espanol]\nNoDataText=Sin datos\n[English]\nNoDataText=No data\n");
    ini.close();
    TDataModule_Library dataModule;
    EXPECT_TRUE(GridTexts::isActive());
    // With three sections the second, index one, is taken.
    EXPECT_EQ(GridTexts::text(GridTexts::NoData), QStringLiteral("Sin datos"));
}

TEST_F(GridTextsFileTest, WithOneLanguageTheLastIsTaken)
{
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Portugues]\nNoDataText=Nada\n");
    ini.close();
    TDataModule_Library dataModule;
    // With a single section, that section is taken.
    EXPECT_EQ(GridTexts::text(GridTexts::NoData), QStringLiteral("Nada"));
}

TEST_F(GridTextsFileTest, AnUnreadableFileIsReportedAndChangesNothing)
{
    // A folder at the file's path makes reading fail while the path still exists.
    ASSERT_TRUE(QDir().mkdir(file));  // exists, but cannot be read as a file
    QStringList reported;
    // Captures reported errors instead of showing them; the previous handler is put back
    // afterwards.
    const ErrorHandler::Handler previous =
        ErrorHandler::install([&](const std::exception& error) { reported << ErrorHandler::textOf(error); });
    {
        TDataModule_Library dataModule;
        EXPECT_NE(dataModule.Database1, nullptr);
    }
    ErrorHandler::install(previous);
    // Exactly one report, naming the file, while the module is still built with its connection and
    // the grid texts stay inactive.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.at(0).contains(QStringLiteral("traducaodevexpress.ini")));
    EXPECT_FALSE(GridTexts::isActive());
}

} // namespace

namespace {

// Reads the example shipped with the sources and checks its structure, not what a module does with
// it.
TEST(GridTextsExampleTest, TheShippedExampleHoldsThreeLanguages)
{
    QFile example(QStringLiteral(BALANCO_SOURCE_DIR "/host/traducaodevexpress.example.ini"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QList<GridTexts::Language> languages = GridTexts::parse(example.readAll());
    ASSERT_EQ(languages.size(), 3);
    EXPECT_EQ(languages.at(1).texts.value(GridTexts::NoData), QStringLiteral("<No hay datos para mostrar>"));
    // Every language defines as many texts as the first, so none is missing an entry.
    for (const GridTexts::Language& language : languages)
        EXPECT_EQ(language.texts.size(), languages.at(0).texts.size()) << language.name.toStdString();
}

} // namespace
