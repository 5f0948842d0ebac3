#pragma once

// Sign-in and store tests: the demo café in a fake back office on 127.0.0.1, real preferences in a
// temporary folder, secrets in memory, the offline databases in the same folder, and a provider
// container wired as the application wires it, pointed at the fake for "test" and "pro".

#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "core/account/account_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/plain_error.h"
#include "core/network/api_log_files.h"
#include "core/network/network_providers.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/offline_module_provider.h"
#include "core/storage/in_memory_secure_storage.h"
#include "core/storage/storage_providers.h"
#include "core/utils/clock.h"
#include "features/initialization/presentation/providers/initialization_providers.h"
#include "run_task.h"

#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

namespace testsupport {

// How a task ended, for comparing with an expected kind, message and code:
// "ok", "Timeout: Request timeout [TIMEOUT]", "Server: Server error [500]", "Plain: ...".
template<typename T>
QString outcomeOf(QCoro::Task<T> task, int timeoutMs = 20000) {
    try {
        runTask(std::move(task), timeoutMs);
        return QStringLiteral("ok");
    } catch (const AppException &e) {
        QString kind = QStringLiteral("App");
        if (dynamic_cast<const TimeoutException *>(&e)) kind = QStringLiteral("Timeout");
        else if (dynamic_cast<const NetworkException *>(&e)) kind = QStringLiteral("Network");
        else if (dynamic_cast<const UnauthorizedException *>(&e)) kind = QStringLiteral("Unauthorized");
        else if (dynamic_cast<const ValidationException *>(&e)) kind = QStringLiteral("Validation");
        else if (dynamic_cast<const ServerException *>(&e)) kind = QStringLiteral("Server");
        return kind + QStringLiteral(": ") + e.message() + (e.code() ? QStringLiteral(" [%1]").arg(*e.code()) : QString());
    } catch (const PlainError &e) {
        return QStringLiteral("Plain: ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("Other: ") + QString::fromUtf8(e.what());
    }
}

// Records what the store choice asked of the offline database and sync, on top of the real
// offline module.
class RecordingOfflineSyncStarter final : public OfflineSyncStarter {
public:
    explicit RecordingOfflineSyncStarter(std::shared_ptr<OfflineModule> module) : m_module(std::move(module)) {}

    QCoro::Task<void> openForAccount(QString accountKey) override {
        calls << QStringLiteral("open ") + accountKey;
        const auto module = m_module;
        co_await module->openForAccount(accountKey);
    }
    void bindSyncApi(QString accountKey) override { calls << QStringLiteral("bind ") + accountKey; }
    QCoro::Task<void> startForAccount(QString accountKey) override {
        calls << QStringLiteral("start ") + accountKey;
        co_return;
    }
    QCoro::Task<void> syncNow() override {
        calls << QStringLiteral("syncNow");
        co_return;
    }

    QStringList calls;

private:
    std::shared_ptr<OfflineModule> m_module;
};

struct SignInFixture {
    QTemporaryDir dir;
    FakeBackOffice fake;
    DemoCredentials credentials;
    std::shared_ptr<InMemorySecureStorage> secure = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<PreferencesStore> prefs;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<RecordingOfflineSyncStarter> starter;
    std::unique_ptr<ProviderContainer> container;
    std::chrono::milliseconds timeout{15000};

    SignInFixture() {
        credentials.ownerPassword = QStringLiteral("owner-secret");
        credentials.staffPassword = QStringLiteral("staff-secret");
        seedDemoCafe(fake.state(), credentials);
        fake.listen();
        prefs = PreferencesStore::open(dir.filePath(QStringLiteral("prefs")));
    }

    ~SignInFixture() {
        container.reset();
        if (offline) runTask(offline->dispose());
    }

    HaveroApiSettings settings() const {
        HaveroApiSettings s;
        const QString url = fake.baseUrl().toString();
        s.constants = ApiConstants(EnvFile::fromText(QStringLiteral("API_URL_TEST=%1\nAPI_URL_PRODUCTION=%1\n").arg(url)));
        s.connectTimeout = timeout;
        s.receiveTimeout = timeout;
        s.log = std::make_shared<ApiLogFiles>(dir.filePath(QStringLiteral("logs")), clock);
        return s;
    }

    // The container as the application builds it; call again after changing `timeout`.
    ProviderContainer &build(std::vector<Override> extra = {}) {
        container.reset();
        const HaveroApiSettings s = settings();
        if (!offline) {
            offline = std::make_shared<OfflineModule>(std::make_shared<DatabaseFileProvider>(
                dir.filePath(QStringLiteral("support")), dir.filePath(QStringLiteral("documents"))));
            starter = std::make_shared<RecordingOfflineSyncStarter>(offline);
        }
        std::vector<Override> overrides{
            sharedPreferencesProvider.overrideWithValue(prefs),
            secureStorageProvider.overrideWithValue(secure),
            apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>(s.constants)),
            haveroApiProvider.overrideWith([s](Ref &, QString environment) {
                return std::make_shared<HaveroApi>(std::nullopt, std::move(environment), SessionExpiredCallback(), s);
            }),
            apiClientRegistryProvider.overrideWith([s](Ref &ref) {
                return std::make_shared<ApiClientRegistry>(ref.watch(sessionManagerProvider),
                                                           *ref.watch(sessionExpiredCallbackProvider), s);
            }),
            offlineModuleProvider.overrideWithValue(offline),
            offlineSyncStarterProvider.overrideWithValue(starter),
        };
        overrides.insert(overrides.end(), extra.begin(), extra.end());
        container = std::make_unique<ProviderContainer>(overrides);
        return *container;
    }

    std::shared_ptr<SessionManager> sessions() { return container->read(sessionManagerProvider); }
};

} // namespace testsupport
