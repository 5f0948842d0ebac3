#pragma once

#include "core/providers/provider_container.h"

namespace qev {

class OrderRemoteDataSource;
class OrderRepository;
class ProductRemoteDataSource;

// The POS data sources over the account clients of apiClientRegistryProvider; a new registry
// gives new data sources.
extern const Provider<OrderRemoteDataSource> orderRemoteDataSourceProvider;
extern const Provider<OrderRepository> orderRepositoryProvider;
extern const Provider<ProductRemoteDataSource> productRemoteDataSourceProvider;

} // namespace qev
