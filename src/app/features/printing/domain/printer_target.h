#pragma once

#include "features/printing/data/models/printer_records.h"

#include <QString>

#include <optional>

namespace qev {

// Where a chosen printer is reached: an ESC/POS printer at a network address (optionally
// "host:port"), a Bluetooth LE printer by its remote id, or a printer of the operating system by
// its URL (a CUPS URI here). None when the choice has no usable id.
struct PrinterTarget {
    enum class Route { None, Network, Bluetooth, System };
    Route route = Route::None;
    QString address; // the network address, the Bluetooth remote id or the system printer URL

    bool operator==(const PrinterTarget &) const = default;
};

enum class PrintPurpose { Receipt, Label };

// The network address of a choice, or "": a dotted IPv4 `ipAddress` (with an optional port)
// beside an id without a Bluetooth prefix; else the rest of a "saved_ip_" / "savedIp_" / "ip_"
// id, taken as it is; else an id that is itself such an address.
QString resolvePrinterNetworkAddress(const PosInvoicePrinterSnapshot &choice);

// The Bluetooth LE remote id of a choice, or none: the rest of a "bluetooth_" / "bluetooth:" /
// "bt_" / "ble_" id; else an id that is a hardware address (and no URL, no IPv4 address); else a
// non-empty `ipAddress` that is no IPv4 address. An IPv4 `ipAddress` is never a Bluetooth id.
std::optional<QString> resolvePrinterBluetoothRemoteId(const PosInvoicePrinterSnapshot &choice);

// Receipts try network, Bluetooth, then the system printer; labels Bluetooth, network, then the
// system printer, which is any other non-empty id.
PrinterTarget resolvePrinterTarget(const PosInvoicePrinterSnapshot &choice, PrintPurpose purpose);

} // namespace qev
