#pragma once

#include "core/providers/provider_container.h"

namespace qev {

class StoreLocationRemoteDataSource;

// The store location source over the account clients' registry; built anew whenever the registry
// entry is (sign-in, sign-out).
extern const Provider<StoreLocationRemoteDataSource> storeLocationRemoteDataSourceProvider;

} // namespace qev
