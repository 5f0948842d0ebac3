#include "features/settings/domain/printer_settings_bluetooth.h"

namespace qev {

const Provider<PrinterSettingsBluetooth> printerSettingsBluetoothProvider{
    "printerSettingsBluetoothProvider", [](Ref &) -> std::shared_ptr<PrinterSettingsBluetooth> {
        return std::make_shared<UnavailablePrinterSettingsBluetooth>();
    }};

} // namespace qev
