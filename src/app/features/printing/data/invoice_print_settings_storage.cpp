/*
 * Stores an account's receipt switches, receipt printers and sale-screen printer as separate
 * preferences, each under a key built from one of the class's prefixes and the account key. Loads
 * run synchronously and fall back to defaults for switches and copy count that give no value.
 * Saves start a single write and await it, so its failure reaches whoever awaits the save. Load
 * and save must use the same prefix for a value, or it silently reads back as its default.
 */
#include "features/printing/data/invoice_print_settings_storage.h"

#include "features/printing/data/printer_entry_lists.h"

namespace qev {

InvoicePrintSettingsStorage::InvoicePrintSettingsStorage(std::shared_ptr<PreferencesStore> store)
    : m_prefs(std::move(store)) {}

InvoicePrintSettingsSnapshot InvoicePrintSettingsStorage::load(const std::optional<QString> &accountKey) const {
    InvoicePrintSettingsSnapshot s;
    // A switch with no stored value counts as on, in line with the defaults of
    // InvoicePrintSettingsSnapshot.
    s.invoicePrintEnabled = m_prefs.readBool(PrinterPreferences::key(enabledPrefix, accountKey)).value_or(true);
    s.characterPrintModeEnabled = m_prefs.readBool(PrinterPreferences::key(charModePrefix, accountKey)).value_or(true);
    s.autoPrintOnPayment = m_prefs.readBool(PrinterPreferences::key(autoOnPaymentPrefix, accountKey)).value_or(true);
    // Clamped on reading as well as on writing, so a stored 0 loads as 1 and a stored 250 as 99.
    s.copyCount = InvoicePrintSettingsSnapshot::clampCopyCount(
        m_prefs.readInt(PrinterPreferences::key(copyCountPrefix, accountKey)).value_or(1));
    return s;
}

// The arguments are taken by value because a coroutine keeps its own copies across a suspension,
// where a reference could dangle.
QCoro::Task<void> InvoicePrintSettingsStorage::save(std::optional<QString> accountKey,
                                                    InvoicePrintSettingsSnapshot snapshot) {
    QCoro::Task<void> writing = m_prefs.write(
        {{PrinterPreferences::key(enabledPrefix, accountKey), snapshot.invoicePrintEnabled},
         {PrinterPreferences::key(charModePrefix, accountKey), snapshot.characterPrintModeEnabled},
         {PrinterPreferences::key(autoOnPaymentPrefix, accountKey), snapshot.autoPrintOnPayment},
         {PrinterPreferences::key(copyCountPrefix, accountKey),
          InvoicePrintSettingsSnapshot::clampCopyCount(snapshot.copyCount)}});
    co_await std::move(writing);
}

QList<InvoicePrinterEntry> InvoicePrintSettingsStorage::loadPrinters(const std::optional<QString> &accountKey) const {
    return entriesFromJson<InvoicePrinterEntry>(
        m_prefs.readJsonArray(PrinterPreferences::key(printersPrefix, accountKey)));
}

QCoro::Task<void> InvoicePrintSettingsStorage::savePrinters(std::optional<QString> accountKey,
                                                            QList<InvoicePrinterEntry> printers) {
    // The whole list sits under one key, so a save replaces it; to add or drop one printer, pass
    // the full changed list.
    QCoro::Task<void> writing = m_prefs.write(
        {{PrinterPreferences::key(printersPrefix, accountKey), PrinterPreferences::jsonText(entriesToJson(printers))}});
    co_await std::move(writing);
}

std::optional<PosInvoicePrinterSnapshot> InvoicePrintSettingsStorage::loadSelectedPosInvoicePrinter(
    const std::optional<QString> &accountKey) const {
    // The label storage uses the same helper and record type; only the prefix keeps the two
    // choices apart.
    return chosenPrinterFromJson(m_prefs.readJsonObject(PrinterPreferences::key(posPrinterPrefix, accountKey)));
}

QCoro::Task<void> InvoicePrintSettingsStorage::saveSelectedPosInvoicePrinter(
    std::optional<QString> accountKey, std::optional<PosInvoicePrinterSnapshot> snapshot) {
    QCoro::Task<void> writing = saveChosenPrinter(m_prefs, PrinterPreferences::key(posPrinterPrefix, accountKey),
                                                  snapshot);
    co_await std::move(writing);
}

} // namespace qev
