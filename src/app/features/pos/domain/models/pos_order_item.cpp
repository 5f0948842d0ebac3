/*
 * Computes what an order line charges and the texts shown for it. The line total and the discount
 * limit both start from grossAmount, so they agree on the price before discount.
 */
#include "features/pos/domain/models/pos_order_item.h"

#include <algorithm>

namespace qev {

Money PosOrderItem::grossAmount() const {
    // Toppings join the unit price before multiplying: (30000 + 5000) x 2 gives 70000.
    Money unitWithToppings = unitPrice;
    for (const PosToppingOption &topping : toppings) unitWithToppings += topping.price;
    return unitWithToppings.times(quantity);
}

Money PosOrderItem::lineTotal() const {
    const Money total = grossAmount() - discountAmount;
    return total < 0 ? Money() : total;
}

PosOrderItem PosOrderItem::withDiscountClamped() const {
    PosOrderItem clamped = *this;
    // A negative gross is raised to 0 so that the upper limit never falls below the lower one.
    const Money gross = std::max(Money(), grossAmount());
    if (clamped.discountAmount < 0) {
        clamped.discountAmount = 0;
    } else if (clamped.discountAmount > gross) {
        clamped.discountAmount = gross;
    }
    return clamped;
}

std::optional<QString> PosOrderItem::trimmedNote() const {
    if (!note) return std::nullopt;
    const QString trimmed = note->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

QString buildPosOrderItemOptionsText(const PosOrderItem &item) {
    QStringList parts;
    if (!item.unitName.isEmpty()) parts.append(item.unitName);
    for (const PosToppingOption &topping : item.toppings) {
        parts.append(topping.toppingName + QStringLiteral(": ") + topping.toppingOptionName);
    }
    // Reached only without a unit name and without toppings.
    if (parts.isEmpty()) return QStringLiteral("Tùy chọn mặc định");
    return parts.join(QStringLiteral(", "));
}

} // namespace qev
