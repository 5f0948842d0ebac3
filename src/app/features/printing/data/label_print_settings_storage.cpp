/*
 * Stores an account's label switches, label printers, sale-screen printer and per-printer
 * overlays, each group under its own prefixes. The overlays of all printers share one JSON object
 * keyed by printer key, and the single-overlay methods are built on the two whole-map methods:
 * they load the map, look up or change one entry, and for a change write the whole map back.
 * Loading drops unusable entries, so such a change also removes them from the store.
 */
#include "features/printing/data/label_print_settings_storage.h"

#include "features/printing/data/printer_entry_lists.h"

namespace qev {

LabelPrintSettingsStorage::LabelPrintSettingsStorage(std::shared_ptr<PreferencesStore> store)
    : m_prefs(std::move(store)) {}

LabelPrintSettingsSnapshot LabelPrintSettingsStorage::load(const std::optional<QString> &accountKey) const {
    // Shared by the four switches so that they treat a missing value alike: as on.
    const auto flag = [&](const QString &prefix) {
        return m_prefs.readBool(PrinterPreferences::key(prefix, accountKey)).value_or(true);
    };
    // The order must follow the field order of LabelPrintSettingsSnapshot; all four are bool, so a
    // swapped pair would still compile and exchange two settings.
    return {flag(enabledPrefix), flag(separatePrefix), flag(tableNamePrefix), flag(logoPrefix)};
}

QCoro::Task<void> LabelPrintSettingsStorage::save(std::optional<QString> accountKey,
                                                  LabelPrintSettingsSnapshot snapshot) {
    // The prefixes pair with the fields exactly as in load(); a mismatch here would bring one
    // switch back as another.
    QCoro::Task<void> writing = m_prefs.write(
        {{PrinterPreferences::key(enabledPrefix, accountKey), snapshot.labelPrintEnabled},
         {PrinterPreferences::key(separatePrefix, accountKey), snapshot.separateFromPayment},
         {PrinterPreferences::key(tableNamePrefix, accountKey), snapshot.printTableName},
         {PrinterPreferences::key(logoPrefix, accountKey), snapshot.printWithLogo}});
    co_await std::move(writing);
}

QList<LabelPrinterEntry> LabelPrintSettingsStorage::loadLabelPrinters(const std::optional<QString> &accountKey) const {
    return entriesFromJson<LabelPrinterEntry>(
        m_prefs.readJsonArray(PrinterPreferences::key(printersPrefix, accountKey)));
}

QCoro::Task<void> LabelPrintSettingsStorage::saveLabelPrinters(std::optional<QString> accountKey,
                                                               QList<LabelPrinterEntry> printers) {
    // Replaces the stored list as a whole, so printers left out of the argument are gone
    // afterwards.
    QCoro::Task<void> writing = m_prefs.write(
        {{PrinterPreferences::key(printersPrefix, accountKey), PrinterPreferences::jsonText(entriesToJson(printers))}});
    co_await std::move(writing);
}

std::optional<PosInvoicePrinterSnapshot> LabelPrintSettingsStorage::loadSelectedPosLabelPrinter(
    const std::optional<QString> &accountKey) const {
    return chosenPrinterFromJson(m_prefs.readJsonObject(PrinterPreferences::key(posPrinterPrefix, accountKey)));
}

QCoro::Task<void> LabelPrintSettingsStorage::saveSelectedPosLabelPrinter(
    std::optional<QString> accountKey, std::optional<PosInvoicePrinterSnapshot> snapshot) {
    QCoro::Task<void> writing = saveChosenPrinter(m_prefs, PrinterPreferences::key(posPrinterPrefix, accountKey),
                                                  snapshot);
    co_await std::move(writing);
}

QMap<QString, LabelPrinterOverlay> LabelPrintSettingsStorage::loadLabelPrinterOverlays(
    const std::optional<QString> &accountKey) const {
    QMap<QString, LabelPrinterOverlay> out;
    const auto json = m_prefs.readJsonObject(PrinterPreferences::key(overlaysPrefix, accountKey));
    // With nothing readable stored the map is empty, which lets the single-overlay methods work
    // without a special case for the first overlay.
    if (!json) return out;
    // Entries are checked one by one, so a bad one does not cost the others: from {"sys:a": {...},
    // "": {...}, "bo:7": 5} only "sys:a" is loaded.
    for (auto it = json->begin(); it != json->end(); ++it)
        if (!it.key().isEmpty() && it.value().isObject())
            out.insert(it.key(), LabelPrinterOverlay::fromJson(it.value().toObject()));
    return out;
}

QCoro::Task<void> LabelPrintSettingsStorage::saveLabelPrinterOverlays(std::optional<QString> accountKey,
                                                                      QMap<QString, LabelPrinterOverlay> overlays) {
    QJsonObject json;
    for (auto it = overlays.cbegin(); it != overlays.cend(); ++it) json.insert(it.key(), it.value().toJson());
    QCoro::Task<void> writing = m_prefs.write(
        {{PrinterPreferences::key(overlaysPrefix, accountKey), PrinterPreferences::jsonText(json)}});
    co_await std::move(writing);
}

std::optional<LabelPrinterOverlay> LabelPrintSettingsStorage::loadLabelPrinterOverlay(
    const std::optional<QString> &accountKey, const QString &printerKey) const {
    // The map is kept in a local because the iterator points into it; the return below copies the
    // overlay out before the map goes.
    const auto overlays = loadLabelPrinterOverlays(accountKey);
    const auto it = overlays.constFind(printerKey);
    // None means that no overlay is stored, which differs from a stored overlay whose fields are
    // all defaults.
    if (it == overlays.cend()) return std::nullopt;
    return *it;
}

QCoro::Task<void> LabelPrintSettingsStorage::saveLabelPrinterOverlay(std::optional<QString> accountKey,
                                                                     QString printerKey, LabelPrinterOverlay overlay) {
    auto overlays = loadLabelPrinterOverlays(accountKey);
    // An existing overlay is replaced, not merged, so a caller changing only the display name must
    // pass the size, products and paper along as well.
    overlays.insert(printerKey, overlay);
    QCoro::Task<void> writing = saveLabelPrinterOverlays(accountKey, overlays);
    co_await std::move(writing);
}

QCoro::Task<void> LabelPrintSettingsStorage::removeLabelPrinterOverlay(std::optional<QString> accountKey,
                                                                       QString printerKey) {
    auto overlays = loadLabelPrinterOverlays(accountKey);
    // QMap::remove gives the number of entries removed, 0 or 1 here. A key whose stored value was
    // skipped on loading counts as not stored, so it too ends without a write.
    if (overlays.remove(printerKey) == 0) co_return;
    QCoro::Task<void> writing = saveLabelPrinterOverlays(accountKey, overlays);
    co_await std::move(writing);
}

} // namespace qev
