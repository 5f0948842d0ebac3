#pragma once

#include "features/pos/invoice_print/invoice_print_config.h"
#include "features/pos/invoice_print/printable_invoice.h"
#include "features/printing/data/print_logo_loader.h"
#include "features/printing/escpos/escpos_paper.h"
#include "features/printing/escpos/tcp_printer_connection.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace qev {

// The raster job of a receipt PDF: every page rendered as wide as the print head and sent as an
// image, `copies` times (clamped to 1..99). None when the PDF yields no page.
std::optional<QByteArray> escPosRasterPayloadFromPdf(const QByteArray &pdf, EscPosPaper paper, int copies);

// The network printer's whole job for a receipt: the receipt's roll page (from the stored paper
// code, "3" 58 mm, else 80 mm) as the PDF receipt shows it, drawn at the print head's width on the
// thread pool. None when no page is usable; fails when the fonts cannot be loaded.
QCoro::Task<std::optional<QByteArray>> buildInvoiceEscPosPayload(InvoicePrintConfig config, int copies,
                                                                 PrintableInvoice invoice, QString paperCode,
                                                                 PrintLogoOptions logoOptions);

// Prints the receipt on a network ESC/POS printer exactly as the PDF receipt looks. The job is
// complete in memory before the connection opens, waits for any earlier job to the same printer,
// and goes out on one connection, all copies included. True when every byte was written and the
// connection closed; false otherwise (a blank address builds nothing). Never throws.
QCoro::Task<bool> printInvoiceEscPos(InvoicePrintConfig config, int copies, QString address, PrintableInvoice invoice,
                                     QString paperCode, PrintLogoOptions logoOptions, TcpPrinterTimeouts timeouts = {});

} // namespace qev
