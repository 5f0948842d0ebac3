#pragma once

#include "core/utils/money.h"

#include <QJsonObject>

namespace qev {

// The discount ("reduction") fields of an invoice's header and of each of its lines, written one
// way for every payment. Amounts go out as whole dong, percentages as they come.
class InvoiceApiPayloadHelper {
public:
    // "totalAmount" and "productAmount" (the subtotal), "productReductionAmount",
    // "reductionAmount" and "reductionPercent".
    static QJsonObject headerReductionFields(Money reductionAmount, double reductionPercent,
                                             Money productReductionAmount, Money subtotal);
    // "reductionPrice" (per unit, rounded half up), "reductionPercent" (of the line's amount before
    // the discount) and "reductionAmount" (the discount). A quantity that is not above 0 counts as 1.
    static QJsonObject detailReductionFields(Money discount, Money lineAmount, double quantity);
};

} // namespace qev
