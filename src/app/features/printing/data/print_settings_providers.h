#pragma once

#include "core/providers/provider_container.h"
#include "features/printing/data/invoice_print_settings_storage.h"
#include "features/printing/data/label_print_settings_storage.h"

namespace qev {

// The printer settings storages over the application's preferences store.
extern const Provider<InvoicePrintSettingsStorage> invoicePrintSettingsStorageProvider;
extern const Provider<LabelPrintSettingsStorage> labelPrintSettingsStorageProvider;

} // namespace qev
