/*
 * Turns one JSON row into a favourite menu record, reading its id and name as text and its
 * position as an integer.
 */
#include "features/pos/domain/models/pos_favourite.h"

#include "core/utils/pos_row_fields.h"

namespace qev {

PosFavourite PosFavourite::fromJson(const QJsonObject &row) {
    PosFavourite record;
    record.favouriteId = posrow::text(row, "favourite_id");
    record.favouriteName = posrow::text(row, "favourite_name");
    record.position = posrow::integer(row.value(QLatin1String("position")));
    return record;
}

} // namespace qev
