#include "ui/outside_program.h"

#include "data/errors.h"
#include "ui/hourglass.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <dlfcn.h>

namespace balanco {

namespace {

// The folder of the file that holds this code: the module library, once installed.
QString codeFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OutsideProgram::converterPath), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

OutsideProgram::Runner& replacedRunner()
{
    static OutsideProgram::Runner runner;
    return runner;
}

// What a failing program wrote to its standard error, as much as a message can show.
constexpr qsizetype shownErrorLength = 2000;

QString limitText(const std::chrono::milliseconds limit)
{
    if (limit == std::chrono::seconds(1))
        return QStringLiteral("1 segundo");
    if (limit.count() % 1000 == 0)
        return QStringLiteral("%1 segundos").arg(limit.count() / 1000);
    return QStringLiteral("%1 milissegundos").arg(limit.count());
}

QString errorOutputText(const QByteArray& collected, bool cut)
{
    QString text = QString::fromLocal8Bit(collected).trimmed();
    if (text.size() > shownErrorLength) {
        text.truncate(shownErrorLength);
        cut = true;
    }
    if (cut)
        text += QStringLiteral(" [...]");
    return text.isEmpty() ? QString() : QStringLiteral("\n") + text;
}

// Starts the program with its argument list (no shell) and waits for it while the event
// loop keeps the screen painted; user input waits until the program is done.
void runAndWait(const OutsideProgramRun& run)
{
    const std::chrono::milliseconds limit =
        run.timeLimit.count() > 0 ? run.timeLimit : OutsideProgram::defaultTimeLimit();
    const QString shownProgram = QDir::toNativeSeparators(run.program);
    HourglassGuard hourglass;

    QProcess process;
    process.setProgram(run.program);
    process.setArguments(run.arguments);
    if (!run.workingFolder.isEmpty())
        process.setWorkingDirectory(run.workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());

    // Standard error is kept up to what a message shows; the rest is read and dropped.
    QByteArray errorOutput;
    bool errorOutputCut = false;
    const auto collectErrorOutput = [&] {
        const QByteArray chunk = process.readAllStandardError();
        const qsizetype room = std::max<qsizetype>(shownErrorLength * 4 - errorOutput.size(), 0);
        errorOutput += chunk.left(room);
        errorOutputCut = errorOutputCut || chunk.size() > room;
    };
    QObject::connect(&process, &QProcess::readyReadStandardError, &process, collectErrorOutput);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });

    process.start();
    if (!process.waitForStarted())
        throw Error(QStringLiteral("O programa conversor %1 não pôde ser iniciado: %2")
                        .arg(shownProgram, process.errorString()));
    deadline.start(limit);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (timedOut) {
        process.kill();
        process.waitForFinished(5000);
        throw Error(QStringLiteral("O programa conversor %1 não terminou em %2 e foi interrompido.")
                        .arg(shownProgram, limitText(limit)));
    }
    collectErrorOutput();
    if (process.exitStatus() == QProcess::CrashExit)
        throw Error(QStringLiteral("O programa conversor %1 terminou de forma anormal.%2")
                        .arg(shownProgram, errorOutputText(errorOutput, errorOutputCut)));
    if (process.exitCode() != 0)
        throw Error(QStringLiteral("O programa conversor %1 terminou com o código de saída %2.%3")
                        .arg(shownProgram, QString::number(process.exitCode()),
                             errorOutputText(errorOutput, errorOutputCut)));
}

} // namespace

void OutsideProgram::run(const OutsideProgramRun& run)
{
    if (replacedRunner()) {
        replacedRunner()(run);
        return;
    }
    runAndWait(run);
}

std::chrono::milliseconds OutsideProgram::defaultTimeLimit()
{
    bool ok = false;
    const int seconds = qEnvironmentVariable("BALANCO_CONVERTER_TIME_LIMIT").toInt(&ok);
    return std::chrono::seconds(ok && seconds > 0 ? seconds : 300);
}

QString OutsideProgram::converterPath(const QString& name)
{
    const QString folder = qEnvironmentVariable("BALANCO_CONVERTER_FOLDER");
    if (!folder.isEmpty())
        return QDir(folder).absoluteFilePath(name);
    // Beside the running program (the build tree), else beside the module library (the
    // installed package keeps both in its library folder).
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
    const QString besideLibrary = QDir(codeFolder()).absoluteFilePath(name);
    return QFileInfo::exists(besideProgram) || codeFolder().isEmpty() ? besideProgram : besideLibrary;
}

void OutsideProgram::setRunner(Runner runner) { replacedRunner() = std::move(runner); }

} // namespace balanco
