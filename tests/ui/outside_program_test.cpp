// Starting an outside program: arguments and folders with awkward characters arrive as they
// are, failures and time limits come back as messages, and the screen keeps painting with
// the hourglass while the program runs.

#include "ui/outside_program.h"

#include "data/errors.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace balanco;
using namespace std::chrono_literals;

namespace {

// A folder name a shell would take apart.
const QString awkwardName = QStringLiteral("conv ersor 'um' \"dois\"; $HOME & `x` %1 %2 ç");

class OutsideProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(awkwardName));
        folder = QDir(root.path()).filePath(awkwardName);
        helper = QDir(folder).filePath(QStringLiteral("meu conversor;$1"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(HELPER_PROGRAM), helper));
        // The copy gets the same permissions as the helper program, so it can be started from its
        // new path.
        QFile(helper).setPermissions(QFile::permissions(QStringLiteral(HELPER_PROGRAM)));
    }

    // Returns the message of the Error that run throws, or "(no error)" when run returns normally.
    // Tests can then check message fragments with contains; exceptions of other types still
    // propagate.
    QString failureOf(const OutsideProgramRun& run)
    {
        try {
            OutsideProgram::run(run);
        } catch (const Error& e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    }

    QTemporaryDir root;
    QString folder;
    QString helper;
};

TEST_F(OutsideProgramTest, ArgumentsAndFolderArriveUnchanged)
{
    const QString record = QDir(folder).filePath(QStringLiteral("recebido.bin"));
    const QStringList arguments = {QStringLiteral("/FD:C5,N5,N5,C14"),
                                   QDir(folder).filePath(QStringLiteral("entrada; rm -rf \"x\" $PATH.txt")),
                                   QStringLiteral("it's \"quoted\" `cmd` $(cmd) | > < * ?"),
                                   QString(),
                                   QStringLiteral("  blanks  ")};
    // The helper's "record" mode writes the resolved working folder and then every argument it
    // received into the record file, each one ended by a NUL. The empty argument and the one
    // padded with blanks must arrive unchanged, not be dropped or trimmed.
    OutsideProgram::run({helper, QStringList{QStringLiteral("record"), record} + arguments, folder, 10s});

    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The final NUL leaves an empty piece after it: "a\0b\0" splits into "a", "b" and "", so
    // removing the last piece leaves two.
    QList<QByteArray> received = file.readAll().split('\0');
    received.removeLast();  // after the last NUL
    // The folder is compared in canonical form, so a temporary root reached through a symbolic
    // link still matches.
    QStringList expected = QStringList{QFileInfo(folder).canonicalFilePath()} + arguments;
    ASSERT_EQ(received.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(QString::fromUtf8(received[i]), expected[i]) << i;
}

TEST_F(OutsideProgramTest, FailuresComeBackAsMessages)
{
    struct Case {
        const char* what;
        OutsideProgramRun run;
        QStringList expected;
        QStringList absent;
    };
    const QString missing = QDir(folder).filePath(QStringLiteral("não existe"));
    // The "absent" parts pin details: standard error follows ".\n" without its trailing newline; a
    // flood keeps its first line, marks the cut with "[...]" and loses its end; a time limit is
    // stated in milliseconds.
    const QList<Case> cases = {
        {"exit status and standard error",
         {helper, {QStringLiteral("fail"), QStringLiteral("7"), QStringLiteral("Registro 12: número inválido")}, folder, 10s},
         {helper, QStringLiteral("código de saída 7."), QStringLiteral(".\nRegistro 12: número inválido")},
         {QStringLiteral("inválido\n")}},
        {"long standard error is cut",
         {helper, {QStringLiteral("flood")}, folder, 30s},
         {QStringLiteral("código de saída 3"), QStringLiteral("linha de erro 0\n"), QStringLiteral("[...]")},
         {QStringLiteral("linha de erro 99999")}},
        {"killed by a signal", {helper, {QStringLiteral("crash")}, folder, 10s}, {helper, QStringLiteral("anormal")}, {}},
        {"missing program", {missing, {}, folder, 10s}, {QStringLiteral("O programa conversor ") + missing + QStringLiteral(" não pôde ser iniciado: ")}, {}},
        {"time limit", {helper, {QStringLiteral("sleep"), QStringLiteral("30000")}, folder, 300ms},
         {helper, QStringLiteral("não terminou em 300 milissegundos e foi interrompido")}, {}},
    };
    for (const Case& c : cases) {
        const QString message = failureOf(c.run);
        for (const QString& part : c.expected)
            EXPECT_TRUE(message.contains(part)) << c.what << ": " << message.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(message.contains(part)) << c.what << ": " << message.toStdString();
        // Every message, including the flooded one, must stay under 2300 characters.
        EXPECT_LT(message.size(), 2300) << c.what;
    }
}

// A 20 ms timer counts the events handled while the helper sleeps for 400 ms. More than three
// ticks shows the event loop kept running; every tick must see the wait cursor, and none may be
// left afterwards.
TEST_F(OutsideProgramTest, TheScreenKeepsPaintingWithTheHourglassWhileItWaits)
{
    int ticks = 0;
    int ticksWithHourglass = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            ++ticksWithHourglass;
    });
    ticker.start(20);
    OutsideProgram::run({helper, {QStringLiteral("sleep"), QStringLiteral("400")}, folder, 10s});
    ticker.stop();
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(ticksWithHourglass, ticks);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(OutsideProgramTest, TheDefaultTimeLimitComesFromTheSetting)
{
    qputenv("BALANCO_CONVERTER_TIME_LIMIT", "1");
    // No time limit is given, so run takes it from BALANCO_CONVERTER_TIME_LIMIT in seconds: "1" is
    // reported as "1 segundo", in the singular.
    const QString message = failureOf({helper, {QStringLiteral("sleep"), QStringLiteral("30000")}, folder});
    // The variable is unset before the checks, so a failing check does not leave it set for later
    // tests; without it the default is 300 seconds.
    qunsetenv("BALANCO_CONVERTER_TIME_LIMIT");
    EXPECT_TRUE(message.contains(QStringLiteral("não terminou em 1 segundo e"))) << message.toStdString();
    EXPECT_EQ(OutsideProgram::defaultTimeLimit(), 300s);
}

} // namespace
