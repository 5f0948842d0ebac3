#pragma once

#include "core/push_notification/push_notification.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace qev {

class LocalNotificationService;
class NotificationProvider;

// Shows every pushed notification as a local notification of the operating system and hands an
// opened one to the tap callback.
class NotificationService : public QObject {
    Q_OBJECT
public:
    using TapCallback = std::function<QCoro::Task<void>(PushNotification)>;
    // Whether an in-app path belongs to the app's route table.
    using RoutePredicate = std::function<bool(const QString &path)>;

    NotificationService(std::unique_ptr<NotificationProvider> provider,
                        std::unique_ptr<LocalNotificationService> localNotifications, TapCallback onTap = {},
                        RoutePredicate isKnownRoute = {}, QObject *parent = nullptr);
    ~NotificationService() override;

    // Prepares the local notifications and the provider and starts showing notifications. A
    // failure leaves the service uninitialised and reaches the caller; once it has succeeded,
    // further calls do nothing.
    QCoro::Task<void> init();
    QCoro::Task<std::optional<QString>> getToken();
    bool isInitialized() const { return m_initialized; }

    // The title and body a notification is shown with.
    static QString shownTitle(const PushNotification &notification);
    static QString shownBody(const PushNotification &notification);

    // A pushed route is followed only when it is a plain in-app path ("/orders/12?tab=2") whose
    // path is in the route table; anything else (links to other sites, other schemes, "..",
    // unknown paths, or no route table at all) gives none.
    static std::optional<QString> trustedRoute(const std::optional<QString> &route, const RoutePredicate &isKnownRoute);

private:
    QCoro::Task<void> showLocally(PushNotification notification);
    QCoro::Task<void> handleTap(std::optional<QString> payload);

    std::unique_ptr<NotificationProvider> m_provider;
    std::unique_ptr<LocalNotificationService> m_localNotifications;
    TapCallback m_onTap;
    RoutePredicate m_isKnownRoute;
    bool m_initialized = false;
    bool m_listening = false;
};

} // namespace qev
