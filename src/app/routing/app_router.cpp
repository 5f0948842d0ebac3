#include "routing/app_router.h"

#include "core/account/account_providers.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/router.h"
#include "routing/app_routes.h"
#include "routing/route_guard.h"

#include <QPointer>

#include <memory>

namespace qev {

namespace {

// What the guard last routed for: the signed-in account (empty when nobody is) and the session
// manager it asked. A new manager comes with every sign-in and sign-out.
struct RoutedFor {
    std::optional<QString> accountId;
    std::weak_ptr<SessionManager> sessions;

    bool matches(const QString &id, const std::shared_ptr<SessionManager> &manager) const {
        return accountId == id && !sessions.owner_before(manager) && !manager.owner_before(sessions);
    }
};

QString accountIdOf(const AsyncValue<std::optional<UserAccount>> &activeAccount) {
    const std::optional<UserAccount> *account = activeAccount.valueOrNull();
    return account && account->has_value() ? (*account)->id : QString();
}

} // namespace

Router *createAppRouter(ProviderContainer &container, QObject *parent) {
    QPointer<ProviderContainer> accounts(&container);
    auto routed = std::make_shared<RoutedFor>();
    RouterConfig config;
    config.routes = appRoutes();
    // Asked on every navigation: the account and its session (choosing a store changes the
    // session only) are the ones of that moment.
    config.redirect = [accounts, routed](const RouteState &location) -> std::optional<QString> {
        if (!accounts) return std::nullopt;
        const AsyncValue<std::optional<UserAccount>> activeAccount = accounts->read(activeAccountProvider);
        const std::shared_ptr<SessionManager> sessions = accounts->read(sessionManagerProvider);
        *routed = RoutedFor{accountIdOf(activeAccount), sessions};
        return routeGuard(RouteGuardState::from(activeAccount, *sessions), location);
    };
    config.redirectLimit = 5;
    config.initialLocation = AppPaths::root;
    config.container = &container;
    auto *router = new Router(std::move(config), parent);

    // A reload keeps showing the previous account until it ends; the way is decided once it has.
    container.listen(activeAccountProvider, router,
                     [router, routed, accounts](const AsyncValue<std::optional<UserAccount>> &activeAccount) {
                         if (!accounts || activeAccount.isLoading()) return;
                         const bool same = !activeAccount.hasError() &&
                                           routed->matches(accountIdOf(activeAccount),
                                                           accounts->read(sessionManagerProvider));
                         if (!same) router->go(AppPaths::root);
                     });
    return router;
}

} // namespace qev
