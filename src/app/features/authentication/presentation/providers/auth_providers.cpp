#include "features/authentication/presentation/providers/auth_providers.h"

#include "core/account/account_providers.h"
#include "core/network/network_providers.h"

namespace qev {

const Provider<AuthService> authServiceProvider{
    "authServiceProvider",
    [](Ref &ref) { return std::make_shared<AuthService>(ref, ref.watch(sessionManagerProvider)); }};

const ProviderFamily<AuthRemoteDataSource, QString> authRemoteDataSourceProvider{
    "authRemoteDataSourceProvider", [](Ref &ref, QString environment) {
        return std::make_shared<AuthRemoteDataSource>(ref.watch(haveroApiProvider(environment)));
    }};

} // namespace qev
