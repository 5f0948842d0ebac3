#include "features/pos/invoice_print/invoice_escpos.h"

#include "core/utils/thread_pool_work.h"

#include "features/pos/invoice_print/invoice_pdf.h"
#include "features/printing/escpos/escpos_raster.h"
#include "features/printing/escpos/network_printer_address.h"
#include "features/printing/escpos/printer_job_queue.h"

namespace qev {

std::optional<QByteArray> escPosRasterPayloadFromPdf(const QByteArray &pdf, EscPosPaper paper, int copies) {
    return escPosRasterJob(rasterizePdfPages(pdf, printWidthDots(paper)), paper, copies);
}

QCoro::Task<std::optional<QByteArray>> buildInvoiceEscPosPayload(InvoicePrintConfig config, int copies,
                                                                 PrintableInvoice invoice, QString paperCode,
                                                                 PrintLogoOptions logoOptions) {
    // Awaited tasks are named first: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<std::optional<QImage>> loading = loadPrintLogo(logoOptions, invoice.logoUrl, invoice.logoAuthToken);
    const std::optional<QImage> logo = co_await std::move(loading);
    const EscPosPaper paper = paperSizeFromBoCode(paperCode);
    const InvoicePaperSize receiptPaper = invoicePaperFromBoCode(paperCode);
    // The receipt's page drawn straight at the print head's width (the PDF page as it would be
    // rendered, without making and rendering the PDF), then packed: on the thread pool, so a long
    // receipt never holds up the UI thread.
    QCoro::Task<std::optional<QByteArray>> building = onThreadPoolOrThrow(
        [config, invoice, copies, logo, paper, receiptPaper] {
            const QImage page = renderInvoiceRaster(config, invoice, receiptPaper, logo, printWidthDots(paper));
            return escPosRasterJob({page}, paper, copies);
        });
    co_return co_await std::move(building);
}

QCoro::Task<bool> printInvoiceEscPos(InvoicePrintConfig config, int copies, QString address, PrintableInvoice invoice,
                                     QString paperCode, PrintLogoOptions logoOptions, TcpPrinterTimeouts timeouts) {
    if (address.trimmed().isEmpty()) co_return false;
    try {
        QCoro::Task<std::optional<QByteArray>> building = buildInvoiceEscPosPayload(config, copies, invoice, paperCode,
                                                                                    logoOptions);
        const std::optional<QByteArray> payload = co_await std::move(building);
        if (!payload) co_return false;
        const NetworkPrinterAddress printer = parseNetworkPrinterAddress(address);
        QCoro::Task<PrinterTurn> waiting = PrinterJobQueue::shared().waitForTurn(printer.deviceKey());
        const PrinterTurn turn = co_await std::move(waiting);
        QCoro::Task<bool> sending = writeToTcpPrinter(printer, *payload, timeouts);
        co_return co_await std::move(sending);
    } catch (...) {
        co_return false;
    }
}

} // namespace qev
