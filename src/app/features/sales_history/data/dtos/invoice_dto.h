#pragma once

#include "core/utils/money.h"
#include "features/sales_history/domain/models/invoice.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

// One invoice row of the back office's invoice API, read where it enters. Text members take text
// or null only; amounts are read leniently (numbers or numeric text, else 0) and rounded to whole
// dong once, here. A text member of another kind, "details" or "payments" that is not a list of
// objects, fails the row with JsonReadError.
struct InvoiceDto {
    std::optional<QString> id;              // "invoice_id"
    std::optional<QString> invoiceNumber;   // "invoice_code"
    std::optional<QString> invoiceName;     // "invoice_name": the document's title, or the salesperson
    std::optional<QString> invoiceFullName; // "invoice_full_name" (or "invoiceFullname"): the cashier
    std::optional<QString> status;          // "disp_status": "1" draft, "2" paid, "3" cancelled
    std::optional<QString> paymentStatus;   // "payment_status"
    QList<QJsonObject> details;             // line rows, camelCase or snake_case keys
    QList<QJsonObject> payments;            // payment lines
    std::optional<QString> customerId;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerAddress;
    std::optional<QString> customerCode;
    Money amount;
    Money payAmount;
    Money remainingAmount; // "change_amount"
    Money productAmount;
    Money totalAmount;
    Money reductionAmount;
    Money productReductionAmount;
    Money taxAmount; // "tax_amount": the sale's own invoices carry their tax here, not on the lines
    Money paymentByCash;
    Money paymentByBank;
    Money paymentByPrepaid;
    Money paymentByVoucher;
    Money paymentByPoint;
    std::optional<QString> description;
    std::optional<QString> invoiceDate; // "invoice_date"
    std::optional<QString> createdAt;   // "reg_dttm"
    std::optional<QString> accountId;
    std::optional<qint64> locationId;

    bool operator==(const InvoiceDto &) const = default;

    // Reads a row that went through normalizeInvoiceResponse.
    static InvoiceDto fromJson(const QJsonObject &row);
    QJsonObject toJson() const;

    // The sales history's record of this row.
    saleshistory::Invoice toDomain() const;
};

// The sales history's record of an invoice row as the search sends it, read straight from the row:
// the record InvoiceDto::fromJson(normalizeInvoiceResponse(row)).toDomain() gives, without the
// normalised copy and the row in between. Fails as fromJson does.
saleshistory::Invoice readInvoiceRecord(const QJsonObject &row);

// The records of a search reply's row list read straight from its text (the list's brackets
// included): what readInvoiceRecord gives for each object of the decoded list, other elements
// passed over. Nothing when the text holds anything this reader leaves to QJsonDocument, or a row
// that does not read: the caller then decodes the list and reads it as any reply, which decides.
std::optional<QList<saleshistory::Invoice>> readInvoiceRecordList(QByteArrayView rows);
// The same for InvoiceDto::fromJson(normalizeInvoiceResponse(row)) of each object.
std::optional<QList<InvoiceDto>> readInvoiceDtoList(QByteArrayView rows);

// A copy of an invoice row whose amounts, store id and payment-line amounts sent as numeric text
// are numbers; text that does not read is left as it is.
QJsonObject normalizeInvoiceResponse(const QJsonObject &row);

// What a payment line paid with, by its "paymentType" (else "payment_type") code: 1 cash, 2 bank
// card, 3 voucher (the codes the sale screen writes), 4 prepaid, 5 point; any other code, or none,
// is other.
enum class InvoicePaymentLineBucket { cash, bank, voucher, point, prepaid, other };
InvoicePaymentLineBucket invoicePaymentLineBucket(const QJsonObject &line);

// The note of one invoice line: its trimmed "description", or none when empty; a line with named
// toppings gets the compact JSON {"note": <description>, "toppingLines": ["A - B x2 (+10000.0)"]}.
std::optional<QString> buildDetailNote(const QJsonObject &line);

} // namespace qev
