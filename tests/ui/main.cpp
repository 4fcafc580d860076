// The test programs of the widget kit: one QApplication on the offscreen platform, the
// module's regional settings for Portuguese on a machine without any (the C locale, unless
// the run names another in LC_ALL), and dialog requests nobody answered reported as test
// failures.

#include "ui/language.h"
#include "ui/regional.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The same on every machine: a workstation without regional settings, where the module's
    // own rule must give the Brazilian conventions.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Balanco");
    QApplication::setApplicationDisplayName(QString::fromUtf8("Balanço de Materiais"));
    QLocale::setDefault(balanco::RegionalSettings::localeFor(balanco::LanguageDispatcher::Portuguese));
    balanco::ScriptedDialogs::setDefaultFailureReporter(
        [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
