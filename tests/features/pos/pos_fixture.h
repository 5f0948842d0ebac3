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
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "pos_test_json.h"

#include <QJsonDocument>

#include <memory>

namespace qev {

namespace postest {

// The demo café's owner signed in against the fake back office over real HTTP, working in the
// first store, with the app's provider container built over real preferences in a temporary
// folder.
struct PosFixture {
    testsupport::StorageFixture storage;
    FakeBackOffice fake;
    std::unique_ptr<ProviderContainer> container;
    QString accountKey = democafe::ownerId;

    PosFixture() {
        DemoCredentials credentials;
        credentials.ownerPassword = QStringLiteral("owner-pass");
        credentials.staffPassword = QStringLiteral("staff-pass");
        seedDemoCafe(fake.state(), credentials);
        if (!fake.listen()) qFatal("fake back office cannot listen");
        const EnvFile env = EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + fake.baseUrl().toString());
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(storage.prefs),
            secureStorageProvider.overrideWithValue(storage.secure),
            apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>(env))});
    }

    ~PosFixture() { container.reset(); }

    std::shared_ptr<SessionManager> sessions() { return container->read(sessionManagerProvider); }

    // Signs the owner in with a token the fake accepts, optionally already in a store.
    void signIn(std::optional<qint64> locationId = democafe::firstStoreId, bool withAccountId = true) {
        const auto manager = sessions();
        testsupport::runTask(manager->saveAccountDomainEnv(accountKey, QStringLiteral("app"), QStringLiteral("production")));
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
};

} // namespace postest

} // namespace qev
