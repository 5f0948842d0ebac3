/*
 * Builds fixed print data for receipts: a print configuration, a plain numbered line and a whole
 * invoice that takes such a line as its second. Each call returns a new value and no state is
 * shared, so a test can change what it gets. The amounts are written out, not computed, so
 * changing a line means working out the totals again by hand.
 */
#pragma once

#include "features/pos/invoice_print/invoice_print_config.h"
#include "features/pos/invoice_print/printable_invoice.h"

namespace qev::testsupport {

inline InvoicePrintConfig sampleReceiptConfig() {
    // The values go by position and the first three are all strings, so two swapped ones would
    // still compile.
    return {QStringLiteral("HÓA ĐƠN BÁN HÀNG"), QStringLiteral("Cảm ơn quý khách!\nHẹn gặp lại"), QStringLiteral("đ"),
            true};
}

// `n` changes only the name; the quantity and the amounts stay the same.
inline PrintableInvoiceDetail sampleLine(int n) {
    PrintableInvoiceDetail line;
    line.productName = QStringLiteral("Món số %1").arg(n);
    line.quantity = 1;
    line.unitPrice = 10000;
    line.amount = 10000;
    return line;
}

// A receipt with every row: a line with unit, toppings, a percentage discount and a note, and a
// plain line.
inline PrintableInvoice sampleReceipt() {
    PrintableInvoice invoice;
    invoice.invoiceCode = QStringLiteral("HD001");
    // Day, month, hour and minute are all single digits, so printed text shows whether they are
    // padded with zeros.
    invoice.invoiceDate = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    invoice.storeName = QStringLiteral("Quán Cà Phê Đường Phố");
    invoice.storeAddress = QStringLiteral("12 Lê Lợi, Quận 1");
    invoice.storePhone = QStringLiteral("028 3822 1234");
    invoice.storeMobile = QStringLiteral("0909 123 456");
    invoice.storeEmail = QStringLiteral("hello@example.com");
    invoice.storeWebsite = QStringLiteral(" example.com ");
    invoice.storeZalo = QStringLiteral("0909123456");
    invoice.tableLabel = QStringLiteral("Bàn 3 - Tầng 1");
    invoice.customerName = QStringLiteral("Khách lẻ");

    PrintableInvoiceDetail tea;
    tea.productName = QStringLiteral("Trà sữa trân châu");
    tea.unitName = QStringLiteral(" Ly lớn ");
    tea.quantity = 2;
    tea.unitPrice = 25000;
    // 2 × 25000 = 50000, less 10% (5000), leaves 45000; the topping's 5000 is not added on top.
    tea.amount = 45000;
    tea.toppingLines = QList<PrintableInvoiceToppingLine>{{QStringLiteral("Đá: ít"), 0},
                                                          {QStringLiteral("Thạch"), 5000}};
    tea.discountAmount = 5000;
    tea.discountPercent = 10;
    tea.note = QStringLiteral("Ít ngọt");
    invoice.details = {tea, sampleLine(2)};

    invoice.totalQuantity = 3;
    // 45000 + 10000, with the tea's own discount already taken off.
    invoice.subtotal = 55000;
    invoice.discountAmount = 5000;
    invoice.taxAmount = 4400;
    invoice.surchargeAmount = 2000;
    // 55000 - 5000 + 4400 + 2000 = 56400, which leaves 43600 of the 100000 paid as change.
    invoice.totalAmount = 56400;
    invoice.paidAmount = 100000;
    invoice.changeAmount = 43600;
    invoice.description = QStringLiteral("Giao nhanh");
    return invoice;
}

} // namespace qev::testsupport
