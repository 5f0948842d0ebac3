#pragma once

#include "core/providers/provider_container.h"

namespace qev {

class CustomerRemoteDataSource;
class DiscountRemoteDataSource;
class ToppingRemoteDataSource;

// The REST data sources the catalog and customer screens read (the product source's entry is
// declared with the POS data providers). Each is built over the account clients' registry and
// built anew when the registry entry is rebuilt (sign-in, sign-out).
extern const Provider<DiscountRemoteDataSource> discountRemoteDataSourceProvider;
extern const Provider<ToppingRemoteDataSource> toppingRemoteDataSourceProvider;
extern const Provider<CustomerRemoteDataSource> customerRemoteDataSourceProvider;

} // namespace qev
