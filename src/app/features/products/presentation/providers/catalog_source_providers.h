#pragma once

#include "core/providers/provider_container.h"

namespace qev {

class DiscountRemoteDataSource;
class ToppingRemoteDataSource;

// The REST data sources of the discount and topping screens. Each is built over the account
// clients' registry and built anew when the registry entry is rebuilt (sign-in, sign-out).
extern const Provider<DiscountRemoteDataSource> discountRemoteDataSourceProvider;
extern const Provider<ToppingRemoteDataSource> toppingRemoteDataSourceProvider;

} // namespace qev
