#pragma once

#include "core/push_notification/notification_provider.h"

#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace qev {

class ApiConstants;
class Clock;
class PusherChannelsClient;

// How the Pusher provider reaches the push service. `fromConstants` gives the hosted service for
// the ".env" key and cluster; tests point it at a local server.
struct PusherConnectionSettings {
    QString key;
    QString cluster;
    QString scheme = QStringLiteral("wss");
    QString host; // empty: the hosted service's host for `cluster`
    int port = 443;
    std::chrono::milliseconds reconnectDelay{std::chrono::seconds(2)};
    std::chrono::milliseconds activityTimeout{std::chrono::seconds(120)};
    std::chrono::milliseconds pongTimeout{std::chrono::seconds(30)};

    static PusherConnectionSettings fromConstants(const ApiConstants &constants);
};

// Notifications of one user of one shop over Pusher Channels: listens on the channels
// "<domain>.user.<id>" and "user.<id>" for "notification.created" events and emits each as a
// PushNotification. Once started it stays connected for its whole life, reconnecting after a
// lost connection.
class PusherNotificationProvider final : public NotificationProvider {
    Q_OBJECT
public:
    PusherNotificationProvider(QString domain, QString userId, PusherConnectionSettings settings,
                               std::shared_ptr<const Clock> clock = nullptr, QObject *parent = nullptr);
    ~PusherNotificationProvider() override;

    // Does nothing when the key, the domain or the user id is empty; connection problems are
    // logged, never thrown.
    QCoro::Task<void> init() override;
    QCoro::Task<std::optional<QString>> getToken() override { co_return std::nullopt; }

    QString domainChannel() const;
    QString userChannel() const;
    // The client once init has started one, else none.
    PusherChannelsClient *client() const { return m_client; }

    // Turns the data of a "notification.created" event into a notification; none when the data
    // is not JSON text of an object or a member has the wrong kind.
    static std::optional<PushNotification> decodeNotificationCreated(const QJsonValue &data, const Clock &clock);

private:
    void subscribeChannels();
    void handleEvent(const QString &channel, const QString &event, const QJsonValue &data);

    QString m_domain;
    QString m_userId;
    PusherConnectionSettings m_settings;
    std::shared_ptr<const Clock> m_clock;
    PusherChannelsClient *m_client = nullptr;
    bool m_connected = false;
    QTimer m_reconnectTimer;
};

// The provider for a push domain and a user id: the Pusher provider when both are given and not
// empty, the silent one otherwise.
std::unique_ptr<NotificationProvider> createNotificationProvider(const std::optional<QString> &domain,
                                                                 const std::optional<QString> &userId,
                                                                 const ApiConstants &constants);

} // namespace qev
