/*
 * Checks the providers that tie the account database to syncing, against the servers and clock of
 * a test harness. Each test gets a fresh harness, an offline module with no database open, and a
 * container whose overrides point at both. The tests read providers from that container, change or
 * invalidate something, and look at what is rebuilt, counted or stopped. Nothing about syncing can
 * be read until an account's database is open.
 */
#include "core/exceptions/state_error.h"
#include "core/network/network_providers.h"
#include "core/offline/offline_module_provider.h"
#include "core/sync/sync_providers.h"
#include "core/sync/sync_scheduler.h"
#include "sync_test_support.h"
#include "test_registry.h"

using namespace qev;

using namespace synctest;

class SyncProvidersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SyncHarness> h;
    std::shared_ptr<OfflineModule> m_closed;
    std::unique_ptr<ProviderContainer> m_container;

    // The entry is invalidated first so that each call counts again instead of returning an
    // earlier result.
    OfflineDataStats stats() {
        m_container->invalidate(offlineDataStatsProvider);
        return runTask(m_container->future(offlineDataStatsProvider));
    }

private Q_SLOTS:
    void init() {
        h = std::make_unique<SyncHarness>();
        runTask(h->offline->closeCurrent());
        m_closed = std::make_shared<OfflineModule>(
            std::make_shared<DatabaseFileProvider>(h->dir.filePath("support"), h->dir.filePath("documents")), h->clock);
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            offlineModuleProvider.overrideWithValue(m_closed),
            apiClientRegistryProvider.overrideWithValue(h->registry),
            syncModuleConfigProvider.overrideWithValue(std::make_shared<SyncModuleConfig>(h->config())),
        });
    }
    void cleanup() {
        // The container goes first because its overrides refer to the module and the harness; the
        // module in turn was built with the harness's clock.
        m_container.reset();
        m_closed.reset();
        h.reset();
    }

    // What the sign-in and the store choice call: the account's database opens and its sync
    // starts, also when the facade was read (and failed) before any database was open.
    void startOfflineForAccountOpensAndStartsSync() {
        h->addRecords(QStringLiteral("product"), 4, 1000);
        h->addRecords(QStringLiteral("customer"), 3, 1000);
        QVERIFY_THROWS_EXCEPTION(StateError, m_container->read(syncModuleProvider));
        QCOMPARE(stats().productCount, 0);

        runTask(startOfflineForAccount(*m_container, kAccount));
        QVERIFY(m_closed->isOpenFor(kAccount));
        const auto sync = m_container->read(syncModuleProvider);
        QVERIFY(sync->scheduler()->isRunning());
        QCOMPARE(*sync->scheduler()->accountId(), kAccount);
        // The first cycle finishes some time after the start, so its context is polled for, not
        // read at once.
        QTRY_VERIFY(sync->engine()->lastContext().has_value());
        QVERIFY(sync->engine()->lastContext()->success);

        const OfflineDataStats counted = stats();
        QCOMPARE(counted.productCount, 4);
        QCOMPARE(counted.customerCount, 3);

        // A product the back office deleted no longer counts.
        QJsonObject gone = syncseed::product(2);
        gone.insert("deleted", true);
        h->data().put(kBackOfficeAccount, "product", gone, 5000);
        runTask(sync->engine()->syncNow(kAccount));
        // Product 2 is one of the four synced above, so the count falls from 4 to 3.
        QCOMPARE(stats().productCount, 3);

        // Dropping the entry disposes the facade: no more timed cycles.
        m_container->invalidate(syncModuleProvider);
        // The local sync handle is still in scope, so the timer must have been stopped by the
        // disposal itself.
        QCOMPARE(h->timers->msUntilNext(), qint64(-1));
    }

    // The adapter and the facade follow the REST client registry.
    void rebuiltWithTheRegistry() {
        // The facade can only be read with a database open; otherwise the read throws, as the test
        // above shows.
        runTask(m_closed->openForAccount(kAccount));
        const auto api = m_container->read(syncApiProvider);
        const auto sync = m_container->read(syncModuleProvider);
        m_container->invalidate(apiClientRegistryProvider);
        // Only the registry entry was invalidated, so new objects here show that the invalidation
        // reaches the entries depending on it.
        QVERIFY(m_container->read(syncApiProvider) != api);
        QVERIFY(m_container->read(syncModuleProvider) != sync);
    }
};

QEV_TEST_CLASS(SyncProvidersTest)
#include "test_sync_providers.moc"
