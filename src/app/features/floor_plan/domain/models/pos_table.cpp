/*
 * Turns one JSON row into a table; no area is taken from it, so callers must know the area
 * already.
 */
#include "features/floor_plan/domain/models/pos_table.h"

#include "core/utils/pos_row_fields.h"

namespace qev {

PosTable PosTable::fromJson(const QJsonObject &row) {
    PosTable record;
    record.tableId = posrow::text(row, "table_id");
    record.tableName = posrow::text(row, "table_name");
    record.position = posrow::integer(row.value(QLatin1String("position")));
    return record;
}

} // namespace qev
