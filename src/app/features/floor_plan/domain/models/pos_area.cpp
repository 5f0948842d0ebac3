/*
 * Turns one JSON row into an area; how odd or absent values are read rests with the posrow
 * helpers.
 */
#include "features/floor_plan/domain/models/pos_area.h"

#include "core/utils/pos_row_fields.h"

namespace qev {

PosArea PosArea::fromJson(const QJsonObject &row) {
    PosArea record;
    record.areaId = posrow::text(row, "area_id");
    record.areaName = posrow::text(row, "area_name");
    record.position = posrow::integer(row.value(QLatin1String("position")));
    return record;
}

} // namespace qev
