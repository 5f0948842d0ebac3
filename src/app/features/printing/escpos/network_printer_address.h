#pragma once

#include <QString>

namespace qev {

// Where a network printer listens. ESC/POS printers take raw jobs on port 9100.
struct NetworkPrinterAddress {
    QString host;
    quint16 port = 9100;

    // The device a job goes to, the same however the address was written: the host in lower case
    // and the port ("192.168.1.50:9100").
    QString deviceKey() const;

    bool operator==(const NetworkPrinterAddress &) const = default;
};

// Reads a typed address: when the trimmed text ends in ":" and digits that make a port from 1 to
// 65535, the host is the trimmed text before that ":"; otherwise the whole trimmed text is the
// host, on port 9100.
NetworkPrinterAddress parseNetworkPrinterAddress(const QString &text);

} // namespace qev
