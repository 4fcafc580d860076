// The module as the host sees it: the real library loaded with dlopen, its three entries,
// and nothing else exported.

#include "data/errors.h"
#include "tests/support/host_library.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

using balanco::test::HostLibrary;
using balanco::test::PgConnection;
using balanco::test::TestDatabase;

namespace {

// Each test loads the real library and closes it in TearDown unless the test has closed it
// already.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = HostLibrary::load(BALANCO_MODULE_LIBRARY);
        // dlerror gives the loader's reason when the library could not be opened.
        ASSERT_NE(module.handle, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (module.handle)
            dlclose(module.handle);
    }

    // Returns the first visible top-level widget named F_Contagem_Balanco, or null when none is
    // shown.
    static QWidget* visibleCountList()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("F_Contagem_Balanco") && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    HostLibrary module;
};

TEST_F(LibraryTest, ExportsItsThreeEntriesOnly)
{
    EXPECT_NE(module.dbSync, nullptr);
    EXPECT_NE(module.openCountList, nullptr);
    EXPECT_NE(module.libExit, nullptr);
    // Mangled C++ names and the names of global objects must not resolve. Only the three entries
    // are visible to the host.
    for (const char* internal : {"_ZN7balanco17ModuleApplication4loadEv", "_ZN7balanco10Connection5namedERK7QString",
                                 "F_Contagem_Balanco", "DataModule_Library"})
        EXPECT_EQ(dlsym(module.handle, internal), nullptr) << internal;
}

TEST_F(LibraryTest, TheHostsRoadFromDBSyncToUnload)
{
    PgConnection host = TestDatabase::shared().connect();
    host.exec(QStringLiteral("delete from zelta.zelta_session where name like '*BDE*%';"
                             "insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1)"));
    // DBSync takes the parameter rows the host left and deletes them, so none remain afterwards.
    module.dbSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(host.scalar(QStringLiteral("select count(*) from zelta.zelta_session where name like '*BDE*%'")),
              QStringLiteral("0"));

    module.openCountList(nullptr, 0);
    QWidget* list = visibleCountList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("Balanço de Materiais"));

    module.libExit();
    // The handle is cleared after closing so that TearDown does not close the library a second
    // time.
    dlclose(module.handle);
    module.handle = nullptr;
    EXPECT_EQ(visibleCountList(), nullptr) << "a modeless list goes with the library";
}

TEST_F(LibraryTest, AFailureInsideAnEntryReachesTheHostAsItsException)
{
    // A session on a database without the module's tables: taking the parameters fails.
    PgConnection foreign(QStringLiteral("service=balanco_admin"));
    // The exception thrown inside the library crosses into the test as balanco::DatabaseError,
    // carrying a message and an SQLSTATE.
    try {
        module.dbSync(nullptr, foreign.get(), nullptr);
        FAIL() << "DBSync must fail on a database without the session table";
    } catch (const balanco::DatabaseError& error) {
        EXPECT_FALSE(error.message().isEmpty());
        EXPECT_FALSE(error.sqlState().isEmpty());
    }
    // LibExit is still called after the failed DBSync.
    module.libExit();
}

} // namespace
