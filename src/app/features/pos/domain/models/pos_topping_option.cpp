/*
 * Turns one catalog JSON row into a topping option; the group's name comes from the caller, as
 * only id, option name and price are read from the row.
 */
#include "features/pos/domain/models/pos_topping_option.h"

#include "core/utils/pos_row_fields.h"

namespace qev {

PosToppingOption PosToppingOption::fromJson(const QJsonObject &row, const QString &groupName) {
    PosToppingOption option;
    option.id = posrow::text(row, "topping_option_id");
    option.toppingName = groupName;
    option.toppingOptionName = posrow::text(row, "topping_option_name");
    option.price = Money::fromAmount(posrow::number(row.value(QLatin1String("price"))));
    return option;
}

} // namespace qev
