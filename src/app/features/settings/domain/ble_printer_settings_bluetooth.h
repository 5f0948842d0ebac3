#pragma once

#include "features/printing/bluetooth/ble_central.h"
#include "features/printing/bluetooth/bluetooth_access.h"
#include "features/settings/domain/printer_settings_bluetooth.h"

#include <QPointer>

#include <memory>

namespace qev {

class Clock;

// The printer settings pages' Bluetooth over the window's Bluetooth LE central: the guarded access
// calls, one scan session shared by the pages of the window (a new scan stops the running one),
// and the Bluetooth test pages. Owned by the app instance's provider container; its scan session
// is its child, so when it goes the running scan is stopped.
class BlePrinterSettingsBluetooth : public PrinterSettingsBluetooth {
    Q_OBJECT
public:
    // `clock` dates the test pages (the system clock when empty).
    explicit BlePrinterSettingsBluetooth(std::shared_ptr<BleCentral> central, BluetoothScanTimes times = {},
                                         std::shared_ptr<const Clock> clock = nullptr);

    QCoro::Task<bool> isPluginUsable() override;
    QCoro::Task<bool> checkPermissions() override;
    QCoro::Task<std::optional<BluetoothAdapterState>> readAdapterState() override;
    QCoro::Task<void> scan() override;
    QCoro::Task<void> stopScan() override;
    QCoro::Task<void> openAppSettings() override;
    QCoro::Task<bool> sendInvoicePrinterTest(QString paperCode, QString remoteId) override;
    QCoro::Task<bool> sendLabelPrinterTest(QString paperCode, QString remoteId) override;

private:
    std::shared_ptr<BleCentral> m_central;
    std::shared_ptr<const Clock> m_clock;
    QPointer<BluetoothScanSession> m_session;
};

} // namespace qev
