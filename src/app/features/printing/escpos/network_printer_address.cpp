/*
 * Splits a typed printer address into host and port, and forms a key from them that ignores case:
 * "Printer:9100" and "printer" both give "printer:9100".
 */
#include "features/printing/escpos/network_printer_address.h"

namespace qev {

QString NetworkPrinterAddress::deviceKey() const {
    return host.trimmed().toLower() + QLatin1Char(':') + QString::number(port);
}

NetworkPrinterAddress parseNetworkPrinterAddress(const QString &text) {
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QStringView digits = QStringView(trimmed).mid(colon + 1);
        bool allDigits = !digits.isEmpty();
        for (const QChar c : digits) allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const qlonglong port = allDigits ? digits.toLongLong(&ok) : 0;
        // Without a port in 1..65535 after the last colon, the whole trimmed text stays the host
        // and the port is 9100.
        if (ok && port >= 1 && port <= 65535) return {trimmed.left(colon).trimmed(), quint16(port)};
    }
    return {trimmed, 9100};
}

} // namespace qev
