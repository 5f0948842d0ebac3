/*
 * Binds the abstract Bluetooth interface of the printer settings pages to its Bluetooth LE
 * implementation, built on the central that bleCentralProvider supplies.
 */
#include "features/settings/domain/printer_settings_bluetooth.h"

#include "features/printing/bluetooth/ble_central_provider.h"
#include "features/settings/domain/ble_printer_settings_bluetooth.h"

namespace qev {

const Provider<PrinterSettingsBluetooth> printerSettingsBluetoothProvider{
    "printerSettingsBluetoothProvider", [](Ref &ref) -> std::shared_ptr<PrinterSettingsBluetooth> {
        // Scan times and clock keep the constructor's defaults.
        return std::make_shared<BlePrinterSettingsBluetooth>(ref.watch(bleCentralProvider));
    }};

} // namespace qev
