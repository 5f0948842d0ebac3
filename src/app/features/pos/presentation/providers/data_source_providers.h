#pragma once

#include "core/providers/provider_container.h"

class CustomerRemoteDataSource;
class DiscountRemoteDataSource;
class ProductRemoteDataSource;
class ToppingRemoteDataSource;

// The REST data sources the catalog, customer and label screens read. Each is built over the
// account clients' registry and built anew when the registry entry is rebuilt (sign-in, sign-out).
extern const Provider<ProductRemoteDataSource> productRemoteDataSourceProvider;
extern const Provider<DiscountRemoteDataSource> discountRemoteDataSourceProvider;
extern const Provider<ToppingRemoteDataSource> toppingRemoteDataSourceProvider;
extern const Provider<CustomerRemoteDataSource> customerRemoteDataSourceProvider;
