#include "features/pos/domain/models/order_totals.h"

#include "core/utils/number_formatter.h"

#include <algorithm>
#include <cmath>

namespace qev {

double roundToWholeDong(double amount) {
    if (!std::isfinite(amount)) return amount;
    // A product of a price and a percent carries binary noise (1.005 is not exact); a millionth of
    // a dong is far below anything a price holds, so the noise is dropped before the half is
    // decided.
    const double cleaned = std::round(amount * 1e6) / 1e6;
    return std::floor(cleaned + 0.5);
}

QString formatVnd(double amount) { return NumberFormatter::formatNumber(amount) + QStringLiteral("đ"); }

OrderTotals OrderTotals::of(const QList<PosOrderItem> &items, double surchargeAmount, double surchargePercent,
                            bool vatEnabled, double vatPercent) {
    OrderTotals t;
    for (const PosOrderItem &item : items) {
        t.subtotal += item.lineTotal() + item.discountAmount;
        t.discount += item.discountAmount;
        t.netSubtotal += item.lineTotal();
    }
    if (vatEnabled) t.tax = roundToWholeDong(std::max(t.subtotal - t.discount, 0.0) * vatPercent / 100);
    if (surchargeAmount > 0) {
        t.surcharge = surchargeAmount;
    } else if (surchargePercent > 0) {
        t.surcharge = roundToWholeDong(std::max(t.subtotal, 0.0) * surchargePercent / 100);
    }
    t.grandTotal = t.subtotal - t.discount + t.tax + t.surcharge;
    return t;
}

} // namespace qev
