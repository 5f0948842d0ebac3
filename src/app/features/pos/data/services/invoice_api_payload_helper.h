#pragma once

#include <QJsonObject>

namespace qev {

// The discount ("reduction") fields of an invoice's header and of each of its lines, written one
// way for every payment.
class InvoiceApiPayloadHelper {
public:
    // "totalAmount" and "productAmount" (the subtotal), "productReductionAmount",
    // "reductionAmount" and "reductionPercent".
    static QJsonObject headerReductionFields(double reductionAmount, double reductionPercent,
                                             double productReductionAmount, double subtotal);
    // "reductionPrice" (per unit), "reductionPercent" (of the line's amount before the discount)
    // and "reductionAmount" (the discount). A quantity that is not above 0 counts as 1.
    static QJsonObject detailReductionFields(double discount, double lineAmount, double quantity);
};

} // namespace qev
