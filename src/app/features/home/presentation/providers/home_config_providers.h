#pragma once

#include "core/providers/provider_container.h"
#include "features/home/data/datasources/home_remote_data_source.h"
#include "features/home/data/repositories/home_config_repository.h"
#include "features/home/domain/models/home_config.h"

namespace qev {

extern const Provider<HomeRemoteDataSource> homeRemoteDataSourceProvider;
extern const Provider<HomeConfigRepository> homeConfigRepositoryProvider;
// The current account's home layout (the active account's, its session ensured first); fails with
// "No active account" when nobody is signed in. The sign-in invalidates it; the home screen shows
// the dashboard and does not read it.
extern const FutureProvider<HomeConfig> homeConfigProvider;

} // namespace qev
