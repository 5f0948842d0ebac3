#include "core/sync/retry_policy.h"

#include "core/offline/outbox_store.h"
#include "core/utils/clock.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace qev {

RetryPolicy::RetryPolicy(std::shared_ptr<const Clock> clock, RandomSource random)
    : m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      m_random(random ? std::move(random) : RandomSource([] { return QRandomGenerator::global()->generateDouble(); })) {
}

// The outbox takes a retry time further ahead than this for one stamped under a wrong clock.
static_assert(OutboxStore::longestBackOffSeconds >=
              RetryPolicy::maxDelaySeconds * (1 + RetryPolicy::jitterRatio));

double RetryPolicy::baseDelay(int retryCount) {
    // Past the cap the exponent no longer matters; bounding it keeps the power finite.
    const int n = std::clamp(retryCount, 0, 32);
    return std::min(baseDelaySeconds * std::pow(multiplier, n), double(maxDelaySeconds));
}

double RetryPolicy::jitteredDelay(int retryCount, double r) {
    double delay = baseDelay(retryCount);
    delay += jitterRatio * delay * (2 * r - 1);
    return std::max(delay, double(baseDelaySeconds));
}

qint64 RetryPolicy::calculateNextRetryAt(int retryCount) const {
    return m_clock->nowSeconds() + qint64(jitteredDelay(retryCount, m_random()));
}

} // namespace qev
