#include "features/pos/domain/models/pos_line_discount.h"

#include "features/pos/domain/models/order_totals.h"

#include <algorithm>

namespace qev {

namespace {
double withinBase(double amount, double baseTotal) {
    if (!(amount > 0)) return 0; // NaN too
    return std::min(amount, baseTotal);
}
} // namespace

double tablePosLineDiscountForRule(const PosDiscount &discount, double baseTotal) {
    if (!(baseTotal > 0)) return 0;
    const double amount = discount.isPercent() ? roundToWholeDong(discount.value * baseTotal / 100) : discount.value;
    return withinBase(amount, baseTotal);
}

double tablePosLineDiscountFor(const QStringList &selectedIds, const QList<PosDiscount> &discounts, double baseTotal) {
    if (!(baseTotal > 0)) return 0;
    double sum = 0;
    for (const QString &id : selectedIds) {
        const auto found = std::find_if(discounts.cbegin(), discounts.cend(),
                                        [&](const PosDiscount &d) { return d.id == id; });
        if (found != discounts.cend()) sum += tablePosLineDiscountForRule(*found, baseTotal);
    }
    return withinBase(sum, baseTotal);
}

} // namespace qev
