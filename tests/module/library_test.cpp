// The module as the host sees it: the real library loaded with dlopen, its three entries,
// and nothing else exported.

#include "data/errors.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

using balanco::test::PgConnection;
using balanco::test::TestDatabase;

namespace {

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = dlopen(BALANCO_MODULE_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(handle, "DBSync"));
        open = reinterpret_cast<void (*)(void*, unsigned char)>(dlsym(handle, "ex_contagem_balanco"));
        libExit = reinterpret_cast<void (*)()>(dlsym(handle, "LibExit"));
    }
    void TearDown() override
    {
        if (handle)
            dlclose(handle);
    }

    static QWidget* visibleCountList()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("F_Contagem_Balanco") && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    void* handle = nullptr;
    void (*dbSync)(void*, void*, void*) = nullptr;
    void (*open)(void*, unsigned char) = nullptr;
    void (*libExit)() = nullptr;
};

TEST_F(LibraryTest, ExportsItsThreeEntriesOnly)
{
    EXPECT_NE(dbSync, nullptr);
    EXPECT_NE(open, nullptr);
    EXPECT_NE(libExit, nullptr);
    for (const char* internal : {"_ZN7balanco17ModuleApplication4loadEv", "_ZN7balanco10Connection5namedERK7QString",
                                 "F_Contagem_Balanco", "DataModule_Library"})
        EXPECT_EQ(dlsym(handle, internal), nullptr) << internal;
}

TEST_F(LibraryTest, TheHostsRoadFromDBSyncToUnload)
{
    PgConnection host = TestDatabase::shared().connect();
    host.exec(QStringLiteral("delete from zelta.zelta_session where name like '*BDE*%';"
                             "insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1)"));
    dbSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(host.scalar(QStringLiteral("select count(*) from zelta.zelta_session where name like '*BDE*%'")),
              QStringLiteral("0"));

    open(nullptr, 0);
    QWidget* list = visibleCountList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("Balanço de Materiais"));

    libExit();
    dlclose(handle);
    handle = nullptr;
    EXPECT_EQ(visibleCountList(), nullptr) << "a modeless list goes with the library";
}

TEST_F(LibraryTest, AFailureInsideAnEntryReachesTheHostAsItsException)
{
    // A session on a database without the module's tables: taking the parameters fails.
    PgConnection foreign(QStringLiteral("service=balanco_admin"));
    try {
        dbSync(nullptr, foreign.get(), nullptr);
        FAIL() << "DBSync must fail on a database without the session table";
    } catch (const balanco::DatabaseError& error) {
        EXPECT_FALSE(error.message().isEmpty());
        EXPECT_FALSE(error.sqlState().isEmpty());
    }
    libExit();
}

} // namespace
