// The test programs of the widget kit: one QApplication on the offscreen platform, Brazilian
// regional settings, and dialog requests nobody answered reported as test failures.

#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Balanco");
    QApplication::setApplicationDisplayName(QString::fromUtf8("Balanço de Materiais"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    balanco::ScriptedDialogs::setDefaultFailureReporter(
        [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
