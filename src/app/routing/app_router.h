#pragma once

class QObject;

namespace qev {

class ProviderContainer;
class Router;

// The router of an application instance, built once per window over the application's route
// table and guard, and owned by `parent` (the window's root). The guard reads the active account
// and the session manager of `container` on every navigation. When the active account changes
// (sign-in, sign-out, account switch, session expiry) or the session manager is rebuilt (sign-in,
// sign-out), the router runs its redirect again from "/" once the account has loaded, so the user
// lands where the guard sends them; pages that stay where they are (same route and location) are
// kept rather than rebuilt.
Router *createAppRouter(ProviderContainer &container, QObject *parent);

} // namespace qev
