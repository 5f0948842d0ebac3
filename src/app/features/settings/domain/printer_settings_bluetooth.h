#pragma once

#include "core/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace qev {

// One device of a Bluetooth LE scan: its remote id, the name it advertises and the name the
// system knows for it (either may be empty).
struct BluetoothScanDevice {
    QString remoteId;
    QString advertisedName;
    QString platformName;

    bool operator==(const BluetoothScanDevice &) const = default;
};

enum class BluetoothAdapterState { unknown, unavailable, unauthorized, turningOn, on, turningOff, off };

// What the printer settings pages need of Bluetooth LE: whether scanning is possible here, the
// permission check, the adapter's state, the shared scan (stop any scan first, scan for 30 s, wait
// at most 31 s for it to end), the scan results as they change, the system settings page, and the
// test pages of a receipt or label printer over Bluetooth. Owned by the app instance's provider
// container; pages only connect to its signal.
class PrinterSettingsBluetooth : public QObject {
    Q_OBJECT
public:
    // False when Bluetooth LE cannot be used here (no adapter, no system support).
    virtual QCoro::Task<bool> isPluginUsable() = 0;
    // False when the user refused the permission.
    virtual QCoro::Task<bool> checkPermissions() = 0;
    // None when the state cannot be read.
    virtual QCoro::Task<std::optional<BluetoothAdapterState>> readAdapterState() = 0;
    // Stops any running scan, starts one of 30 seconds without filters and, when the central then
    // says it scans, waits until it says it stopped (at most 31 seconds; the wait ends quietly).
    // Fails when stopping, starting or the wait fails. Results arrive through scanResultsChanged.
    virtual QCoro::Task<void> scan() = 0;
    // Stops a running scan; failures are ignored.
    virtual QCoro::Task<void> stopScan() = 0;
    // The application's page in the system settings.
    virtual QCoro::Task<void> openAppSettings() = 0;
    // The test pages on the paper of a saved entry's code ("K58" 58 mm, any other 80 mm); true
    // when sent. Never throw.
    virtual QCoro::Task<bool> sendInvoicePrinterTest(QString paperCode, QString remoteId) = 0;
    virtual QCoro::Task<bool> sendLabelPrinterTest(QString paperCode, QString remoteId) = 0;

Q_SIGNALS:
    // The whole list of the running (or last) scan, every time it changes.
    void scanResultsChanged(const QList<BluetoothScanDevice> &devices);
};

// The window's Bluetooth LE central behind the pages (BlePrinterSettingsBluetooth).
extern const Provider<PrinterSettingsBluetooth> printerSettingsBluetoothProvider;

} // namespace qev
