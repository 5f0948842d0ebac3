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

// renderInvoicePdf with the paper the page is made for: a roll as "Custom.80x<length>mm" (or 58),
// a sheet by its ISO name.
PrintDocument renderInvoiceDocument(const InvoicePrintConfig &config, const PrintableInvoice &invoice,
                                    InvoicePaperSize paper, const std::optional<QImage> &logo);

// The roll receipt's page (k80 or k58) drawn straight onto an image `printWidth` dots wide, as the
// PDF page looks rendered at the print head's resolution, without making the PDF: the network
// printer's raster. Transparent where nothing is drawn. Fails with PrintError as renderInvoicePdf.
QImage renderInvoiceRaster(const InvoicePrintConfig &config, const PrintableInvoice &invoice, InvoicePaperSize paper,
                           const std::optional<QImage> &logo, int printWidth);

// renderInvoicePdf with the store logo downloaded first (no logo when that fails); the document is
// drawn off the UI thread.
QCoro::Task<QByteArray> buildInvoicePdfBytes(InvoicePrintConfig config, PrintableInvoice invoice,
                                             InvoicePaperSize paper, PrintLogoOptions logoOptions);

// Prints the receipt PDF on a printer of the system as the job "Hóa đơn", without a dialog, on
// paper of the receipt's own size and without scaling. Completes with the accepted job (which may
// be waiting in a paused queue) once the print service has it; fails with PrintError otherwise
// (document not made, printer not listed, job refused).
QCoro::Task<PrintSubmission> printInvoiceWithPrinter(std::shared_ptr<PrintService> service, SystemPrinter printer,
                                                     InvoicePrintConfig config, PrintableInvoice invoice,
                                                     InvoicePaperSize paper, PrintLogoOptions logoOptions);

} // namespace qev
