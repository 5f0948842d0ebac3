#include "core/account/session_expiry_providers.h"

const Provider<SessionExpiredCoordinator> sessionExpiredCoordinatorProvider{
    "sessionExpiredCoordinatorProvider", [](Ref &) { return std::make_shared<SessionExpiredCoordinator>(); }};
