// The host served over VNC, seen and driven as a user's viewer would: through LibVNCServer's
// client library, a VNC client that is none of the product's code. The host runs as its own
// process on a free port of the loopback interface and is stopped by its process id.

#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QImage>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <rfb/rfbclient.h>

#include <functional>
#include <set>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// What the host's --screenshot draws above the window in place of the missing frame.
constexpr int kScreenshotCaption = 24;
// X keysyms, as a viewer sends them.
constexpr rfbKeySym kDown = 0xff54;
constexpr rfbKeySym kF4 = 0xffc1;
constexpr rfbKeySym kAlt = 0xffe9;
constexpr rfbKeySym kLetterS = 0x73;

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QStringList hostConnection()
{
    return {QStringLiteral("--conninfo"),
            QStringLiteral("service=balanco_test dbname=%1").arg(balanco::test::testDatabaseName())};
}

// The part of the screen that is not the black background: the windows shown.
QRect windowsOn(const QImage& screen)
{
    QRect box;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            if ((line[x] & 0xffffff) != 0)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

int coloursIn(const QImage& screen, const QRect& area)
{
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(screen.pixel(x, y));
    return int(colours.size());
}

QRect centred(const QSize& size)
{
    QRect box(QPoint(), size);
    box.moveCenter(QRect(0, 0, kScreenWidth, kScreenHeight).center());
    return box;
}

// The client library's chatter on every connection.
void quiet(const char*, ...) {}

// A VNC viewer over libvncclient: keeps its copy of the server's screen up to date.
class Viewer {
public:
    ~Viewer()
    {
        if (m_client)
            rfbClientCleanup(m_client);
    }

    bool connect(quint16 port)
    {
        rfbClientLog = rfbClientErr = quiet;
        m_client = rfbGetClient(8, 3, 4);
        m_client->serverHost = strdup("127.0.0.1");
        m_client->serverPort = port;
        if (!rfbInitClient(m_client, nullptr, nullptr)) {
            m_client = nullptr;  // freed by the library on failure
            return false;
        }
        return true;
    }

    QSize size() const { return {m_client->width, m_client->height}; }

    // The whole screen as the server sends it now.
    QImage screen()
    {
        SendFramebufferUpdateRequest(m_client, 0, 0, m_client->width, m_client->height, FALSE);
        for (int round = 0; round < 10; ++round) {
            if (WaitForMessage(m_client, 100000) > 0 && !HandleRFBServerMessage(m_client))
                break;
        }
        // The client library keeps 32-bit pixels with red in the third byte.
        return QImage(m_client->frameBuffer, m_client->width, m_client->height, QImage::Format_RGB32)
            .copy();
    }

    // The screen once it meets the condition; the last one seen when it never does.
    QImage screenWhen(const std::function<bool(const QImage&)>& condition)
    {
        QImage seen;
        for (int attempt = 0; attempt < 100; ++attempt) {
            seen = screen();
            if (condition(seen))
                break;
        }
        return seen;
    }

    void key(rfbKeySym key, bool withAlt = false)
    {
        if (withAlt)
            SendKeyEvent(m_client, kAlt, TRUE);
        SendKeyEvent(m_client, key, TRUE);
        SendKeyEvent(m_client, key, FALSE);
        if (withAlt)
            SendKeyEvent(m_client, kAlt, FALSE);
    }

    void click(const QPoint& at)
    {
        SendPointerEvent(m_client, at.x(), at.y(), rfbButton1Mask);
        SendPointerEvent(m_client, at.x(), at.y(), 0);
    }

private:
    rfbClient* m_client = nullptr;
};

class HostOverVnc : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_host.state() != QProcess::NotRunning) {
            m_host.kill();  // its own process id
            m_host.waitForFinished();
        }
    }

    // The count list's size, from the host's own picture of it on the offscreen platform.
    static QSize countListSize()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("list.png"));
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(BALANCO_HOST_PATH), hostConnection() << QStringLiteral("--screenshot") << file);
        host.waitForFinished(60000);
        const QImage picture(file);
        return {picture.width(), picture.height() - kScreenshotCaption};
    }

    // Starts the host on the vnc platform from `firstPort` and returns the port it announces.
    quint16 startHost(quint16 firstPort)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("vnc:size=%1x%2:port=0").arg(kScreenWidth).arg(kScreenHeight));
        m_host.setProcessEnvironment(environment);
        m_host.start(QStringLiteral(BALANCO_HOST_PATH), hostConnection() << QStringLiteral("--modeless")
                                                                         << QStringLiteral("--vnc-port")
                                                                         << QString::number(firstPort));
        static const QRegularExpression announcement(QStringLiteral("on VNC at 127\\.0\\.0\\.1:(\\d+)"));
        while (m_host.waitForReadyRead(60000) || m_host.canReadLine()) {
            m_output += QString::fromUtf8(m_host.readAllStandardError());
            const QRegularExpressionMatch match = announcement.match(m_output);
            if (match.hasMatch())
                return quint16(match.captured(1).toUInt());
        }
        return 0;
    }

    QProcess m_host;
    QString m_output;
};

TEST_F(HostOverVnc, ShowsTheCountListOnLoopbackAndTakesClicksAndKeysFromAViewer)
{
    const QSize listSize = countListSize();
    ASSERT_FALSE(listSize.isEmpty()) << "the host drew no picture of the count list";

    m_host.setReadChannel(QProcess::StandardError);
    const quint16 port = startHost(freeLoopbackPort());
    ASSERT_NE(port, 0) << "the host said nothing about where to connect:\n" << m_output.toStdString();

    // Loopback only: no other address of this machine answers on that port.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket socket;
        socket.connectToHost(address, port);
        EXPECT_FALSE(socket.waitForConnected(2000)) << "answers on " << address.toString().toStdString();
    }

    Viewer viewer;
    ASSERT_TRUE(viewer.connect(port));
    EXPECT_EQ(viewer.size(), QSize(kScreenWidth, kScreenHeight));

    // The count list, in the middle of the screen, with something drawn in it.
    const QRect listBox = centred(listSize);
    QImage screen = viewer.screenWhen([&](const QImage& s) { return windowsOn(s) == listBox; });
    ASSERT_EQ(windowsOn(screen), listBox);
    EXPECT_GT(coloursIn(screen, listBox), 16) << "the count list is blank";
    EXPECT_EQ(screen.pixel(listBox.left() + listBox.width() / 2, listBox.top() + 2), qRgb(255, 255, 255))
        << "no white tool-bar band at the top of the list";

    // Keys reach the list: the current row moves down.
    const QImage before = screen;
    viewer.key(kDown);
    viewer.key(kDown);
    screen = viewer.screenWhen([&](const QImage& s) { return s != before; });
    EXPECT_NE(screen, before) << "the arrow keys changed nothing";

    // Alt+F4 closes the list; the host's window is underneath, in the middle too.
    viewer.key(kF4, true);
    screen = viewer.screenWhen([&](const QImage& s) { return windowsOn(s) != listBox; });
    const QRect hostBox = windowsOn(screen);
    ASSERT_NE(hostBox, listBox) << "the list did not close";
    EXPECT_EQ(hostBox.center(), listBox.center());

    // A click on the host's menu opens it, and its key 'S' (Sair) ends the host.
    const QImage withoutMenu = screen;
    viewer.click(hostBox.topLeft() + QPoint(20, 10));
    screen = viewer.screenWhen([&](const QImage& s) { return s != withoutMenu; });
    ASSERT_NE(screen, withoutMenu) << "the click opened no menu";
    viewer.key(kLetterS);
    ASSERT_TRUE(m_host.waitForFinished(30000)) << "the host is still running";
    EXPECT_EQ(m_host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_host.exitCode(), 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
