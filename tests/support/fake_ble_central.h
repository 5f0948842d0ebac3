#pragma once

#include "features/printing/bluetooth/ble_central.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <chrono>

namespace qev::testsupport {

// A scripted Bluetooth LE central for tests. It answers from what the test sets (adapter state,
// services, MTU, paired devices, scan results), can fail or delay each step, and records every
// call in `log` ("connect AA:BB..", "discover AA:BB..", "write AA:BB.. 20 noresp", ...) with the
// bytes of every write that succeeded in `written`.
class FakeBleCentral : public BleCentral {
    Q_OBJECT
public:
    enum class Step {
        isSupported,
        adapterState,
        startScan,
        stopScan,
        pairedDevices,
        connect,
        discover,
        write,
        disconnect
    };

    bool supported = true;
    BleAdapterState state = BleAdapterState::on;
    QList<BleService> services;
    int mtuValue = 23;
    QSet<QString> connected; // remote ids the central reports connected
    bool canListPaired = true;
    QList<BleDevice> paired;
    // Writes with response longer than MTU - 3 (long writes) fail.
    bool longWritesFail = false;
    // The write with this index (from 0, counting every write asked for) fails.
    int failWriteAt = -1;
    // The write with this index succeeds, but the link reports it failed afterwards (as a write
    // without response fails), through takeLateWriteError.
    int lateFailWriteAt = -1;

    QStringList log;
    QList<QByteArray> written;
    // When each successful write and the last disconnect happened, in ms since the central was made.
    QList<qint64> writtenAtMs;
    qint64 disconnectedAtMs = -1;
    QList<std::chrono::milliseconds> scanDurations;

    // The next calls of `step` fail with `message` (a thrown BleError); an empty message clears.
    void failAt(Step step, const QString &message = QStringLiteral("fake failure")) {
        m_failures.insert(step, message);
    }
    void clearFailure(Step step) { m_failures.remove(step); }
    // Each call of `step` waits this long before it answers.
    void delayAt(Step step, std::chrono::milliseconds wait) { m_delays.insert(step, wait); }
    // Delayed steps that have not answered yet. A test whose job gave up on a slow step waits for
    // this to reach 0 before it lets the central go: a step still waiting when the test program
    // ends never finishes, and the sanitizer run reports its memory as leaked.
    int waitingSteps() const { return m_waiting; }

    // What the adapter reports now (and tells subscribers).
    void setAdapterState(BleAdapterState next);
    // A scan update: the whole list of results.
    void reportScanResults(QList<BleScanResult> results);
    // The running scan ends by itself.
    void finishScan();

    // Everything written, joined.
    QByteArray received() const;
    // The sizes of the writes that succeeded.
    QList<int> writeSizes() const;
    // Log lines that start with `prefix`.
    QStringList calls(const QString &prefix) const;
    // How many connections listen to the adapter states and to the scan results.
    int adapterStateListeners() const { return receivers(SIGNAL(adapterStateChanged(qev::BleAdapterState))); }
    int scanResultListeners() const { return receivers(SIGNAL(scanResultsChanged(QList<qev::BleScanResult>))); }

    QCoro::Task<bool> isSupported() override;
    BleAdapterState adapterState() override;
    QCoro::Task<void> startScan(std::chrono::milliseconds duration) override;
    QCoro::Task<void> stopScan() override;
    bool isScanning() const override { return m_scanning; }
    QList<BleScanResult> scanResults() const override { return m_results; }
    bool canListPairedDevices() const override { return canListPaired; }
    QCoro::Task<QList<BleDevice>> pairedDevices() override;
    bool isConnected(const QString &remoteId) const override { return connected.contains(remoteId); }
    QCoro::Task<void> connectDevice(QString remoteId) override;
    QCoro::Task<QList<BleService>> discoverServices(QString remoteId) override;
    int mtu(const QString &) const override { return mtuValue; }
    QCoro::Task<void> writeCharacteristic(QString remoteId, BleCharacteristic characteristic, QByteArray value,
                                          BleWriteType type) override;
    QCoro::Task<void> disconnectDevice(QString remoteId) override;
    QString takeLateWriteError(const QString &remoteId) override;

private:
    // Waits for the step's delay, then throws its failure when one is set.
    QCoro::Task<void> enter(Step step);
    void setScanning(bool scanning);

    QHash<Step, QString> m_failures;
    QHash<Step, std::chrono::milliseconds> m_delays;
    bool m_scanning = false;
    QList<BleScanResult> m_results;
    int m_writes = 0;
    QString m_lateError;
    QElapsedTimer m_clock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
    int m_waiting = 0;
};

// A printer's service: one characteristic that takes the given writes.
BleService blePrinterService(bool writeWithoutResponse, bool write, const QString &uuid = QStringLiteral("ff00"));

} // namespace qev::testsupport
