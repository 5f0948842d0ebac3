#pragma once

#include "../../core/storage/storage_fixture.h"
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"
#include "core/account/account_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/constants/env_file.h"
#include "core/network/network_providers.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_module_provider.h"
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_providers.h"
#include "pos_test_json.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace qev {

namespace postest {

// The demo café's owner signed in against the fake back office over real HTTP, working in the
// first store, with the app's provider container built over real preferences and offline
// databases in a temporary folder. Sync cycles, outbox times and retry delays follow the storage
// fixture's manual clock.
struct PosFixture {
    testsupport::StorageFixture storage;
    QTemporaryDir dataDir;
    FakeBackOffice fake;
    std::shared_ptr<SyncLock> lock = SyncLock::create(storage.clock);
    std::shared_ptr<OfflineModule> offline;
    std::unique_ptr<ProviderContainer> container;
    QString accountKey = democafe::ownerId;

    // `extra` overrides further entries of the container (a fake printer service, say).
    explicit PosFixture(std::vector<Override> extra = {}) : m_extra(std::move(extra)) {
        DemoCredentials credentials;
        credentials.ownerPassword = QStringLiteral("owner-pass");
        credentials.staffPassword = QStringLiteral("staff-pass");
        seedDemoCafe(fake.state(), credentials);
        if (!fake.listen()) qFatal("fake back office cannot listen");
        build();
    }

    ~PosFixture() {
        container.reset();
        testsupport::runTask(offline->dispose());
    }

    // The app closes and a new instance opens on the same folders: everything in memory goes,
    // the preferences, the secrets and the offline databases stay.
    void restart() {
        container.reset();
        testsupport::runTask(offline->dispose());
        storage.restart();
        build();
        // As the starting app does before any screen: the signed-in accounts are read again.
        testsupport::runTask(sessions()->initialize());
    }

    // Waits until the sync cycles started for the account have let go of its lock.
    bool syncSettled() {
        return QTest::qWaitFor([&] { return !lock->isHeld(accountKey); }, 10000);
    }

    std::shared_ptr<SessionManager> sessions() { return container->read(sessionManagerProvider); }

    // Signs the owner in with a token the fake accepts, optionally already in a store.
    void signIn(std::optional<qint64> locationId = democafe::firstStoreId, bool withAccountId = true) {
        const auto manager = sessions();
        testsupport::runTask(
            manager->saveAccountDomainEnv(accountKey, QStringLiteral("app"), QStringLiteral("production")));
        AccountConfigChanges changes;
        if (withAccountId) changes.accountIdValue = democafe::accountId;
        changes.locationId = locationId;
        testsupport::runTask(manager->saveAccountConfig(accountKey, changes));
        UserAccount account = testsupport::StorageFixture::account(accountKey, QStringLiteral("Nguyễn Thị Lan"));
        account.token = fake.state().issueToken(democafe::ownerId);
        testsupport::runTask(manager->addAccount(account));
    }

    void chooseStore(qint64 locationId) {
        AccountConfigChanges changes;
        changes.locationId = locationId;
        testsupport::runTask(sessions()->saveAccountConfig(accountKey, changes));
    }

    PosStoreData &store(int locationId = democafe::firstStoreId) {
        return fake.state().feature<FakePosData>().store(locationId);
    }

    template<typename T>
    T load(const FutureProvider<T> &entry) {
        return testsupport::runTask(container->future(entry));
    }

private:
    void build() {
        const EnvFile env = EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + fake.baseUrl().toString());
        offline = std::make_shared<OfflineModule>(
            std::make_shared<DatabaseFileProvider>(dataDir.filePath(QStringLiteral("support")),
                                                   dataDir.filePath(QStringLiteral("documents"))),
            storage.clock);
        SyncModuleConfig sync;
        sync.clock = storage.clock;
        sync.lock = lock;
        sync.random = [] { return 0.5; }; // retry delays without jitter
        std::vector<Override> overrides{
            sharedPreferencesProvider.overrideWithValue(storage.prefs),
            secureStorageProvider.overrideWithValue(storage.secure),
            apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>(env)),
            offlineModuleProvider.overrideWithValue(offline),
            syncModuleConfigProvider.overrideWithValue(std::make_shared<SyncModuleConfig>(sync))};
        overrides.insert(overrides.end(), m_extra.begin(), m_extra.end());
        container = std::make_unique<ProviderContainer>(std::move(overrides));
    }

    std::vector<Override> m_extra;
};

} // namespace postest

} // namespace qev
