#pragma once

#include "core/account/session_expired_coordinator.h"
#include "core/providers/provider_container.h"

namespace qev {

// The session-expiry coordinator of this app instance. Every REST client of the instance reports
// expired sessions to it (through sessionExpiredCallbackProvider); the root binds the handling.
extern const Provider<SessionExpiredCoordinator> sessionExpiredCoordinatorProvider;

} // namespace qev
