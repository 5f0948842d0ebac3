#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>

namespace qev {

class WebSocketConnection;

// Where and how a Pusher Channels client connects.
struct PusherClientOptions {
    QUrl endpoint; // ws(s)://host:port/app/<key>?protocol=7&client=...&version=...
    // Quiet time after which the client checks the connection with a ping (the protocol's
    // default); the server's own activity timeout wins when it is shorter.
    std::chrono::milliseconds activityTimeout{std::chrono::seconds(120)};
    // How long a ping may go unanswered before the connection counts as lost.
    std::chrono::milliseconds pongTimeout{std::chrono::seconds(30)};

    // The range a server's activity timeout is brought into before it becomes a timer, so that
    // no greeting can make the client ping without pause (or next to never).
    static constexpr std::chrono::milliseconds kMinServerActivityTimeout = std::chrono::seconds(1);
    static constexpr std::chrono::milliseconds kMaxServerActivityTimeout = std::chrono::hours(24);

    // The quiet time for a connection whose greeting offers `serverSeconds` ("activity_timeout"):
    // a positive number of seconds, clamped to the range above, when shorter than
    // `activityTimeout`; anything else (absent, text, zero, negative) leaves `activityTimeout`.
    std::chrono::milliseconds activityTimeoutFor(const QJsonValue &serverSeconds) const;

    static constexpr int kProtocolVersion = 7;
    static QString clientName() { return QStringLiteral("qev-pusher"); }
    static QString clientVersion() { return QStringLiteral("0.1.0"); }

    // The endpoint for an app key at `host` (the hosted service's host is "ws-<cluster>.pusher.com").
    // Plain ws is accepted for loopback hosts only; a bad host fails with std::invalid_argument.
    static QUrl endpointFor(const QString &scheme, const QString &host, int port, const QString &key);
    // The hosted service's host for a cluster name; an empty or odd cluster name fails with
    // std::invalid_argument rather than building a host from it.
    static QString hostForCluster(const QString &cluster);
};

// A client of the Pusher Channels websocket protocol (version 7): connects, subscribes to public
// channels, answers and sends pings, and reports the events of its channels. It does not
// reconnect by itself: a lost connection raises `connectionError` and the owner decides when to
// call `reconnect`.
class PusherChannelsClient : public QObject {
    Q_OBJECT
public:
    // Fails with std::invalid_argument when the endpoint is not ws(s) or is plain ws to a host
    // that is not loopback.
    explicit PusherChannelsClient(PusherClientOptions options, QObject *parent = nullptr);
    ~PusherChannelsClient() override;

    // Starts connecting without waiting. `connectionEstablished` follows on success.
    void connectToServer();
    // Drops the current connection, if any, and connects again.
    void reconnect();
    bool isConnected() const { return m_connected; }
    QString socketId() const { return m_socketId; }

    // Subscribes to a public channel, now when connected. Channels are not subscribed again
    // by themselves after a reconnection; the owner does that on `connectionEstablished`.
    void subscribe(const QString &channel);
    void unsubscribe(const QString &channel);
    bool isExplicitlyUnsubscribed(const QString &channel) const { return m_unsubscribed.contains(channel); }

Q_SIGNALS:
    void connectionEstablished(const QString &socketId);
    // The connection failed or was lost (also when the server stops answering pings).
    void connectionError(const QString &message);
    // An event of a channel; `data` as sent (usually JSON text).
    void eventReceived(const QString &channel, const QString &event, const QJsonValue &data);

private:
    void openSocket();
    void dropSocket();
    void handleText(const QString &message);
    void sendEvent(const QString &event, const QJsonValue &data);
    void lost(const QString &message);
    void restartActivityTimer();

    PusherClientOptions m_options;
    QPointer<WebSocketConnection> m_socket;
    bool m_connected = false;
    bool m_lossReported = false;
    QString m_socketId;
    std::chrono::milliseconds m_activityTimeout;
    QTimer m_activityTimer;
    QTimer m_pongTimer;
    QSet<QString> m_unsubscribed;
};

} // namespace qev
