#pragma once

#include "features/printing/escpos/network_printer_address.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <chrono>

namespace qev {

// How long a network printer may keep a print waiting. A dead or unplugged printer must not hold
// up a sale: the print then ends with false and the sale goes on.
struct TcpPrinterTimeouts {
    // From asking for the connection (host lookup included) until it is open.
    std::chrono::milliseconds connect{5000};
    // Longest time the printer may go without taking a byte while the job is being written.
    std::chrono::milliseconds writeStall{20000};
};

// Sends one job on a connection of its own: connect, write every byte, close. True only when all
// bytes were handed to the network and the connection closed; false on any failure (refused,
// unreachable, a time-out, the printer closing first). Never throws. The job is not queued: the
// caller holds the printer's turn (PrinterJobQueue).
QCoro::Task<bool> writeToTcpPrinter(NetworkPrinterAddress address, QByteArray bytes, TcpPrinterTimeouts timeouts);

} // namespace qev
