/*
 * Declares the session-bus implementation of the local notification interface: callers await
 * initialize, then show, and the desktop's answers to a shown notification come back through two
 * slots.
 */
#pragma once

#include "core/push_notification/local_notification_service.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

namespace qev {

// Local notifications through the desktop's notification service on the session bus
// (org.freedesktop.Notifications).
class DesktopNotificationService final : public QObject, public LocalNotificationService {
    Q_OBJECT
public:
    explicit DesktopNotificationService(QDBusConnection connection = QDBusConnection::sessionBus(),
                                        QString appName = QStringLiteral("Qev"), QObject *parent = nullptr);

    QCoro::Task<void> initialize(LocalNotificationSettings settings, TapHandler onTap) override;
    QCoro::Task<void> show(int number, QString title, QString body, QString payload) override;

private Q_SLOTS:
    // The slots are connected by their textual signatures, so a rename or a changed parameter type
    // here must be repeated in the SLOT() strings; the compiler does not notice a mismatch.
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_connection;
    QString m_appName;
    LocalNotificationSettings m_settings;
    TapHandler m_onTap;
    // Stays false until initialize has asked the service for its capabilities.
    bool m_bodyMarkup = false;
    bool m_connected = false;
    QHash<uint, QString> m_payloads; // desktop id -> payload
    QHash<int, uint> m_desktopIds;   // our number -> desktop id
};

} // namespace qev
