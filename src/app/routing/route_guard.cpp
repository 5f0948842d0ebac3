/*
 * Decides whether a navigation may stay or must go elsewhere. RouteGuardState::from() reduces the
 * account entry and current session to three flags, and routeGuard() works from those flags and
 * the location alone. Each redirect leads to a location that the same flags let stay, so applying
 * the guard again to its own result ends there.
 */
#include "routing/route_guard.h"

#include "core/account/session_manager.h"
#include "core/account/user_account.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/route.h"

namespace qev {

RouteGuardState RouteGuardState::from(const AsyncValue<std::optional<UserAccount>> &activeAccount,
                                      SessionManager &sessions) {
    RouteGuardState user;
    // Checked before the error, so a kept value wins over a later failure. The pointer tells
    // whether there is a value, the optional inside whether that value holds an account. With
    // neither value nor error, the user counts as signed out.
    if (const std::optional<UserAccount> *account = activeAccount.valueOrNull()) {
        user.signedIn = account->has_value();
    } else if (activeAccount.hasError()) {
        std::rethrow_exception(activeAccount.error());
    }
    if (!user.signedIn) return user;
    if (const std::optional<AccountSession> session = sessions.currentSession()) {
        user.hasStore = session->config().locationId.has_value();
        user.isStaff = session->config().isStaffUser();
    }
    return user;
}

std::optional<QString> routeGuard(const RouteGuardState &user, const RouteState &location) {
    const QString path = location.path();
    const bool atLogin = path == AppPaths::login;
    const bool atInitialization = path == AppPaths::initialization;

    if (!user.signedIn) {
        if (atLogin || atInitialization) return std::nullopt;
        return QString(AppPaths::login);
    }

    const QString homeLocation = user.isStaff && user.hasStore ? AppPaths::tablePos : AppPaths::home;
    if (atLogin) {
        // Comes before the store check, so a user with a store can reach this page too.
        if (location.queryParameter(QStringLiteral("mode")) == QStringLiteral("add")) return std::nullopt;
        return user.hasStore ? homeLocation : QString(AppPaths::initialization);
    }

    if (user.hasStore || atInitialization) {
        if (user.isStaff && user.hasStore && atInitialization) return QString(AppPaths::tablePos);
        // The slash keeps paths such as "/post" out, while mid() carries the rest over: "/pos/12"
        // becomes "/table-pos/12".
        if (path == AppPaths::legacyPos || path.startsWith(AppPaths::legacyPos + QLatin1Char('/')))
            return AppPaths::tablePos + path.mid(AppPaths::legacyPos.size());
        // Staff with a store have already left above, so this is reached only by other users.
        if (user.hasStore && atInitialization) return QString(AppPaths::home);
        return std::nullopt;
    }
    return QString(AppPaths::initialization);
}

} // namespace qev
