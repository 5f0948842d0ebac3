#include "features/pos/domain/models/pos_order_item.h"

namespace qev {

double PosOrderItem::lineTotal() const {
    double toppingSum = 0;
    for (const PosToppingOption &topping : toppings) toppingSum += topping.price;
    const double total = (unitPrice + toppingSum) * quantity - discountAmount;
    return total < 0 ? 0 : total;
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
