/*
 * Builds the discount members of an invoice as JSON, one set for the header and one for each line,
 * from amounts the caller has already worked out.
 */
#include "features/pos/data/services/invoice_api_payload_helper.h"

namespace qev {

QJsonObject InvoiceApiPayloadHelper::headerReductionFields(Money reductionAmount, double reductionPercent,
                                                           Money productReductionAmount, Money subtotal) {
    return QJsonObject{
        {QStringLiteral("totalAmount"), subtotal.toJson()},
        {QStringLiteral("productAmount"), subtotal.toJson()},
        {QStringLiteral("productReductionAmount"), productReductionAmount.toJson()},
        {QStringLiteral("reductionAmount"), reductionAmount.toJson()},
        {QStringLiteral("reductionPercent"), reductionPercent},
    };
}

QJsonObject InvoiceApiPayloadHelper::detailReductionFields(Money discount, Money lineAmount, double quantity) {
    // A quantity of 0, below 0 or not a number divides as 1.
    const double perUnitDivisor = quantity > 0 ? quantity : 1;
    // Rounded per unit: a discount of 10000 on quantity 3 gives 3333, so price times quantity may
    // miss the full discount, which "reductionAmount" carries.
    const Money reductionPrice = discount > 0 ? discount.dividedBy(perUnitDivisor) : Money();
    // A discount of 10000 on a line of 50000 gives 20; without a discount nothing is divided.
    const double reductionPercent = discount > 0 ? discount.percentOf(lineAmount) : 0;
    return QJsonObject{
        {QStringLiteral("reductionPrice"), reductionPrice.toJson()},
        {QStringLiteral("reductionPercent"), reductionPercent},
        {QStringLiteral("reductionAmount"), discount.toJson()},
    };
}

} // namespace qev
