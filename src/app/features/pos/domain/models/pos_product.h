#pragma once

#include "features/pos/domain/models/pos_order_item.h"
#include "features/pos/domain/models/pos_product_unit.h"
#include "features/pos/domain/models/pos_topping.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

// One sellable product of the store's catalog as the sale screen shows it.
class PosProduct {
public:
    QString productId;
    QString productCode;
    QString productName;
    QString categoryId;
    std::optional<QString> imageUrl;
    QList<PosProductUnit> units;
    QList<PosTopping> toppings;

    // Fails with JsonReadError when "product_unit_products", "toppings" or a group's "options" is
    // present but not a list.
    static PosProduct fromJson(const QJsonObject &row);

    // The line of quantity 1 added when a code submitted in the product search resolves to this
    // product: the unit whose barcode matches the code, else the default unit.
    PosOrderItem toDefaultOrderItem(const QString &scanCode) const;

    // Text on a product tile without a picture.
    QString displayInitials() const;

private:
    PosProductUnit resolveDefaultUnit() const;
    std::optional<PosProductUnit> findUnitByScanCode(const QString &code) const;
};

// The first `count` user-perceived characters of `text` (fewer when it is shorter): a letter with
// its combining marks, or a character written as a surrogate pair, is never split.
QString leadingGraphemes(const QString &text, int count);

} // namespace qev
