/*
 * Gives the clock, environment, host name and clipboard through static functions that first
 * consult one process-wide override State and otherwise use the real system. SystemOverride copies
 * that State when created and writes the copy back when destroyed, so instances must end in
 * reverse order of creation, as nested scopes do.
 */
#include "ui/system.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSysInfo>

namespace balanco {

namespace {

SystemOverride::State& overrides()
{
    // A function-local static, created on first use by any of the functions here.
    static SystemOverride::State state;
    return state;
}

} // namespace

QDateTime System::currentDateTime()
{
    return overrides().now.value_or(QDateTime::currentDateTime());
}

QString System::environmentVariable(const QString& name)
{
    const auto& environment = overrides().environment;
    // A name in the override table wins even when its value is nullopt, which reads as undefined
    // and gives a null QString.
    if (auto fixed = environment.constFind(name); fixed != environment.cend())
        return fixed->value_or(QString());
    if (!qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
        return {};
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString System::computerName()
{
    if (overrides().computerName)
        return *overrides().computerName;
    // Keeps the text before the first dot: "ws12.office.local" gives "ws12".
    return QSysInfo::machineHostName().section('.', 0, 0);
}

QString System::clipboardText()
{
    // Once usePrivateClipboard has set this optional, all three clipboard functions work on it and
    // leave the system clipboard alone.
    if (overrides().clipboard)
        return *overrides().clipboard;
    return QGuiApplication::clipboard()->text();
}

void System::setClipboardText(const QString& text)
{
    if (overrides().clipboard)
        overrides().clipboard = text;
    else
        QGuiApplication::clipboard()->setText(text);
}

void System::clearClipboard()
{
    if (overrides().clipboard)
        overrides().clipboard = QString();
    else
        QGuiApplication::clipboard()->clear();
}

SystemOverride::SystemOverride() : m_saved(overrides()) {}

SystemOverride::~SystemOverride()
{
    // Restores the whole State, dropping everything set since construction, by this instance or
    // any created after it.
    overrides() = m_saved;
}

void SystemOverride::setCurrentDateTime(const QDateTime& now)
{
    overrides().now = now;
}

void SystemOverride::setEnvironmentVariable(const QString& name, const QString& value)
{
    overrides().environment.insert(name, value);
}

void SystemOverride::unsetEnvironmentVariable(const QString& name)
{
    // A stored nullopt makes the variable undefined even when the real environment defines it.
    overrides().environment.insert(name, std::nullopt);
}

void SystemOverride::setComputerName(const QString& name)
{
    overrides().computerName = name;
}

void SystemOverride::usePrivateClipboard()
{
    overrides().clipboard = QString();
}

} // namespace balanco
