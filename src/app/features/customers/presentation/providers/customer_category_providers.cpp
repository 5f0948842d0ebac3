/*
 * Loads the customer groups of the current store and shapes them into a tree. The two list
 * providers share loadCategories and differ in the text they pass: one follows the search query,
 * the other passes an empty text. Session manager, data source and query are watched, so a change
 * in one of them makes the lists that follow it load again.
 */
#include "features/customers/presentation/providers/customer_category_providers.h"

#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "core/network/network_providers.h"
#include "features/customers/data/datasources/customer_category_remote_data_source.h"

namespace qev {

namespace {

// Takes its arguments by value, since the coroutine may go on after the caller's references are
// gone.
QCoro::Task<CustomerCategoryListResult> loadCategories(Ref ref, QString searchText) {
    const PosStoreScope scope = PosStoreScope::of(ref.watch(sessionManagerProvider)->currentSession());
    // Must come before *scope.locationId is read below, which needs a chosen store.
    if (!scope.canLoad()) co_return CustomerCategoryListResult::empty();
    const auto source = ref.watch(customerCategoryRemoteDataSourceProvider);
    const CustomerCategorySearchReply reply = co_await source->search(scope.accountKey, scope.accountId,
                                                                      *scope.locationId, searchText);
    co_return CustomerCategoryListResult{reply.rows, customercategory::buildTree(reply.rows, !searchText.isEmpty())};
}

} // namespace

const Provider<CustomerCategoryRemoteDataSource> customerCategoryRemoteDataSourceProvider{
    "customerCategoryRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<CustomerCategoryRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

const NotifierProvider<CustomerCategorySearchQuery> customerCategorySearchQueryProvider{
    "customerCategorySearchQueryProvider", [](Ref &) { return std::make_shared<CustomerCategorySearchQuery>(); }};

const FutureProvider<CustomerCategoryListResult> customerCategoryListProvider{
    "customerCategoryListProvider",
    [](Ref &ref) -> QCoro::Task<CustomerCategoryListResult> {
        const QString searchText = ref.watch(customerCategorySearchQueryProvider)->state();
        return loadCategories(ref, searchText);
    },
    AutoDispose};

const FutureProvider<CustomerCategoryListResult> customerCategoryAllProvider{
    "customerCategoryAllProvider",
    [](Ref &ref) -> QCoro::Task<CustomerCategoryListResult> { return loadCategories(ref, QString()); }, AutoDispose};

void invalidateCustomerCategories(ProviderContainer &container) {
    // A saved group can show up in both lists, and neither provider watches the other.
    container.invalidate(customerCategoryListProvider);
    container.invalidate(customerCategoryAllProvider);
}

} // namespace qev
