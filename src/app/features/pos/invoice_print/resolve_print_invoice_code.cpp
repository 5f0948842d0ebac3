#include "features/pos/invoice_print/resolve_print_invoice_code.h"

#include <QJsonValue>

namespace qev {

namespace {
// A value as text: numbers without a trailing ".0", booleans as "true"/"false"; missing and null
// give "".
QString textOf(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String: return value.toString().trimmed();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d))) return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return {};
    }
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
