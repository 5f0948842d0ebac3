/*
 * Runs one Pusher Channels connection at a time over a web socket and watches that it stays alive.
 * Opening a socket wires its signals to handleText, which parses messages and emits
 * connectionEstablished or eventReceived, and to lost, which lets go of the socket and emits
 * connectionError at most once per attempt. Two single-shot timers share the watch: quiet time
 * sends a ping, and an unanswered ping counts as a loss. subscribe and unsubscribe send only once
 * the greeting has set m_connected, so the owner subscribes from connectionEstablished.
 */
#include "core/push_notification/pusher_channels_client.h"

#include "core/platform/lazy_module.h"
#include "core/push_notification/web_socket_connection.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <stdexcept>

namespace qev {

namespace {

bool isLoopbackHost(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void checkEndpoint(const QUrl &url) {
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()) throw std::invalid_argument("push endpoint is not a valid address");
    if (scheme == QLatin1String("wss")) return;
    if (scheme == QLatin1String("ws") && isLoopbackHost(url.host())) return;
    throw std::invalid_argument("push endpoint must use wss (plain ws only to this computer)");
}

// Text that is not a JSON object gives an empty object, so callers then read defaults such as an
// empty socket id.
QJsonObject objectFromData(const QJsonValue &data) {
    // Protocol messages carry their data as JSON text; tolerate an object too.
    if (data.isObject()) return data.toObject();
    return QJsonDocument::fromJson(data.toString().toUtf8()).object();
}

} // namespace

QUrl PusherClientOptions::endpointFor(const QString &scheme, const QString &host, int port, const QString &key) {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    url.setPort(port);
    // The key is encoded first so that it stays one path segment: "a/b" becomes "a%2Fb".
    // TolerantMode keeps that escape, where the default mode would encode its percent sign again.
    url.setPath(QStringLiteral("/app/") + QString::fromLatin1(QUrl::toPercentEncoding(key)), QUrl::TolerantMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("protocol"), QString::number(kProtocolVersion));
    query.addQueryItem(QStringLiteral("client"), clientName());
    query.addQueryItem(QStringLiteral("version"), clientVersion());
    query.addQueryItem(QStringLiteral("flash"), QStringLiteral("false"));
    url.setQuery(query);
    checkEndpoint(url);
    return url;
}

std::chrono::milliseconds PusherClientOptions::activityTimeoutFor(const QJsonValue &serverSeconds) const {
    const double seconds = serverSeconds.isDouble() ? serverSeconds.toDouble() : 0;
    // Written as a negation so that NaN falls back too.
    if (!(seconds > 0)) return activityTimeout;
    // Clamped as a double first: the product may be far beyond any integer (or infinite).
    const double ms = std::clamp(seconds * 1000, double(kMinServerActivityTimeout.count()),
                                 double(kMaxServerActivityTimeout.count()));
    // With the default of 120 s, an offer of 30 gives 30000 ms, 0.2 is raised from 200 to 1000 ms,
    // and 300 is cut to 120000 ms.
    return std::min(activityTimeout, std::chrono::milliseconds(static_cast<qint64>(ms)));
}

// "EU" gives "ws-eu.pusher.com"; "a.b" is refused, as its dot would add a level to the host name.
QString PusherClientOptions::hostForCluster(const QString &cluster) {
    static const QRegularExpression clusterName(QStringLiteral("^[A-Za-z0-9-]{1,63}$"));
    if (!clusterName.match(cluster).hasMatch())
        throw std::invalid_argument("push cluster name is empty or has characters a host name cannot have");
    return QStringLiteral("ws-") + cluster.toLower() + QStringLiteral(".pusher.com");
}

// m_activityTimeout reads m_options, not the moved-from argument, which relies on m_options being
// declared first in the class.
PusherChannelsClient::PusherChannelsClient(PusherClientOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_activityTimeout(m_options.activityTimeout) {
    checkEndpoint(m_options.endpoint);
    m_activityTimer.setSingleShot(true);
    m_pongTimer.setSingleShot(true);
    // With the default times a silent connection is given up 120 + 30 = 150 seconds after its last
    // message.
    connect(&m_activityTimer, &QTimer::timeout, this, [this] {
        sendEvent(QStringLiteral("pusher:ping"), QJsonObject());
        m_pongTimer.start(m_options.pongTimeout);
    });
    connect(&m_pongTimer, &QTimer::timeout, this, [this] { lost(QStringLiteral("the server did not answer a ping")); });
}

PusherChannelsClient::~PusherChannelsClient() {
    // Cuts the signals first, so that nothing the socket reports during teardown runs a handler of
    // this object.
    if (m_socket) m_socket->disconnect(this);
}

// A socket that is still connecting counts as well, so repeated calls do not open a second one.
void PusherChannelsClient::connectToServer() {
    if (!m_socket) openSocket();
}

void PusherChannelsClient::reconnect() {
    dropSocket();
    openSocket();
}

void PusherChannelsClient::openSocket() {
    // Each attempt may report one loss of its own, and starts without the quiet time agreed with
    // an earlier server.
    m_lossReported = false;
    m_activityTimeout = m_options.activityTimeout;
    WebSocketConnection *socket = nullptr;
    try {
        socket = createWebSocketConnection(this);
    } catch (const LazyModuleError &e) {
        // Reported once the caller is back on the event loop, as a connection that failed.
        QMetaObject::invokeMethod(
            this, [this, message = e.message()] { lost(message); }, Qt::QueuedConnection);
        // m_socket stays null here, so a later connectToServer or reconnect tries again.
        return;
    }
    m_socket = socket;
    // The watch begins when the socket opens, not at the greeting, so a server that never greets
    // is noticed too.
    connect(socket, &WebSocketConnection::connected, this, [this] { restartActivityTimer(); });
    connect(socket, &WebSocketConnection::textMessageReceived, this, &PusherChannelsClient::handleText);
    connect(socket, &WebSocketConnection::disconnected, this, [this] { lost(QStringLiteral("connection closed")); });
    // The error text is fetched before lost runs, because lost lets go of the socket.
    connect(socket, &WebSocketConnection::failed, this, [this, socket] { lost(socket->errorString()); });
    socket->open(m_options.endpoint);
}

void PusherChannelsClient::dropSocket() {
    m_activityTimer.stop();
    m_pongTimer.stop();
    m_connected = false;
    m_socketId.clear();
    if (!m_socket) return;
    WebSocketConnection *socket = m_socket;
    // The pointer is cleared and the signals are cut before abort, so a disconnected signal raised
    // by abort cannot lead back into lost.
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    // Deleted later, because this can run inside a slot that the same socket is calling.
    socket->deleteLater();
}

void PusherChannelsClient::lost(const QString &message) {
    // A failed socket may also report disconnected; the first message is the one passed on.
    if (m_lossReported) return;
    m_lossReported = true;
    dropSocket();
    // Emitted last, with the state already reset, so a receiver may call reconnect from its slot.
    Q_EMIT connectionError(message);
}

void PusherChannelsClient::restartActivityTimer() {
    m_pongTimer.stop();
    m_activityTimer.start(m_activityTimeout);
}

void PusherChannelsClient::sendEvent(const QString &event, const QJsonValue &data) {
    // Without a socket the event is dropped, not queued.
    if (!m_socket) return;
    const QJsonObject message{{QStringLiteral("event"), event}, {QStringLiteral("data"), data}};
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void PusherChannelsClient::handleText(const QString &text) {
    // Any message shows the connection is alive.
    restartActivityTimer();
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) return;
    const QJsonObject message = document.object();
    const QString event = message.value(QStringLiteral("event")).toString();
    const QJsonValue data = message.value(QStringLiteral("data"));

    if (event == QLatin1String("pusher:connection_established")) {
        const QJsonObject details = objectFromData(data);
        const QString socketId = details.value(QStringLiteral("socket_id")).toString();
        m_activityTimeout = m_options.activityTimeoutFor(details.value(QStringLiteral("activity_timeout")));
        // The timer started at the top still had the earlier quiet time, so it starts anew with
        // the agreed one.
        restartActivityTimer();
        // Set before the signal, because receivers subscribe from it and subscribe sends only
        // while m_connected is true.
        m_connected = true;
        m_socketId = socketId;
        Q_EMIT connectionEstablished(socketId);
    } else if (event == QLatin1String("pusher:ping")) {
        sendEvent(QStringLiteral("pusher:pong"), QJsonObject());
    } else if (event == QLatin1String("pusher:error")) {
        // Only logged: the socket is kept, and if the server closes it the disconnected signal
        // leads to lost.
        const QJsonObject details = objectFromData(data);
        qWarning().noquote() << QStringLiteral("Push service error %1: %2")
                                    .arg(details.value(QStringLiteral("code")).toInt())
                                    .arg(details.value(QStringLiteral("message")).toString());
    } else if (event.startsWith(QLatin1String("pusher:")) || event.startsWith(QLatin1String("pusher_internal:"))) {
        // Pongs and subscription confirmations need nothing beyond the timer restart above.
    } else {
        const QJsonValue channel = message.value(QStringLiteral("channel"));
        // The channel is not compared with the subscriptions; receivers filter for themselves.
        if (channel.isString() && !event.isEmpty()) Q_EMIT eventReceived(channel.toString(), event, data);
    }
}

void PusherChannelsClient::subscribe(const QString &channel) {
    // While not connected this only clears the mark; no request is kept for later.
    m_unsubscribed.remove(channel);
    if (m_connected) sendEvent(QStringLiteral("pusher:subscribe"), QJsonObject{{QStringLiteral("channel"), channel}});
}

void PusherChannelsClient::unsubscribe(const QString &channel) {
    // The mark outlives the connection, so the owner can ask for it before subscribing again after
    // a reconnection.
    m_unsubscribed.insert(channel);
    if (m_connected) sendEvent(QStringLiteral("pusher:unsubscribe"), QJsonObject{{QStringLiteral("channel"), channel}});
}

} // namespace qev
