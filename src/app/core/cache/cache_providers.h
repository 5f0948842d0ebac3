#pragma once

#include "core/cache/cache_service.h"
#include "core/providers/provider_container.h"

namespace qev {

// The instance's response cache, in the app's local data folder under "cache". Rebuilt with the
// session manager (sign-in, sign-out); each build drops the files of accounts no longer signed in.
extern const Provider<CacheService> cacheServiceProvider;

} // namespace qev
