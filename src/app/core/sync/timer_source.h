#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace qev {

// An armed one-shot timer; cancelling (or dropping) it keeps it from firing.
class PendingTimer {
public:
    virtual ~PendingTimer() = default;
    virtual void cancel() = 0;
};

// Where the sync scheduler gets its timers, so tests can drive its timing with a manual clock.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<PendingTimer> startOneShot(std::chrono::milliseconds delay, std::function<void()> fire) = 0;

    // Timers of the event loop.
    static std::shared_ptr<TimerSource> eventLoop();
};

} // namespace qev
