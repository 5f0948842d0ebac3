#include "main/push_set_up.h"

#include "core/storage/account_storage.h"
#include "core/storage/preferences_store.h"
#include "core/utils/async.h"
#include "core/utils/safe_key.h"

PushTarget readPushTarget(const PreferencesStore &store) {
    PushTarget target;
    target.accountId = store.getString(AccountStorage::activeAccountIdKey());
    if (target.accountId && !target.accountId->isEmpty())
        target.domain = store.getString(QStringLiteral("account_") + safeKeyPart(*target.accountId) + QStringLiteral("_domain"));
    return target;
}

QCoro::Task<void> startPushNotifications(PushTarget target) {
    // SEAM: createNotificationProvider(target.domain, target.accountId), a NotificationService over
    // it and the platform's local notifications (a tap prints "Notification tapped: " and the
    // notification's route, else its title), then co_await service.init() and service.getToken().
    // The service lives for the rest of the process.
    Q_UNUSED(target);
    co_return;
}

QCoro::Task<void> setUpPushNotifications(const PreferencesStore &store, PushStarter start, ConsoleLineSink console) {
    try {
        co_await start(readPushTarget(store));
    } catch (...) {
        console(QStringLiteral("Notification init note: ") + describeException(std::current_exception()));
    }
}
