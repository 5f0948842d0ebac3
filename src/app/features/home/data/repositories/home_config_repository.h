#pragma once

#include "features/home/domain/models/home_config.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

class CacheService;
class HomeRemoteDataSource;

// The account's home layout, the gaps filled from the built-in default: the back office's layout
// first, for 300 s the last one fetched when it cannot be reached, else the default. Never fails.
class HomeConfigRepository {
public:
    HomeConfigRepository(std::shared_ptr<HomeRemoteDataSource> source, std::shared_ptr<CacheService> cache);

    QCoro::Task<HomeConfig> getHomeConfig(QString accountKey);

    // No widgets: the default widgets (on the fetched layout, else the default layout); widgets
    // without a layout: the default layout.
    static HomeConfig mergeWithDefaults(HomeConfig fetched);

private:
    std::shared_ptr<HomeRemoteDataSource> m_source;
    std::shared_ptr<CacheService> m_cache;
};

} // namespace qev
