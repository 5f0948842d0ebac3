/*
 * Keeps directory searches, customer records and order counts under keys that hold the account,
 * the store and a text or id. Each loader asks sourceFor whether the session still matches its
 * key, and gives an empty result or 0 instead of sending a request when it does not. A separate
 * history holds the searches in the order shown, which lets rememberDirectorySearch cap them and
 * forgetDirectorySearches find those of one store. That works only if the directory reports the
 * searches it shows.
 */
#include "features/customers/presentation/providers/customer_directory_providers.h"

#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "core/exceptions/app_exception.h"
#include "core/network/network_providers.h"
#include "features/customers/data/datasources/customer_directory_remote_data_source.h"

#include <QHashFunctions>

namespace qev {

namespace {

// The directory searches in the order they were last shown, most recent last.
struct DirectorySearchHistory {
    QList<CustomerScopedKey> keys;
};

const Provider<DirectorySearchHistory> directorySearchHistoryProvider{
    "directorySearchHistoryProvider", [](Ref &ref) {
        // The value is not used: the watch makes the history start empty when the session manager
        // is rebuilt, together with the search entries, which watch it too.
        ref.watch(sessionManagerProvider);
        return std::make_shared<DirectorySearchHistory>();
    }};

// The source, when the session still is the key's: an entry never reads in another account.
std::shared_ptr<CustomerDirectoryRemoteDataSource> sourceFor(Ref &ref, const CustomerScopedKey &key) {
    const PosStoreScope scope = PosStoreScope::of(ref.watch(sessionManagerProvider)->currentSession());
    if (!scope.canLoad() || scope.accountKey != key.accountKey || *scope.locationId != key.locationId) return nullptr;
    return ref.watch(customerDirectoryRemoteDataSourceProvider);
}

} // namespace

size_t qHash(const CustomerScopedKey &key, size_t seed) {
    // A missing accountId hashes like -1. The two can share a hash, but operator== still tells
    // them apart.
    return qHashMulti(seed, key.accountKey, key.accountId.value_or(-1), key.locationId, key.value);
}

std::optional<CustomerScopedKey> customerKeyFor(const QObject *context, const QString &value) {
    try {
        const PosStoreScope scope = PosStoreScope::of(
            ProviderContainer::of(context).read(sessionManagerProvider)->currentSession());
        if (!scope.canLoad()) return std::nullopt;
        return CustomerScopedKey{scope.accountKey, scope.accountId, *scope.locationId, value};
    } catch (const ProviderStateError &) {
        // Callers get the same empty answer as without a session, so they have one case to handle.
        return std::nullopt;
    }
}

const Provider<CustomerDirectoryRemoteDataSource> customerDirectoryRemoteDataSourceProvider{
    "customerDirectoryRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<CustomerDirectoryRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

const FutureProviderFamily<QList<CustomerDirectoryRow>, CustomerScopedKey> customerDirectorySearchProvider{
    "customerDirectorySearchProvider", [](Ref &ref, CustomerScopedKey key) -> QCoro::Task<QList<CustomerDirectoryRow>> {
        const auto source = sourceFor(ref, key);
        if (!source) co_return {};
        co_return co_await source->search(key.accountKey, key.accountId, key.locationId, key.value);
    }};

const FutureProviderFamily<std::optional<QJsonObject>, CustomerScopedKey> customerDetailRawProvider{
    "customerDetailRawProvider", [](Ref &ref, CustomerScopedKey key) -> QCoro::Task<std::optional<QJsonObject>> {
        const auto source = key.value.isEmpty() ? nullptr : sourceFor(ref, key);
        if (!source) co_return std::nullopt;
        try {
            // Awaited inside the try, so that a NotFoundException from the request is caught here
            // and becomes "none".
            co_return co_await source->customer(key.accountKey, key.value, key.locationId);
        } catch (const NotFoundException &) {
            // The back office's answer that it has no such customer.
        }
        // Any other failure (a refusal, a reply that cannot be read, no answer) is the entry's
        // failure, which the pages show as one: never "no such customer".
        co_return std::nullopt;
    }};

const FutureProviderFamily<std::optional<qint64>, CustomerScopedKey> customerOrderCountProvider{
    "customerOrderCountProvider", [](Ref &ref, CustomerScopedKey key) -> QCoro::Task<std::optional<qint64>> {
        const auto source = key.value.isEmpty() ? nullptr : sourceFor(ref, key);
        // Without an id or a matching session nothing is asked and the count is 0, unlike a failed
        // request, which gives no count.
        if (!source) co_return 0;
        try {
            co_return co_await source->orderCount(key.accountKey, key.accountId, key.value, key.locationId);
        } catch (const AppException &) {
            // A count that could not be read is shown as unknown, never as 0.
            co_return std::nullopt;
        }
    }};

void rememberDirectorySearch(ProviderContainer &container, const CustomerScopedKey &key) {
    const auto history = container.read(directorySearchHistoryProvider);
    // Removing before appending moves a repeated key to the end and keeps it from being listed
    // twice.
    history->keys.removeAll(key);
    history->keys.append(key);
    // With 21 keys the first one goes. The key just shown is last, so it stays.
    while (history->keys.size() > kRememberedSearches)
        container.invalidate(customerDirectorySearchProvider(history->keys.takeFirst()));
}

void forgetDirectorySearches(ProviderContainer &container, const QString &accountKey, qint64 locationId) {
    const auto history = container.read(directorySearchHistoryProvider);
    // The keys stay in the history; only their results are dropped, so the order and the cap go on
    // counting them.
    for (const CustomerScopedKey &key : std::as_const(history->keys))
        if (key.accountKey == accountKey && key.locationId == locationId)
            container.invalidate(customerDirectorySearchProvider(key));
}

} // namespace qev
