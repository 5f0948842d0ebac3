/*
 * Defines the providers that build the settings screens' REST data sources, each factory passing
 * the shared client registry to the constructor of its source.
 */
#include "features/settings/presentation/providers/staff_providers.h"

#include "core/network/network_providers.h"
#include "features/settings/data/datasources/login_account_remote_data_source.h"
#include "features/settings/data/datasources/staff_users_remote_data_source.h"
#include "features/settings/data/datasources/store_data_remote_data_source.h"

namespace qev {

// The registry is taken with ref.watch, so this entry depends on it. The result is a shared_ptr,
// so a caller holding a replaced source keeps it alive until it lets go.
const Provider<StaffUsersRemoteDataSource> staffUsersRemoteDataSourceProvider{
    "staffUsersRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<StaffUsersRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

const Provider<LoginAccountRemoteDataSource> loginAccountRemoteDataSourceProvider{
    "loginAccountRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<LoginAccountRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

const Provider<StoreDataRemoteDataSource> storeDataRemoteDataSourceProvider{
    "storeDataRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<StoreDataRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

} // namespace qev
