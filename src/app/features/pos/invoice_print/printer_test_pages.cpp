/*
 * Builds short ESC/POS test pages for a receipt printer and a label printer and sends them over
 * the network or Bluetooth LE. Each sender trims its target, gives up with false when nothing is
 * left, reads the time, builds the page in full and only then hands the bytes to a transport,
 * whose result it returns. Only the network sender takes a turn in the shared printer queue first.
 */
#include "features/pos/invoice_print/printer_test_pages.h"

#include "core/utils/clock.h"
#include "features/printing/escpos/escpos_builder.h"
#include "features/printing/escpos/network_printer_address.h"
#include "features/printing/escpos/printer_job_queue.h"

namespace qev {

namespace {
const EscPosStyle bigTitle{EscPosAlign::Centre, true, 2, 2};
const EscPosStyle subtitle{EscPosAlign::Centre, true};
const EscPosStyle centred{EscPosAlign::Centre};

// A clock that gives UTC is turned into local time first. MM is the month and mm the minutes, so 9
// March at five past two in the afternoon starts with "09/03" and ends with "14:05".
QString printedTime(const QDateTime &now) { return now.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

// Both pages end here. The feed comes before the cut because the cutter sits past the print head;
// without it the last lines could be cut through or left inside the printer.
void finish(EscPosBuilder &out) {
    out.rule();
    out.feed(2);
    out.cut();
}
} // namespace

QByteArray buildInvoicePrinterTestPage(EscPosPaper paper, const QString &addressText, const QDateTime &now) {
    EscPosBuilder out(paper);
    out.textLine(QStringLiteral("Test LAN PRINTER"), bigTitle);
    out.textLine(QStringLiteral("from Corvallinet"), subtitle);
    out.feed(1);
    out.rule();
    out.textLine(QStringLiteral("IP: ") + addressText, centred);
    out.textLine(printedTime(now), centred);
    finish(out);
    return out.bytes();
}

QByteArray buildLabelPrinterTestPage(EscPosPaper paper, const QDateTime &now) {
    EscPosBuilder out(paper);
    out.textLine(QStringLiteral("TEST IN TEM"), bigTitle);
    out.textLine(QStringLiteral("Corvallinet"), subtitle);
    out.feed(1);
    out.rule();
    out.textLine(printedTime(now), centred);
    finish(out);
    return out.bytes();
}

QCoro::Task<bool> sendInvoicePrinterTestEscPos(QString address, QString paperCode, std::shared_ptr<const Clock> clock,
                                               TcpPrinterTimeouts timeouts) {
    const QString host = address.trimmed();
    if (host.isEmpty()) co_return false;
    const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
    // Built before the wait below, so the printed time is when the test was asked for, not when
    // the printer became free.
    const QByteArray page = buildInvoicePrinterTestPage(resolveTestPagePaperSize(paperCode), host, now);
    // The whole trimmed text is the host: in "printer:9101" the ":9101" stays part of the name and
    // the port is still 9100.
    const NetworkPrinterAddress printer{host, 9100};
    QCoro::Task<PrinterTurn> waiting = PrinterJobQueue::shared().waitForTurn(printer.deviceKey());
    // Nothing reads the turn, but it has to stay a named local so that it is held until the write
    // has finished.
    const PrinterTurn turn = co_await std::move(waiting);
    QCoro::Task<bool> sending = writeToTcpPrinter(printer, page, timeouts);
    co_return co_await std::move(sending);
}

QCoro::Task<bool> sendInvoicePrinterTestBluetooth(std::shared_ptr<BleCentral> central, QString paperCode,
                                                  QString remoteId, std::shared_ptr<const Clock> clock,
                                                  BleWriteTimeouts timeouts) {
    const QString id = remoteId.trimmed();
    if (id.isEmpty()) co_return false;
    const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
    const QByteArray page = buildInvoicePrinterTestPage(resolveTestPagePaperSize(paperCode), id, now);
    QCoro::Task<bool> sending = sendTestPageToBlePrinter(std::move(central), id, page, timeouts);
    co_return co_await std::move(sending);
}

QCoro::Task<bool> sendLabelPrinterTestBluetooth(std::shared_ptr<BleCentral> central, QString paperCode,
                                                QString remoteId, std::shared_ptr<const Clock> clock,
                                                BleWriteTimeouts timeouts) {
    const QString id = remoteId.trimmed();
    if (id.isEmpty()) co_return false;
    const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
    const QByteArray page = buildLabelPrinterTestPage(resolveTestPagePaperSize(paperCode), now);
    // printPosLabelsBluetooth sends through this same call, so the page tests the path real labels
    // take.
    QCoro::Task<bool> sending = sendEscPosPayloadToBlePrinter(std::move(central), id, page, timeouts);
    co_return co_await std::move(sending);
}

} // namespace qev
