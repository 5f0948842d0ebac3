/*
 * Defines how the session-expiry coordinator is built: with make_shared, reading no other
 * provider.
 */
#include "core/account/session_expiry_providers.h"

namespace qev {

const Provider<SessionExpiredCoordinator> sessionExpiredCoordinatorProvider{
    "sessionExpiredCoordinatorProvider", [](Ref &) { return std::make_shared<SessionExpiredCoordinator>(); }};

} // namespace qev
