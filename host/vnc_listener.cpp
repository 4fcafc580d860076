#include "host/vnc_listener.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTcpServer>

namespace {

// The plugin starts its server from a queued call to the server object; these are its names.
constexpr char kServerClass[] = "QVncServer";
// Ports tried after the first one before giving up.
constexpr int kPortsToTry = 100;

QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// The plugin announces the port it was started on, which is not where the listener serves, and
// says on every window that it has no window manager to pass size hints to: both only mislead.
void dropPluginAnnouncements(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String(kServerClass))
        || message.startsWith(QLatin1String("This plugin does not support propagateSizeHints")))
        return;
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
}

} // namespace

VncListener::VncListener(const QHostAddress& address, quint16 firstPort, QObject* parent)
    : QObject(parent), m_address(address), m_firstPort(firstPort)
{
}

bool VncListener::platformIsVnc()
{
    return QGuiApplication::platformName() == QLatin1String("vnc");
}

void VncListener::install()
{
    previousHandler() = qInstallMessageHandler(dropPluginAnnouncements);
    QCoreApplication::instance()->installEventFilter(this);
}

bool VncListener::eventFilter(QObject* watched, QEvent* event)
{
    if (m_seen || event->type() != QEvent::MetaCall || !watched->inherits(kServerClass))
        return false;
    m_seen = true;
    QCoreApplication::instance()->removeEventFilter(this);
    // Let the plugin start its server, then move it before the event loop can accept anyone
    // on the plugin's address.
    watched->event(event);
    auto* server = watched->findChild<QTcpServer*>();
    if (!server)
        m_failure = QStringLiteral("the vnc plugin's server was not found");
    else
        takeOver(server);
    return true;
}

void VncListener::takeOver(QTcpServer* server)
{
    server->close();
    const int last = qMin(int(m_firstPort) + kPortsToTry, 65535);
    for (int port = m_firstPort; port <= last; ++port) {
        if (server->listen(m_address, quint16(port))) {
            m_port = server->serverPort();
            return;
        }
        if (server->serverError() != QAbstractSocket::AddressInUseError)
            break;
    }
    m_failure = QStringLiteral("cannot listen on %1 from port %2: %3")
                    .arg(m_address.toString()).arg(m_firstPort).arg(server->errorString());
}

QString VncListener::connectLine() const
{
    const QString where = QStringLiteral("%1:%2").arg(m_address.toString()).arg(m_port);
    if (m_address.isLoopback())
        return QStringLiteral("The product is on VNC at %1: connect a VNC viewer there "
                              "(from another machine, through an SSH tunnel: ssh -L %2:localhost:%2 this-machine, "
                              "then view localhost:%2). Close the host or press Ctrl+C to stop.")
            .arg(where).arg(m_port);
    return QStringLiteral("The product is on VNC at %1. WARNING: VNC here has no password; anyone who "
                          "reaches this address can use the product. Close the host or press Ctrl+C to stop.")
        .arg(where);
}
