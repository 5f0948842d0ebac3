#include "features/pos/presentation/providers/data_source_providers.h"

#include "core/network/network_providers.h"
#include "features/pos/data/datasources/customer_remote_data_source.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/data/datasources/topping_remote_data_source.h"

namespace qev {

namespace {
template<typename Source>
std::shared_ptr<Source> overRegistry(Ref &ref) {
    return std::make_shared<Source>(ref.watch(apiClientRegistryProvider));
}
} // namespace

const Provider<DiscountRemoteDataSource> discountRemoteDataSourceProvider{
    "discountRemoteDataSourceProvider", [](Ref &ref) { return overRegistry<DiscountRemoteDataSource>(ref); }};

const Provider<ToppingRemoteDataSource> toppingRemoteDataSourceProvider{
    "toppingRemoteDataSourceProvider", [](Ref &ref) { return overRegistry<ToppingRemoteDataSource>(ref); }};

const Provider<CustomerRemoteDataSource> customerRemoteDataSourceProvider{
    "customerRemoteDataSourceProvider", [](Ref &ref) { return overRegistry<CustomerRemoteDataSource>(ref); }};

} // namespace qev
