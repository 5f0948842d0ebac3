#pragma once

#include "core/theme/console_line.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class PreferencesStore;

// Whose push notifications an instance receives: the account that was active when it started,
// and the push domain stored for that account.
struct PushTarget {
    std::optional<QString> domain;
    std::optional<QString> accountId;

    bool operator==(const PushTarget &) const = default;
};

// The stored active account id ("active_account_id") and, when it is present and not empty, the
// text stored under "account_" + the id + "_domain". Throws when a stored value is not a text.
PushTarget readPushTarget(const PreferencesStore &store);

// Builds the instance's notification chain for a target and initialises it.
using PushStarter = std::function<QCoro::Task<void>(PushTarget)>;

// The application's own chain: the Pusher Channels provider when both domain and account are set,
// else the silent one, under the notification service. SEAM until the push notification work
// lands: it starts nothing yet.
QCoro::Task<void> startPushNotifications(PushTarget target);

// Reads the target and starts the chain as one guarded block: any failure prints
// "Notification init note: " and the error, and the instance runs without push notifications.
QCoro::Task<void> setUpPushNotifications(const PreferencesStore &store, PushStarter start, ConsoleLineSink console);
