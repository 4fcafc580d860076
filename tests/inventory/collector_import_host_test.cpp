// The demo's one-record-per-line import layout run as the host runs the module: the real
// library loaded with dlopen, the count list opened with ex_contagem_balanco, the pending
// demo count 8 opened with "Altera", the layout picked in the library's chooser, the file in
// the real file dialog and the real message boxes answered with their buttons. A file joined
// the old way (a Ctrl+Z at each join) is read to its end; a record of a material that does
// not exist is told in the closing message. Pictures under /tmp/shots (host_import_*.png).

#include "tests/support/host_library.h"
#include "tests/support/test_database.h"
#include "tests/support/top_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>
#include <gtest/gtest.h>

using balanco::test::HostLibrary;
using balanco::test::PgConnection;
using balanco::test::TestDatabase;
using balanco::test::answer;
using balanco::test::child;
using balanco::test::messageBox;
using balanco::test::shot;
using balanco::test::visibleTopLevel;
using balanco::test::visibleWindow;
using balanco::test::whenShown;

namespace {

QWidget* fileDialog() { return visibleTopLevel<QFileDialog>(); }

// Picks the layout by a word of its description, the file in the file dialog, confirms, and
// reads the closing message.
void importWith(QWidget* detail, const QString& word, const QString& file, const QString& shotName, QStringList& boxes)
{
    whenShown([] { return visibleWindow(QStringLiteral("F_PesquisaGlobal2")); }, [&, word, file, shotName](QWidget* chooser) {
        whenShown(fileDialog, [&, file, shotName](QWidget* dialog) {
            shot(dialog, QStringLiteral("host_import_file_dialog"));
            whenShown(messageBox, [&, shotName](QWidget* confirmation) {
                boxes << qobject_cast<QMessageBox*>(confirmation)->text();
                whenShown(messageBox, [&, shotName](QWidget* done) {
                    boxes << qobject_cast<QMessageBox*>(done)->text();
                    shot(done, QStringLiteral("host_import_") + shotName);
                    answer(done, QMessageBox::Ok);
                });
                answer(confirmation, QMessageBox::Yes);
            });
            // It opens on the collector folder, where the user types the file's name and Enter.
            auto* files = qobject_cast<QFileDialog*>(dialog);
            EXPECT_EQ(QFileInfo(files->directory().path()), QFileInfo(QFileInfo(file).path()));
            auto* name = child<QLineEdit>(files, "fileNameEdit");
            name->setFocus();
            QTest::keyClicks(name, QFileInfo(file).fileName());
            QTest::keyClick(name, Qt::Key_Return);
        });
        auto* search = child<QLineEdit>(chooser, "Word_Search");
        search->setFocus();
        QTest::keyClicks(search, word);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // searches
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // confirms
    });
    auto* button = child<QAbstractButton>(detail, "B_Importar");
    button->show();
    QTest::mouseClick(button, Qt::LeftButton);  // returns when the import has ended
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(CollectorImportThroughTheHostsModule, JoinedFilesAndUnknownMaterialsAreTold)
{
    TestDatabase database;
    PgConnection host = database.connect();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One record per line: type (1 heading, 2 item), material, quantity with 3 decimals, date.
    const QString joined = folder.filePath(QStringLiteral("juntado.txt"));
    writeFile(joined, "100000000000000315122026\r\n200000100001250015122026\r\n\x1a"
                      "200000200000300015122026\r\n\x1a\r\n200000500000725015122026\r\n\x1a");
    const QString unknown = folder.filePath(QStringLiteral("desconhecido.txt"));
    writeFile(unknown, "100000000000000315122026\r\n299999900000100015122026\r\n200000100000100015122026\r\n"
                       "299999800000200015122026\r\n");

    const HostLibrary module = HostLibrary::load(BALANCO_MODULE_LIBRARY);
    ASSERT_NE(module.handle, nullptr) << dlerror();
    host.exec(QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1)"));
    module.dbSync(nullptr, host.get(), nullptr);
    module.openCountList(nullptr, 0);
    QWidget* list = visibleWindow(QStringLiteral("F_Contagem_Balanco"));
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));

    // Count 8 becomes the list's current row.
    auto* grid = child<QTableView>(list, "DBGrid1");
    ASSERT_NE(grid, nullptr);
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex cell = grid->model()->index(row, 0);
        if (cell.data().toString() == QLatin1String("8"))
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    }

    QStringList boxes;
    bool detailDone = false;
    whenShown([] { return visibleWindow(QStringLiteral("F_Contagem_Balanco_Detalhe")); }, [&](QWidget* detail) {
        child<QLineEdit>(detail, "Edit1")->setText(folder.path());
        importWith(detail, QStringLiteral("symbol"), joined, QStringLiteral("joined"), boxes);
        importWith(detail, QStringLiteral("symbol"), unknown, QStringLiteral("unknown_material"), boxes);
        shot(detail, QStringLiteral("host_import_detail"));
        QTest::mouseClick(child<QAbstractButton>(detail, "B_Sair"), Qt::LeftButton);
        detailDone = true;
    });
    QTest::mouseClick(child<QAbstractButton>(list, "B_Altera"), Qt::LeftButton);  // returns when the detail closes
    for (int waited = 0; !detailDone && waited < 5000; waited += 20)
        QTest::qWait(20);
    ASSERT_TRUE(detailDone);

    const QString confirmation = QStringLiteral("Confirma importação de arquivo?");
    const QString done = QStringLiteral("Importação de arquivo Concluída!");
    EXPECT_EQ(boxes, QStringList({confirmation, done, confirmation,
                                  done + QStringLiteral("\n\n2 registros não alteraram nenhuma linha: 2, 4.")}));
    // Every item record of the joined file, and the known material of the other one.
    EXPECT_EQ(host.scalar(QStringLiteral(
                  "select string_agg(codigo_material || '=' || quantidade_digitada::float8, ' ' order by codigo_material) "
                  "from zelta_mat.item_balanco where sequencial_balanco = 8 and origem = 'M'")),
              QStringLiteral("1=13.5 2=3 5=7.25"));

    module.libExit();
    dlclose(module.handle);
}

} // namespace
