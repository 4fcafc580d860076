// The error dialog: the database's message for the user, the technical text on the
// clipboard, the accounting path, and the dialog's own failures kept inside it.

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "data/statement_log.h"
#include "session/error_dialog.h"
#include "session/screens/inconsistency_screen.h"
#include "tests/support/test_database.h"
#include "ui/scripteddialogs.h"
#include "ui/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace balanco;
using balanco::test::TestDatabase;

namespace {

class ErrorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestDatabase::shared().attachDataBase();
        registerInconsistencyScreen();
    }
    void TearDown() override
    {
        TF_Erro::setInconsistencyScreenMaker({});
        // The released screen goes now, while the application and its connection still live
        // (a test runs no event loop that would do it).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The statements sent while `work` runs, as written.
    template <typename F>
    static QStringList statementsSentBy(F&& work)
    {
        StatementLog::instance().setEnabled(true);
        StatementLog::instance().clear();
        const auto stopLogging = qScopeGuard([] { StatementLog::instance().setEnabled(false); });
        work();
        QStringList texts;
        for (const StatementLogEntry& entry : StatementLog::instance().entries())
            texts << entry.original;
        return texts;
    }

    static int recordedInconsistencies()
    {
        Query left;
        left.sql().setLines({QStringLiteral("select count(*) q from zelta_fis.inconsistencia_contabilizacao")});
        left.open();
        return left.fieldByName(QStringLiteral("Q"))->asInteger();
    }

    // A pending count in a warehouse without an accounting account of company 1, so that the
    // accounting records an inconsistency for that company.
    static void leaveAWarehouseWithoutAccount()
    {
        TestDatabase::shared().connectAsAdmin().exec(QStringLiteral(
            "update zelta_mat.almoxarifado set conta_contabil = null "
            " where codigo_almoxarifado = (select min(b.codigo_almoxarifado) "
            "                                from zelta_mat.balanco b "
            "                                join zelta_mat.almoxarifado a on a.codigo_almoxarifado = b.codigo_almoxarifado "
            "                               where b.situacao in (0, 1) and b.atualiza_estoque = 1 and a.codigo_empresa = 1);"));
    }

    static void setCompany(int company)
    {
        Query query;
        query.sql().setLines({QStringLiteral("BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa); END;")});
        query.setParamAsFloat(QStringLiteral("empresa"), company);
        query.execSql();
    }

    // Shows an error and returns what the dialog showed; its picture goes to the temporary
    // folder under `picture`.
    QString show(const std::exception& error, const QString& picture = QStringLiteral("balanco_error_dialog"))
    {
        ScriptedDialogs dialogs;
        QString shown;
        dialogs.onModal([&](QWidget* screen) {
            shown = dialog.Memo1->toPlainText();
            screen->grab().save(QDir::tempPath() + QLatin1Char('/') + picture + QStringLiteral(".png"));
            screen->close();
        });
        dialog.Translate(error);
        return shown;
    }

    TF_Erro dialog;
};

TEST_F(ErrorDialogTest, ShowsTheDatabasesMessageAndKeepsTheRawText)
{
    const QString raw = QStringLiteral("duplicate key value violates unique constraint \"balanco_pkey\"\nDETAIL:  Key exists.");
    StatementLog::instance().setEnabled(true);
    StatementLog::instance().clear();
    const QString shown = show(Error(raw));
    const QList<StatementLogEntry> entries = StatementLog::instance().entries();
    StatementLog::instance().setEnabled(false);

    ASSERT_EQ(entries.size(), 1);
    ASSERT_EQ(entries.at(0).params.size(), 1);
    EXPECT_EQ(values::asString(entries.at(0).params.at(0).value), raw) << "passed whole, line breaks included";
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(shown, raw);
    EXPECT_EQ(dialog.technicalMessage(), raw);
}

TEST_F(ErrorDialogTest, CopiesTheTechnicalInformationInItsLayout)
{
    SystemOverride system;
    system.usePrivateClipboard();
    show(Error(QStringLiteral("texto técnico")));
    dialog.Memo1->setPlainText(QStringLiteral("Primeira linha\nSegunda linha"));
    dialog.Copiarinformaestcnicas1Click();
    EXPECT_EQ(System::clipboardText(), QString::fromUtf8("****** Mensagem Exibida ******\n"
                                                         "Primeira linha\n"
                                                         "Segunda linha\n"
                                                         "\n"
                                                         "\n"
                                                         "****** Mensagem Técnica ******\n"
                                                         "texto técnico\n"));
}

TEST_F(ErrorDialogTest, AFailingTranslationShowsTheRawText)
{
    // A session on a database without the error package: the translation itself fails.
    balanco::test::PgConnection foreign(QStringLiteral("service=balanco_admin"));
    Connection* database = Connection::named(QStringLiteral("Data_Base"));
    database->close();
    database->attach(foreign.get());
    EXPECT_EQ(show(Error(QStringLiteral("conexão perdida"))), QString::fromUtf8("conexão perdida"));
    database->close();
}

TEST_F(ErrorDialogTest, TheSilentAbortShowsNothing)
{
    ScriptedDialogs dialogs;
    dialog.Translate(Abort());
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST_F(ErrorDialogTest, TheMarkerInLowerCaseTakesTheOrdinaryPath)
{
    EXPECT_FALSE(show(Error(QStringLiteral("ctb_online: recusado"))).isEmpty());
}

const QString RecordBlock = QStringLiteral("BEGIN  ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
const QString ClearBlock = QStringLiteral(
    "BEGIN  ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE ZELTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");

TEST_F(ErrorDialogTest, AnAccountingErrorWithNothingRecordedShowsNothingButRunsBothBlocks)
{
    setCompany(2);
    ScriptedDialogs dialogs;
    const QStringList sent = statementsSentBy([&] { dialog.Translate(Error(QStringLiteral("ORA-20900: CTB_ONLINE - recusado"))); });
    setCompany(1);

    EXPECT_TRUE(dialogs.requests().isEmpty());
    EXPECT_TRUE(sent.contains(RecordBlock));
    EXPECT_TRUE(sent.contains(ClearBlock));
}

TEST_F(ErrorDialogTest, AnAccountingErrorShowsTheInconsistenciesAndClearsThem)
{
    leaveAWarehouseWithoutAccount();
    setCompany(1);
    ScriptedDialogs dialogs;
    int rowsShown = 0;
    dialogs.onModal([&](QWidget* screen) {
        auto* inconsistencies = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(screen);
        ASSERT_NE(inconsistencies, nullptr);
        rowsShown = inconsistencies->Q_Inconsistencia->recordCount();
        screen->close();
    });
    dialog.Translate(Error(QStringLiteral("CTB_ONLINE - recusado")));
    EXPECT_GT(rowsShown, 0);
    EXPECT_EQ(recordedInconsistencies(), 0);
}

// A failure on the accounting path (the inconsistency screen cannot be made, or its query
// fails) is shown as an ordinary error once the recorded rows are cleared: the user learns
// that something went wrong, and the technical text holds the failure and the refusal.
struct AccountingFailureCase {
    const char* name;
    const char* failure;  // part of the technical text of the failure shown
    std::function<TF_Erro::InconsistencyScreen(QWidget* owner)> makeScreen;
};

const AccountingFailureCase AccountingFailureCases[] = {
    {"ScreenCannotBeMade", "relation does not exist",
     [](QWidget*) -> TF_Erro::InconsistencyScreen { throw Error(QStringLiteral("relation does not exist")); }},
    {"QueryFails", "tabela_que_nao_existe",
     [](QWidget* owner) {
         auto* window = new QWidget(owner);
         auto* query = new Query(window);
         query->sql().setLines({QStringLiteral("select * from zelta_fis.tabela_que_nao_existe")});
         return TF_Erro::InconsistencyScreen{window, query};
     }},
};

void PrintTo(const AccountingFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccountingFailureTest : public ErrorDialogTest, public ::testing::WithParamInterface<AccountingFailureCase> {};

TEST_P(AccountingFailureTest, IsShownAsAnOrdinaryErrorAfterTheCleanup)
{
    leaveAWarehouseWithoutAccount();
    setCompany(1);
    TF_Erro::setInconsistencyScreenMaker(GetParam().makeScreen);
    int recordedWhenShown = -1;
    ScriptedDialogs dialogs;
    QString shown;
    dialogs.onModal([&](QWidget* screen) {
        shown = dialog.Memo1->toPlainText();
        recordedWhenShown = recordedInconsistencies();
        screen->close();
    });
    const QString refusal = QStringLiteral("ORA-20900: CTB_ONLINE - recusado");
    EXPECT_NO_THROW(dialog.Translate(Error(refusal)));

    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().first().screen, &dialog);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(dialog.technicalMessage().contains(QString::fromUtf8(GetParam().failure)))
        << dialog.technicalMessage().toStdString();
    EXPECT_TRUE(dialog.technicalMessage().endsWith(refusal)) << dialog.technicalMessage().toStdString();
    EXPECT_EQ(recordedWhenShown, 0) << "shown after the cleanup";
    EXPECT_EQ(recordedInconsistencies(), 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, AccountingFailureTest, ::testing::ValuesIn(AccountingFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorDialogTest, WithoutAnInconsistencyScreenTheRefusalIsShownAsAnyOtherError)
{
    TF_Erro::setInconsistencyScreenMaker({});
    leaveAWarehouseWithoutAccount();
    setCompany(1);
    QString shown;
    const QStringList sent = statementsSentBy([&] { shown = show(Error(QStringLiteral("CTB_ONLINE - recusado"))); });

    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(dialog.technicalMessage(), QStringLiteral("CTB_ONLINE - recusado"));
    EXPECT_TRUE(sent.contains(RecordBlock));
    EXPECT_TRUE(sent.contains(ClearBlock));
    EXPECT_EQ(recordedInconsistencies(), 0);
}

// ---- the language of the server's messages ----------------------------------------------------

struct LanguageCase {
    const char* name;
    const char* lcMessages;
    const char* serverSays;  // how the server's message begins; nullptr: not checked
};

void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.name;
}

class ErrorDialogLanguage : public ErrorDialogTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        ErrorDialogTest::SetUp();
        setLanguage(QString::fromUtf8(GetParam().lcMessages));
    }
    void TearDown() override
    {
        setLanguage({});
        ErrorDialogTest::TearDown();
    }

    // The storekeeper's lc_messages in this database, as the set-up gives it to a role (the
    // user may not set it), and a session of the storekeeper that starts with it.
    static void setLanguage(const QString& lcMessages)
    {
        TestDatabase& database = TestDatabase::shared();
        const QString role = QStringLiteral("alter role almoxarife in database \"%1\" ").arg(database.name());
        database.connectAsAdmin().exec(role + (lcMessages.isEmpty() ? QStringLiteral("reset lc_messages")
                                                                    : QStringLiteral("set lc_messages = '%1'").arg(lcMessages)));
        database.attachDataBase();
    }

    static DatabaseError errorOf(const QString& statement)
    {
        try {
            Query query;
            query.sql().setText(statement);
            query.execSql();
        } catch (const DatabaseError& error) {
            return error;
        }
        throw Error(QStringLiteral("no error from: ") + statement);
    }
};

TEST_P(ErrorDialogLanguage, TellsTheErrorInPortugueseByItsState)
{
    const LanguageCase& c = GetParam();
    // A filter naming a column that the list does not have.
    const DatabaseError unknownColumn = errorOf(QStringLiteral(
        "SELECT * FROM ( select numero_contagem from zelta_mat.v_balanco) X where (QUANTIDADE > 1)"));
    EXPECT_EQ(show(unknownColumn, QStringLiteral("error_dialog_") + QLatin1String(c.name)),
              QStringLiteral("O campo QUANTIDADE não existe."));
    if (c.serverSays) {
        EXPECT_TRUE(dialog.technicalMessage().startsWith(QString::fromUtf8(c.serverSays)))
            << dialog.technicalMessage().toStdString();
    }
    EXPECT_TRUE(dialog.technicalMessage().contains(QStringLiteral("\nSQLSTATE:  42703\n")));

    // A constraint of ours keeps its own message, found by its name, not by the wording.
    const DatabaseError duplicate = errorOf(QStringLiteral(
        "insert into zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado) "
        "select 990001, numero_contagem, data, codigo_almoxarifado from zelta_mat.balanco where numero_contagem = 1"));
    EXPECT_EQ(show(duplicate), QStringLiteral("Já existe um inventário com este número de contagem.\n"
                                              "Chave: NUMERO_CONTAGEM = 1"));
}

// Debian's server speaks Spanish and English; Portuguese where its catalogue is installed.
INSTANTIATE_TEST_SUITE_P(Languages, ErrorDialogLanguage,
                         ::testing::Values(LanguageCase{"en", "en_US.UTF-8", "column \"quantidade\" does not exist"},
                                           LanguageCase{"pt", "pt_BR.UTF-8", nullptr},
                                           LanguageCase{"es", "es_ES.UTF-8", "no existe la columna «quantidade»"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
