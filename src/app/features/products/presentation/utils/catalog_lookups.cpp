/*
 * Picks the default entry of a lookup list and reads id texts as integers, giving an empty result
 * instead of an error when there is nothing usable.
 */
#include "features/products/presentation/utils/catalog_lookups.h"

namespace qev {

namespace productcreate {

std::optional<CatalogPickerItem> pickDefault(const QList<CatalogPickerItem> &items) {
    if (items.isEmpty()) return std::nullopt;
    for (const CatalogPickerItem &item : items)
        if (item.isDefault == QStringLiteral("1")) return item;
    return items.first();
}

std::optional<qint64> parseIntId(const std::optional<QString> &id) {
    if (!id) return std::nullopt;
    bool ok = false;
    const qint64 value = id->trimmed().toLongLong(&ok);
    // A text such as "12.0" or "12a" fails as a whole; no leading digits are salvaged.
    if (!ok) return std::nullopt;
    return value;
}

} // namespace productcreate

} // namespace qev
