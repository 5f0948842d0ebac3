#pragma once

#include "features/pos/invoice_print/invoice_print_config.h"
#include "features/pos/invoice_print/printable_invoice.h"

#include <QByteArray>
#include <QString>

namespace qev {

// The receipt as ESC/POS text for printers that take no images (Bluetooth LE): 32 or 48 columns
// by the stored paper code ("3" is 58 mm, else 80 mm), every text folded to printable ASCII,
// `copies` times (clamped to 1..99), each copy from ESC @ to the cut.
QByteArray buildInvoiceEscPosTextPayload(const InvoicePrintConfig &config, int copies, const PrintableInvoice &invoice,
                                         const QString &paperCode);

} // namespace qev
