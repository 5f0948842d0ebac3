#pragma once

#include "core/exceptions/plain_error.h"
#include "features/pos/presentation/controllers/payment_amounts.h"
#include "features/pos/presentation/controllers/receipt_model_builder.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

namespace qev {

// A sale whose invoice was created or queued, as its automatic receipt is printed from.
struct PaidSale {
    QString accountKey;
    QString referenceCode;
    OrderPaymentMethod method = OrderPaymentMethod::cash;
    Money payAmount;
    Money changeAmount;
    // The invoice the back office created, or, when it was queued,
    // {"ref_transaction_code": reference code, "payment_status": "1"}.
    QJsonObject paidInvoiceData;
    // The order as paid, with its totals; `paidInvoice` is paidInvoiceData.
    ReceiptRequest receipt;
};

// What the automatic receipt has to tell the cashier (no printer chosen, the printer unreachable),
// thrown by printPaidReceipt: the payment shows the text as it is, after its own message.
class ReceiptPrintNotice : public PlainError {
public:
    using PlainError::PlainError;
};

// Prints the automatic receipt of a recorded payment when the account's receipt settings ask for
// it (both the receipt switch and the print-on-payment switch on). The payment does not wait for
// it; it reports printer problems itself, and whatever it throws never undoes the payment.
class PaymentReceiptPrinter {
public:
    virtual ~PaymentReceiptPrinter() = default;
    virtual QCoro::Task<void> printPaidReceipt(PaidSale sale) = 0;
};

} // namespace qev
