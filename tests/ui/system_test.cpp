// The seams to the system: clock, environment, computer name, clipboard.

#include "ui/system.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

using balanco::System;
using balanco::SystemOverride;

namespace {

// Values set through SystemOverride hold only while it lives. Afterwards the real clock and
// computer name are back, and the real name is not empty and has no dotted domain part.
TEST(System, OverridesFixAndRestoreTheClockAndTheComputerName)
{
    const QDateTime fixed(QDate(2024, 5, 31), QTime(23, 59, 58));
    {
        SystemOverride system;
        system.setCurrentDateTime(fixed);
        system.setComputerName("estacao01");
        EXPECT_EQ(System::currentDateTime(), fixed);
        EXPECT_EQ(System::computerName(), "estacao01");
    }
    EXPECT_NE(System::currentDateTime(), fixed);
    EXPECT_FALSE(System::computerName().isEmpty());
    EXPECT_FALSE(System::computerName().contains('.'));
}

// A null result means undefined and an empty one means defined as empty. An inner override hides
// the outer one, and when it ends the outer values come back, not the process's own. The outer
// override's unset also hides the real variable until it ends.
TEST(System, EnvironmentTellsUndefinedFromEmptyAndOverridesNest)
{
    qputenv("BALANCO_SEAM_TEST", "real");
    qunsetenv("ClientName");
    EXPECT_EQ(System::environmentVariable("BALANCO_SEAM_TEST"), "real");
    EXPECT_TRUE(System::environmentVariable("ClientName").isNull());
    {
        SystemOverride outer;
        outer.setEnvironmentVariable("ClientName", "TS-CAIXA");
        outer.unsetEnvironmentVariable("BALANCO_SEAM_TEST");
        {
            SystemOverride inner;
            inner.setEnvironmentVariable("ClientName", "");
            EXPECT_FALSE(System::environmentVariable("ClientName").isNull());
            EXPECT_TRUE(System::environmentVariable("ClientName").isEmpty());
        }
        EXPECT_EQ(System::environmentVariable("ClientName"), "TS-CAIXA");
        EXPECT_TRUE(System::environmentVariable("BALANCO_SEAM_TEST").isNull());
    }
    EXPECT_TRUE(System::environmentVariable("ClientName").isNull());
    EXPECT_EQ(System::environmentVariable("BALANCO_SEAM_TEST"), "real");
    // Removes the test's variable from the process so later tests do not see it.
    qunsetenv("BALANCO_SEAM_TEST");
}

// Without an override the text goes to the system clipboard. usePrivateClipboard starts empty and
// keeps writes and clears away from the system one, which is seen again once the override ends;
// the last clear then empties the system clipboard.
TEST(System, ClipboardIsTheSystemsUnlessATestKeepsItsOwn)
{
    System::setClipboardText("da estação");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "da estação");
    {
        SystemOverride system;
        system.usePrivateClipboard();
        EXPECT_EQ(System::clipboardText(), "");
        System::setClipboardText("privado");
        EXPECT_EQ(System::clipboardText(), "privado");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "da estação");
        System::clearClipboard();
        EXPECT_EQ(System::clipboardText(), "");
    }
    EXPECT_EQ(System::clipboardText(), "da estação");
    System::clearClipboard();
    EXPECT_EQ(System::clipboardText(), "");
}

} // namespace
