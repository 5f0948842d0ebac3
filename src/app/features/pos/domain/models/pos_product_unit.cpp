/*
 * Reads one sales unit of a product, whose barcode and default flag later steer which unit a
 * scanned code selects.
 */
#include "features/pos/domain/models/pos_product_unit.h"

#include "core/utils/pos_row_fields.h"

namespace qev {

PosProductUnit PosProductUnit::fromJson(const QJsonObject &row) {
    PosProductUnit unit;
    unit.productUnitId = posrow::text(row, "product_unit_id");
    unit.unitName = posrow::text(row, "unit_name");
    unit.price = Money::fromAmount(posrow::number(posrow::firstPresent(row, {"price", "retail_price"})));
    const QJsonValue barcode = row.value(QLatin1String("barcode"));
    // Without a barcode the field stays unset, and the scan lookup passes over the unit.
    if (posrow::isPresent(barcode)) unit.barcode = posrow::text(barcode);
    const QJsonValue defaultUnit = row.value(QLatin1String("default_unit"));
    // Any text other than exactly "1" leaves the unit non-default.
    unit.isDefault = posrow::isPresent(defaultUnit) && posrow::text(defaultUnit) == QLatin1String("1");
    return unit;
}

} // namespace qev
