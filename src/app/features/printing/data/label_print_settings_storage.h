#pragma once

#include "features/printing/data/models/print_settings_snapshots.h"
#include "features/printing/data/models/printer_records.h"
#include "features/printing/data/printer_preferences.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>

#include <optional>

namespace qev {

// The account's label printing settings in the preferences store: the switches, the saved label
// printers, the printer chosen for the sale screen and per-printer label options (overlays).
// Same rules as InvoicePrintSettingsStorage. Changing one overlay reads and rewrites the whole
// map, so callers make such changes one after another.
class LabelPrintSettingsStorage {
public:
    explicit LabelPrintSettingsStorage(std::shared_ptr<PreferencesStore> store);

    static inline const QString enabledPrefix = QStringLiteral("label_print_enabled_");
    static inline const QString separatePrefix = QStringLiteral("label_separate_from_payment_");
    static inline const QString tableNamePrefix = QStringLiteral("label_print_table_name_");
    static inline const QString logoPrefix = QStringLiteral("label_print_with_logo_");
    static inline const QString printersPrefix = QStringLiteral("label_printers_json_");
    static inline const QString posPrinterPrefix = QStringLiteral("label_pos_printer_json_");
    static inline const QString overlaysPrefix = QStringLiteral("label_printer_overlays_json_");

    LabelPrintSettingsSnapshot load(const std::optional<QString> &accountKey) const;
    QCoro::Task<void> save(std::optional<QString> accountKey, LabelPrintSettingsSnapshot snapshot);

    QList<LabelPrinterEntry> loadLabelPrinters(const std::optional<QString> &accountKey) const;
    QCoro::Task<void> saveLabelPrinters(std::optional<QString> accountKey, QList<LabelPrinterEntry> printers);

    std::optional<PosInvoicePrinterSnapshot> loadSelectedPosLabelPrinter(
        const std::optional<QString> &accountKey) const;
    QCoro::Task<void> saveSelectedPosLabelPrinter(std::optional<QString> accountKey,
                                                  std::optional<PosInvoicePrinterSnapshot> snapshot);

    QMap<QString, LabelPrinterOverlay> loadLabelPrinterOverlays(const std::optional<QString> &accountKey) const;
    QCoro::Task<void> saveLabelPrinterOverlays(std::optional<QString> accountKey,
                                               QMap<QString, LabelPrinterOverlay> overlays);
    std::optional<LabelPrinterOverlay> loadLabelPrinterOverlay(const std::optional<QString> &accountKey,
                                                               const QString &printerKey) const;
    QCoro::Task<void> saveLabelPrinterOverlay(std::optional<QString> accountKey, QString printerKey,
                                              LabelPrinterOverlay overlay);
    // Writes only when the key was stored.
    QCoro::Task<void> removeLabelPrinterOverlay(std::optional<QString> accountKey, QString printerKey);

private:
    PrinterPreferences m_prefs;
};

} // namespace qev
