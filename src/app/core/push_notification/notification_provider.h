#pragma once

#include "core/push_notification/push_notification.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

namespace qev {

// A source of pushed notifications. Notifications arrive on `notificationReceived` for as long as
// the provider lives (the foreground stream).
class NotificationProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationProvider() override = default;

    // Prepares the source; notifications may follow at any time after it.
    virtual QCoro::Task<void> init() = 0;
    // A device token for the back office, or none.
    virtual QCoro::Task<std::optional<QString>> getToken() = 0;

Q_SIGNALS:
    void notificationReceived(const PushNotification &notification);
};

// The silent provider, for when no push domain or account is known: never emits.
class NoOpNotificationProvider final : public NotificationProvider {
    Q_OBJECT
public:
    using NotificationProvider::NotificationProvider;
    QCoro::Task<void> init() override { co_return; }
    QCoro::Task<std::optional<QString>> getToken() override { co_return std::nullopt; }
};

} // namespace qev
