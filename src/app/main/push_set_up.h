#pragma once

#include "core/utils/console_line.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>

#include <functional>
#include <optional>

namespace qev {

class ApiConstants;
class PreferencesStore;

// Whose push notifications an instance receives: the account that was active when it started,
// and the push domain stored for that account.
struct PushTarget {
    std::optional<QString> domain;
    std::optional<QString> accountId;

    bool operator==(const PushTarget &) const = default;
};

// The stored active account id ("active_account_id") and, when it is present and not empty, the
// text stored under "account_" + the id (made safe as every per-account key) + "_domain". Throws
// when a stored value is not a text.
PushTarget readPushTarget(const PreferencesStore &store);

// Builds the instance's notification chain for a target and initialises it.
using PushStarter = std::function<QCoro::Task<void>(PushTarget, const ApiConstants &)>;

// The application's own chain: the Pusher Channels provider when both domain and account are set,
// else the silent one, under a notification service showing desktop notifications (a tap prints
// "Notification tapped: " and the route, else the title). The service lives for the rest of the
// process.
QCoro::Task<void> startPushNotifications(PushTarget target, const ApiConstants &constants);

// The target as the store held it when the instance started, or why it could not be read.
struct StartPushTarget {
    PushTarget target;
    std::exception_ptr readError;
};
StartPushTarget readStartPushTarget(const PreferencesStore &store) noexcept;

// Starts the chain for the target read at start as one guarded block: a target that could not be
// read, or any failure of the chain, prints "Notification init note: " and the error, and the
// instance runs without push notifications.
QCoro::Task<void> setUpPushNotifications(StartPushTarget target, ApiConstants constants, PushStarter start,
                                         ConsoleLineSink console);

} // namespace qev
