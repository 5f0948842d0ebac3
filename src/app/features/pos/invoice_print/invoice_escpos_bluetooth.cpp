/*
 * Builds the whole text receipt in memory and then hands it to the Bluetooth sender; every early
 * exit comes before that hand-over, so the central is not used for a job that cannot be printed.
 */
#include "features/pos/invoice_print/invoice_escpos_bluetooth.h"

#include "core/utils/async.h"
#include "features/pos/invoice_print/invoice_escpos_text.h"

#include <QDebug>

namespace qev {

QCoro::Task<bool> printInvoiceEscPosBluetooth(std::shared_ptr<BleCentral> central, InvoicePrintConfig config,
                                              int copies, PrintableInvoice invoice, QString paperCode, QString remoteId,
                                              BleWriteTimeouts timeouts) {
    const QString id = remoteId.trimmed();
    if (id.isEmpty()) co_return false;
    QByteArray payload;
    try {
        // The build runs directly in this coroutine, with no thread pool; only the sending is
        // awaited.
        payload = buildInvoiceEscPosTextPayload(config, copies, invoice, paperCode);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("❌ Bluetooth receipt not built: ") +
                                    describeException(std::current_exception());
        co_return false;
    }
    // An empty payload counts as a failed print, so no connection is tried for it.
    if (payload.isEmpty()) co_return false;
    QCoro::Task<bool> sending = sendEscPosPayloadToBlePrinter(std::move(central), id, payload, timeouts);
    co_return co_await std::move(sending);
}

} // namespace qev
