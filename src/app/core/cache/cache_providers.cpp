/*
 * Builds the response cache for the current session manager and starts a clean-up beside it. The
 * cache is handed out at once, without waiting for the clean-up, which runs detached.
 */
#include "core/cache/cache_providers.h"

#include "core/account/account_providers.h"
#include "core/utils/async.h"

#include <QStandardPaths>

namespace qev {

namespace {

// The shared pointers are taken by value so that the coroutine keeps both objects alive after the
// provider's builder has returned.
QCoro::Task<void> dropSignedOutAccounts(std::shared_ptr<CacheService> cache, std::shared_ptr<SessionManager> manager) {
    // Must finish before the keys are read: an account missing from the list has its cache file
    // deleted.
    co_await manager->initialize();
    const QStringList keys = manager->sessionKeys();
    cache->keepOnlyAccounts(QSet<QString>(keys.begin(), keys.end()));
}

} // namespace

const Provider<CacheService> cacheServiceProvider{
    "cacheServiceProvider", [](Ref &ref) {
        auto manager = ref.watch(sessionManagerProvider);
        auto cache = std::make_shared<CacheService>(
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/cache"));
        startDetached(dropSignedOutAccounts(cache, manager), QStringLiteral("Dropping signed-out accounts' cache"));
        return cache;
    }};

} // namespace qev
