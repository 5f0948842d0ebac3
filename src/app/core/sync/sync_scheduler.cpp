/*
 * Keeps one account syncing by running a cycle at start and handing later ones to a
 * ForegroundTicker. The timed, first and on-demand cycles share syncTick, which turns an exception
 * into a failed SyncContext instead of letting it out. start must precede syncNow, because it sets
 * the account and running flag that stop clears.
 */
#include "core/sync/sync_scheduler.h"

#include "core/exceptions/state_error.h"
#include "core/sync/foreground_ticker.h"
#include "core/sync/sync_engine.h"
#include "core/sync/timer_source.h"
#include "core/utils/async.h"

namespace qev {

namespace {

// A timed cycle's record stays with the engine.
QCoro::Task<void> withoutRecord(QCoro::Task<SyncContext> cycle) { co_await std::move(cycle); }

} // namespace

SyncScheduler::SyncScheduler(std::shared_ptr<SyncEngine> engine, SyncSchedulerConfig config,
                             std::shared_ptr<TimerSource> timers)
    : m_engine(std::move(engine)), m_config(config), m_timers(timers ? std::move(timers) : TimerSource::eventLoop()) {}

std::shared_ptr<SyncScheduler> SyncScheduler::create(std::shared_ptr<SyncEngine> engine, SyncSchedulerConfig config,
                                                     std::shared_ptr<TimerSource> timers) {
    // The constructor is private, so std::make_shared could not call it. Shared ownership is
    // required, because start uses weak_from_this.
    return std::shared_ptr<SyncScheduler>(new SyncScheduler(std::move(engine), config, std::move(timers)));
}

SyncScheduler::~SyncScheduler() { stop(); }

QCoro::Task<void> SyncScheduler::start(QString accountId) {
    if (m_running && m_accountId == accountId) co_return;
    // Has to come before the assignments below, since stop clears both of them.
    stop();
    m_accountId = accountId;
    m_running = true;
    // The scheduler owns the ticker, so a strong capture in its callback would keep both alive for
    // good.
    std::weak_ptr<SyncScheduler> weak = weak_from_this();
    m_ticker = ForegroundTicker::create(
        m_config.interval,
        [weak]() -> QCoro::Task<void> {
            if (const auto self = weak.lock()) co_await self->syncTick();
        },
        m_timers);
    // Eager: the cycle takes the account's lock before this call goes on.
    startDetached(withoutRecord(syncTick()), QStringLiteral("First sync cycle"));
    m_ticker->start();
    co_return;
}

void SyncScheduler::stop() {
    m_running = false;
    if (m_ticker) m_ticker->stop();
    m_ticker.reset();
    m_accountId.reset();
}

QCoro::Task<SyncContext> SyncScheduler::syncNow() {
    if (!m_running || !m_accountId) throw StateError(QStringLiteral("Scheduler not started"));
    co_return co_await syncTick();
}

QCoro::Task<SyncContext> SyncScheduler::syncTick() {
    if (!m_accountId) co_return SyncContext{};
    const auto engine = m_engine; // the scheduler may be dropped while the cycle runs
    // A copy, because stop may reset m_accountId while the cycle is suspended and the catch block
    // still needs the id.
    const QString accountId = *m_accountId;
    try {
        SyncResult result = co_await engine->syncNow(accountId, false);
        co_return std::move(result.context);
    } catch (...) {
        // A failed cycle is recorded by the engine; the next tick is armed regardless.
        SyncContext context;
        context.accountId = accountId;
        context.failWith(SyncOutcome::failed, std::current_exception());
        co_return context;
    }
}

} // namespace qev
