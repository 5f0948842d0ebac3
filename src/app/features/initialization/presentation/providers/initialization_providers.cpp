/*
 * Wires the feature's objects into the provider container and loads the current account's store
 * list. The starter passes each of its steps on to the offline or sync side, which it looks up
 * when the step runs. locationsProvider initializes the sessions, settles on an account key, reads
 * the rows with it and turns them into Location values.
 */
#include "features/initialization/presentation/providers/initialization_providers.h"

#include "core/account/account_providers.h"
#include "core/exceptions/plain_error.h"
#include "core/network/network_providers.h"
#include "core/offline/offline_module_provider.h"
#include "core/sync/sync_providers.h"

namespace qev {

namespace {

// The offline module and the sync facade of this app instance.
class ModuleOfflineSyncStarter final : public OfflineSyncStarter {
public:
    explicit ModuleOfflineSyncStarter(Ref ref) : m_ref(std::move(ref)) {}

    QCoro::Task<void> openForAccount(QString accountKey) override {
        const auto module = m_ref.read(offlineModuleProvider);
        co_await module->openForAccount(accountKey);
    }
    QCoro::Task<void> startForAccount(QString accountKey) override {
        // The database is open by now, so this only starts the scheduler.
        return startOfflineForAccount(m_ref.container(), std::move(accountKey));
    }
    QCoro::Task<void> syncNow() override {
        const auto sync = m_ref.read(syncModuleProvider);
        co_await sync->syncNow();
    }

private:
    Ref m_ref;
};

} // namespace

const Provider<InitializationRemoteDataSource> initializationRemoteDataSourceProvider{
    "initializationRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<InitializationRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

const Provider<LocationInitializationService> locationInitializationServiceProvider{
    "locationInitializationServiceProvider", [](Ref &ref) {
        return std::make_shared<LocationInitializationService>(ref.watch(sessionManagerProvider),
                                                               ref.watch(initializationRemoteDataSourceProvider));
    }};

const FutureProvider<QList<Location>> locationsProvider{
    "locationsProvider", [](Ref &ref) -> QCoro::Task<QList<Location>> {
        // Both are watched before the first await; the rest of the body works with these locals
        // alone.
        const auto remote = ref.watch(initializationRemoteDataSourceProvider);
        const auto sessions = ref.watch(sessionManagerProvider);
        // Awaited before the session is asked for, since the key below comes from what the manager
        // holds by then.
        co_await sessions->initialize();
        QString accountKey;
        if (const auto session = sessions->currentSession()) {
            accountKey = session->config().accountKey;
        } else if (const auto active = co_await sessions->getActiveAccount()) {
            // There is an active account but no current session, so one is ensured for it. If the
            // manager still has no current session afterwards, the account's own id serves as the
            // key.
            sessions->ensureSessionForAccount(*active);
            const auto ensured = sessions->currentSession();
            accountKey = ensured ? ensured->config().accountKey : active->id;
        }
        // Reached without any account, but also with an account or session whose key is empty, so
        // no request goes out without a key.
        if (accountKey.isEmpty()) throw PlainError(QStringLiteral("No active account"));
        const QList<LocationDto> rows = co_await remote->getMyLocations(accountKey);
        QList<Location> locations;
        for (const LocationDto &dto : rows) locations << dto.toLocation();
        co_return locations;
    }};

const Provider<OfflineSyncStarter> offlineSyncStarterProvider{
    "offlineSyncStarterProvider", [](Ref &ref) { return std::make_shared<ModuleOfflineSyncStarter>(ref); }};

} // namespace qev
