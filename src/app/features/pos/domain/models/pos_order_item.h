#pragma once

#include "core/utils/money.h"
#include "features/pos/domain/models/pos_topping_option.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qev {

// One line of an open order. The sale screen builds a changed line as a new value.
struct PosOrderItem {
    QString productId; // empty for a line entered on the calculator
    QString productName;
    QString productCode;
    QString productType; // "1" for a line made from a catalog product
    QString unitName;
    Money unitPrice; // one unit, toppings excluded
    std::optional<QString> productUnitId;
    // Whole for a line rung up here; a line read back from the back office may be sold by weight
    // (0.5 kg).
    double quantity = 0;
    QList<PosToppingOption> toppings;
    std::optional<QString> note;
    Money discountAmount; // money off the whole line, not per unit
    QStringList discountIds;

    // (unit price + toppings) x quantity, rounded half up for a fractional quantity: the line before
    // its discount. Each chosen topping counts once per unit.
    Money grossAmount() const;
    // grossAmount() - line discount; never below 0.
    Money lineTotal() const;
    // The same line with its discount kept within 0..grossAmount(): money off a line never exceeds
    // the line, so the order's discount and totals stay consistent with what is charged.
    PosOrderItem withDiscountClamped() const;
    // The note trimmed; nothing when there is no note or it is blank.
    std::optional<QString> trimmedNote() const;

    bool operator==(const PosOrderItem &) const = default;
};

// One-line description of a line's unit and toppings ("Lớn, Đường: Ít đường").
QString buildPosOrderItemOptionsText(const PosOrderItem &item);

} // namespace qev
