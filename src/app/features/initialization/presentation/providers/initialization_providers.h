#pragma once

#include "core/account/location.h"
#include "core/providers/provider_container.h"
#include "features/initialization/data/datasources/initialization_remote_data_source.h"
#include "features/initialization/domain/services/location_initialization_service.h"
#include "features/initialization/domain/services/offline_sync_starter.h"

#include <QList>

namespace qev {

// The store sources over the account clients of apiClientRegistryProvider.
extern const Provider<InitializationRemoteDataSource> initializationRemoteDataSourceProvider;
extern const Provider<LocationInitializationService> locationInitializationServiceProvider;
// The signed-in account's stores, in the back office's order; kept until invalidated. Fails with
// PlainError "No active account" when no account is signed in.
extern const FutureProvider<QList<Location>> locationsProvider;
// The offline database and sync of this app instance, as sign-in and store choice start them.
extern const Provider<OfflineSyncStarter> offlineSyncStarterProvider;

} // namespace qev
