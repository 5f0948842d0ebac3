/*
 * Turns a batch of product labels into ESC/POS bytes and sends them to a network or Bluetooth LE
 * printer. One builder runs through the batch and each label's share is sliced out of its output,
 * so the pieces depend on one another and must reach the printer in list order. The network sender
 * writes them one by one under a single queue turn; the Bluetooth sender joins them into one
 * payload.
 */
#include "features/pos/label_print/label_escpos.h"

#include "core/utils/number_formatter.h"
#include "features/printing/escpos/escpos_ascii.h"
#include "features/printing/escpos/network_printer_address.h"
#include "features/printing/escpos/printer_job_queue.h"

namespace qev {

using escpos::toEscPosSafeText;

QByteArray labelEscPosBytesForItem(EscPosBuilder &builder, const PosLabelItem &item) {
    // The builder still holds the earlier labels, so the start is noted to return only the new
    // bytes: if those labels took 120 bytes, this one is read from offset 120.
    const qsizetype start = builder.size();
    const QString name = toEscPosSafeText(item.productName);
    // Tested after folding, so a name that folds to nothing also gets the fallback.
    builder.textLine(name.isEmpty() ? QStringLiteral("San pham") : name, {EscPosAlign::Centre, true, 2, 2});
    for (const QString &option : item.optionLines) {
        const QString folded = toEscPosSafeText(option);
        if (!folded.isEmpty()) builder.textLine(QStringLiteral("+ ") + folded, {EscPosAlign::Left, false, 3, 2});
    }
    if (item.note && !item.note->trimmed().isEmpty() && !item.optionLines.isEmpty()) {
        const QString note = toEscPosSafeText(item.note->trimmed());
        if (!note.isEmpty()) builder.textLine(note, {EscPosAlign::Left, false, 2, 2});
    }
    builder.textLine(QStringLiteral("----------------"), {EscPosAlign::Centre});
    builder.row({{6, QString(), {}}, {6, NumberFormatter::formatNumber(item.price), {EscPosAlign::Right, true}}});
    builder.feed(2);
    builder.cut();
    return builder.bytes().mid(start);
}

QList<QByteArray> labelEscPosBatch(const QList<PosLabelItem> &labels, const QString &paperCode) {
    EscPosBuilder builder(paperSizeFromBoCode(paperCode));
    QList<QByteArray> out;
    for (const PosLabelItem &label : labels) out << labelEscPosBytesForItem(builder, label);
    return out;
}

QCoro::Task<bool> printPosLabelsLan(QString address, QList<PosLabelItem> labels, QString paperCode,
                                    TcpPrinterTimeouts timeouts) {
    // Checked before the address, so an empty batch succeeds even with a blank one.
    if (labels.isEmpty()) co_return true;
    const NetworkPrinterAddress printer = parseNetworkPrinterAddress(address);
    if (printer.host.isEmpty()) co_return false;
    // Built whole before the first connection; the builder's style runs on from label to label.
    const QList<QByteArray> batch = labelEscPosBatch(labels, paperCode);
    // One turn covers the whole loop, so another job waiting for this device key cannot print
    // between two labels.
    QCoro::Task<PrinterTurn> waiting = PrinterJobQueue::shared().waitForTurn(printer.deviceKey());
    const PrinterTurn turn = co_await std::move(waiting);
    for (const QByteArray &label : batch) {
        QCoro::Task<bool> sending = writeToTcpPrinter(printer, label, timeouts);
        // False does not tell how many labels came out; sending the batch again repeats those
        // already printed.
        if (!co_await std::move(sending)) co_return false;
    }
    co_return true;
}

QCoro::Task<bool> printPosLabelsBluetooth(std::shared_ptr<BleCentral> central, QList<PosLabelItem> labels,
                                          QString paperCode, QString remoteId, BleWriteTimeouts timeouts) {
    if (labels.isEmpty()) co_return true;
    const QString id = remoteId.trimmed();
    if (id.isEmpty()) co_return false;
    const QByteArray payload = labelEscPosBatch(labels, paperCode).join();
    QCoro::Task<bool> sending = sendEscPosPayloadToBlePrinter(std::move(central), id, payload, timeouts);
    co_return co_await std::move(sending);
}

} // namespace qev
