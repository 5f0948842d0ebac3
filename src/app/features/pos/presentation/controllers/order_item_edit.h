#pragma once

#include "features/pos/domain/models/pos_order_item.h"

#include <QString>

#include <optional>

namespace qev {

// What an editor of an order line answers: the changed line, or the line's deletion.
struct OrderItemEditResult {
    std::optional<PosOrderItem> item; // absent for a deletion
    bool deleted = false;

    static OrderItemEditResult updated(PosOrderItem item) { return OrderItemEditResult{std::move(item), false}; }
    static OrderItemEditResult deletion() { return OrderItemEditResult{std::nullopt, true}; }
};

// A quantity plus a step of the line editors, kept within 1..999; a step below 1 leaves a quantity
// sold by weight (0.5 kg) as it is, and others at 1.
double steppedQuantity(double quantity, int step);
// A line's quantity kept within 1..999, except a fraction below 1 (0.5 kg), which stays.
double quantityWithinLimits(double quantity);

// The simple line editor, for a line whose product is not in the catalog (a calculator line, or a
// product that left the catalog): it changes only the quantity and the note, or deletes the line.
// The view shows these values and turns its buttons into the calls below; this class holds no
// widget.
class OrderItemEditDialogState {
public:
    static constexpr int kMinQuantity = 1;
    static constexpr int kMaxQuantity = 999;

    // Opens on the line's quantity as it is (not clamped) and its note ("" when it has none).
    explicit OrderItemEditDialogState(PosOrderItem item);

    const PosOrderItem &item() const { return m_item; }
    double quantity() const { return m_quantity; }
    const QString &noteText() const { return m_noteText; }
    void setNoteText(const QString &text) { m_noteText = text; }

    // The quantity stepped (see steppedQuantity).
    void changeQty(int step) { m_quantity = steppedQuantity(m_quantity, step); }

    // The title: the product's name.
    const QString &title() const { return m_item.productName; }
    // "<unit> • <unit price>", the price grouped without a currency sign.
    QString priceText() const;
    // The chosen toppings as "<group>: <option>" joined by ", "; empty without toppings.
    QString toppingsText() const;
    // "Thành tiền: " and the total of the line as it would be saved.
    QString totalText() const;

    // The line with the chosen quantity and the note trimmed (none when blank). Everything else
    // stays, the line discount's amount included, kept within the new gross amount.
    PosOrderItem buildUpdatedItem() const;
    OrderItemEditResult save() const { return OrderItemEditResult::updated(buildUpdatedItem()); }

private:
    PosOrderItem m_item;
    double m_quantity = 0;
    QString m_noteText;
};

// The line of `item` at another quantity, for the quantity steps of the order panels: the
// quantity is kept within 1..999 (a fraction below 1 stays) and the line discount follows it in
// proportion (none from a quantity that is not above 0), rounded half up to whole dong, never
// below 0 nor above the new gross amount.
PosOrderItem copyOrderItemWithQuantity(const PosOrderItem &item, double quantity);

} // namespace qev
