#pragma once

#include "../core/storage/storage_fixture.h"
#include "core/account/account_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "features/home/presentation/controllers/home_offline_hook.h"
#include "features/home/presentation/controllers/overview_controller.h"
#include "features/initialization/domain/services/offline_sync_starter.h"
#include "features/initialization/presentation/providers/initialization_providers.h"

#include <memory>
#include <optional>
#include <vector>

namespace qev {

namespace testsupport {

// Leaves the offline database and sync of a restored session closed, so an instance talks to no
// back office unless its test asks it to.
class ClosedOfflineSync final : public OfflineSyncStarter {
public:
    QCoro::Task<void> openForAccount(QString) override { co_return; }
    QCoro::Task<void> startForAccount(QString) override { co_return; }
    QCoro::Task<void> syncNow() override { co_return; }
};

// The same for the home screen's own opening of the offline database.
class ClosedHomeOfflineStarter final : public HomeOfflineStarter {
public:
    bool isOpenFor(const QString &) const override { return true; }
    QCoro::Task<void> start(QString) override { co_return; }
};

// What keeps the home screen from talking to the back office: its dashboard stays at the zero
// snapshot and it opens no offline database.
inline std::vector<Override> quietHomeScreen() {
    return {overviewControllerProvider.overrideWith(
                [](Ref &) { return std::make_shared<OverviewController>(std::nullopt); }),
            homeOfflineStarterProvider.overrideWithValue(std::make_shared<ClosedHomeOfflineStarter>())};
}

// The storage of one installation (preferences in a temporary folder, secrets in memory) and the
// provider containers of the app instances that run over it.
struct AppFixture : StorageFixture {
    // The overrides start-up gives an instance, with the in-memory secrets of the tests.
    std::vector<Override> overrides() const {
        std::vector<Override> all{sharedPreferencesProvider.overrideWithValue(prefs),
                                  secureStorageProvider.overrideWithValue(secure),
                                  apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>()),
                                  offlineSyncStarterProvider.overrideWithValue(std::make_shared<ClosedOfflineSync>())};
        for (Override &o : quietHomeScreen()) all.push_back(std::move(o));
        return all;
    }
    std::unique_ptr<ProviderContainer> container() const { return std::make_unique<ProviderContainer>(overrides()); }

    // Signs an account in as the sign-in screen leaves it: stored record and tokens, the
    // configuration with the given store and user type ("1" owner, anything else staff), and the
    // account active. The caller rebuilds the entries, as the screen does.
    static void signIn(SessionManager &manager, const QString &id, std::optional<qint64> locationId,
                       std::optional<QString> userType = QStringLiteral("1")) {
        AccountConfigChanges changes;
        changes.locationId = locationId;
        changes.userType = userType;
        if (locationId) changes.locationName = QStringLiteral("Cửa hàng %1").arg(*locationId);
        runTask(manager.addAccount(account(id)));
        runTask(manager.saveAccountConfig(id, changes));
        runTask(manager.setActiveAccount(id));
    }
};

} // namespace testsupport

} // namespace qev
