#include "routing/app_router.h"

#include "core/account/account_providers.h"
#include "core/navigation/app_paths.h"
#include "routing/app_routes.h"
#include "routing/route_guard.h"

namespace qev {

std::shared_ptr<Router> createAppRouter(AsyncValue<std::optional<UserAccount>> activeAccount,
                                        std::shared_ptr<SessionManager> sessions, ProviderContainer *container) {
    RouterConfig config;
    config.routes = appRoutes();
    // The account is the one captured now; the session is asked on every navigation, because
    // choosing a store changes it without a new router.
    config.redirect = [activeAccount = std::move(activeAccount),
                       sessions = std::move(sessions)](const RouteState &location) {
        return routeGuard(RouteGuardState::from(activeAccount, *sessions), location);
    };
    config.redirectLimit = 5;
    config.initialLocation = AppPaths::root;
    config.container = container;
    return std::make_shared<Router>(std::move(config));
}

const Provider<Router> routerProvider{"routerProvider", [](Ref &ref) {
                                          return createAppRouter(ref.watch(activeAccountProvider),
                                                                 ref.watch(sessionManagerProvider), &ref.container());
                                      }};

} // namespace qev
