#pragma once

#include "core/providers/async_value.h"

#include <QString>

#include <optional>

namespace qev {

class RouteState;
class SessionManager;
class UserAccount;

// What the route guard knows of the user at the moment of a navigation.
struct RouteGuardState {
    bool signedIn = false;
    // The current session has a chosen store (AccountConfig.locationId is set).
    bool hasStore = false;
    // The current session's user is staff (a user type other than "1").
    bool isStaff = false;

    // Signed in when the active-account entry holds an account, also a value kept from before
    // while it reloads or after it failed; a failure without any value is rethrown. Store and
    // staff come from the manager's current session (neither without one).
    static RouteGuardState from(const AsyncValue<std::optional<UserAccount>> &activeAccount, SessionManager &sessions);
};

// Where a navigation to `location` must go instead, or none to let it stay:
//  - signed out: only "/login" and "/initialization" stay, everything else goes to "/login";
//  - "/login?mode=add" stays (adding a further account); any other "/login" goes to the home
//    location with a store ("/table-pos" for staff, "/home" for owners), else "/initialization";
//  - with a store, "/initialization" goes to the home location, and "/pos" and "/pos/..." go to
//    the same path under "/table-pos" (without the query);
//  - signed in without a store, everything but "/initialization" goes there.
std::optional<QString> routeGuard(const RouteGuardState &user, const RouteState &location);

} // namespace qev
