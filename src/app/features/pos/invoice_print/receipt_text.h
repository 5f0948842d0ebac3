#pragma once

#include "features/pos/invoice_print/printable_invoice.h"

#include <QString>

namespace qev::invoiceprint {

// Money on a receipt: rounded to a whole number (halves away from zero), grouped by three with
// "." and without a currency sign (1234567 -> "1.234.567", -1500 -> "-1.500").
QString formatCurrency(double amount);
QString formatCurrency(Money amount);

// A whole quantity as an integer ("3"), any other with two decimals after a point ("0.50").
QString formatQuantity(double quantity);

// "- Giảm giá", or "- Giảm giá (12.5%)" when the line carries a positive percentage (one decimal
// unless whole).
QString printableInvoiceDetailDiscountLabel(const PrintableInvoiceDetail &detail);

} // namespace qev::invoiceprint
