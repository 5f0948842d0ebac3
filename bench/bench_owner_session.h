#pragma once

// The demo café's owner signed in against a fake back office on 127.0.0.1 (same process, same
// event loop, or another process), working in the first store, with the app's provider container
// over real preferences in a temporary folder. Benchmarks that read the sale screen's data start
// here.

#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/constants/api_constants_provider.h"
#include "core/constants/env_file.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_log_files.h"
#include "core/network/network_providers.h"
#include "core/providers/provider_container.h"
#include "core/storage/in_memory_secure_storage.h"
#include "core/storage/preferences_store.h"
#include "core/storage/storage_providers.h"
#include "core/utils/clock.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace qev::bench {

// The app's provider container over real preferences in `dir`, with the demo café's owner signed
// in (with `token`) against the back office at `baseUrl`, working in the first store. `apiLog`
// writes the API log as the application does (without it the log drops every record).
inline std::unique_ptr<ProviderContainer> signInOwner(const QTemporaryDir &dir, const QUrl &baseUrl,
                                                      const QString &token, bool apiLog,
                                                      std::shared_ptr<PreferencesStore> &prefs) {
    prefs = PreferencesStore::open(dir.filePath(QStringLiteral("prefs")));
    const auto constants = std::make_shared<ApiConstants>(
        EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + baseUrl.toString()));
    HaveroApiSettings settings;
    settings.constants = *constants;
    settings.log = std::make_shared<ApiLogFiles>(dir.filePath(QStringLiteral("logs")), std::make_shared<SystemClock>());
    if (apiLog) settings.log->initialize();
    auto container = std::make_unique<ProviderContainer>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(prefs),
        secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStorage>()),
        apiConstantsProvider.overrideWithValue(constants), apiClientRegistryProvider.overrideWith([settings](Ref &ref) {
            return std::make_shared<ApiClientRegistry>(ref.watch(sessionManagerProvider), SessionExpiredCallback(),
                                                       settings);
        })});

    const auto sessions = container->read(sessionManagerProvider);
    const QString key = democafe::ownerId;
    testsupport::runTask(sessions->saveAccountDomainEnv(key, QStringLiteral("app"), QStringLiteral("production")));
    AccountConfigChanges changes;
    changes.accountIdValue = democafe::accountId;
    changes.locationId = democafe::firstStoreId;
    testsupport::runTask(sessions->saveAccountConfig(key, changes));
    UserAccount owner;
    owner.id = key;
    owner.name = QStringLiteral("Nguyễn Thị Lan");
    owner.token = token;
    testsupport::runTask(sessions->addAccount(owner));
    return container;
}

// The demo café (changed by `prepare` before the fake listens) on a fake back office in this
// process, and its owner signed in against it.
struct OwnerSession {
    explicit OwnerSession(const std::function<void(FakeState &)> &prepare = {}, bool apiLog = false) {
        DemoCredentials credentials;
        credentials.ownerPassword = QStringLiteral("bench");
        seedDemoCafe(fake.state(), credentials);
        if (prepare) prepare(fake.state());
        fake.listen();
        container = signInOwner(dir, fake.baseUrl(), fake.state().issueToken(democafe::ownerId), apiLog, prefs);
    }

    // No request may outlive the session: one left waiting on a stalled reply keeps its network
    // thread running into the process's exit, where it meets a torn-down application.
    ~OwnerSession() {
        fake.clearFaults();
        fake.releaseStalled();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300 || (fake.stalledCount() > 0 && waited.elapsed() < 5000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        container.reset();
        // The network's own threads end once their connections are let go.
        waited.restart();
        while (waited.elapsed() < 300) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    OwnerSession(const OwnerSession &) = delete;
    OwnerSession &operator=(const OwnerSession &) = delete;

    PosStoreData &store() { return fake.state().feature<FakePosData>().store(democafe::firstStoreId); }

    QTemporaryDir dir;
    FakeBackOffice fake;
    std::shared_ptr<PreferencesStore> prefs;
    std::unique_ptr<ProviderContainer> container;
};

} // namespace qev::bench
