#pragma once

#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <concepts>
#include <type_traits>

namespace qev {

// An amount of money in whole dong. Prices, line totals, discounts, tax, surcharges, totals,
// tendered cash and change are all Money, so that what a screen shows, what the payment compares
// and what the back office and the receipt get agree to the dong.
//
// Rounding happens once, where a value enters: a typed or read amount (fromAmount), a percent
// applied (percent) or a quantity multiplied in (times), half up (500.5 -> 501). After that the
// arithmetic and the comparisons are exact.
//
// A whole number converts implicitly (`Money total = 45000;` is 45.000 đ); a floating-point value
// does not compile, as it has to say how it is rounded.
class Money {
public:
    // Beyond any till's amount, and below 2^53 so that every value is exact as a double too.
    static constexpr qint64 limit = 9'000'000'000'000'000;

    constexpr Money() = default;
    // Kept within +-limit, like every result below.
    template<std::integral T>
    constexpr Money(T dong) : m_dong(clamped(dong)) {} // NOLINT(google-explicit-constructor)
    template<std::floating_point T>
    Money(T) = delete;

    // A fractional amount rounded half up; not a finite number gives 0, and values are kept within
    // +-limit.
    static Money fromAmount(double amount);

    // This amount times `percent` / 100 (8 for 8 %), rounded half up.
    Money percent(double percent) const;
    // This amount times `factor` (a quantity such as 0.5 kg), rounded half up.
    Money times(double factor) const;
    // This amount shared over `divisor` (per unit of a quantity), rounded half up; 0 for a divisor
    // that is 0 or not a number.
    Money dividedBy(double divisor) const;
    // This amount as a percentage of `base`: 0 unless both are above 0.
    double percentOf(Money base) const;

    constexpr qint64 dong() const { return m_dong; }
    double toDouble() const { return double(m_dong); }
    // As a JSON integer.
    QJsonValue toJson() const { return QJsonValue(m_dong); }

    constexpr Money operator-() const { return Money(-m_dong); }
    // Sums saturate at +-limit: a total of many amounts read at the limit stays at the limit
    // rather than wrapping to a negative figure.
    constexpr Money &operator+=(Money other) {
        m_dong = clamped(m_dong + other.m_dong); // both within +-limit: no overflow of qint64
        return *this;
    }
    constexpr Money &operator-=(Money other) {
        m_dong = clamped(m_dong - other.m_dong);
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr std::strong_ordering operator<=>(Money a, Money b) = default;

private:
    template<std::integral T>
    static constexpr qint64 clamped(T dong) {
        if constexpr (std::is_signed_v<T>) {
            if (dong < T(0) && qint64(dong) <= -limit) return -limit;
        }
        if (dong > T(0) && quint64(dong) >= quint64(limit)) return limit;
        return qint64(dong);
    }

    qint64 m_dong = 0;
};

} // namespace qev
