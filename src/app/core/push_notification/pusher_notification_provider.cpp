/*
 * Keeps a push connection for one user and turns its channel events into notifications. init
 * builds the client from the settings, each greeting subscribes the two channels, and a matching
 * event passes through decodeNotificationCreated before notificationReceived is emitted. A
 * reported loss starts a single-shot timer that tells the same client to reconnect.
 * createNotificationProvider picks this provider or a silent one.
 */
#include "core/push_notification/pusher_notification_provider.h"

#include "core/constants/api_constants.h"
#include "core/push_notification/pusher_channels_client.h"
#include "core/utils/clock.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QDebug>
#include <QJsonDocument>

namespace qev {

namespace {
const QString kNotificationCreated = QStringLiteral("notification.created");

bool present(const std::optional<QString> &text) { return text && !text->isEmpty(); }
} // namespace

// The other settings keep their defaults; host stays empty, which makes init derive it from the
// cluster.
PusherConnectionSettings PusherConnectionSettings::fromConstants(const ApiConstants &constants) {
    PusherConnectionSettings settings;
    settings.key = constants.pusherKey();
    settings.cluster = constants.pusherCluster();
    return settings;
}

// A null clock is replaced by the system clock, so m_clock can be dereferenced without a check
// later.
PusherNotificationProvider::PusherNotificationProvider(QString domain, QString userId,
                                                       PusherConnectionSettings settings,
                                                       std::shared_ptr<const Clock> clock, QObject *parent)
    : NotificationProvider(parent), m_domain(std::move(domain)), m_userId(std::move(userId)),
      m_settings(std::move(settings)), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (m_client) m_client->reconnect();
    });
}

PusherNotificationProvider::~PusherNotificationProvider() = default;

// Domain "shop" and user "7" give "shop.user.7" here and "user.7" from userChannel.
QString PusherNotificationProvider::domainChannel() const { return m_domain + QStringLiteral(".user.") + m_userId; }

QString PusherNotificationProvider::userChannel() const { return QStringLiteral("user.") + m_userId; }

QCoro::Task<void> PusherNotificationProvider::init() {
    // An existing client also ends the call, so a second init opens no second connection.
    if (m_settings.key.isEmpty() || m_domain.isEmpty() || m_userId.isEmpty() || m_client) co_return;
    try {
        PusherClientOptions options;
        // A host set explicitly wins, and the cluster name is then not checked at all.
        const QString host = m_settings.host.isEmpty() ? PusherClientOptions::hostForCluster(m_settings.cluster)
                                                       : m_settings.host;
        options.endpoint = PusherClientOptions::endpointFor(m_settings.scheme, host, m_settings.port, m_settings.key);
        options.activityTimeout = m_settings.activityTimeout;
        options.pongTimeout = m_settings.pongTimeout;
        m_client = new PusherChannelsClient(std::move(options), this);
    } catch (const std::exception &e) {
        // Push is an extra: without a usable address the app simply runs without it.
        qWarning().noquote() << QStringLiteral("Push notifications unavailable: %1").arg(QString::fromUtf8(e.what()));
        // m_client is still null, so a later init can try again.
        co_return;
    }
    connect(m_client, &PusherChannelsClient::connectionError, this, [this](const QString &message) {
        // Said once per lost connection: while the network is down the retries stay quiet.
        if (m_connected) qInfo().noquote() << QStringLiteral("Push connection lost (%1); reconnecting").arg(message);
        m_connected = false;
        // A failed retry comes back here and waits the same delay again, 2 seconds by default,
        // with no limit on the number of attempts.
        m_reconnectTimer.start(m_settings.reconnectDelay);
    });
    connect(m_client, &PusherChannelsClient::connectionEstablished, this, [this] {
        m_connected = true;
        subscribeChannels();
    });
    connect(m_client, &PusherChannelsClient::eventReceived, this, &PusherNotificationProvider::handleEvent);
    // Called after the signals are connected, so that no outcome of the attempt is missed.
    m_client->connectToServer();
}

void PusherNotificationProvider::subscribeChannels() {
    if (!m_client) return;
    for (const QString &channel : {domainChannel(), userChannel()}) {
        // The check has to come first, since subscribe itself clears the unsubscribed mark.
        if (!m_client->isExplicitlyUnsubscribed(channel)) m_client->subscribe(channel);
    }
}

void PusherNotificationProvider::handleEvent(const QString &channel, const QString &event, const QJsonValue &data) {
    if (event != kNotificationCreated) return;
    // The client passes on events of whatever channel the server names, so the channel is checked
    // here.
    if (channel != domainChannel() && channel != userChannel()) return;
    if (auto notification = decodeNotificationCreated(data, *m_clock)) Q_EMIT notificationReceived(*notification);
}

std::optional<PushNotification> PusherNotificationProvider::decodeNotificationCreated(const QJsonValue &data,
                                                                                      const Clock &clock) {
    // Event data must be JSON text; unlike the client's protocol messages, a nested object is
    // turned down.
    if (data.isUndefined() || data.isNull() || !data.isString()) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    try {
        PushNotification n;
        // An absent or null id takes the current time in milliseconds; text, numbers and bools
        // become text, and an object or array is kept as its JSON.
        const QJsonValue id = object.value(QStringLiteral("id"));
        if (id.isUndefined() || id.isNull()) n.id = QString::number(clock.nowMs());
        else if (id.isString() || id.isDouble() || id.isBool()) n.id = json::lenientText(id);
        else n.id = QString::fromUtf8(JsonWriter::compact(id));
        // A JsonReadError from one of these reads drops the whole notification, not just that
        // member.
        n.title = json::textOrNull(object, QStringLiteral("title"));
        n.body = json::textOrNull(object, QStringLiteral("body"));
        n.imageUrl = json::textOrNull(object, QStringLiteral("imageUrl"));
        // The time of arrival by the local clock; the payload is not asked for one.
        n.receivedAt = clock.now();
        n.isRead = false;
        // "deeplink" goes before "route", which is read only when the former is absent or null. An
        // empty "deeplink" still counts as given.
        const QJsonValue deeplink = object.value(QStringLiteral("deeplink"));
        if (!deeplink.isUndefined() && !deeplink.isNull())
            n.route = json::textOrNull(object, QStringLiteral("deeplink"));
        else n.route = json::textOrNull(object, QStringLiteral("route"));
        // The whole object is kept, including the members read above, so receivers can find the
        // ones without a field here.
        n.data = object;
        return n;
    } catch (const JsonReadError &e) {
        qInfo().noquote() << QStringLiteral("Push notification dropped: %1").arg(e.message());
        return std::nullopt;
    }
}

std::unique_ptr<NotificationProvider> createNotificationProvider(const std::optional<QString> &domain,
                                                                 const std::optional<QString> &userId,
                                                                 const ApiConstants &constants) {
    // Both texts are needed to form the channel names. An empty push key is not looked at here;
    // init then does nothing.
    if (present(domain) && present(userId))
        return std::make_unique<PusherNotificationProvider>(*domain, *userId,
                                                            PusherConnectionSettings::fromConstants(constants));
    return std::make_unique<NoOpNotificationProvider>();
}

} // namespace qev
