#include "features/pos/presentation/controllers/order_item_edit.h"

#include "core/utils/number_formatter.h"
#include "features/pos/domain/models/order_totals.h"

#include <QStringList>

#include <algorithm>

namespace qev {

OrderItemEditDialogState::OrderItemEditDialogState(PosOrderItem item)
    : m_item(std::move(item)), m_quantity(m_item.quantity), m_noteText(m_item.note.value_or(QString())) {}

void OrderItemEditDialogState::changeQty(int step) {
    const qint64 next = qint64(m_quantity) + step;
    m_quantity = int(std::clamp<qint64>(next, kMinQuantity, kMaxQuantity));
}

QString OrderItemEditDialogState::priceText() const {
    return m_item.unitName + QStringLiteral(" • ") + NumberFormatter::formatNumber(m_item.unitPrice);
}

QString OrderItemEditDialogState::toppingsText() const {
    QStringList parts;
    for (const PosToppingOption &topping : m_item.toppings)
        parts.append(topping.toppingName + QStringLiteral(": ") + topping.toppingOptionName);
    return parts.join(QStringLiteral(", "));
}

QString OrderItemEditDialogState::totalText() const {
    return QStringLiteral("Thành tiền: ") + NumberFormatter::formatNumber(buildUpdatedItem().lineTotal());
}

PosOrderItem OrderItemEditDialogState::buildUpdatedItem() const {
    PosOrderItem updated = m_item;
    updated.quantity = m_quantity;
    const QString note = m_noteText.trimmed();
    updated.note = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
    return updated.withDiscountClamped();
}

PosOrderItem copyOrderItemWithQuantity(const PosOrderItem &item, int quantity) {
    PosOrderItem copy = item;
    copy.quantity = std::clamp(quantity, OrderItemEditDialogState::kMinQuantity,
                               OrderItemEditDialogState::kMaxQuantity);
    const double perUnit = item.quantity >= 1 ? item.discountAmount / item.quantity : 0;
    // Whole dong, like every amount the till derives: a percent discount split per unit would
    // otherwise leave fractions of a dong on the line.
    copy.discountAmount = std::max(0.0, roundToWholeDong(perUnit * copy.quantity));
    return copy.withDiscountClamped();
}

} // namespace qev
