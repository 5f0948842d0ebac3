/*
 * Joins a source of pushed messages to the system's notifications. init prepares the local side,
 * then the provider, and only then connects them; from there each pushed message is shown with its
 * full JSON as payload. A tap takes the way back: the payload is decoded, its route is filtered
 * and the result goes to the tap callback. Showing and tapping run as detached tasks, since
 * neither the signal nor the tap handler can await them.
 */
#include "core/push_notification/notification_service.h"

#include "core/push_notification/local_notification_service.h"
#include "core/push_notification/notification_provider.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"

#include <QDebug>
#include <QUrl>

namespace qev {

NotificationService::NotificationService(std::unique_ptr<NotificationProvider> provider,
                                         std::unique_ptr<LocalNotificationService> localNotifications,
                                         TapCallback onTap, RoutePredicate isKnownRoute, QObject *parent)
    : QObject(parent), m_provider(std::move(provider)), m_localNotifications(std::move(localNotifications)),
      m_onTap(std::move(onTap)), m_isKnownRoute(std::move(isKnownRoute)) {}

NotificationService::~NotificationService() = default;

QCoro::Task<void> NotificationService::init() {
    if (m_initialized) co_return;
    // The service can be destroyed while a step below is awaited, so the guard is tested after
    // each await, before any member is touched again.
    const LifetimeGuard alive(this);
    // The local notifications belong to this service, so their taps cannot outlive it.
    LocalNotificationService::TapHandler onTap = [this](const std::optional<QString> &payload) {
        startDetached(handleTap(payload), QStringLiteral("Opening a notification"));
    };
    // Tasks are made in statements of their own: temporaries inside a co_await expression are
    // not safe with every compiler we build with.
    QCoro::Task<void> localReady = m_localNotifications->initialize(LocalNotificationSettings{}, std::move(onTap));
    co_await std::move(localReady);
    if (!alive) co_return;
    QCoro::Task<void> providerReady = m_provider->init();
    co_await std::move(providerReady);
    if (!alive) co_return;
    // Kept apart from m_initialized because two overlapping init calls can both pass the check at
    // the top; a second connection would show each notification twice.
    if (!m_listening) {
        // Each notification is shown on its own, so one slow or failing show does not hold up
        // the next.
        connect(m_provider.get(), &NotificationProvider::notificationReceived, this, [this](const PushNotification &n) {
            startDetached(showLocally(n), QStringLiteral("Showing a notification"));
        });
        m_listening = true;
    }
    // Set last, so an exception from either awaited step leaves it false and init can be run
    // again.
    m_initialized = true;
}

QCoro::Task<std::optional<QString>> NotificationService::getToken() { return m_provider->getToken(); }

QString NotificationService::shownTitle(const PushNotification &notification) {
    return notification.title.value_or(QStringLiteral("Notification"));
}

QString NotificationService::shownBody(const PushNotification &notification) {
    return notification.body.value_or(QString());
}

// Takes a copy, because the task runs detached and may outlast the reference the signal delivered.
// The number is derived from the id, so a message with the same id replaces the one shown before.
QCoro::Task<void> NotificationService::showLocally(PushNotification notification) {
    QCoro::Task<void> shown = m_localNotifications->show(localNotificationNumber(notification.id),
                                                         shownTitle(notification), shownBody(notification),
                                                         encodePushNotificationPayload(notification));
    co_await std::move(shown);
}

QCoro::Task<void> NotificationService::handleTap(std::optional<QString> payload) {
    // Without a payload or a callback there is nothing to open, so decoding is skipped.
    if (!payload || !m_onTap) co_return;
    PushNotification notification;
    try {
        notification = pushNotificationFromPayloadString(*payload);
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("Opened notification ignored: %1").arg(QString::fromUtf8(e.what()));
        co_return;
    }
    // A refused route becomes none, but the callback still runs and receives the rest of the
    // notification.
    notification.route = trustedRoute(notification.route, m_isKnownRoute);
    const TapCallback onTap = m_onTap; // the service may go away while the callback runs
    try {
        QCoro::Task<void> tapped = onTap(std::move(notification));
        co_await std::move(tapped);
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("Opening a notification failed: %1").arg(QString::fromUtf8(e.what()));
    }
}

std::optional<QString> NotificationService::trustedRoute(const std::optional<QString> &route,
                                                         const RoutePredicate &isKnownRoute) {
    if (!route || !isKnownRoute) return std::nullopt;
    const QString text = route->trimmed();
    // Only an absolute in-app path; "//host" and "\\" would be read as another site by some parsers.
    if (!text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("//")) || text.contains(QLatin1Char('\\')))
        return std::nullopt;
    // Strict mode makes a malformed text invalid instead of repairing it, so what is checked here
    // is what was sent.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty()) return std::nullopt;
    // path() leaves out the query and decodes percent-encoding. For "/orders/12?tab=2" the route
    // table is asked about "/orders/12", while the text returned at the end keeps "?tab=2".
    const QString path = url.path();
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        // Whole segments are compared: "/a/%2e%2e/b" decodes to a ".." segment and is refused,
        // while "/v1..2" passes this step.
        if (segment == QLatin1String(".") || segment == QLatin1String("..")) return std::nullopt;
    }
    if (!isKnownRoute(path)) return std::nullopt;
    return text;
}

} // namespace qev
