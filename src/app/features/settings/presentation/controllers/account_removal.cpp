#include "features/settings/presentation/controllers/account_removal.h"

#include "core/account/account_providers.h"
#include "core/network/network_providers.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/offline_module_provider.h"
#include "core/offline/outbox_store.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_providers.h"
#include "core/sync/sync_scheduler.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/console_line.h"

namespace qev {

namespace {

// The sync facade of the instance when one was built; none otherwise (building one needs an open
// database, and a facade that was never built runs nothing).
std::shared_ptr<SyncModule> builtSyncModule(ProviderContainer &container) {
    try {
        return container.read(syncModuleProvider);
    } catch (...) {
        return nullptr;
    }
}

// Every entity counts, also those the sync engine does not pull (a paid order's queued deletion).
QCoro::Task<bool> holdsUndeliveredWrites(OutboxStore &outbox, QString accountKey) {
    co_return co_await outbox.countUndelivered(accountKey) > 0;
}

// Closes the account's database when it is the one open in `offline`, then deletes its file
// unless writes are still waiting in it.
QCoro::Task<void> dropOfflineDatabase(std::shared_ptr<OfflineModule> offline, QString accountKey) {
    DatabaseFileProvider &files = offline->databaseFileProvider();
    try {
        bool keep = false;
        if (offline->isOpenFor(accountKey)) {
            keep = co_await holdsUndeliveredWrites(*offline->outboxStore(), accountKey);
            co_await offline->closeCurrent();
        } else {
            const auto database = co_await files.openDatabase(accountKey);
            OutboxStore outbox(database, std::make_shared<SystemClock>());
            keep = co_await holdsUndeliveredWrites(outbox, accountKey);
            co_await files.closeDatabase(accountKey);
        }
        if (keep) {
            consoleLine(QStringLiteral("Offline data of a removed account kept: its outbox still holds unsent writes"));
            co_return;
        }
        co_await files.deleteDatabase(accountKey);
    } catch (...) {
        consoleLine(QStringLiteral("Offline data of a removed account not deleted: ") +
                    describeException(std::current_exception()));
    }
}

} // namespace

QCoro::Task<void> removeAccountWithItsData(ProviderContainer &container, QString accountKey) {
    const std::shared_ptr<SessionManager> manager = container.read(sessionManagerProvider);
    const std::shared_ptr<OfflineModule> offline = container.read(offlineModuleProvider);
    const std::shared_ptr<ApiClientRegistry> registry = container.read(apiClientRegistryProvider);
    const std::shared_ptr<SyncModule> sync = builtSyncModule(container);
    std::shared_ptr<SyncScheduler> scheduler;
    if (sync && sync->scheduler()->isRunning() && sync->scheduler()->accountId() == accountKey) {
        scheduler = sync->scheduler();
        scheduler->stop();
    }

    try {
        co_await manager->removeAccount(accountKey);
    } catch (...) {
        // The account stays signed in: so does its sync.
        if (scheduler && offline->isOpenFor(accountKey))
            startDetached(scheduler->start(accountKey), QStringLiteral("Restarting the sync of a kept account"));
        throw;
    }
    registry->remove(accountKey);
    co_await dropOfflineDatabase(offline, accountKey);
}

} // namespace qev
