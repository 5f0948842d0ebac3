#pragma once

#include "features/pos/domain/models/pos_order_item.h"

#include <QList>
#include <QString>

namespace qev {

// An amount of money computed from a percentage, rounded to whole dong with halves going up
// (500.5 -> 501). Every figure the till derives from a percent goes through it, so that the panel,
// the pending order, the invoice and the receipt show and send the same amounts.
double roundToWholeDong(double amount);

// An amount for display: grouped in the Vietnamese style, no decimals, followed by "đ"
// (45000 -> "45.000đ").
QString formatVnd(double amount);

// The money totals of one order on the sale screen; the one definition the panel, the payment and
// the receipt use.
struct OrderTotals {
    double subtotal = 0;    // the lines before their discounts
    double discount = 0;    // the sum of the line discounts (the order has no discount of its own)
    double netSubtotal = 0; // the sum of the lines' totals
    double tax = 0;         // VAT on the subtotal after discounts; 0 with VAT off
    double surcharge = 0;   // the amount when above 0, else the percent of the subtotal before discounts
    double grandTotal = 0;  // subtotal - discount + tax + surcharge

    // `vatEnabled` is the store's VAT switch and `vatPercent` its rate (8 for 8 %).
    static OrderTotals of(const QList<PosOrderItem> &items, double surchargeAmount, double surchargePercent,
                          bool vatEnabled, double vatPercent);

    bool operator==(const OrderTotals &) const = default;
};

} // namespace qev
