#pragma once
// Starting an outside program (the collector converters). The program is started directly
// with an argument list, never through a shell, so blanks, quotes, semicolons and "$" in
// folder or file names are just characters. The caller waits, with a time limit, while the
// screen keeps painting and takes no input. Tests replace the runner.

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace balanco {

struct OutsideProgramRun {
    QString program;        // an absolute path (see OutsideProgram::converterPath)
    QStringList arguments;
    QString workingFolder;  // empty: the current one
    std::chrono::milliseconds timeLimit{0};  // zero: OutsideProgram::defaultTimeLimit()
};

class OutsideProgram {
public:
    // Runs the program and waits for it. Throws Error with a message for the user when it
    // cannot be started, ends with a non-zero exit status (the message it wrote to standard
    // error included) or still runs at the time limit (it is killed then).
    static void run(const OutsideProgramRun& run);

    // The setting BALANCO_CONVERTER_TIME_LIMIT (seconds), 300 when not set.
    static std::chrono::milliseconds defaultTimeLimit();
    // The converter program of that name (convxpf, convfxp) in the folder of the setting
    // BALANCO_CONVERTER_FOLDER, or else beside the running executable when it is there, or else
    // beside the module library (where the package installs them).
    static QString converterPath(const QString& name);

    using Runner = std::function<void(const OutsideProgramRun&)>;
    // Replaces how programs are run (tests); an empty runner restores the real one.
    static void setRunner(Runner runner);
};

} // namespace balanco
