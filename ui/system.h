#pragma once
// The module reaches the clock, the environment, the computer's name and the clipboard only
// through here, so that tests can fix them with a SystemOverride.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace balanco {

class System {
public:
    // The workstation's local date and time.
    static QDateTime currentDateTime();
    // An environment variable's value; a null QString when it is not defined.
    static QString environmentVariable(const QString& name);
    // The computer's network name (without a domain).
    static QString computerName();

    static QString clipboardText();
    static void setClipboardText(const QString& text);
    static void clearClipboard();
};

// Fixes parts of the system for a test; the destructor puts back what was there before, so
// overrides nest. What is not fixed stays real.
class SystemOverride {
public:
    SystemOverride();
    ~SystemOverride();
    SystemOverride(const SystemOverride&) = delete;
    SystemOverride& operator=(const SystemOverride&) = delete;

    void setCurrentDateTime(const QDateTime& now);
    void setEnvironmentVariable(const QString& name, const QString& value);
    void unsetEnvironmentVariable(const QString& name);
    void setComputerName(const QString& name);
    // A clipboard of the test's own, starting empty, instead of the system's.
    void usePrivateClipboard();

    // Everything a set of overrides fixes; unset members stay real.
    struct State {
        std::optional<QDateTime> now;
        QHash<QString, std::optional<QString>> environment;  // nullopt: undefined
        std::optional<QString> computerName;
        std::optional<QString> clipboard;                    // set: the private clipboard
    };

private:
    State m_saved;
};

} // namespace balanco
