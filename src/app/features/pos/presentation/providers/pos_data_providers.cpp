/*
 * Builds the POS data sources and the order repository over the API client registry, which each of
 * them watches.
 */
#include "features/pos/presentation/providers/pos_data_providers.h"

#include "core/network/network_providers.h"
#include "features/pos/data/datasources/order_remote_data_source.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/data/repositories/order_repository_impl.h"

namespace qev {

const Provider<OrderRemoteDataSource> orderRemoteDataSourceProvider{
    "orderRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<OrderRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

// The repository gets a data source of its own, not the one orderRemoteDataSourceProvider hands
// out. The explicit return type lets the lambda return the implementation as the interface.
const Provider<OrderRepository> orderRepositoryProvider{
    "orderRepositoryProvider", [](Ref &ref) -> std::shared_ptr<OrderRepository> {
        return std::make_shared<OrderRepositoryImpl>(
            std::make_shared<OrderRemoteDataSource>(ref.watch(apiClientRegistryProvider)));
    }};

const Provider<ProductRemoteDataSource> productRemoteDataSourceProvider{
    "productRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<ProductRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

} // namespace qev
