#include "core/push_notification/web_socket_connection.h"

#include <QWebSocket>

namespace qev {

namespace {

// The connection on a QWebSocket, whose signals it passes on as they come.
class QtWebSocketConnection final : public WebSocketConnection {
public:
    explicit QtWebSocketConnection(QObject *parent)
        : WebSocketConnection(parent), m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this)) {
        connect(m_socket, &QWebSocket::connected, this, &WebSocketConnection::connected);
        connect(m_socket, &QWebSocket::textMessageReceived, this, &WebSocketConnection::textMessageReceived);
        connect(m_socket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
        connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                &WebSocketConnection::failed);
    }

    void open(const QUrl &url) override { m_socket->open(url); }
    void sendTextMessage(const QString &message) override { m_socket->sendTextMessage(message); }
    void abort() override { m_socket->abort(); }
    QString errorString() const override { return m_socket->errorString(); }

private:
    // A child: whatever it reports while this connection is destroyed reaches no one.
    QWebSocket *m_socket;
};

WebSocketConnection *create(QObject *parent) { return new QtWebSocketConnection(parent); }

} // namespace

extern "C" Q_DECL_EXPORT const WebSocketModule *qevWebSocketModule() {
    static const WebSocketModule module{&create};
    return &module;
}

} // namespace qev
