/*
 * Reads one topping group and its options from a product row.
 */
#include "features/pos/domain/models/pos_topping.h"

#include "core/utils/pos_row_fields.h"

namespace qev {

PosTopping PosTopping::fromJson(const QJsonObject &row) {
    PosTopping topping;
    topping.toppingName = posrow::text(row, "topping_name");
    for (const QJsonObject &option : posrow::objectList(row, "options")) {
        // Each option receives the group's name, which must therefore be read before the loop.
        topping.options.append(PosToppingOption::fromJson(option, topping.toppingName));
    }
    return topping;
}

} // namespace qev
