/*
 * Provides the home layout of the current account, along with the data source and repository it is
 * read through. The layout's provider takes the account key from the current session if there is
 * one; otherwise it initializes the session manager, looks up the active account and ensures its
 * session before asking the repository.
 */
#include "features/home/presentation/providers/home_config_providers.h"

#include "core/account/account_providers.h"
#include "core/cache/cache_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/network/network_providers.h"

namespace qev {

const Provider<HomeRemoteDataSource> homeRemoteDataSourceProvider{
    "homeRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<HomeRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

const Provider<HomeConfigRepository> homeConfigRepositoryProvider{"homeConfigRepositoryProvider", [](Ref &ref) {
                                                                      return std::make_shared<HomeConfigRepository>(
                                                                          ref.watch(homeRemoteDataSourceProvider),
                                                                          ref.watch(cacheServiceProvider));
                                                                  }};

const FutureProvider<HomeConfig> homeConfigProvider{
    "homeConfigProvider", [](Ref &ref) -> QCoro::Task<HomeConfig> {
        // Both are watched before the first co_await, so the coroutine does not need the Ref once
        // it has been suspended.
        const auto repository = ref.watch(homeConfigRepositoryProvider);
        const auto manager = ref.watch(sessionManagerProvider);
        QString accountKey;
        if (const auto session = manager->currentSession()) {
            accountKey = session->config().accountKey;
        } else {
            // Initialization has to finish before the active account is asked for; the lookup's
            // answer decides between going on and failing as signed out.
            co_await manager->initialize();
            const std::optional<UserAccount> active = co_await manager->getActiveAccount();
            // Nobody signed in: the shop reads that it has to sign in; the detail is the log's.
            if (!active)
                throwDescribed(UnauthorizedException(QStringLiteral("No active account")), FailureKind::signedOut);
            // The session is ensured before the repository is called, so the request for the
            // layout does not run ahead of it. From here the account's id serves as the account
            // key.
            manager->ensureSessionForAccount(*active);
            accountKey = active->id;
        }
        co_return co_await repository->getHomeConfig(accountKey);
    }};

} // namespace qev
