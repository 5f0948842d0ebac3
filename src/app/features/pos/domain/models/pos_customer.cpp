/*
 * Builds a customer from a search row and supplies the label shown for one without a name.
 */
#include "features/pos/domain/models/pos_customer.h"

#include "core/utils/pos_row_fields.h"

namespace qev {

PosCustomer PosCustomer::fromJson(const QJsonObject &row) {
    PosCustomer customer;
    customer.customerId = posrow::text(row, "customer_id");
    customer.name = posrow::text(row, "customer_full_name");
    customer.phone = posrow::text(posrow::firstPresent(row, {"phone", "mobile"}));
    return customer;
}

// The label is only returned, so name itself stays empty.
QString PosCustomer::displayName() const { return name.isEmpty() ? QStringLiteral("Khach le") : name; }

} // namespace qev
