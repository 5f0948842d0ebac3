#pragma once

#include "features/pos/label_print/pos_label_item.h"
#include "features/printing/bluetooth/ble_printer_transport.h"
#include "features/printing/escpos/escpos_builder.h"
#include "features/printing/escpos/tcp_printer_connection.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace qev {

// Writes one label into the batch's builder and gives that label's bytes: the product name (or
// "San pham"), "+ " option lines, the note (only on a label with option lines), a short rule and
// the price at the right, then a feed and the cut. Texts are folded for the printer; no ESC @,
// so the printer's style carries over from the previous label and only changes are sent.
QByteArray labelEscPosBytesForItem(EscPosBuilder &builder, const PosLabelItem &item);

// Every label of a batch, in order, from one builder (paper from the stored code: "3" 58 mm).
QList<QByteArray> labelEscPosBatch(const QList<PosLabelItem> &labels, const QString &paperCode);

// Prints the batch on a network ESC/POS printer, each label on a connection of its own, one after
// another, as one job for the printer's queue. Stops at the first label that fails: the ones
// before it are printed, the ones after it are not sent. An empty batch gives true without
// connecting; an empty host gives false. Never throws.
QCoro::Task<bool> printPosLabelsLan(QString address, QList<PosLabelItem> labels, QString paperCode,
                                    TcpPrinterTimeouts timeouts = {});

// Prints the batch on a Bluetooth LE printer as one payload (every label in order, each with its
// feed and cut) by the Bluetooth write procedure. An empty batch gives true without touching the
// radio; a blank remote id gives false. Never throws.
QCoro::Task<bool> printPosLabelsBluetooth(std::shared_ptr<BleCentral> central, QList<PosLabelItem> labels,
                                          QString paperCode, QString remoteId, BleWriteTimeouts timeouts = {});

} // namespace qev
