/*
 * Builds the customer data source over the watched API client registry, so that it follows the
 * registry when that is rebuilt.
 */
#include "features/pos/presentation/providers/data_source_providers.h"

#include "core/network/network_providers.h"
#include "features/pos/data/datasources/customer_remote_data_source.h"

namespace qev {

const Provider<CustomerRemoteDataSource> customerRemoteDataSourceProvider{
    "customerRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<CustomerRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

} // namespace qev
