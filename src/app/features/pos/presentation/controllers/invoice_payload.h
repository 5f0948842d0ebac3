#pragma once

#include "features/pos/domain/models/order_totals.h"
#include "features/pos/presentation/controllers/payment_amounts.h"
#include "features/pos/presentation/controllers/pending_order_body.h"
#include "features/pos/presentation/controllers/sale_order_state.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// One paid sale as its invoice is built: the account and store, the order and its totals at the
// moment of payment, how it was paid and the sale's reference code.
struct InvoiceSale {
    PendingOrderAccount account; // accountId, accountNo, locationId and locationName are used
    SaleOrder order;
    OrderTotals totals;
    OrderPaymentMethod method = OrderPaymentMethod::cash;
    Money payAmount;
    QString referenceCode;
    QDateTime paidAt; // local time
};

// The invoice as POST "/api/invoice" takes it. Amounts are whole dong; "cashAmount" and
// "changeAmount" are the cash paid and the change, 0 for card and voucher.
QJsonObject buildInvoicePayload(const InvoiceSale &sale);
// One "details" row of the invoice.
QJsonObject invoiceDetailRow(const PosOrderItem &item);

// What is paid: the grand total for card; for cash and voucher the amount entered.
Money amountPaid(OrderPaymentMethod method, Money enteredAmount, Money grandTotal);
// Cash: what is paid beyond the grand total (never below 0); card and voucher: 0.
Money changeAmount(OrderPaymentMethod method, Money payAmount, Money grandTotal);

// The sale's reference code when its pending order has a code: that code trimmed; none when the
// code is missing or blank.
std::optional<QString> orderReferenceCode(const std::optional<QString> &orderCode);
// A new reference code: "DH.", the year modulo 100 (not padded), month and day (two digits each),
// ".", the account id, "." and `epochMs`; `at` is read in local time.
QString freshReferenceCode(const QDateTime &at, qint64 accountId, qint64 epochMs);

} // namespace qev
