/*
 * Repeats an action by arming a one-shot timer, running the action when it fires and arming the
 * next timer once the action has ended or failed. Each effective start opens a new generation; the
 * timer callback and the end of a tick go on only while the ticker is active and their generation
 * is current.
 */
#include "core/sync/foreground_ticker.h"

#include "core/utils/async.h"

namespace qev {

ForegroundTicker::ForegroundTicker(std::chrono::milliseconds interval, Action action,
                                   std::shared_ptr<TimerSource> timers)
    : m_interval(interval), m_action(std::move(action)),
      m_timers(timers ? std::move(timers) : TimerSource::eventLoop()) {}

std::shared_ptr<ForegroundTicker> ForegroundTicker::create(std::chrono::milliseconds interval, Action action,
                                                           std::shared_ptr<TimerSource> timers) {
    return std::shared_ptr<ForegroundTicker>(new ForegroundTicker(interval, std::move(action), std::move(timers)));
}

void ForegroundTicker::start() {
    if (m_active) return;
    m_active = true;
    ++m_generation;
    scheduleNext();
}

void ForegroundTicker::stop() {
    m_active = false;
    if (m_pending) m_pending->cancel();
    m_pending.reset();
}

void ForegroundTicker::scheduleNext() {
    if (!m_active) return;
    if (m_pending) m_pending->cancel();
    // A strong pointer here would form a cycle, since the ticker owns the timer that owns this
    // callback.
    std::weak_ptr<ForegroundTicker> weak = weak_from_this();
    const quint64 generation = m_generation;
    m_pending = m_timers->startOneShot(m_interval, [weak, generation] {
        if (const auto self = weak.lock(); self && self->m_active && self->m_generation == generation)
            startDetached(self->tick(generation), QStringLiteral("Sync tick"));
    });
}

QCoro::Task<void> ForegroundTicker::tick(quint64 generation) {
    const auto self = shared_from_this(); // the ticker outlives its running tick
    try {
        co_await m_action();
    } catch (...) {
        // A failed tick still arms the next one.
    }
    // If stop and start are called during a run of generation 1, the field is 2 by now, so this
    // run leaves the new start's timer alone.
    if (m_active && m_generation == generation) scheduleNext();
}

} // namespace qev
