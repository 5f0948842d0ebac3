/*
 * Wraps the account clients' registry in a shared store location source; watching the registry,
 * not just reading it, is what gets the source replaced with it.
 */
#include "features/pos/presentation/providers/store_location_provider.h"

#include "core/network/network_providers.h"
#include "features/pos/data/datasources/store_location_remote_data_source.h"

namespace qev {

const Provider<StoreLocationRemoteDataSource> storeLocationRemoteDataSourceProvider{
    "storeLocationRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<StoreLocationRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

} // namespace qev
