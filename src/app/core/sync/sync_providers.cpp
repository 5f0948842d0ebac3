/*
 * Wires the sync adapter, its settings and the sync facade into the provider container, and offers
 * the start sequence for an account. The facade cannot be built without an open database, so the
 * sequence opens the database first, then reads the facade and then starts its scheduler. The
 * document counts depend only on the offline module and work without the facade.
 */
#include "core/sync/sync_providers.h"

#include "core/network/network_providers.h"
#include "core/offline/document_store.h"
#include "core/offline/offline_module_provider.h"

namespace qev {

const Provider<HaveroSyncApi> syncApiProvider{
    "syncApiProvider", [](Ref &ref) { return std::make_shared<HaveroSyncApi>(ref.watch(apiClientRegistryProvider)); }};

const Provider<SyncModuleConfig> syncModuleConfigProvider{"syncModuleConfigProvider",
                                                          [](Ref &) { return std::make_shared<SyncModuleConfig>(); }};

const Provider<SyncModule> syncModuleProvider{"syncModuleProvider", [](Ref &ref) {
                                                  // The settings are copied, so the defaults the
                                                  // facade fills in do not reach the provider's own
                                                  // object.
                                                  auto module = std::make_shared<SyncModule>(
                                                      ref.watch(offlineModuleProvider), ref.watch(syncApiProvider),
                                                      *ref.watch(syncModuleConfigProvider));
                                                  // A weak pointer, so that the callback does not
                                                  // itself keep the facade alive.
                                                  ref.onDispose([weak = std::weak_ptr<SyncModule>(module)] {
                                                      if (const auto m = weak.lock()) m->dispose();
                                                  });
                                                  return module;
                                              }};

const FutureProvider<OfflineDataStats> offlineDataStatsProvider{
    "offlineDataStatsProvider", [](Ref &ref) -> QCoro::Task<OfflineDataStats> {
        const auto offline = ref.watch(offlineModuleProvider);
        OfflineDataStats stats;
        if (!offline->currentAccountId()) co_return stats;
        try {
            const auto documents = offline->documentStore();
            // Both counts finish before either is stored: with 120 products and a failing customer
            // count, the result is 0 and 0.
            const int products = co_await documents->count(QStringLiteral("product"));
            const int customers = co_await documents->count(QStringLiteral("customer"));
            stats.productCount = products;
            stats.customerCount = customers;
        } catch (...) {
            stats = OfflineDataStats{};
        }
        co_return stats;
    }};

// A facade that was built is returned as it is. A kept failure is invalidated and the build tried
// once more; a second failure reaches the caller.
std::shared_ptr<SyncModule> readSyncModule(ProviderContainer &container) {
    try {
        return container.read(syncModuleProvider);
    } catch (...) {
        container.invalidate(syncModuleProvider);
        return container.read(syncModuleProvider);
    }
}

// The container is held by reference and used after the first suspension, so it must outlive the
// task.
QCoro::Task<void> startOfflineForAccount(ProviderContainer &container, QString accountKey) {
    const auto offline = container.read(offlineModuleProvider);
    co_await offline->openForAccount(accountKey);
    const std::shared_ptr<SyncModule> sync = readSyncModule(container);
    co_await sync->startForAccount(accountKey);
}

} // namespace qev
