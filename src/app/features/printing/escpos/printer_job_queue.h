#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <memory>

namespace qev {

class PrinterJobQueue;

namespace printerqueue {
class TurnGate;
}

// The right to send to one printer, held for a whole job. Dropping it (or moving it away and
// dropping that) lets the next job to that printer start.
class PrinterTurn {
public:
    PrinterTurn() = default;
    PrinterTurn(PrinterTurn &&other) noexcept;
    PrinterTurn &operator=(PrinterTurn &&other) noexcept;
    PrinterTurn(const PrinterTurn &) = delete;
    PrinterTurn &operator=(const PrinterTurn &) = delete;
    ~PrinterTurn();

    // Ends the turn now.
    void release();

private:
    friend class PrinterJobQueue;
    PrinterTurn(PrinterJobQueue *queue, QString deviceKey, std::shared_ptr<printerqueue::TurnGate> gate);

    PrinterJobQueue *m_queue = nullptr;
    QString m_deviceKey;
    std::shared_ptr<printerqueue::TurnGate> m_gate;
};

// Jobs to one printer, one after another, in the order they asked. A printer takes one job at a
// time: two jobs on two connections at once (a receipt and its labels, a double tap, two windows)
// would interleave their bytes on paper. Jobs to different printers do not wait for each other.
//
// One queue serves the whole process (every window's App instance prints to the same devices);
// it is the one process-wide registry of printing and holds nothing but waiting turns. Printers
// are told apart by a device key: NetworkPrinterAddress::deviceKey() for network printers.
class PrinterJobQueue {
public:
    static PrinterJobQueue &shared();

    // Completes when every job that asked earlier for `deviceKey` has ended; the printer is the
    // caller's until the turn is dropped.
    QCoro::Task<PrinterTurn> waitForTurn(QString deviceKey);

    // Jobs holding or waiting for a turn on the device (for tests and diagnostics).
    bool isBusy(const QString &deviceKey) const { return m_tails.contains(deviceKey); }

private:
    friend class PrinterTurn;
    void endTurn(const QString &deviceKey, const std::shared_ptr<printerqueue::TurnGate> &gate);

    // The gate of the last job that asked for each device; the next job waits for it to open.
    QHash<QString, std::shared_ptr<printerqueue::TurnGate>> m_tails;
};

} // namespace qev
