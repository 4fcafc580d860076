// Texts written for collectors in the workstation's ANSI code page: characters the code page
// has, and the ones it lacks, each replaced by "?" without touching the characters after it.

#include "data/code_page.h"
#include "data/errors.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

TEST(CodePage, TextsBecomeTheBytesOfTheCodePage)
{
    const struct {
        const char* codePage;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"windows-1252", QStringLiteral("PARAFUSO 1/4\""), "PARAFUSO 1/4\""},
        {"windows-1252", QStringLiteral("AÇÚCAR €2"), "A\xC7\xDA" "CAR \x80" "2"},
        {"windows-1252", QStringLiteral("AΩB"), "A?B"},
        {"windows-1252", QStringLiteral("ΩΩ ok Ω"), "?? ok ?"},
        {"windows-1252", QStringLiteral("A") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("B"), "A?B"},
        {"IBM850", QStringLiteral("AÇÃO"), "A\x80\xC7O"},
    };
    const auto unset = qScopeGuard([] { qunsetenv("BALANCO_COLLECTOR_CODEPAGE"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        qputenv("BALANCO_COLLECTOR_CODEPAGE", c.codePage);
        EXPECT_EQ(balanco::codepage::toAnsi(c.text), c.bytes);
    }
}

TEST(CodePage, AnUnknownCodePageIsNamedInTheError)
{
    qputenv("BALANCO_COLLECTOR_CODEPAGE", "no-such-page");
    const auto unset = qScopeGuard([] { qunsetenv("BALANCO_COLLECTOR_CODEPAGE"); });
    try {
        balanco::codepage::toAnsi(QStringLiteral("A"));
        FAIL() << "no error";
    } catch (const balanco::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("no-such-page"))) << error.message().toStdString();
    }
}

} // namespace
