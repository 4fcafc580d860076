// The demo company's three collector export layouts run as the host runs the module: the real
// library loaded with dlopen, the host's session handed over with DBSync, the count list
// opened with ex_contagem_balanco, the count opened with "Altera", the layout picked in the
// library's own chooser and its real message boxes answered with their buttons, the real
// converter program. Each export writes the file of samples/export (the date of the heading
// record aside). Pictures under /tmp/shots (host_export_*.png).

#include "tests/support/host_library.h"
#include "tests/support/test_database.h"
#include "tests/support/top_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

using balanco::test::HostLibrary;
using balanco::test::PgConnection;
using balanco::test::TestDatabase;
using balanco::test::answer;
using balanco::test::child;
using balanco::test::messageBox;
using balanco::test::shot;
using balanco::test::visibleWindow;
using balanco::test::whenShown;

namespace {

// Picks the layout by a word of its description, confirms and reads the closing message.
void exportWith(QWidget* detail, const QString& word, const QString& shotName, QStringList& boxes)
{
    whenShown([] { return visibleWindow(QStringLiteral("F_PesquisaGlobal2")); }, [&boxes, shotName, word](QWidget* chooser) {
        whenShown(messageBox, [&boxes, shotName](QWidget* confirmation) {
            boxes << qobject_cast<QMessageBox*>(confirmation)->text();
            whenShown(messageBox, [&boxes, shotName](QWidget* done) {
                boxes << qobject_cast<QMessageBox*>(done)->text();
                shot(done, QStringLiteral("host_export_") + shotName);
                answer(done, QMessageBox::Ok);
            });
            answer(confirmation, QMessageBox::Yes);
        });
        auto* search = child<QLineEdit>(chooser, "Word_Search");
        search->setFocus();
        QTest::keyClicks(search, word);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // searches
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // confirms
    });
    auto* button = child<QAbstractButton>(detail, "B_Exportar");
    button->show();
    QTest::mouseClick(button, Qt::LeftButton);  // returns when the export has ended
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<no file>");
}

TEST(CollectorExportThroughTheHostsModule, DemoLayoutsWriteTheSampleFiles)
{
    TestDatabase database;
    PgConnection host = database.connect();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qputenv("BALANCO_CONVERTER_FOLDER", QFileInfo(QStringLiteral(BALANCO_CONVFXP)).path().toLocal8Bit());

    const HostLibrary module = HostLibrary::load(BALANCO_MODULE_LIBRARY);
    ASSERT_NE(module.handle, nullptr) << dlerror();
    host.exec(QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1)"));
    module.dbSync(nullptr, host.get(), nullptr);
    module.openCountList(nullptr, 0);  // modeless, as a host menu opens it
    QWidget* list = visibleWindow(QStringLiteral("F_Contagem_Balanco"));
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));

    // Count 4 becomes the list's current row.
    auto* grid = child<QTableView>(list, "DBGrid1");
    ASSERT_NE(grid, nullptr);
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex cell = grid->model()->index(row, 0);
        if (cell.data().toString() == QLatin1String("4"))
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    }

    const struct {
        QString word;
        QString file;
        qsizetype dateAt;  // where the file holds the date of the export, or -1
    } layouts[] = {
        {QStringLiteral("para o coletor"), QStringLiteral("MATERIAIS.TXT"), 11},
        {QStringLiteral("registros"), QStringLiteral("MATCONT.TXT"), -1},
        {QStringLiteral("convfxp"), QStringLiteral("MATCOL.BIN"), -1},
    };
    QStringList boxes;
    bool detailDone = false;
    whenShown([] { return visibleWindow(QStringLiteral("F_Contagem_Balanco_Detalhe")); }, [&](QWidget* detail) {
        child<QLineEdit>(detail, "Edit1")->setText(folder.path());
        for (const auto& layout : layouts)
            exportWith(detail, layout.word, QFileInfo(layout.file).baseName().toLower(), boxes);
        shot(detail, QStringLiteral("host_export_detail"));
        QTest::mouseClick(child<QAbstractButton>(detail, "B_Sair"), Qt::LeftButton);
        detailDone = true;
    });
    QTest::mouseClick(child<QAbstractButton>(list, "B_Altera"), Qt::LeftButton);  // returns when the detail closes
    for (int waited = 0; !detailDone && waited < 5000; waited += 20)
        QTest::qWait(20);
    ASSERT_TRUE(detailDone);

    const QString confirmation = QStringLiteral("Confirma exportação de arquivo?");
    const QString done = QStringLiteral("Exportação de arquivo Concluída!");
    EXPECT_EQ(boxes, QStringList({confirmation, done, confirmation, done, confirmation, done}));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("MATCOL.BIN"), QStringLiteral("MATCONT.TXT"), QStringLiteral("MATERIAIS.TXT")}));
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.file.toStdString());
        QByteArray bytes = readFile(QDir(folder.path()).filePath(layout.file));
        QByteArray expected = readFile(QStringLiteral(BALANCO_SOURCE_DIR "/samples/export/") + layout.file);
        if (layout.dateAt >= 0) {
            EXPECT_EQ(bytes.mid(layout.dateAt, 8), QDate::currentDate().toString("ddMMyyyy").toLatin1());
            bytes.replace(layout.dateAt, 8, "DDMMYYYY");
            expected.replace(layout.dateAt, 8, "DDMMYYYY");
        }
        EXPECT_EQ(bytes, expected);
    }

    module.libExit();
    dlclose(module.handle);
    qunsetenv("BALANCO_CONVERTER_FOLDER");
}

} // namespace
