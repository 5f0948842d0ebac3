#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QWebSocketServer>

class QWebSocket;

namespace qev {

// A small Pusher Channels server on 127.0.0.1 for the push tests: greets each connection,
// records what clients send, answers pings when told to, sends channel events and can drop
// every connection.
class PusherTestServer : public QObject {
    Q_OBJECT
public:
    explicit PusherTestServer(quint16 port = 0, QObject *parent = nullptr);
    ~PusherTestServer() override;

    quint16 port() const { return m_server.serverPort(); }

    struct Received {
        int connection = 0; // 1 for the first connection, 2 for the next, ...
        QString event;
        QJsonObject data;
        qint64 atMs = 0; // when it arrived, in ms since the server started
    };

    void sendEvent(const QString &channel, const QString &event, const QJsonValue &data);
    void sendRaw(const QString &text);
    void dropAll();

    // Subscribed channel names of one connection, in order.
    QStringList subscriptions(int connection) const;
    int countEvents(const QString &event) const;
    // Arrival times of one kind of event, oldest first.
    QList<qint64> eventTimes(const QString &event) const;

    bool answerPings = true;
    bool greet = true;
    QJsonValue activityTimeout = 120; // in seconds, sent in the greeting as it is
    int connectionCount = 0;
    QList<QUrl> requestUrls;
    QList<Received> received;

private:
    QWebSocketServer m_server;
    QElapsedTimer m_clock;
    QList<QWebSocket *> m_clients;
};

} // namespace qev
