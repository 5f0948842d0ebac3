#include "features/pos/invoice_print/resolve_print_invoice_code.h"

#include "core/utils/json_readers.h"

#include <QJsonValue>

namespace qev {

namespace {
// A value as text: numbers without a trailing ".0", booleans as "true"/"false"; missing and null
// give "". A whole number goes through the checked conversion, so one beyond the 64-bit range is
// written as the number it is instead of being cast.
QString textOf(const QJsonValue &value) {
    if (value.isString()) return value.toString().trimmed();
    if (value.isDouble()) {
        if (const std::optional<qint64> whole = json::checkedInteger(value)) return QString::number(*whole);
        return QString::number(value.toDouble(), 'g', 17);
    }
    return json::lenientText(value).trimmed();
}

QString read(const QJsonObject &record, const QString &snake, const QString &camel) {
    const QJsonValue value = record.value(snake);
    return textOf(value.isUndefined() || value.isNull() ? record.value(camel) : value);
}
} // namespace

QString resolvePrintInvoiceCode(const QJsonObject &record) {
    const QString invoiceCode = read(record, QStringLiteral("invoice_code"), QStringLiteral("invoiceCode"));
    const QString refCode = read(record, QStringLiteral("ref_transaction_code"), QStringLiteral("refTransactionCode"));
    const QString orderCode = read(record, QStringLiteral("order_code"), QStringLiteral("orderCode"));
    const QString paymentStatus = read(record, QStringLiteral("payment_status"), QStringLiteral("paymentStatus"));
    const QString paymentType = read(record, QStringLiteral("payment_type"), QStringLiteral("paymentType"));

    const bool paid = paymentStatus == QLatin1String("1") ||
                      (!paymentType.isEmpty() && paymentType != QLatin1String("0"));
    if (paid && !invoiceCode.isEmpty()) return invoiceCode;

    const QString orderPrefix = QStringLiteral("DH.");
    if (refCode.startsWith(orderPrefix)) return refCode;
    if (orderCode.startsWith(orderPrefix)) return orderCode;

    for (const QString &code : {refCode, orderCode, invoiceCode})
        if (!code.isEmpty()) return code;
    return {};
}

} // namespace qev
