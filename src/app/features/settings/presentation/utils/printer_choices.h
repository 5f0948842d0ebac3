#pragma once

#include "features/printing/data/models/printer_records.h"
#include "features/printing/data/print_service.h"

namespace qev {

// The chosen-printer records the settings pages store, in the forms the sale screen routes (see
// resolvePrinterTarget): paper "3" is the 58 mm roll, "1" the 80 mm one.
namespace printerchoice {

inline const QString bluetoothPrefix = QStringLiteral("bluetooth_");
inline const QString savedIpPrefix = QStringLiteral("saved_ip_");

// "3" for the receipt paper code "K58", else "1".
inline QString paperSizeOfCode(const QString &paperCode) {
    return paperCode == QLatin1String("K58") ? QStringLiteral("3") : QStringLiteral("1");
}

// The receipt paper code of a stored paper size: "K58" for "3", else "K80".
inline QString codeOfPaperSize(const QString &paperSize) {
    return paperSize == QLatin1String("3") ? QStringLiteral("K58") : QStringLiteral("K80");
}

inline PosInvoicePrinterSnapshot bluetooth(const QString &remoteId, const QString &name, const QString &paperSize) {
    return {bluetoothPrefix + remoteId, name, QString(), paperSize};
}

inline PosInvoicePrinterSnapshot network(const QString &address, const QString &name, const QString &paperSize) {
    return {savedIpPrefix + address.trimmed(), name, address.trimmed(), paperSize};
}

inline PosInvoicePrinterSnapshot system(const SystemPrinter &printer, const QString &paperSize) {
    return {printer.url, printer.name, QString(), paperSize};
}

} // namespace printerchoice

} // namespace qev
