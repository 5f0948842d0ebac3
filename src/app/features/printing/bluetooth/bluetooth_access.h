#pragma once

#include "features/printing/bluetooth/ble_central.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace qev {

// Guarded access to the Bluetooth LE central for the printer screens: none of these fails, so an
// unusable central (no adapter, no BlueZ) only ever shows as "not available".

// Whether the central can be used; false on any failure (logged).
QCoro::Task<bool> isBluetoothPluginUsable(std::shared_ptr<BleCentral> central);

// The adapter state now; when that is still unknown, the first state the central reports within
// `wait`, else the state now again (which may still be unknown). None on any failure.
QCoro::Task<std::optional<BleAdapterState>> readBluetoothAdapterStateSafe(
    std::shared_ptr<BleCentral> central, std::chrono::milliseconds wait = std::chrono::seconds(3));

// Asks the central to stop scanning, ignoring every failure.
QCoro::Task<void> stopBluetoothScanSafe(std::shared_ptr<BleCentral> central);

// Whether the application may use Bluetooth. Linux asks no run-time permission: it passes.
QCoro::Task<bool> checkBluetoothPermission();
// Opens the application's page in the system settings; Linux has none, so it returns at once.
QCoro::Task<void> openBluetoothAppSettings();

// How long scans run and how long a screen waits for one to end.
struct BluetoothScanTimes {
    std::chrono::milliseconds scan{30000};
    std::chrono::milliseconds waitForEnd{31000};
};

// The scan rules every printer screen follows: a scan is always preceded by stopping any running
// one, runs for 30 seconds without filters, and each update of the results replaces the whole
// list. Ending the session (destroying it) stops the scan without waiting and drops the
// subscriptions. Owned by the screen that scans.
class BluetoothScanSession : public QObject {
    Q_OBJECT
public:
    explicit BluetoothScanSession(std::shared_ptr<BleCentral> central, BluetoothScanTimes times = {},
                                  QObject *parent = nullptr);
    ~BluetoothScanSession() override;

    // Subscribes to the results anew and starts a scan after stopping the running one. Fails when
    // the central cannot start it.
    QCoro::Task<void> start();
    // Stops the running scan (not waited for).
    void stop();
    // Waits until the central reports that it no longer scans, at most the end wait.
    QCoro::Task<void> waitUntilScanEnds();

    void clearResults();
    const QList<BleScanResult> &results() const { return m_results; }
    bool isScanning() const;
    BleCentral *central() const { return m_central.get(); }

Q_SIGNALS:
    void resultsChanged();
    void scanningChanged(bool scanning);

private:
    std::shared_ptr<BleCentral> m_central;
    BluetoothScanTimes m_times;
    QList<BleScanResult> m_results;
    QMetaObject::Connection m_resultsSubscription;
};

} // namespace qev
