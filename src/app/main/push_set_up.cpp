/*
 * Reads from the preferences store whose notifications to receive, then builds and initialises the
 * notification service for that target. Reading and starting are separate steps: a failed read is
 * kept as an exception pointer and rethrown later inside the block that also guards the start, so
 * both kinds of failure end as one console line.
 */
#include "main/push_set_up.h"

#include "core/account/account_storage.h"
#include "core/constants/api_constants.h"
#include "core/navigation/route_matcher.h"
#include "core/push_notification/desktop_notification_service.h"
#include "core/push_notification/notification_service.h"
#include "core/push_notification/pusher_notification_provider.h"
#include "core/storage/preferences_store.h"
#include "core/utils/async.h"
#include "core/utils/console_line.h"
#include "core/utils/safe_key.h"
#include "routing/app_routes.h"

#include <QCoreApplication>
#include <QPointer>

namespace qev {

PushTarget readPushTarget(const PreferencesStore &store) {
    PushTarget target;
    target.accountId = store.getString(AccountStorage::activeAccountIdKey());
    // An id stored as an empty text stays in accountId, but no domain is looked up for it.
    if (target.accountId && !target.accountId->isEmpty())
        target.domain = store.getString(QStringLiteral("account_") + safeKeyPart(*target.accountId) +
                                        QStringLiteral("_domain"));
    return target;
}

QCoro::Task<void> startPushNotifications(PushTarget target, const ApiConstants &constants) {
    auto onTap = [](PushNotification notification) -> QCoro::Task<void> {
        consoleLine(QStringLiteral("Notification tapped: ") +
                    notification.route.value_or(notification.title.value_or(QString())));
        co_return;
    };
    // A pushed route counts only when the route table knows its path.
    auto isKnownRoute = [routes = std::make_shared<const std::vector<Route>>(appRoutes())](const QString &path) {
        return RouteMatcher::match(*routes, path).has_value();
    };
    // Not owned by the instance: it serves until the process ends.
    QPointer<NotificationService> service = new NotificationService(
        createNotificationProvider(target.domain, target.accountId, constants),
        std::make_unique<DesktopNotificationService>(), onTap, isKnownRoute, QCoreApplication::instance());
    try {
        // The service is a child of the application object and may be deleted while init is
        // suspended, hence the second check before getToken.
        co_await service->init();
        if (service) co_await service->getToken();
    } catch (...) {
        // Without this, a service whose start failed would stay until the application object goes.
        if (service) service->deleteLater();
        throw;
    }
}

StartPushTarget readStartPushTarget(const PreferencesStore &store) noexcept {
    StartPushTarget reading;
    try {
        reading.target = readPushTarget(store);
    } catch (...) {
        reading.readError = std::current_exception();
    }
    return reading;
}

QCoro::Task<void> setUpPushNotifications(StartPushTarget target, ApiConstants constants, PushStarter start,
                                         ConsoleLineSink console) {
    try {
        if (target.readError) std::rethrow_exception(target.readError);
        // The constants live in this coroutine's frame, so the reference given to the starter
        // stays valid until the awaited task ends.
        co_await start(target.target, constants);
    } catch (...) {
        console(QStringLiteral("Notification init note: ") + describeException(std::current_exception()));
    }
}

} // namespace qev
