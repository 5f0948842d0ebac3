#pragma once

#include "core/utils/money.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

// One topping of a receipt line: the topping group, or the group, ": " and the chosen option.
struct PrintableInvoiceToppingLine {
    QString name;
    Money amount;

    bool operator==(const PrintableInvoiceToppingLine &) const = default;
};

// One receipt line. Amounts are whole dong.
struct PrintableInvoiceDetail {
    QString productName;
    QString unitName; // may be empty
    double quantity = 0;
    Money unitPrice;
    Money amount;
    std::optional<QString> note;
    // Absent (not an empty list) when the line has no toppings.
    std::optional<QList<PrintableInvoiceToppingLine>> toppingLines;
    Money discountAmount;
    // The line discount as a percentage of the line's gross amount; absent without a discount.
    std::optional<double> discountPercent;

    bool operator==(const PrintableInvoiceDetail &) const = default;
};

// One receipt, printer-neutral: every renderer reads it and none changes it.
struct PrintableInvoice {
    QString invoiceCode;   // chosen by resolvePrintInvoiceCode
    QDateTime invoiceDate; // local time
    QString storeName;
    QString storeAddress;
    QString storePhone;
    QString storeMobile; // printed as the hotline
    QString storeEmail;
    QString storeWebsite;
    QString storeFacebook;
    QString storeZalo;
    QString logoUrl;
    std::optional<QString> logoAuthToken; // the session's token, for the logo download
    QString tableLabel;                   // table and area joined with " - ", may be empty
    QString customerName;                 // "Khách lẻ" when the sale has no customer
    std::optional<QString> staffName;
    QList<PrintableInvoiceDetail> details;
    double totalQuantity = 0;
    Money subtotal;
    Money discountAmount; // order and line discounts together
    Money taxAmount;
    Money surchargeAmount;
    Money totalAmount;
    Money paidAmount;
    Money changeAmount;
    QString description; // invoice note, may be empty

    bool operator==(const PrintableInvoice &) const = default;
};

} // namespace qev
