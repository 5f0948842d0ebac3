#include "features/pos/domain/models/pos_order_item.h"

#include <algorithm>

namespace qev {

double PosOrderItem::grossAmount() const {
    double toppingSum = 0;
    for (const PosToppingOption &topping : toppings) toppingSum += topping.price;
    return (unitPrice + toppingSum) * quantity;
}

double PosOrderItem::lineTotal() const {
    const double total = grossAmount() - discountAmount;
    return total < 0 ? 0 : total;
}

PosOrderItem PosOrderItem::withDiscountClamped() const {
    PosOrderItem clamped = *this;
    const double gross = std::max(0.0, grossAmount());
    // NaN and negative discounts count as none.
    if (!(clamped.discountAmount > 0)) {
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
    if (parts.isEmpty()) return QStringLiteral("Tùy chọn mặc định");
    return parts.join(QStringLiteral(", "));
}

} // namespace qev
