#include "features/pos/data/services/invoice_api_payload_helper.h"

namespace qev {

QJsonObject InvoiceApiPayloadHelper::headerReductionFields(double reductionAmount, double reductionPercent,
                                                           double productReductionAmount, double subtotal) {
    return QJsonObject{
        {QStringLiteral("totalAmount"), subtotal},
        {QStringLiteral("productAmount"), subtotal},
        {QStringLiteral("productReductionAmount"), productReductionAmount},
        {QStringLiteral("reductionAmount"), reductionAmount},
        {QStringLiteral("reductionPercent"), reductionPercent},
    };
}

QJsonObject InvoiceApiPayloadHelper::detailReductionFields(double discount, double lineAmount, double quantity) {
    // A quantity of 0, below 0 or not a number divides as 1.
    const double perUnitDivisor = quantity > 0 ? quantity : 1;
    const double reductionPrice = discount > 0 ? discount / perUnitDivisor : 0;
    const double reductionPercent = discount > 0 && lineAmount > 0 ? discount / lineAmount * 100 : 0;
    return QJsonObject{
        {QStringLiteral("reductionPrice"), reductionPrice},
        {QStringLiteral("reductionPercent"), reductionPercent},
        {QStringLiteral("reductionAmount"), discount},
    };
}

} // namespace qev
