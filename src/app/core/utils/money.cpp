#include "core/utils/money.h"

#include <cmath>

namespace qev {

namespace {

// Half up, from a product that may carry binary noise (1.005 is not exact): below a millionth of
// a dong it is noise, dropped before the half is decided. Long double keeps that millionth over
// the whole range of a till's amounts.
Money roundHalfUp(long double amount) {
    if (!std::isfinite(amount)) return 0;
    const long double cleaned = std::round(amount * 1e6L) / 1e6L;
    const long double rounded = std::floor(cleaned + 0.5L);
    if (rounded >= Money::limit) return Money::limit;
    if (rounded <= -Money::limit) return -Money::limit;
    return qint64(rounded);
}

} // namespace

Money Money::fromAmount(double amount) { return roundHalfUp(amount); }

Money Money::percent(double percent) const { return roundHalfUp((long double)m_dong * percent / 100); }

Money Money::times(double factor) const { return roundHalfUp((long double)m_dong * factor); }

Money Money::dividedBy(double divisor) const {
    if (divisor == 0) return 0;
    return roundHalfUp((long double)m_dong / divisor);
}

double Money::percentOf(Money base) const {
    if (m_dong <= 0 || base.m_dong <= 0) return 0;
    return double(m_dong) / double(base.m_dong) * 100;
}

} // namespace qev
