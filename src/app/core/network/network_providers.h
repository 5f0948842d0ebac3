#pragma once

#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/network/session_expired_callback.h"
#include "core/providers/provider_container.h"

#include <QString>

namespace qev {

// What every account's client calls when the back office no longer accepts the account's
// session: starts the instance's session-expiry coordinator without waiting.
extern const Provider<SessionExpiredCallback> sessionExpiredCallbackProvider;
// One authenticated client per signed-in account, over the session manager; rebuilt (empty)
// whenever the session manager is.
extern const Provider<ApiClientRegistry> apiClientRegistryProvider;
// Anonymous clients by environment name, for the sign-in: no Authorization header, no expiry
// reports.
extern const ProviderFamily<HaveroApi, QString> haveroApiProvider;

} // namespace qev
