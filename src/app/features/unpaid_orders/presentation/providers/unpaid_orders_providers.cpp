/*
 * Loads pending orders for the hub and the report through one shared function, which also passes
 * the result on to the store the sale screen reads. The hub takes its account and store from the
 * watched session, while the report is given them as the key of a provider family.
 */
#include "features/unpaid_orders/presentation/providers/unpaid_orders_providers.h"

#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "features/pos/data/datasources/order_remote_data_source.h"
#include "features/pos/presentation/providers/pending_orders_store.h"
#include "features/pos/presentation/providers/pos_data_providers.h"

#include <QHashFunctions>

namespace qev {

// Hashes the same two fields that equality compares, so equal parameters find the same family
// entry.
size_t qHash(const UnpaidOrdersLocationParams &params, size_t seed) {
    return qHashMulti(seed, params.accountKey, params.locationId);
}

QCoro::Task<PendingOrdersSearchResult> loadPendingOrdersFromApi(Ref ref, QString accountKey, qint64 locationId) {
    // Both objects are fetched before the first suspension, so ref is not needed after the wait.
    const std::shared_ptr<OrderRemoteDataSource> orders = ref.read(orderRemoteDataSourceProvider);
    const std::shared_ptr<PendingOrdersStore> store = ref.read(pendingOrdersStoreProvider);
    PendingOrdersSearchResult result = co_await orders->searchPendingOrdersFull(accountKey, locationId);
    store->set(result);
    co_return result;
}

const FutureProvider<PendingOrdersSearchResult> unpaidOrdersHubProvider{
    "unpaidOrdersHubProvider",
    [](Ref &ref) -> QCoro::Task<PendingOrdersSearchResult> {
        const PosStoreScope scope = PosStoreScope::of(ref.watch(sessionManagerProvider)->currentSession());
        // This check must come first, because locationId is dereferenced below.
        if (!scope.canLoad()) co_return PendingOrdersSearchResult{};
        co_return co_await loadPendingOrdersFromApi(ref, scope.accountKey, *scope.locationId);
    },
    AutoDispose};

const FutureProviderFamily<PendingOrdersSearchResult, UnpaidOrdersLocationParams> unpaidOrdersReportApiProvider{
    "unpaidOrdersReportApiProvider",
    [](Ref &ref, UnpaidOrdersLocationParams params) -> QCoro::Task<PendingOrdersSearchResult> {
        co_return co_await loadPendingOrdersFromApi(ref, params.accountKey, params.locationId);
    },
    AutoDispose};

} // namespace qev
