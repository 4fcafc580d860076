#include "ui/outside_program.h"

#include "data/errors.h"

#include <QCoreApplication>
#include <QDir>

namespace balanco {

namespace {

OutsideProgram::Runner& replacedRunner()
{
    static OutsideProgram::Runner runner;
    return runner;
}

} // namespace

void OutsideProgram::run(const OutsideProgramRun& run)
{
    if (replacedRunner()) {
        replacedRunner()(run);
        return;
    }
    throw Error(QStringLiteral("O programa %1 não pôde ser executado.").arg(run.program));
}

std::chrono::milliseconds OutsideProgram::defaultTimeLimit()
{
    bool ok = false;
    const int seconds = qEnvironmentVariable("BALANCO_CONVERTER_TIME_LIMIT").toInt(&ok);
    return std::chrono::seconds(ok && seconds > 0 ? seconds : 300);
}

QString OutsideProgram::converterPath(const QString& name)
{
    QString folder = qEnvironmentVariable("BALANCO_CONVERTER_FOLDER");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return QDir(folder).absoluteFilePath(name);
}

void OutsideProgram::setRunner(Runner runner) { replacedRunner() = std::move(runner); }

} // namespace balanco
