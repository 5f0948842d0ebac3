#pragma once

#include "core/navigation/router.h"
#include "core/providers/provider_container.h"

#include <memory>
#include <optional>

namespace qev {

class SessionManager;
class UserAccount;

// The router of an application instance. It is built over the active-account and session
// manager entries, so a change of either (sign-in, sign-out, account switch, session expiry)
// gives a new router, which starts again at "/" with a fresh page stack and lands where the guard
// sends the user.
extern const Provider<Router> routerProvider;

// A router over the application's route table and guard, for the given account state.
std::shared_ptr<Router> createAppRouter(AsyncValue<std::optional<UserAccount>> activeAccount,
                                        std::shared_ptr<SessionManager> sessions, ProviderContainer *container);

} // namespace qev
