/*
 * Adds up an order's lines into its totals, then derives tax and surcharge from the finished sums,
 * so the loop has to come first.
 */
#include "features/pos/domain/models/order_totals.h"

#include "core/utils/number_formatter.h"

#include <algorithm>

namespace qev {

QString formatVnd(Money amount) { return NumberFormatter::formatInteger(amount.dong()) + QStringLiteral("đ"); }

OrderTotals OrderTotals::of(const QList<PosOrderItem> &items, Money surchargeAmount, double surchargePercent,
                            bool vatEnabled, double vatPercent) {
    OrderTotals t;
    for (const PosOrderItem &item : items) {
        // Adding the discount back to the floored line total keeps netSubtotal equal to subtotal -
        // discount.
        t.subtotal += item.lineTotal() + item.discountAmount;
        t.discount += item.discountAmount;
        t.netSubtotal += item.lineTotal();
    }
    // With 100000 less 10000 at 8 %, the tax is 7200.
    if (vatEnabled) t.tax = std::max(t.subtotal - t.discount, Money()).percent(vatPercent);
    if (surchargeAmount > 0) {
        t.surcharge = surchargeAmount;
    } else if (surchargePercent > 0) {
        t.surcharge = std::max(t.subtotal, Money()).percent(surchargePercent);
    }
    t.grandTotal = t.subtotal - t.discount + t.tax + t.surcharge;
    return t;
}

} // namespace qev
