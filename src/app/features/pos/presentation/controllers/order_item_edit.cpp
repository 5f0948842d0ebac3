/*
 * Edits one order line on a copy and scales a line to another quantity. The dialog state changes
 * only its own quantity and note; buildUpdatedItem joins them with the copied line, and both the
 * total shown and the saved result come from it, so the two agree.
 */
#include "features/pos/presentation/controllers/order_item_edit.h"

#include "core/utils/number_formatter.h"
#include "features/pos/domain/models/order_totals.h"

#include <QStringList>

#include <algorithm>

namespace qev {

OrderItemEditDialogState::OrderItemEditDialogState(PosOrderItem item)
    : m_item(std::move(item)), m_quantity(m_item.quantity), m_noteText(m_item.note.value_or(QString())) {}

double steppedQuantity(double quantity, int step) {
    const double next = quantity + step;
    // From 1 a step of -1 stays at 1, from 1.5 it gives 1, and from 0.5 it stays at 0.5 instead of
    // rising to 1.
    if (next < OrderItemEditDialogState::kMinQuantity)
        return std::min<double>(quantity, OrderItemEditDialogState::kMinQuantity);
    return std::min<double>(next, OrderItemEditDialogState::kMaxQuantity);
}

double quantityWithinLimits(double quantity) {
    // Zero and negative quantities fail this test and are raised to 1 by the clamp.
    if (quantity > 0 && quantity < OrderItemEditDialogState::kMinQuantity) return quantity;
    return std::clamp<double>(quantity, OrderItemEditDialogState::kMinQuantity, OrderItemEditDialogState::kMaxQuantity);
}

QString OrderItemEditDialogState::priceText() const {
    return m_item.unitName + QStringLiteral(" • ") + NumberFormatter::formatInteger(m_item.unitPrice.dong());
}

QString OrderItemEditDialogState::toppingsText() const {
    QStringList parts;
    for (const PosToppingOption &topping : m_item.toppings)
        parts.append(topping.toppingName + QStringLiteral(": ") + topping.toppingOptionName);
    return parts.join(QStringLiteral(", "));
}

QString OrderItemEditDialogState::totalText() const {
    return QStringLiteral("Thành tiền: ") + NumberFormatter::formatInteger(buildUpdatedItem().lineTotal().dong());
}

PosOrderItem OrderItemEditDialogState::buildUpdatedItem() const {
    PosOrderItem updated = m_item;
    updated.quantity = m_quantity;
    const QString note = m_noteText.trimmed();
    updated.note = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
    // A smaller quantity lowers the gross amount, so the unchanged discount could otherwise exceed
    // it.
    return updated.withDiscountClamped();
}

PosOrderItem copyOrderItemWithQuantity(const PosOrderItem &item, double quantity) {
    PosOrderItem copy = item;
    copy.quantity = quantityWithinLimits(quantity);
    // Uses the limited quantity, so discount and quantity grow by the same ratio: 10 000 off 2
    // pieces becomes 15 000 off 3. The test also avoids dividing by zero.
    copy.discountAmount = item.quantity > 0 ? item.discountAmount.times(copy.quantity / item.quantity) : Money();
    return copy.withDiscountClamped();
}

} // namespace qev
