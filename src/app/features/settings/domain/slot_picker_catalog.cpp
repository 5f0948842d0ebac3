/*
 * Copies products and discounts into picker rows once and prepares a case-folded search key beside
 * each row. A search then only scans the ready keys and returns row indexes, leaving the rows
 * themselves untouched.
 */
#include "features/settings/domain/slot_picker_catalog.h"

#include "features/settings/domain/favourite_menu_slots.h"

namespace qev {

namespace {
// The line break keeps a match from running across both fields: name "Tea" with detail "12" is not
// found by "a1".
QString keyOf(const SlotPickerRow &row) { return QString(row.name + QLatin1Char('\n') + row.detail).toCaseFolded(); }
} // namespace

SlotPickerCatalog::SlotPickerCatalog(const QList<PosProduct> &products, const QList<PosDiscount> &discounts) {
    m_products.reserve(size_t(products.size()));
    m_productKeys.reserve(size_t(products.size()));
    for (const PosProduct &product : products) {
        m_products.push_back({product.productId, product.productName, product.productCode, false});
        // Row and key are added together, because filter() returns key positions that callers use
        // as row indexes.
        m_productKeys.push_back(keyOf(m_products.back()));
    }
    m_discounts.reserve(size_t(discounts.size()));
    m_discountKeys.reserve(size_t(discounts.size()));
    for (const PosDiscount &discount : discounts) {
        m_discounts.push_back({discount.id, discount.name, favouritemenu::decimalText(discount.value), true});
        m_discountKeys.push_back(keyOf(m_discounts.back()));
    }
}

std::vector<int> SlotPickerCatalog::filter(bool discounts, const QString &query) const {
    const std::vector<QString> &keys = discounts ? m_discountKeys : m_productKeys;
    // The query is folded the same way as the keys; otherwise letter case would matter.
    const QString needle = query.trimmed().toCaseFolded();
    std::vector<int> indexes;
    indexes.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        if (needle.isEmpty() || keys[i].contains(needle)) indexes.push_back(int(i));
    return indexes;
}

} // namespace qev
