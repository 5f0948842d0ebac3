#pragma once

#include "features/printing/bluetooth/ble_printer_transport.h"
#include "features/printing/escpos/escpos_paper.h"
#include "features/printing/escpos/tcp_printer_connection.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>

namespace qev {

class Clock;

// The receipt printer's test page: title, the address it was sent to ("IP: " and the address,
// folded to ASCII like every printed text), the date and time, rules as wide as the paper.
QByteArray buildInvoicePrinterTestPage(EscPosPaper paper, const QString &addressText, const QDateTime &now);

// The label printer's test page: title, the date and time, rules as wide as the paper.
QByteArray buildLabelPrinterTestPage(EscPosPaper paper, const QDateTime &now);

// Prints the receipt printer's test page on port 9100 of the trimmed address (a plain host or
// IPv4 address; nothing is split off as a port), with rules for the saved entry's paper code
// ("K58" 32 columns, else 48) and the date from `clock` (the system clock when empty). The page
// waits for any job already going to that printer. False on a blank address or any failure;
// never throws.
QCoro::Task<bool> sendInvoicePrinterTestEscPos(QString address, QString paperCode,
                                               std::shared_ptr<const Clock> clock = nullptr,
                                               TcpPrinterTimeouts timeouts = {});

// Prints the receipt printer's test page on a Bluetooth LE printer, with "IP: " and the remote id
// in place of the address, in 20-byte chunks (no long write). False on a blank remote id (nothing
// touched) or any failure; never throws.
QCoro::Task<bool> sendInvoicePrinterTestBluetooth(std::shared_ptr<BleCentral> central, QString paperCode,
                                                  QString remoteId, std::shared_ptr<const Clock> clock = nullptr,
                                                  BleWriteTimeouts timeouts = {});

// Prints the label printer's test page on a Bluetooth LE printer through the label transport.
// False on a blank remote id or any failure; never throws.
QCoro::Task<bool> sendLabelPrinterTestBluetooth(std::shared_ptr<BleCentral> central, QString paperCode,
                                                QString remoteId, std::shared_ptr<const Clock> clock = nullptr,
                                                BleWriteTimeouts timeouts = {});

} // namespace qev
