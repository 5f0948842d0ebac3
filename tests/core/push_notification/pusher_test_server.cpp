/*
 * Plays the server side of the Pusher protocol on the loopback address. The constructor connects
 * everything to socket signals, so clients are accepted, greeted and logged only while the event
 * loop runs. Incoming messages end up in the received list, which the query methods filter;
 * outgoing ones go to every open client, whatever it subscribed to.
 */
#include "pusher_test_server.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QWebSocket>

#include <stdexcept>

using namespace qev;

namespace {
// An empty channel leaves the key out altogether. The data goes in as given, as an object or as a
// string.
QString messageText(const QString &event, const QJsonValue &data, const QString &channel = QString()) {
    QJsonObject message{{QStringLiteral("event"), event}, {QStringLiteral("data"), data}};
    if (!channel.isEmpty()) message.insert(QStringLiteral("channel"), channel);
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}
} // namespace

PusherTestServer::PusherTestServer(quint16 port, QObject *parent)
    : QObject(parent), m_server(QStringLiteral("pusher-test"), QWebSocketServer::NonSecureMode) {
    // Port 0 lets the system pick a free port, which port() then reports.
    if (!m_server.listen(QHostAddress::LocalHost, port)) throw std::runtime_error("test push server cannot listen");
    m_clock.start();
    connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *client = m_server.nextPendingConnection()) {
            connectionCount += 1;
            // Copied for the handlers below, since connectionCount moves on with the next client.
            const int number = connectionCount;
            m_clients.append(client);
            requestUrls.append(client->requestUrl());
            connect(client, &QWebSocket::disconnected, this, [this, client] {
                m_clients.removeAll(client);
                // The socket is still emitting this signal, so it cannot be deleted on the spot.
                client->deleteLater();
            });
            connect(client, &QWebSocket::textMessageReceived, this, [this, client, number](const QString &text) {
                const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
                const QString event = message.value(QStringLiteral("event")).toString();
                // Text that is not a JSON object is logged too, with an empty event name.
                received.append({number, event, message.value(QStringLiteral("data")).toObject(), m_clock.elapsed()});
                if (event == QLatin1String("pusher:ping") && answerPings)
                    client->sendTextMessage(messageText(QStringLiteral("pusher:pong"), QJsonObject()));
            });
            if (greet) {
                // These details are sent as JSON text inside the message, not as a nested object.
                // The first client gets the socket id "1.42".
                const QJsonObject details{{QStringLiteral("socket_id"), QStringLiteral("%1.42").arg(number)},
                                          {QStringLiteral("activity_timeout"), activityTimeout}};
                client->sendTextMessage(
                    messageText(QStringLiteral("pusher:connection_established"),
                                QString::fromUtf8(QJsonDocument(details).toJson(QJsonDocument::Compact))));
            }
        }
    });
}

PusherTestServer::~PusherTestServer() {
    // QWebSocketServer hands its sockets over: the ones still open are ours to delete.
    for (QWebSocket *client : std::as_const(m_clients)) {
        // Deleting an open socket can emit disconnected, and that handler would change m_clients
        // during this loop.
        client->disconnect(this);
        delete client;
    }
}

void PusherTestServer::sendEvent(const QString &channel, const QString &event, const QJsonValue &data) {
    sendRaw(messageText(event, data, channel));
}

void PusherTestServer::sendRaw(const QString &text) {
    for (QWebSocket *client : std::as_const(m_clients)) client->sendTextMessage(text);
}

void PusherTestServer::dropAll() {
    // A copy, because abort() can trigger the handler that removes the client from m_clients.
    const auto clients = m_clients;
    for (QWebSocket *client : clients) client->abort();
}

QStringList PusherTestServer::subscriptions(int connection) const {
    QStringList channels;
    for (const Received &r : received) {
        if (r.connection == connection && r.event == QLatin1String("pusher:subscribe"))
            channels << r.data.value(QStringLiteral("channel")).toString();
    }
    return channels;
}

QList<qint64> PusherTestServer::eventTimes(const QString &event) const {
    QList<qint64> times;
    for (const Received &r : received) {
        if (r.event == event) times << r.atMs;
    }
    return times;
}

int PusherTestServer::countEvents(const QString &event) const {
    int count = 0;
    for (const Received &r : received) count += r.event == event ? 1 : 0;
    return count;
}
