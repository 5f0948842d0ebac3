#pragma once

#include "features/pos/invoice_print/invoice_print_config.h"
#include "features/pos/invoice_print/printable_invoice.h"
#include "features/printing/data/print_logo_loader.h"
#include "features/printing/data/print_service.h"
#include "features/printing/domain/invoice_paper_size.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>

#include <memory>
#include <optional>

namespace qev {

// The receipt as a one-page PDF at 72 dpi. A roll (k80, k58) is one page as tall as its content;
// A4 and A5 are sheets (a5 and a5Portrait the same portrait page). Fails with PrintError when the
// fonts cannot be loaded.
QByteArray renderInvoicePdf(const InvoicePrintConfig &config, const PrintableInvoice &invoice, InvoicePaperSize paper,
                            const std::optional<QImage> &logo);

// renderInvoicePdf with the store logo downloaded first (no logo when that fails).
QCoro::Task<QByteArray> buildInvoicePdfBytes(InvoicePrintConfig config, PrintableInvoice invoice,
                                             InvoicePaperSize paper, PrintLogoOptions logoOptions);

// Prints the receipt PDF on a printer of the system as the job "Hóa đơn", without a dialog.
// Completes when the print service has accepted the document; fails with PrintError otherwise
// (document not made, printer not listed, job refused).
QCoro::Task<void> printInvoiceWithPrinter(std::shared_ptr<PrintService> service, SystemPrinter printer,
                                          InvoicePrintConfig config, PrintableInvoice invoice, InvoicePaperSize paper,
                                          PrintLogoOptions logoOptions);

} // namespace qev
