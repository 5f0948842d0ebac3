#pragma once

#include "core/utils/money.h"
#include "features/pos/domain/models/pos_order_item.h"

#include <QList>
#include <QString>

namespace qev {

// An amount for display: grouped in the Vietnamese style followed by "đ" (45000 -> "45.000đ").
QString formatVnd(Money amount);

// The money totals of one order on the sale screen; the one definition the panel, the payment and
// the receipt use. Whole dong: the figures derived from a percent (tax, a percent surcharge) are
// rounded half up where they are computed, so that the panel, the pending order, the invoice and
// the receipt show and send the same amounts.
struct OrderTotals {
    Money subtotal;    // the lines before their discounts
    Money discount;    // the sum of the line discounts (the order has no discount of its own)
    Money netSubtotal; // the sum of the lines' totals
    Money tax;         // VAT on the subtotal after discounts; 0 with VAT off
    Money surcharge;   // the amount when above 0, else the percent of the subtotal before discounts
    Money grandTotal;  // subtotal - discount + tax + surcharge

    // `vatEnabled` is the store's VAT switch and `vatPercent` its rate (8 for 8 %).
    static OrderTotals of(const QList<PosOrderItem> &items, Money surchargeAmount, double surchargePercent,
                          bool vatEnabled, double vatPercent);

    bool operator==(const OrderTotals &) const = default;
};

} // namespace qev
