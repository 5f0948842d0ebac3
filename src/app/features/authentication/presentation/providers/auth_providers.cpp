/*
 * Wires the sign-in service and its per-environment API into the provider container, handing the
 * service callbacks so that its sources are looked up while a sign-in runs.
 */
#include "features/authentication/presentation/providers/auth_providers.h"

#include "core/account/account_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/network/network_providers.h"
#include "features/initialization/presentation/providers/initialization_providers.h"

namespace qev {

const Provider<AuthService> authServiceProvider{
    "authServiceProvider", [](Ref &ref) {
        AuthService::Dependencies deps;
        deps.sessionManager = ref.watch(sessionManagerProvider);
        // The callbacks keep their own copy of ref, because they run after this builder has
        // returned.
        deps.authRemote = [ref](const QString &environment) {
            return ref.read(authRemoteDataSourceProvider(environment));
        };
        deps.baseUrl = [ref](const QString &environment) {
            return ref.read(apiConstantsProvider)->getBaseUrl(environment);
        };
        deps.storeList = [ref] { return ref.read(initializationRemoteDataSourceProvider); };
        deps.storeSetUp = [ref] { return ref.read(locationInitializationServiceProvider); };
        deps.syncStarter = [ref] { return ref.read(offlineSyncStarterProvider); };
        return std::make_shared<AuthService>(std::move(deps));
    }};

// Defined after the provider that uses it, which works because that use sits in a callback
// evaluated when a sign-in calls authRemote.
const ProviderFamily<AuthRemoteDataSource, QString> authRemoteDataSourceProvider{
    "authRemoteDataSourceProvider", [](Ref &ref, QString environment) {
        return std::make_shared<AuthRemoteDataSource>(ref.watch(haveroApiProvider(environment)));
    }};

} // namespace qev
