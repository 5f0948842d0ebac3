#pragma once

#include "core/sync/retry_policy.h"
#include "core/sync/sync_engine.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

namespace qev {

class Clock;
class OfflineModule;
class SyncApi;
class SyncEngine;
class SyncLock;
class SyncRegistry;
class SyncScheduler;
class TimerSource;

// The settings of a sync facade. Empty members take the running system's defaults; tests give a
// manual clock, manual timers, fixed randomness or a lock of their own.
struct SyncModuleConfig {
    std::chrono::milliseconds interval = std::chrono::seconds(120);
    std::shared_ptr<const Clock> clock;  // default: the system clock
    RetryPolicy::RandomSource random;    // default: an ordinary random generator
    std::shared_ptr<TimerSource> timers; // default: the event loop's timers
    std::shared_ptr<SyncLock> lock;      // default: the process-wide lock
};

// The facade through which the application drives the synchronisation of the account whose
// offline database is open.
class SyncModule {
public:
    static const QString notOpenForAccountMessage; // "Offline module must be open for account: "

    // Fails with StateError "Database not open. Call openForAccount first." when the
    // offline module has no open database.
    SyncModule(std::shared_ptr<OfflineModule> offline, std::shared_ptr<SyncApi> api, SyncModuleConfig config = {});
    ~SyncModule();
    SyncModule(const SyncModule &) = delete;
    SyncModule &operator=(const SyncModule &) = delete;

    // Starts the scheduler for the account, whose database must be open (StateError otherwise).
    QCoro::Task<void> startForAccount(QString accountId);
    // A full cycle now; gives its record (which says whether it succeeded). StateError
    // "Scheduler not started" before startForAccount.
    QCoro::Task<SyncContext> syncNow();
    QCoro::Task<void> pushOnly(QString accountId);
    // Rebuilds the account's pulled data: once the running cycle of the account has ended, and
    // under its lock, the documents, pull cursors and search indexes are cleared (the outbox and
    // its queued writes stay), the cursors rewound, and a full cycle pulls everything again.
    // Gives that cycle's record.
    QCoro::Task<SyncContext> fullResync(QString accountId);

    std::shared_ptr<SyncScheduler> scheduler();
    std::shared_ptr<SyncEngine> engine();
    // Stops the scheduler and drops the engine; a running cycle goes on to its end.
    void dispose();

    // The time the cursors are rewound to by a full resync: 1 January 2000, 00:00 local time.
    static qint64 resyncCursorTime();

private:
    void initializeEngine();
    void ensureEngine();

    std::shared_ptr<OfflineModule> m_offline;
    std::shared_ptr<SyncApi> m_api;
    SyncModuleConfig m_config;
    std::shared_ptr<const SyncRegistry> m_registry;
    std::shared_ptr<SyncEngine> m_engine;
    std::shared_ptr<SyncScheduler> m_scheduler;
};

} // namespace qev
