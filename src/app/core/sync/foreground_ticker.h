#pragma once

#include "core/sync/timer_source.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace qev {

// Runs an action again and again, each time one interval after the previous run has ended: a
// one-shot timer re-armed when the action completes, so runs never overlap.
class ForegroundTicker : public std::enable_shared_from_this<ForegroundTicker> {
public:
    using Action = std::function<QCoro::Task<void>()>;

    static std::shared_ptr<ForegroundTicker> create(std::chrono::milliseconds interval, Action action,
                                                    std::shared_ptr<TimerSource> timers);

    // Arms the first tick, one interval from now; nothing when already active.
    void start();
    // Cancels the pending tick; a tick that is running goes on but arms no other.
    void stop();
    bool isActive() const { return m_active; }

private:
    ForegroundTicker(std::chrono::milliseconds interval, Action action, std::shared_ptr<TimerSource> timers);
    void scheduleNext();
    QCoro::Task<void> tick(quint64 generation);

    std::chrono::milliseconds m_interval;
    Action m_action;
    std::shared_ptr<TimerSource> m_timers;
    std::unique_ptr<PendingTimer> m_pending;
    bool m_active = false;
    quint64 m_generation = 0; // counts starts, so a tick of an earlier start arms nothing
};

} // namespace qev
