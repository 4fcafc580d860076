// The shared database helpers against a database of the test's own.

#include "data/errors.h"
#include "data/query.h"
#include "data/statement_log.h"
#include "data/update_sql.h"
#include "session/helpers.h"
#include "tests/support/test_database.h"
#include "ui/system.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace balanco;
using balanco::test::TestDatabase;

namespace {

// Exercises the session helpers against the shared test database: company names and logos, the
// current company and user, field lookups, sequences, the server clock, the change check on an
// open data set and the workstation name. The suite setup seeds three companies and a small table
// once, then attaches the helpers to the database. Each test starts with an empty, enabled
// statement log so it can count and read the SQL the helpers send, and ends by switching the
// session back to company 1. DataSetHasChangesTest adds a cached-update query over the seeded
// table, and the workstation test needs only an overridden system, no database.
class HelpersTest : public ::testing::Test {
protected:
    // Runs once for the suite as admin. The "on conflict do nothing" and "if not exists" clauses
    // let it run again on a database already seeded. Company 79 gets four raw bytes as its logo,
    // which the logo test expects to give no image, and company 78 keeps none. The grant lets the
    // application's user read and write the new table.
    static void SetUpTestSuite()
    {
        TestDatabase& db = TestDatabase::shared();
        db.connectAsAdmin().exec(QStringLiteral(
            "insert into zelta_fis.empresa (codigo_empresa, razao_social) "
            "values (77, 'Distribuidora São João ltda'), (78, 'Sem Logotipo'), (79, 'Logotipo Quebrado') "
            "on conflict do nothing;"
            "update zelta_fis.empresa set logotipo = '\\x00010203'::bytea where codigo_empresa = 79;"
            "create table if not exists public.t_mudancas (id numeric primary key, texto varchar(20), foto bytea);"
            "grant all on public.t_mudancas to zelta_user;"
            "insert into public.t_mudancas values (1, null, null) on conflict do nothing;"));
        db.attachDataBase();
    }

    void SetUp() override
    {
        // Clearing here makes statements() hold only what this test sent, which lets
        // CompanyNameOfAllCompaniesAsksNothing require an empty log.
        StatementLog::instance().setEnabled(true);
        StatementLog::instance().clear();
    }
    void TearDown() override
    {
        // Tests switch the session to companies 2, 78 or 79; going back to 1 keeps the next test
        // from inheriting that company.
        setCompany(1);
        StatementLog::instance().setEnabled(false);
    }

    // Runs the package procedure that sets the session's company, with the code bound as a float
    // parameter. While the log is enabled this call is logged too, so tests that count statements
    // call it before clearing or not at all.
    static void setCompany(int company)
    {
        Query query;
        query.sql().setLines({QStringLiteral("BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa); END;")});
        query.setParamAsFloat(QStringLiteral("empresa"), company);
        query.execSql();
    }

    // A copy of the log's entries as they stand at the moment of the call.
    static QList<StatementLogEntry> statements() { return StatementLog::instance().entries(); }
};

// Only unaccented letters are upper-cased, so 'ã' stays lower case in the result. An unknown code
// gives an empty string rather than an error.
TEST_F(HelpersTest, CompanyNameIsUpperCasedForUnaccentedLettersOnly)
{
    EXPECT_EQ(GetCompanyName(77), QString::fromUtf8("DISTRIBUIDORA SãO JOãO LTDA"));
    EXPECT_EQ(GetCompanyName(9999), QString());
}

// Zero and negative codes both return the fixed "<Todas>" text without sending any query, which
// the empty statement log shows.
TEST_F(HelpersTest, CompanyNameOfAllCompaniesAsksNothing)
{
    EXPECT_EQ(GetCompanyName(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(GetCompanyName(-3), QStringLiteral("<Todas>"));
    EXPECT_TRUE(statements().isEmpty());
}

// Company 1's logo decodes into a non-null image. Both a company without a logo (78) and one whose
// bytes don't decode (79) give an empty optional, never a null QImage.
TEST_F(HelpersTest, CompanyLogoDecodesOrGivesNothing)
{
    setCompany(1);
    const std::optional<QImage> logo = GetCompanyLogo();
    ASSERT_TRUE(logo.has_value());
    EXPECT_FALSE(logo->isNull());

    setCompany(78);
    EXPECT_FALSE(GetCompanyLogo().has_value());
    setCompany(79);
    EXPECT_FALSE(GetCompanyLogo().has_value());
}

// Two different companies are read back, so a helper returning a fixed value would fail.
TEST_F(HelpersTest, CurrentCompanyAndDatabaseUser)
{
    setCompany(2);
    EXPECT_EQ(values::asInteger(GetCurrentCompany()), 2);
    setCompany(1);
    EXPECT_EQ(values::asInteger(GetCurrentCompany()), 1);
    EXPECT_EQ(GetDatabaseUser(), QStringLiteral("ALMOXARIFE"));
}

// Without a condition the lookup is one statement with no "AND (" clause. With one, the condition
// is wrapped in parentheses and sent as a line of its own. Company 77 fails "codigo_empresa >
// 100", so the second lookup gives a null Value.
TEST_F(HelpersTest, LookupSendsTheConditionAsASecondLine)
{
    const Value name = LookupFieldValue(QStringLiteral("Zelta_Fis.Empresa"), QStringLiteral("razao_social"),
                                        QStringLiteral("codigo_empresa"), QString(), QVariant(77.0));
    EXPECT_EQ(values::asString(name), QString::fromUtf8("Distribuidora São João ltda"));
    ASSERT_EQ(statements().size(), 1);
    EXPECT_FALSE(statements().at(0).original.contains(QStringLiteral("AND (")));

    StatementLog::instance().clear();
    const Value none = LookupFieldValue(QStringLiteral("Zelta_Fis.Empresa"), QStringLiteral("razao_social"),
                                        QStringLiteral("codigo_empresa"), QStringLiteral("codigo_empresa > 100"),
                                        QVariant(77.0));
    EXPECT_TRUE(values::isNull(none));
    ASSERT_EQ(statements().size(), 1);
    // Empty parts are skipped so a trailing newline doesn't add a third line.
    const QStringList lines = statements().at(0).original.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(1), QStringLiteral("AND (codigo_empresa > 100)"));
}

// A null key gives a null Value.
TEST_F(HelpersTest, LookupOfANullKeyFindsNothing)
{
    EXPECT_TRUE(values::isNull(LookupFieldValue(QStringLiteral("Zelta_Fis.Empresa"), QStringLiteral("razao_social"),
                                                QStringLiteral("codigo_empresa"), QString(), Value())));
}

// Spaces around the sequence name are dropped both in the SELECT that is sent and in the error
// text.
TEST_F(HelpersTest, SequenceNameIsTrimmedInStatementAndMessage)
{
    const double first = NextSequenceValue(QStringLiteral("  ZELTA_MAT.SQ_BALANCO "));
    const double second = NextSequenceValue(QStringLiteral("ZELTA_MAT.SQ_BALANCO"));
    // Consecutive calls must give consecutive numbers, so the sequence must step by one and no
    // other session may draw from it between the calls.
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(statements().at(0).original.startsWith(QStringLiteral("SELECT ZELTA_MAT.SQ_BALANCO.NEXTVAL")));

    // Handlers are tried in order, so a DatabaseError lands in the first clause and fails the test
    // even if it is also an Error. Only the helper's own Error, with the trimmed name in its
    // message, passes.
    try {
        NextSequenceValue(QStringLiteral(" ZELTA_MAT.SQ_NAO_EXISTE "));
        FAIL() << "a missing sequence must fail";
    } catch (const DatabaseError&) {
        FAIL() << "the database's own error must not pass";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QString::fromUtf8("Sequence ZELTA_MAT.SQ_NAO_EXISTE não existe!"));
    }
}

// The server time must have its milliseconds cut to zero and be within five seconds of the local
// clock, either way.
TEST_F(HelpersTest, ServerDateTimeHasWholeSecondsCloseToNow)
{
    const QDateTime server = ServerDateTime();
    EXPECT_EQ(server.time().msec(), 0);
    EXPECT_LT(qAbs(server.secsTo(QDateTime::currentDateTime())), 5);
}

// Before each test, opens a cached-update query in browse mode on the single seeded row (id 1,
// texto and foto null). The modify SQL updates only texto and uses the row's old id as the key.
class DataSetHasChangesTest : public HelpersTest {
protected:
    void SetUp() override
    {
        HelpersTest::SetUp();
        updates.modifySql().setLines({QStringLiteral("update public.t_mudancas set texto = :texto where id = :OLD_id")});
        query.sql().setLines({QStringLiteral("select id, texto, foto from public.t_mudancas order by id")});
        query.setCachedUpdates(true);
        query.setUpdateSql(&updates);
        query.open();
    }
    Query query;
    UpdateSql updates;
};

// The result is false for a null pointer, for an open query that is only browsing, and for a
// closed query.
TEST_F(DataSetHasChangesTest, NothingToTellOutsideAnOpenRecord)
{
    EXPECT_FALSE(DataSetHasChanges(nullptr));
    EXPECT_FALSE(DataSetHasChanges(&query));  // browsing
    query.close();
    EXPECT_FALSE(DataSetHasChanges(&query));
}

// Field values are compared as text: null and the empty string have the same text form, so that
// edit is no change, while "novo" is. The cancel drops the edit, so nothing is written to the
// table.
TEST_F(DataSetHasChangesTest, EditingComparesTextForms)
{
    query.edit();
    query.fieldByName(QStringLiteral("TEXTO"))->setAsString(QString());
    EXPECT_FALSE(DataSetHasChanges(&query)) << "null to empty text is no change";
    query.fieldByName(QStringLiteral("TEXTO"))->setAsString(QStringLiteral("novo"));
    EXPECT_TRUE(DataSetHasChanges(&query));
    query.cancel();
}

// A new record whose fields are all still null counts as unchanged. Giving ID a value makes it a
// change.
TEST_F(DataSetHasChangesTest, InsertingCountsFieldsThatHoldAValue)
{
    query.append();
    EXPECT_FALSE(DataSetHasChanges(&query));
    query.fieldByName(QStringLiteral("ID"))->setAsFloat(2);
    EXPECT_TRUE(DataSetHasChanges(&query));
    query.cancel();
}

// Putting bytes into the binary foto field also counts as a change.
TEST_F(DataSetHasChangesTest, AModifiedBinaryFieldCounts)
{
    query.edit();
    query.fieldByName(QStringLiteral("FOTO"))->setValue(QByteArray("imagem"));
    EXPECT_TRUE(DataSetHasChanges(&query));
    query.cancel();
}

// One case of the table-driven workstation test. A nullopt clientName means the ClientName
// variable must be unset.
struct WorkstationCase {
    const char* label;
    std::optional<QString> clientName;
    QString expected;
};

// An accepted ClientName is returned upper-cased. Otherwise the result is the computer name,
// upper-cased and cut to 15 characters ("ESTACAO-DO-ALMO"). The cases reject a value shorter than
// four characters, a blank value, exactly "Console" (lower-case "console" passes), " MS Sans Serif
// ", a value with '?' and a value with character 255. Accepted values keep their spaces, and
// accented letters stay lower case.
TEST(WorkstationNameTest, ClientNameOrComputerName)
{
    const QString computer = QStringLiteral("estacao-do-almoxarifado-central");
    const QList<WorkstationCase> cases{
        {"undefined", std::nullopt, QStringLiteral("ESTACAO-DO-ALMO")},
        {"four letters", QStringLiteral("caix"), QStringLiteral("CAIX")},
        {"three letters", QStringLiteral("abc"), QStringLiteral("ESTACAO-DO-ALMO")},
        {"blank", QStringLiteral("   "), QStringLiteral("ESTACAO-DO-ALMO")},
        {"console", QStringLiteral("Console"), QStringLiteral("ESTACAO-DO-ALMO")},
        {"console lower case", QStringLiteral("console"), QStringLiteral("CONSOLE")},
        {"font name", QStringLiteral(" MS Sans Serif "), QStringLiteral("ESTACAO-DO-ALMO")},
        {"question mark", QStringLiteral("caixa?1"), QStringLiteral("ESTACAO-DO-ALMO")},
        {"code 255", QStringLiteral("caixa") + QChar(0xFF), QStringLiteral("ESTACAO-DO-ALMO")},
        {"kept untrimmed", QStringLiteral(" caixa2 "), QStringLiteral(" CAIXA2 ")},
        {"accents stay", QString::fromUtf8("balcão"), QString::fromUtf8("BALCãO")},
    };
    for (const WorkstationCase& c : cases) {
        // A fresh override for each case keeps one case's variable from carrying into the next.
        SystemOverride system;
        system.setComputerName(computer);
        if (c.clientName)
            system.setEnvironmentVariable(QStringLiteral("ClientName"), *c.clientName);
        else
            system.unsetEnvironmentVariable(QStringLiteral("ClientName"));
        EXPECT_EQ(WorkstationName(), c.expected) << c.label;
    }
}

} // namespace
