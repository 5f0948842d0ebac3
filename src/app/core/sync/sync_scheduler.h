#pragma once

#include "core/sync/sync_engine.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace qev {

class ForegroundTicker;
class SyncEngine;
class TimerSource;

struct SyncSchedulerConfig {
    std::chrono::milliseconds interval = std::chrono::seconds(120);
};

// Runs the full cycles of one account: one at once when started, then one each interval after the
// previous timed cycle has ended.
class SyncScheduler : public std::enable_shared_from_this<SyncScheduler> {
public:
    static std::shared_ptr<SyncScheduler> create(std::shared_ptr<SyncEngine> engine, SyncSchedulerConfig config,
                                                 std::shared_ptr<TimerSource> timers = nullptr);
    ~SyncScheduler();

    // Starts for the account (stopping a run for another one first); the first cycle has taken
    // the account's lock when this returns, and goes on while the caller continues. Nothing
    // happens when it already runs for the account.
    QCoro::Task<void> start(QString accountId);
    // A cycle that is running goes on to its end.
    void stop();
    // Runs a cycle now and waits for it; gives the cycle's record. Fails with StateError
    // "Scheduler not started" when stopped.
    QCoro::Task<SyncContext> syncNow();

    bool isRunning() const { return m_running; }
    const std::optional<QString> &accountId() const { return m_accountId; }
    const std::shared_ptr<SyncEngine> &engine() const { return m_engine; }

private:
    SyncScheduler(std::shared_ptr<SyncEngine> engine, SyncSchedulerConfig config, std::shared_ptr<TimerSource> timers);
    QCoro::Task<SyncContext> syncTick();

    std::shared_ptr<SyncEngine> m_engine;
    SyncSchedulerConfig m_config;
    std::shared_ptr<TimerSource> m_timers;
    std::optional<QString> m_accountId;
    bool m_running = false;
    std::shared_ptr<ForegroundTicker> m_ticker;
};

} // namespace qev
