#pragma once
// Serving the host's windows over VNC with Qt's vnc platform plugin. The plugin listens on every
// network interface and VNC here has no password, so the listener takes the plugin's server
// over before it accepts anyone and listens on one address only (loopback unless the user chose
// another), on the first free port from the one asked for.

#include <QHostAddress>
#include <QObject>

class QTcpServer;

class VncListener : public QObject {
    Q_OBJECT
public:
    VncListener(const QHostAddress& address, quint16 firstPort, QObject* parent = nullptr);

    // True when the application runs on the vnc platform.
    static bool platformIsVnc();

    // Watches the application's events for the plugin's start; call before the event loop runs.
    void install();

    bool isListening() const { return m_port != 0; }
    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }
    // Why the server could not be taken over; empty while all is well.
    QString failure() const { return m_failure; }

    // The line that tells the user where to connect a viewer.
    QString connectLine() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeOver(QTcpServer* server);

    QHostAddress m_address;
    quint16 m_firstPort;
    quint16 m_port = 0;
    bool m_seen = false;
    QString m_failure;
};
