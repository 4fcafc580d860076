// One counting station of the stress test, in a process of its own, as a host runs it: the
// module library loaded with dlopen, a database session of its own handed over with DBSync,
// the workstation named by the terminal-server client name in the environment (ClientName).
// The user's keys open the first count of the list, its counting station, and read the labels
// of a file, one per line; message boxes are answered with Enter. Once every station has read
// all its labels (the total of readings given on the command line is in the database), the
// grid is written out for this workstation and for all, and the station and the count close.
//
//   station_stress_worker LIBRARY CONNINFO LABELS_FILE COUNT_KEY TOTAL_READINGS
//
// Standard output: "BOXES n", "OWN code:sum ...", "ALL code:sum ...", "DONE"; pictures of the
// station in both filter settings under /tmp/shots (host_station_*.png).

#include "tests/support/host_library.h"
#include "tests/support/top_windows.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <libpq-fe.h>

#include <cstdio>
#include <functional>

using balanco::test::visibleWindow;

namespace {

// Every wait of the worker ends in time: a station that hangs fails the test, never holds it.
constexpr qint64 kStepTimeoutMs = 120000;

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "station %s: %s\n", qgetenv("ClientName").constData(), why.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(2);
}

// Spins the event loop until `ready` holds.
void waitFor(const std::function<bool()>& ready, const QString& what)
{
    QElapsedTimer waited;
    waited.start();
    while (!ready()) {
        if (waited.elapsed() > kStepTimeoutMs)
            fail(QStringLiteral("waited in vain for ") + what);
        QTest::qWait(10);
    }
}

// A picture of the station under /tmp/shots for a look at it.
void shot(QWidget* station, const char* filter)
{
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    station->grab().save(QStringLiteral("/tmp/shots/host_station_%1_%2.png")
                             .arg(QString::fromLocal8Bit(qgetenv("ClientName")), QLatin1String(filter)));
}

QWidget* activeWindowNamed(const QString& name)
{
    QWidget* window = nullptr;
    waitFor([&] { return (window = visibleWindow(name)) != nullptr; }, name);
    QApplication::setActiveWindow(window);
    waitFor([&] { return QApplication::activeWindow() == window; }, name + QStringLiteral(" active"));
    return window;
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        fail(QStringLiteral("no control has the focus"));
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

// The grid's material and quantity columns as "code:sum" rows.
QString gridRows(QWidget* station)
{
    auto* grid = station->findChild<QTableView*>(QStringLiteral("grd_MateriaisContagem"));
    if (!grid)
        fail(QStringLiteral("no grid"));
    const QAbstractItemModel* model = grid->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString() + ':' + model->index(row, 2).data().toString();
    return rows.join(' ');
}

int readingsInDatabase(PGconn* session, const QByteArray& count)
{
    const QByteArray sql = "select count(*) from zelta_mat.balanco_contagem_material where id_balanco = " + count;
    PGresult* result = PQexec(session, sql.constData());
    const int readings = PQresultStatus(result) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(result, 0, 0)).toInt() : -1;
    PQclear(result);
    return readings;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s LIBRARY CONNINFO LABELS_FILE COUNT_KEY TOTAL_READINGS\n", argv[0]);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read the labels"));
    const QStringList labels = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    const QByteArray count = QByteArray::number(QByteArray(argv[4]).toLongLong());
    const int totalReadings = QByteArray(argv[5]).toInt();

    PGconn* host = PQconnectdb(argv[2]);
    if (PQstatus(host) != CONNECTION_OK)
        fail(QString::fromUtf8(PQerrorMessage(host)));
    PGresult* parameters = PQexec(host, "insert into zelta.zelta_session (name, c_value, n_value) "
                                        "values ('*BDE*LANGUAGE', '1', 1)");
    PQclear(parameters);

    const balanco::test::HostLibrary module = balanco::test::HostLibrary::load(argv[1]);
    if (!module.handle)
        fail(QString::fromUtf8(dlerror()));
    module.dbSync(nullptr, host, nullptr);
    module.openCountList(nullptr, 0);

    // Every message box is a refused label: the reader's user presses Enter on it.
    int boxes = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                ++boxes;
                box->accept();
            }
        }
    });
    answerer.start(5);

    QString own;
    QString all;
    bool done = false;
    // The count's screen and the station are modal: each step runs from a timer inside the
    // modal loop that the step before it opened.
    QTimer::singleShot(0, [&] {
        activeWindowNamed(QStringLiteral("F_Contagem_Balanco"));
        QTimer::singleShot(0, [&] {
            activeWindowNamed(QStringLiteral("F_Contagem_Balanco_Detalhe"));
            QTimer::singleShot(0, [&] {
                QWidget* station = activeWindowNamed(QStringLiteral("F_Balanco_Materiais_Contagem"));
                auto* box = station->findChild<QLineEdit*>(QStringLiteral("cxTextCodBarras"));
                for (const QString& label : labels) {
                    // After a message box the window system makes the station the active
                    // window again, and the focus is in the label box.
                    if (QApplication::activeWindow() != station)
                        QApplication::setActiveWindow(station);
                    waitFor([&] { return QApplication::focusWidget() == box; },
                            QStringLiteral("the focus in the label box before ") + label);
                    QTest::keyClicks(box, label);
                    QTest::keyClick(box, Qt::Key_Return);
                }
                own = gridRows(station);
                shot(station, "own");
                waitFor([&] { return readingsInDatabase(host, count) >= totalReadings; },
                        QStringLiteral("the readings of every station"));
                station->findChild<QAbstractButton*>(QStringLiteral("rgEstacaoLeitura_1"))->click();
                all = gridRows(station);
                shot(station, "all");
                activeWindowNamed(QStringLiteral("F_Balanco_Materiais_Contagem"));
                press(Qt::Key_S, Qt::AltModifier);  // "&Sair"
            });
            press(Qt::Key_C, Qt::AltModifier);  // "&CodBar"
            activeWindowNamed(QStringLiteral("F_Contagem_Balanco_Detalhe"));
            press(Qt::Key_Escape);
            done = true;
        });
        press(Qt::Key_Return, Qt::AltModifier);  // "&Altera" on the first count of the list
    });
    waitFor([&] { return done; }, QStringLiteral("the end of the readings"));

    std::printf("BOXES %d\nOWN %s\nALL %s\nDONE\n", boxes, own.toUtf8().constData(), all.toUtf8().constData());
    std::fflush(stdout);
    module.libExit();
    dlclose(module.handle);
    PQfinish(host);
    return 0;
}
