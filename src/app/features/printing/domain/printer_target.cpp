/*
 * Decides from a chosen printer's id and ipAddress by which route it is reached.
 * resolvePrinterTarget asks the network and Bluetooth resolvers in an order set by the purpose,
 * takes the first answer, and otherwise falls back to the id as a system printer. The resolvers
 * report no answer differently: an empty string for the network, nullopt for Bluetooth.
 */
#include "features/printing/domain/printer_target.h"

#include <QRegularExpression>

namespace qev {

namespace {
// Tests the shape only: four groups of one to three digits, then an optional colon and digits. A
// host name never matches.
bool isNetworkAddress(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}(:\\d+)?$"));
    return pattern.match(text).hasMatch();
}

bool isHardwareAddress(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F]{2}([:-][0-9a-fA-F]{2}){5}$"));
    return pattern.match(text).hasMatch();
}

const QStringList bluetoothPrefixes{QStringLiteral("bluetooth_"), QStringLiteral("bluetooth:"), QStringLiteral("bt_"),
                                    QStringLiteral("ble_")};
const QStringList savedIpPrefixes{QStringLiteral("saved_ip_"), QStringLiteral("savedIp_"), QStringLiteral("ip_")};

bool hasBluetoothPrefix(const QString &id) {
    for (const QString &prefix : bluetoothPrefixes)
        if (id.startsWith(prefix)) return true;
    return false;
}
} // namespace

QString resolvePrinterNetworkAddress(const PosInvoicePrinterSnapshot &choice) {
    const QString id = choice.printerId.trimmed();
    const QString ip = choice.ipAddress.trimmed();
    // A Bluetooth prefix keeps ipAddress out of the network route; such an id also fails both
    // tests below and gives an empty string.
    if (!hasBluetoothPrefix(id) && !ip.isEmpty() && isNetworkAddress(ip)) return ip;
    // The rest skips the address test, so "ip_printer.local" gives the host name "printer.local".
    for (const QString &prefix : savedIpPrefixes)
        if (id.startsWith(prefix)) return id.mid(prefix.size()).trimmed();
    return isNetworkAddress(id) ? id : QString();
}

std::optional<QString> resolvePrinterBluetoothRemoteId(const PosInvoicePrinterSnapshot &choice) {
    const QString id = choice.printerId.trimmed();
    QString candidate;
    for (const QString &prefix : bluetoothPrefixes) {
        if (id.startsWith(prefix)) {
            // A bare prefix such as "bt_" leaves the candidate empty, so ipAddress is still tried
            // below.
            candidate = id.mid(prefix.size()).trimmed();
            break;
        }
    }
    if (candidate.isEmpty() && !id.contains(QLatin1String("://")) && !isNetworkAddress(id) && isHardwareAddress(id))
        candidate = id;
    if (candidate.isEmpty()) {
        const QString ip = choice.ipAddress.trimmed();
        if (!ip.isEmpty()) {
            if (isNetworkAddress(ip)) return std::nullopt;
            candidate = ip;
        }
    }
    if (candidate.isEmpty()) return std::nullopt;
    return candidate;
}

PrinterTarget resolvePrinterTarget(const PosInvoicePrinterSnapshot &choice, PrintPurpose purpose) {
    const auto network = [&]() -> std::optional<PrinterTarget> {
        const QString address = resolvePrinterNetworkAddress(choice);
        if (address.isEmpty()) return std::nullopt;
        return PrinterTarget{PrinterTarget::Route::Network, address};
    };
    const auto bluetooth = [&]() -> std::optional<PrinterTarget> {
        const auto remoteId = resolvePrinterBluetoothRemoteId(choice);
        if (!remoteId) return std::nullopt;
        return PrinterTarget{PrinterTarget::Route::Bluetooth, *remoteId};
    };
    std::optional<PrinterTarget> target = purpose == PrintPurpose::Receipt ? network() : bluetooth();
    if (!target) target = purpose == PrintPurpose::Receipt ? bluetooth() : network();
    if (target) return *target;
    const QString id = choice.printerId.trimmed();
    if (!id.isEmpty()) return {PrinterTarget::Route::System, id};
    return {};
}

} // namespace qev
