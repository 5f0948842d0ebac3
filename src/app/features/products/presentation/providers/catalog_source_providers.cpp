/*
 * Binds each data source to the account clients' registry through `ref.watch` rather than a plain
 * read, so a rebuilt registry yields a new source, while a flow holding the earlier shared pointer
 * keeps that one alive until it ends.
 */
#include "features/products/presentation/providers/catalog_source_providers.h"

#include "core/network/network_providers.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/data/datasources/topping_remote_data_source.h"

namespace qev {

const Provider<DiscountRemoteDataSource> discountRemoteDataSourceProvider{
    "discountRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<DiscountRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

const Provider<ToppingRemoteDataSource> toppingRemoteDataSourceProvider{
    "toppingRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<ToppingRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

} // namespace qev
