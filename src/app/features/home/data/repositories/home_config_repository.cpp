/*
 * Supplies an account's home layout through the cache service, with the built-in default as the
 * last resort. The gaps are filled inside the fetch callback, so the cache service is handed
 * configs that are already complete.
 */
#include "features/home/data/repositories/home_config_repository.h"

#include "core/cache/cache_service.h"
#include "features/home/data/datasources/home_remote_data_source.h"

namespace qev {

HomeConfigRepository::HomeConfigRepository(std::shared_ptr<HomeRemoteDataSource> source,
                                           std::shared_ptr<CacheService> cache)
    : m_source(std::move(source)), m_cache(std::move(cache)) {}

HomeConfig HomeConfigRepository::mergeWithDefaults(HomeConfig fetched) {
    if (fetched.widgets.isEmpty()) {
        if (fetched.layout.isEmpty()) fetched.layout = HomeDefaultConfig::defaultLayout();
        fetched.widgets = HomeDefaultConfig::defaultWidgets();
    } else if (fetched.layout.isEmpty()) {
        fetched.layout = HomeDefaultConfig::defaultLayout();
    }
    return fetched;
}

QCoro::Task<HomeConfig> HomeConfigRepository::getHomeConfig(QString accountKey) {
    // Copies of the shared pointers live in the coroutine's frame, so source and cache stay alive
    // if the repository is destroyed while the task is suspended.
    const auto source = m_source;
    const auto cache = m_cache;
    std::function<QCoro::Task<HomeConfig>()> fetch = [source, accountKey]() -> QCoro::Task<HomeConfig> {
        co_return mergeWithDefaults(co_await source->getHomeConfig(accountKey));
    };
    CacheKey key = CacheKey::perAccount(accountKey, QStringLiteral("home"), QStringLiteral("config"));
    const CachePolicy policy = CachePolicy::networkFirstWithTtl();
    try {
        QCoro::Task<HomeConfig> cached = cache->getOrFetch<HomeConfig>(std::move(fetch), std::move(key), policy);
        co_return co_await std::move(cached);
    } catch (...) {
        // An exception of whatever kind ends here, so callers cannot tell a failure from an
        // account without a layout of its own.
        co_return HomeDefaultConfig::defaultConfig();
    }
}

} // namespace qev
