#pragma once

#include "features/printing/data/models/print_settings_snapshots.h"
#include "features/printing/data/models/printer_records.h"
#include "features/printing/data/printer_preferences.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

namespace qev {

// The account's receipt printing settings in the preferences store: the switches, the saved
// receipt printers and the printer chosen for the sale screen. Every operation takes the account
// key of the current session (none without a session). Reads never fail on what is stored; a
// failing preferences write reaches the caller.
class InvoicePrintSettingsStorage {
public:
    explicit InvoicePrintSettingsStorage(std::shared_ptr<PreferencesStore> store);

    static inline const QString enabledPrefix = QStringLiteral("invoice_print_enabled_");
    static inline const QString charModePrefix = QStringLiteral("invoice_char_mode_");
    static inline const QString autoOnPaymentPrefix = QStringLiteral("invoice_auto_on_payment_");
    static inline const QString copyCountPrefix = QStringLiteral("invoice_copy_count_");
    static inline const QString printersPrefix = QStringLiteral("invoice_printers_json_");
    static inline const QString posPrinterPrefix = QStringLiteral("invoice_pos_printer_json_");

    InvoicePrintSettingsSnapshot load(const std::optional<QString> &accountKey) const;
    QCoro::Task<void> save(std::optional<QString> accountKey, InvoicePrintSettingsSnapshot snapshot);

    QList<InvoicePrinterEntry> loadPrinters(const std::optional<QString> &accountKey) const;
    QCoro::Task<void> savePrinters(std::optional<QString> accountKey, QList<InvoicePrinterEntry> printers);

    std::optional<PosInvoicePrinterSnapshot> loadSelectedPosInvoicePrinter(
        const std::optional<QString> &accountKey) const;
    // No snapshot removes the choice.
    QCoro::Task<void> saveSelectedPosInvoicePrinter(std::optional<QString> accountKey,
                                                    std::optional<PosInvoicePrinterSnapshot> snapshot);

private:
    PrinterPreferences m_prefs;
};

} // namespace qev
