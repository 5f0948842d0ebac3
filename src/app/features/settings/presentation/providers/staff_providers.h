#pragma once

#include "core/providers/provider_container.h"

namespace qev {

class LoginAccountRemoteDataSource;
class StaffUsersRemoteDataSource;
class StoreDataRemoteDataSource;

// The REST data sources of the staff and sign-in account screens, built over the account
// clients' registry and built anew when the registry entry is rebuilt. Screens read them at the
// moment of each operation.
extern const Provider<StaffUsersRemoteDataSource> staffUsersRemoteDataSourceProvider;
extern const Provider<LoginAccountRemoteDataSource> loginAccountRemoteDataSourceProvider;
// The store data pages' counts and bulk deletes.
extern const Provider<StoreDataRemoteDataSource> storeDataRemoteDataSourceProvider;

} // namespace qev
