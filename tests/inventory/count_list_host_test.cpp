// The count list filtered and sorted as the host runs the module: the real library loaded with
// dlopen, the host's session handed over with DBSync, the list opened with ex_contagem_balanco.
// The filter builder and its input box are the library's own real dialogs, reached by their
// names once shown. Pictures under /tmp/shots (host_filter_*.png).

#include "tests/support/host_library.h"
#include "tests/support/test_database.h"
#include "tests/support/top_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

using balanco::test::HostLibrary;
using balanco::test::PgConnection;
using balanco::test::TestDatabase;
using balanco::test::child;
using balanco::test::visibleTopLevel;
using balanco::test::visibleWindow;
using balanco::test::whenShown;

namespace {

void shot(QWidget* window, const QString& name)
{
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    EXPECT_TRUE(window->grab().save(QStringLiteral("/tmp/shots/host_filter_%1.png").arg(name)));
}



void clickItem(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

void click(QWidget* window, const char* button)
{
    if (auto* found = child<QAbstractButton>(window, button))
        QTest::mouseClick(found, Qt::LeftButton);
}

QStringList listedNumbers(QTableView* grid)
{
    QStringList numbers;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        numbers << grid->model()->index(row, 0).data().toString();
    return numbers;
}

void clickTitle(QTableView* grid, int column)
{
    QHeaderView* titles = grid->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
}

TEST(CountListThroughTheHostsModule, FilteredAndSortedByTheUser)
{
    TestDatabase database;
    PgConnection host = database.connect();

    const HostLibrary module = HostLibrary::load(BALANCO_MODULE_LIBRARY);
    ASSERT_NE(module.handle, nullptr) << dlerror();
    host.exec(QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1)"));
    module.dbSync(nullptr, host.get(), nullptr);
    module.openCountList(nullptr, 0);  // modeless, as a host menu opens it
    QWidget* list = visibleWindow(QStringLiteral("F_Contagem_Balanco"));
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    auto* grid = child<QTableView>(list, "DBGrid1");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(listedNumbers(grid).size(), 8);

    // Warehouse 1's counts, the highest number first.
    bool builderDone = false;
    whenShown([] { return visibleWindow(QStringLiteral("F_FiltroGlobal")); }, [&](QWidget* builder) {
        clickItem(child<QListWidget>(builder, "ListFieldWhere"), QStringLiteral("CODIGO_ALMOXARIFADO"));
        whenShown([] { return visibleTopLevel<QInputDialog>(); }, [](QWidget* box) {
            auto* input = qobject_cast<QInputDialog*>(box);
            EXPECT_EQ(input->windowTitle(), QStringLiteral("Valor igual a"));
            input->setTextValue(QStringLiteral("1"));
            input->accept();
        });
        click(builder, "B_Igual");  // returns when the input box closes
        EXPECT_EQ(child<QPlainTextEdit>(builder, "MemoWhere")->toPlainText(),
                  QStringLiteral(" \"CODIGO_ALMOXARIFADO\" = '1'"));
        shot(builder, QStringLiteral("01_criterion"));

        child<QTabWidget>(builder, "PageControl1")->setCurrentIndex(1);
        clickItem(child<QListWidget>(builder, "ListFieldOrder"), QStringLiteral("NUMERO_CONTAGEM"));
        child<QCheckBox>(builder, "ckDesc")->setChecked(true);
        click(builder, "B_adiciona");
        shot(builder, QStringLiteral("02_order"));
        click(builder, "B_OK");
        builderDone = true;
    });
    click(list, "B_Filtro");  // returns when the filter builder closes
    for (int waited = 0; !builderDone && waited < 5000; waited += 20)
        QTest::qWait(20);
    ASSERT_TRUE(builderDone);
    EXPECT_EQ(listedNumbers(grid), QStringList({"8", "4", "3", "1"}));
    shot(list, QStringLiteral("03_filtered"));

    // The title "Data" sorts the filtered counts by date.
    clickTitle(grid, 1);
    EXPECT_EQ(listedNumbers(grid), QStringList({"1", "3", "4", "8"}));
    clickTitle(grid, 1);
    EXPECT_EQ(listedNumbers(grid), QStringList({"8", "4", "3", "1"}));
    shot(list, QStringLiteral("04_sorted"));

    module.libExit();
    dlclose(module.handle);
}

} // namespace
