/*
 * Builds the two printer settings storages. Each takes its store from the same
 * sharedPreferencesProvider, so both work on what that provider supplies and neither opens a store
 * of its own.
 */
#include "features/printing/data/print_settings_providers.h"

#include "core/storage/storage_providers.h"

namespace qev {

const Provider<InvoicePrintSettingsStorage> invoicePrintSettingsStorageProvider{
    "invoicePrintSettingsStorageProvider",
    [](Ref &ref) { return std::make_shared<InvoicePrintSettingsStorage>(ref.watch(sharedPreferencesProvider)); }};

const Provider<LabelPrintSettingsStorage> labelPrintSettingsStorageProvider{
    "labelPrintSettingsStorageProvider",
    [](Ref &ref) { return std::make_shared<LabelPrintSettingsStorage>(ref.watch(sharedPreferencesProvider)); }};

} // namespace qev
