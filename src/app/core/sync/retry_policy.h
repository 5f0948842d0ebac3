#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace qev {

class Clock;

// When a failed outbox event may be sent again: an exponential back-off with jitter, capped.
class RetryPolicy {
public:
    // Uniform in [0, 1).
    using RandomSource = std::function<double()>;

    static constexpr int baseDelaySeconds = 5;
    static constexpr int maxDelaySeconds = 300;
    // After this many failed attempts an event keeps being retried at the capped delay.
    static constexpr int maxRetries = 10;
    static constexpr double multiplier = 2.0;
    static constexpr double jitterRatio = 0.3;

    // Defaults: the system clock and an ordinary (not secure) random generator.
    explicit RetryPolicy(std::shared_ptr<const Clock> clock = nullptr, RandomSource random = nullptr);

    // UNIX seconds at which an event that has failed `retryCount` times before may be tried again.
    qint64 calculateNextRetryAt(int retryCount) const;
    // The delay in seconds before jitter (capped) and after jitter for a random value `r`.
    static double baseDelay(int retryCount);
    static double jitteredDelay(int retryCount, double r);

    const std::shared_ptr<const Clock> &clock() const { return m_clock; }

private:
    std::shared_ptr<const Clock> m_clock;
    RandomSource m_random;
};

} // namespace qev
