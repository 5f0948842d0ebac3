/*
 * Serves the printer settings pages by translating between the app's Bluetooth LE types and the
 * pages' own types. Scanning goes through a single BluetoothScanSession: scan() starts it and
 * waits for its end, while devices arrive separately through scanResultsChanged. The remaining
 * calls pass the shared central on to the guarded access functions or the test page senders.
 */
#include "features/settings/domain/ble_printer_settings_bluetooth.h"

#include "features/pos/invoice_print/printer_test_pages.h"

namespace qev {

namespace {

// The switch has no default label, so a compiler that checks enum switches can point out a state
// added later; the return after it covers a value outside the enumerators.
BluetoothAdapterState settingsState(BleAdapterState state) {
    switch (state) {
    case BleAdapterState::unknown: return BluetoothAdapterState::unknown;
    case BleAdapterState::unavailable: return BluetoothAdapterState::unavailable;
    case BleAdapterState::unauthorized: return BluetoothAdapterState::unauthorized;
    case BleAdapterState::turningOn: return BluetoothAdapterState::turningOn;
    case BleAdapterState::on: return BluetoothAdapterState::on;
    case BleAdapterState::turningOff: return BluetoothAdapterState::turningOff;
    case BleAdapterState::off: return BluetoothAdapterState::off;
    }
    return BluetoothAdapterState::unknown;
}

BluetoothScanDevice settingsDevice(const BleScanResult &result) {
    // The name the device advertised, else the one of its latest advertisement.
    const QString advertised = result.device.advertisedName.isEmpty() ? result.advertisedName
                                                                      : result.device.advertisedName;
    // The order is remote id, advertised name, platform name. All three are strings, so a swap
    // would still compile.
    return {result.device.remoteId, advertised, result.device.platformName};
}

} // namespace

// The session is built from m_central, because the parameter has already been moved from by then.
// This relies on m_central being declared before m_session.
BlePrinterSettingsBluetooth::BlePrinterSettingsBluetooth(std::shared_ptr<BleCentral> central, BluetoothScanTimes times,
                                                         std::shared_ptr<const Clock> clock)
    : m_central(std::move(central)), m_clock(std::move(clock)),
      m_session(new BluetoothScanSession(m_central, times, this)) {
    // Each change converts and sends the full list, so a receiver replaces what it shows instead
    // of merging.
    connect(m_session, &BluetoothScanSession::resultsChanged, this, [this] {
        QList<BluetoothScanDevice> devices;
        devices.reserve(m_session->results().size());
        for (const BleScanResult &result : m_session->results()) devices << settingsDevice(result);
        Q_EMIT scanResultsChanged(devices);
    });
}

QCoro::Task<bool> BlePrinterSettingsBluetooth::isPluginUsable() { return isBluetoothPluginUsable(m_central); }

QCoro::Task<bool> BlePrinterSettingsBluetooth::checkPermissions() { return checkBluetoothPermission(); }

QCoro::Task<std::optional<BluetoothAdapterState>> BlePrinterSettingsBluetooth::readAdapterState() {
    QCoro::Task<std::optional<BleAdapterState>> reading = readBluetoothAdapterStateSafe(m_central);
    const std::optional<BleAdapterState> state = co_await std::move(reading);
    // An unreadable state stays empty and is not turned into "unknown", which is a state the
    // adapter itself can report.
    if (!state) co_return std::nullopt;
    co_return settingsState(*state);
}

QCoro::Task<void> BlePrinterSettingsBluetooth::scan() {
    // This object may go (its window closing) while a step waits: only the session is touched
    // after a wait, and only while it exists.
    const QPointer<BluetoothScanSession> session = m_session;
    // The task is a named local that is moved into co_await, as in the other waits here, so that
    // no temporary task takes part in the await expression.
    QCoro::Task<void> starting = session->start();
    co_await std::move(starting);
    // The local QPointer lives in the coroutine's frame and turns null when the session is
    // destroyed. Reading m_session here instead would go through an object that may be gone.
    if (!session) co_return;
    QCoro::Task<void> waiting = session->waitUntilScanEnds();
    co_await std::move(waiting);
}

QCoro::Task<void> BlePrinterSettingsBluetooth::stopScan() { return stopBluetoothScanSafe(m_central); }

QCoro::Task<void> BlePrinterSettingsBluetooth::openAppSettings() { return openBluetoothAppSettings(); }

QCoro::Task<bool> BlePrinterSettingsBluetooth::sendInvoicePrinterTest(QString paperCode, QString remoteId) {
    // The central and the clock are passed as copies of the shared pointers because later calls
    // need them again; the strings are used once and moved.
    return sendInvoicePrinterTestBluetooth(m_central, std::move(paperCode), std::move(remoteId), m_clock);
}

QCoro::Task<bool> BlePrinterSettingsBluetooth::sendLabelPrinterTest(QString paperCode, QString remoteId) {
    return sendLabelPrinterTestBluetooth(m_central, std::move(paperCode), std::move(remoteId), m_clock);
}

} // namespace qev
