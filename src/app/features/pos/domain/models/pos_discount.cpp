/*
 * Reads a discount or a promotion row into one shape, trying the discount key before the promotion
 * key for each field.
 */
#include "features/pos/domain/models/pos_discount.h"

#include "core/utils/pos_row_fields.h"

namespace qev {

PosDiscount PosDiscount::fromJson(const QJsonObject &row) {
    PosDiscount discount;
    discount.id = posrow::text(posrow::firstPresent(row, {"discount_id", "promotion_program_id"}));
    discount.name = posrow::text(posrow::firstPresent(row, {"discount_name", "promotion_name"}));
    // Kept as a plain number because type decides whether it is a percentage or money.
    discount.value = posrow::number(posrow::firstPresent(row, {"discount_value", "promotion_value"}));
    discount.type = posrow::text(posrow::firstPresent(row, {"discount_type", "promotion_type"}));
    return discount;
}

} // namespace qev
