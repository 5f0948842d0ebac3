#pragma once

#include "core/providers/provider_container.h"

namespace qev {

class CustomerRemoteDataSource;

// The customer REST data source (the product source's entry is declared with the POS data
// providers; the discount and topping sources' with the catalog screens). Built over the account
// clients' registry and built anew when the registry entry is rebuilt (sign-in, sign-out).
extern const Provider<CustomerRemoteDataSource> customerRemoteDataSourceProvider;

} // namespace qev
