#pragma once

#include "features/pos/domain/models/pos_discount.h"
#include "features/pos/domain/models/pos_product.h"

#include <QList>
#include <QString>

#include <vector>

namespace qev {

// One row the slot picker offers: a product (its name over its code) or a discount (its name over
// its value).
struct SlotPickerRow {
    QString id;
    QString name;
    QString detail;
    bool discount = false;
};

// The products and discounts the slot picker lists, in the order given, with what a search
// compares kept ready: a search runs on every key press over catalogs of thousands of products.
class SlotPickerCatalog {
public:
    SlotPickerCatalog(const QList<PosProduct> &products, const QList<PosDiscount> &discounts);

    const std::vector<SlotPickerRow> &rows(bool discounts) const { return discounts ? m_discounts : m_products; }
    // Indexes into rows(discounts) whose name or detail holds `query` (trimmed, in any letter
    // case); every row for a blank query.
    std::vector<int> filter(bool discounts, const QString &query) const;

private:
    std::vector<SlotPickerRow> m_products;
    std::vector<SlotPickerRow> m_discounts;
    std::vector<QString> m_productKeys;
    std::vector<QString> m_discountKeys;
};

} // namespace qev
