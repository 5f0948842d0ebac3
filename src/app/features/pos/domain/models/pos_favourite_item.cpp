/*
 * Reads one favourite menu entry, accepting several key names for its id and type.
 */
#include "features/pos/domain/models/pos_favourite_item.h"

#include "core/utils/pos_row_fields.h"

namespace qev {

PosFavouriteItem PosFavouriteItem::fromJson(const QJsonObject &row) {
    PosFavouriteItem item;
    item.itemId = posrow::text(posrow::firstPresent(row, {"item_id", "product_id", "discount_id"}));
    const QJsonValue type = posrow::firstPresent(row, {"item_type", "favourite_item_type", "type"});
    // A row without a type counts as a product; a type that is present is kept as it reads.
    item.itemType = posrow::isPresent(type) ? posrow::text(type) : QStringLiteral("2");
    item.position = posrow::integer(row.value(QLatin1String("position")));
    return item;
}

} // namespace qev
