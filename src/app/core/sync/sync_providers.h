#pragma once

#include "core/providers/provider_container.h"
#include "core/sync/havero_sync_api.h"
#include "core/sync/sync_module.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace qev {

// Counts of the offline documents, for the account management settings.
struct OfflineDataStats {
    int productCount = 0;
    int customerCount = 0;
};

// The sync adapter, over the REST clients of apiClientRegistryProvider; rebuilt with it.
extern const Provider<HaveroSyncApi> syncApiProvider;
// Settings of the sync facade (interval, clock, timers, lock); tests override it.
extern const Provider<SyncModuleConfig> syncModuleConfigProvider;
// The sync facade over offlineModuleProvider and syncApiProvider. Building it needs an open
// offline database; a rebuilt facade disposes the old one (its running cycle still ends normally).
extern const Provider<SyncModule> syncModuleProvider;
// Offline products and customers that are not marked deleted; 0 and 0 without an open database
// or when counting fails. Invalidate it after a sync to count again.
extern const FutureProvider<OfflineDataStats> offlineDataStatsProvider;

// The sync facade, for use once a database is open: a facade read before any database was open
// failed to build and keeps that failure until built again, so it is built again then.
std::shared_ptr<SyncModule> readSyncModule(ProviderContainer &container);

// What the sign-in, the store choice and the screens that find the account's database closed call:
// opens the account's offline database (closing another account's) and starts its sync scheduler,
// whose first cycle runs at once. Fails with the offline module's failure to open the file.
QCoro::Task<void> startOfflineForAccount(ProviderContainer &container, QString accountKey);

} // namespace qev
