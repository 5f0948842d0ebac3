#pragma once

#include "features/pos/invoice_print/invoice_print_config.h"
#include "features/pos/invoice_print/printable_invoice.h"
#include "features/printing/bluetooth/ble_printer_transport.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

// Prints the receipt as ESC/POS text on a Bluetooth LE printer: the whole job (every copy) is
// built before the radio is touched, then written by the Bluetooth write procedure. True when
// every byte was written; false on a blank remote id, a job that cannot be built or any Bluetooth
// failure. Never throws.
QCoro::Task<bool> printInvoiceEscPosBluetooth(std::shared_ptr<BleCentral> central, InvoicePrintConfig config,
                                              int copies, PrintableInvoice invoice, QString paperCode, QString remoteId,
                                              BleWriteTimeouts timeouts = {});

} // namespace qev
