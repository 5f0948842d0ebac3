/*
 * Turns a paid sale into the JSON body of its invoice and works out the change and the reference
 * code that go with it. buildInvoicePayload makes one row per order line, fills the header from
 * the sale's account, totals and payment, then merges in the table, customer and reduction fields.
 * Everything comes from the arguments and no state is kept, so the amount paid and the reference
 * code must be settled before the payload is built.
 */
#include "features/pos/presentation/controllers/invoice_payload.h"

#include "features/pos/data/services/invoice_api_payload_helper.h"

#include <QJsonArray>

#include <algorithm>

namespace qev {

namespace {

// A key already in `into` is overwritten, so the object merged last wins.
void insertAll(QJsonObject &into, const QJsonObject &from) {
    for (auto it = from.begin(); it != from.end(); ++it) into.insert(it.key(), it.value());
}

} // namespace

QJsonObject invoiceDetailRow(const PosOrderItem &item) {
    QJsonObject row = orderLineFields(item);
    // Has to follow orderLineFields, which supplies the value copied here. Inserting an undefined
    // value removes the key, so without a productUnitId the row gets no baseUnitId either.
    row.insert(QStringLiteral("baseUnitId"), row.value(QStringLiteral("productUnitId")));
    insertAll(row,
              InvoiceApiPayloadHelper::detailReductionFields(item.discountAmount, item.grossAmount(), item.quantity));
    return row;
}

QJsonObject buildInvoicePayload(const InvoiceSale &sale) {
    const bool cash = sale.method == OrderPaymentMethod::cash;
    QJsonArray details;
    for (const PosOrderItem &item : sale.order.items) details.append(invoiceDetailRow(item));

    QJsonObject payload{
        {QStringLiteral("accountId"), sale.account.accountId},
        {QStringLiteral("accountNo"), sale.account.accountNumber()},
        {QStringLiteral("locationId"), sale.account.locationId},
        {QStringLiteral("locationName"), sale.account.locationName.value_or(QString())},
        {QStringLiteral("invoiceType"), 3},
        {QStringLiteral("receiveIssue"), 2},
        {QStringLiteral("invoiceName"), QStringLiteral("Hóa đơn bán hàng")},
        {QStringLiteral("invoiceFullname"), QString()},
        {QStringLiteral("details"), details},
        // The order's note stays with the pending order.
        {QStringLiteral("description"), QString()},
        {QStringLiteral("refTransactionCode"), sale.referenceCode},
        {QStringLiteral("surchargeAmount"), sale.totals.surcharge.toJson()},
        {QStringLiteral("taxAmount"), sale.totals.tax.toJson()},
        {QStringLiteral("amount"), sale.totals.grandTotal.toJson()},
        {QStringLiteral("paymentType"), paymentTypeCode(sale.method)},
        {QStringLiteral("paymentStatus"), 1},
        {QStringLiteral("payAmount"), sale.payAmount.toJson()},
        {QStringLiteral("cashAmount"), cash ? sale.payAmount.toJson() : QJsonValue(0)},
        {QStringLiteral("changeAmount"), changeAmount(sale.method, sale.payAmount, sale.totals.grandTotal).toJson()},
        {QStringLiteral("dispStatus"), 1},
        {QStringLiteral("invoiceDate"), sale.paidAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    };
    insertTableAndCustomer(payload, sale.order);
    // The till has no order-wide discount: the lines' discounts are the products' reduction.
    insertAll(payload,
              InvoiceApiPayloadHelper::headerReductionFields(0, 0, sale.totals.discount, sale.totals.subtotal));
    return payload;
}

// Card ignores the entered amount: for a total of 95 000 and 0 entered, card gives 95 000 and cash
// gives 0. Cash and voucher are not checked against the total here, so the caller must refuse an
// amount that is too low.
Money amountPaid(OrderPaymentMethod method, Money enteredAmount, Money grandTotal) {
    return method == OrderPaymentMethod::card ? grandTotal : enteredAmount;
}

// 100 000 in cash for a total of 95 000 gives 5 000; 90 000 would give -5 000 and is raised to 0.
Money changeAmount(OrderPaymentMethod method, Money payAmount, Money grandTotal) {
    return method == OrderPaymentMethod::cash ? std::max(Money(), payAmount - grandTotal) : Money();
}

std::optional<QString> orderReferenceCode(const std::optional<QString> &orderCode) {
    const QString code = orderCode.value_or(QString()).trimmed();
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

QString freshReferenceCode(const QDateTime &at, qint64 accountId, qint64 epochMs) {
    const QDate day = at.toLocalTime().date();
    // 5 March 2025, account 12 and epochMs 1741150800000 give "DH.250305.12.1741150800000".
    // epochMs is not derived from `at`, so a caller can raise it alone to get another code for the
    // same moment.
    return QStringLiteral("DH.%1%2%3.%4.%5")
        .arg(day.year() % 100)
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(accountId)
        .arg(epochMs);
}

} // namespace qev
