/*
 * Keeps the label printing settings of each account in the preferences store: four switches, the
 * list of label printers, the chosen POS label printer and a map of overlays by printer key. Each
 * value has its own entry, named by a prefix and the account key. Loads are immediate and saves
 * are coroutines that take their arguments by value, so these survive a suspension. All overlays
 * share one JSON object, so changing a single one means loading the map, altering it and writing
 * it back whole.
 */
#include "features/settings/data/label_print_settings_storage.h"

#include "features/settings/data/printer_entry_lists.h"

namespace qev {

LabelPrintSettingsStorage::LabelPrintSettingsStorage(std::shared_ptr<PreferencesStore> store)
    : m_prefs(std::move(store)) {}

LabelPrintSettingsSnapshot LabelPrintSettingsStorage::load(const std::optional<QString> &accountKey) const {
    const auto flag = [&](const QString &prefix) {
        // A switch that is missing or not a boolean reads as on, so an account with nothing saved
        // starts with all four on.
        return m_prefs.readBool(PrinterPreferences::key(prefix, accountKey)).value_or(true);
    };
    // Filled by position. All four are booleans, so a swapped order would still compile and would
    // mix up the switches.
    return {flag(enabledPrefix), flag(separatePrefix), flag(tableNamePrefix), flag(logoPrefix)};
}

QCoro::Task<void> LabelPrintSettingsStorage::save(std::optional<QString> accountKey, LabelPrintSettingsSnapshot snapshot) {
    // Four separate writes, one after the other: if one throws, those before it stay saved and
    // those after it are not made.
    co_await m_prefs.writeBool(PrinterPreferences::key(enabledPrefix, accountKey), snapshot.labelPrintEnabled);
    co_await m_prefs.writeBool(PrinterPreferences::key(separatePrefix, accountKey), snapshot.separateFromPayment);
    co_await m_prefs.writeBool(PrinterPreferences::key(tableNamePrefix, accountKey), snapshot.printTableName);
    co_await m_prefs.writeBool(PrinterPreferences::key(logoPrefix, accountKey), snapshot.printWithLogo);
}

QList<LabelPrinterEntry> LabelPrintSettingsStorage::loadLabelPrinters(const std::optional<QString> &accountKey) const {
    return entriesFromJson<LabelPrinterEntry>(m_prefs.readJsonArray(PrinterPreferences::key(printersPrefix, accountKey)));
}

QCoro::Task<void> LabelPrintSettingsStorage::saveLabelPrinters(std::optional<QString> accountKey,
                                                               QList<LabelPrinterEntry> printers) {
    // Replaces the whole stored list, so the caller must pass every printer it wants to keep.
    co_await m_prefs.writeJson(PrinterPreferences::key(printersPrefix, accountKey), entriesToJson(printers));
}

std::optional<PosInvoicePrinterSnapshot>
LabelPrintSettingsStorage::loadSelectedPosLabelPrinter(const std::optional<QString> &accountKey) const {
    return chosenPrinterFromJson(m_prefs.readJsonObject(PrinterPreferences::key(posPrinterPrefix, accountKey)));
}

QCoro::Task<void> LabelPrintSettingsStorage::saveSelectedPosLabelPrinter(
    std::optional<QString> accountKey, std::optional<PosInvoicePrinterSnapshot> snapshot) {
    co_await saveChosenPrinter(m_prefs, PrinterPreferences::key(posPrinterPrefix, accountKey), snapshot);
}

QMap<QString, LabelPrinterOverlay>
LabelPrintSettingsStorage::loadLabelPrinterOverlays(const std::optional<QString> &accountKey) const {
    QMap<QString, LabelPrinterOverlay> out;
    const auto json = m_prefs.readJsonObject(PrinterPreferences::key(overlaysPrefix, accountKey));
    // Nothing stored and something unreadable both give an empty map; the caller cannot tell them
    // apart.
    if (!json) return out;
    // Entries with an empty key or a value that is not an object are skipped, and so they
    // disappear from the store at the next save of the map.
    for (auto it = json->begin(); it != json->end(); ++it)
        if (!it.key().isEmpty() && it.value().isObject())
            out.insert(it.key(), LabelPrinterOverlay::fromJson(it.value().toObject()));
    return out;
}

QCoro::Task<void> LabelPrintSettingsStorage::saveLabelPrinterOverlays(std::optional<QString> accountKey,
                                                                      QMap<QString, LabelPrinterOverlay> overlays) {
    QJsonObject json;
    // Printer keys should not be empty: such an entry would be written here but skipped on load.
    for (auto it = overlays.cbegin(); it != overlays.cend(); ++it) json.insert(it.key(), it.value().toJson());
    co_await m_prefs.writeJson(PrinterPreferences::key(overlaysPrefix, accountKey), json);
}

std::optional<LabelPrinterOverlay> LabelPrintSettingsStorage::loadLabelPrinterOverlay(
    const std::optional<QString> &accountKey, const QString &printerKey) const {
    const auto overlays = loadLabelPrinterOverlays(accountKey);
    const auto it = overlays.constFind(printerKey);
    // None means no overlay is stored for this printer, which differs from a stored overlay with
    // default values.
    if (it == overlays.cend()) return std::nullopt;
    return *it;
}

QCoro::Task<void> LabelPrintSettingsStorage::saveLabelPrinterOverlay(std::optional<QString> accountKey,
                                                                     QString printerKey, LabelPrinterOverlay overlay) {
    // The other printers' overlays are loaded first because the save rewrites the whole object.
    // With A and B stored, saving B writes A unchanged and the new B.
    auto overlays = loadLabelPrinterOverlays(accountKey);
    overlays.insert(printerKey, overlay);
    co_await saveLabelPrinterOverlays(accountKey, overlays);
}

QCoro::Task<void> LabelPrintSettingsStorage::removeLabelPrinterOverlay(std::optional<QString> accountKey,
                                                                       QString printerKey) {
    auto overlays = loadLabelPrinterOverlays(accountKey);
    // remove() returns how many entries went; with 0 the map is unchanged and no write is made.
    if (overlays.remove(printerKey) == 0) co_return;
    co_await saveLabelPrinterOverlays(accountKey, overlays);
}

} // namespace qev
