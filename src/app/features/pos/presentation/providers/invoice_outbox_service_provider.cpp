#include "features/pos/presentation/providers/invoice_outbox_service_provider.h"

#include "core/offline/offline_module_provider.h"
#include "core/sync/sync_providers.h"
#include "features/pos/data/services/invoice_outbox_service.h"

namespace qev {

const Provider<InvoiceOutboxService> invoiceOutboxServiceProvider{
    "invoiceOutboxServiceProvider", [](Ref &ref) {
        // The facade is read when a queued invoice is to be pushed: it cannot be built before a
        // database is open, and one that failed that way is built again now that one is.
        InvoiceOutboxService::SyncModuleSource syncModule = [ref] { return readSyncModule(ref.container()); };
        // Event times come from the sync engine's clock, which decides when they are due.
        return std::make_shared<InvoiceOutboxService>(ref.watch(offlineModuleProvider), std::move(syncModule),
                                                      ref.watch(syncApiProvider),
                                                      ref.watch(syncModuleConfigProvider)->clock);
    }};

} // namespace qev
