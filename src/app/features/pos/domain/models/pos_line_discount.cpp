/*
 * Works out the money that chosen discounts take off a line, limiting each rule and then their sum
 * to the line's base.
 */
#include "features/pos/domain/models/pos_line_discount.h"

#include <algorithm>

namespace qev {

namespace {
Money withinBase(Money amount, Money baseTotal) {
    if (amount < 0) return 0;
    return std::min(amount, baseTotal);
}
} // namespace

Money tablePosLineDiscountForRule(const PosDiscount &discount, Money baseTotal) {
    if (baseTotal <= 0) return 0;
    const Money amount = discount.isPercent() ? baseTotal.percent(discount.value) : Money::fromAmount(discount.value);
    return withinBase(amount, baseTotal);
}

Money tablePosLineDiscountFor(const QStringList &selectedIds, const QList<PosDiscount> &discounts, Money baseTotal) {
    if (baseTotal <= 0) return 0;
    Money sum;
    // An id chosen twice is added twice.
    for (const QString &id : selectedIds) {
        const auto found = std::find_if(discounts.cbegin(), discounts.cend(),
                                        [&](const PosDiscount &d) { return d.id == id; });
        if (found != discounts.cend()) sum += tablePosLineDiscountForRule(*found, baseTotal);
    }
    // Rules within the base can still exceed it together: on 50000, 10 % and 48000 sum to 53000,
    // which becomes 50000.
    return withinBase(sum, baseTotal);
}

} // namespace qev
