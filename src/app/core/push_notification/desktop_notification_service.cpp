/*
 * Talks to the desktop's notification service over D-Bus without blocking: each coroutine sends a
 * method call, suspends until the reply arrives and turns an error reply into an exception.
 * initialize has to come first, because it learns how bodies are read and stores the settings, the
 * tap handler and the signal subscriptions that later calls build on. show then fills two maps,
 * from the caller's number to the desktop's id and from that id to the payload. A tap looks up the
 * payload by id, and a close clears both maps.
 */
#include "core/push_notification/desktop_notification_service.h"

#include <QCoro/QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

#include <stdexcept>

namespace qev {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

// Both parameters are taken by value so that they live in the coroutine's own frame while the call
// is pending.
QCoro::Task<QDBusMessage> callAsync(QDBusConnection connection, QDBusMessage message) {
    QDBusPendingCallWatcher watcher(connection.asyncCall(message));
    // A call that already has its reply returns without suspending.
    if (!watcher.isFinished()) co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_return watcher.reply();
}

void throwOnError(const QDBusMessage &reply, const char *what) {
    if (reply.type() != QDBusMessage::ErrorMessage) return;
    throw std::runtime_error(QStringLiteral("%1: %2").arg(QString::fromUtf8(what), reply.errorMessage()).toStdString());
}
} // namespace

DesktopNotificationService::DesktopNotificationService(QDBusConnection connection, QString appName, QObject *parent)
    : QObject(parent), m_connection(std::move(connection)), m_appName(std::move(appName)) {}

QCoro::Task<void> DesktopNotificationService::initialize(LocalNotificationSettings settings, TapHandler onTap) {
    if (!m_connection.isConnected())
        throw std::runtime_error("the desktop session bus is not available for notifications");
    QCoro::Task<QDBusMessage> call = callAsync(
        m_connection, QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")));
    const QDBusMessage reply = co_await std::move(call);
    // The error check precedes every assignment below, so a failed initialize leaves earlier
    // settings and the earlier handler as they were.
    throwOnError(reply, "desktop notification service unavailable");
    const QStringList capabilities = reply.arguments().value(0).toStringList();
    // Pushed texts come from outside: where the desktop would read the body as markup, it is
    // escaped so that a pushed body cannot add links or load remote images.
    m_bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
    m_settings = std::move(settings);
    m_onTap = std::move(onTap);
    // Once ActionInvoked is connected, a repeated initialize only refreshes the capability,
    // settings and handler; if that connection failed, the next call tries again.
    if (!m_connected) {
        m_connected = m_connection.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                           SLOT(onActionInvoked(uint, QString)));
        m_connection.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                             SLOT(onNotificationClosed(uint, uint)));
    }
}

QCoro::Task<void> DesktopNotificationService::show(int number, QString title, QString body, QString payload) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Zero asks for a new notification. If show(7) sends 0 and receives id 42, the next show(7)
    // sends 42 and updates that one in place.
    const uint replaces = m_desktopIds.value(number, 0);
    call << m_appName << replaces << QString() << title << (m_bodyMarkup ? body.toHtmlEscaped() : body)
         << QStringList{kDefaultAction, m_settings.defaultActionName} << QVariantMap() << qint32(-1);
    QCoro::Task<QDBusMessage> pending = callAsync(m_connection, call);
    const QDBusMessage reply = co_await std::move(pending);
    throwOnError(reply, "could not show a notification");
    const uint id = reply.arguments().value(0).toUInt();
    // The service may answer with a different id than the one to be replaced; the old id's payload
    // is then dropped, as no number leads to it any more.
    if (replaces != 0 && replaces != id) m_payloads.remove(replaces);
    m_desktopIds.insert(number, id);
    m_payloads.insert(id, payload);
}

void DesktopNotificationService::onActionInvoked(uint id, const QString &actionKey) {
    if (actionKey != kDefaultAction || !m_onTap) return;
    const auto it = m_payloads.constFind(id);
    // Another program's notification (the signal is broadcast) is not ours to handle.
    if (it == m_payloads.constEnd()) return;
    // An empty payload is handed on as none. The entry stays in the map until the close signal
    // removes it.
    m_onTap(it->isEmpty() ? std::nullopt : std::optional<QString>(*it));
}

void DesktopNotificationService::onNotificationClosed(uint id, uint) {
    m_payloads.remove(id);
    // The map is keyed by our number, so the desktop id has to be searched for by value. With the
    // entry gone, the next show under that number sends 0 again.
    for (auto it = m_desktopIds.begin(); it != m_desktopIds.end();) {
        if (it.value() == id) it = m_desktopIds.erase(it);
        else ++it;
    }
}

} // namespace qev
