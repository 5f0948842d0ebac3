#pragma once

// Sign-in and store tests: the demo café in a fake back office on 127.0.0.1, real preferences in a
// temporary folder, secrets in memory, the offline databases in the same folder, and a provider
// container wired as the application wires it, pointed at the fake for "test" and "pro".

#include "app/havero_app.h"
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "common_widgets/network_image_cache.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/router.h"
#include "core/network/api_log_files.h"
#include "core/network/network_providers.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/offline_module_provider.h"
#include "core/storage/in_memory_secure_storage.h"
#include "core/storage/storage_providers.h"
#include "core/theme/theme_providers.h"
#include "core/utils/clock.h"
#include "features/authentication/presentation/providers/auth_providers.h"
#include "features/home/presentation/controllers/home_offline_hook.h"
#include "features/initialization/presentation/providers/initialization_providers.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace qev {

namespace testsupport {

// A fault that answers with the given JSON body.
inline FakeFault jsonBody(const QByteArray &json, int status = 200) {
    return FakeFault::replyWith(FakeReply::raw(status, json, "application/json"));
}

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
        return kind + QStringLiteral(": ") + e.message() +
               (e.code() ? QStringLiteral(" [%1]").arg(*e.code()) : QString());
    } catch (const PlainError &e) {
        return QStringLiteral("Plain: ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("Other: ") + QString::fromUtf8(e.what());
    }
}

// How a task ended as the shop reads it: "ok", or "fail:" and the failure's sentence in
// Vietnamese (failureReason), made from its kind and the back office's words only.
template<typename T>
QString shownOutcomeOf(QCoro::Task<T> task, int timeoutMs = 20000) {
    try {
        runTask(std::move(task), timeoutMs);
        return QStringLiteral("ok");
    } catch (...) {
        return QStringLiteral("fail:") + failureReason(std::current_exception());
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

// Records what the home screen asked of the offline database and sync, on top of the real
// offline module (the sync itself is not started).
class RecordingHomeOfflineStarter final : public HomeOfflineStarter {
public:
    explicit RecordingHomeOfflineStarter(std::shared_ptr<OfflineModule> module) : m_module(std::move(module)) {}

    bool isOpenFor(const QString &accountKey) const override { return m_module->isOpenFor(accountKey); }
    QCoro::Task<void> start(QString accountKey) override {
        calls << QStringLiteral("start ") + accountKey;
        const auto module = m_module;
        co_await module->openForAccount(accountKey);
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
    std::shared_ptr<RecordingHomeOfflineStarter> homeStarter;
    std::unique_ptr<ProviderContainer> container;
    std::chrono::milliseconds timeout{15000};
    // Where "test" and "pro" point; the fake unless a test sets another address.
    std::optional<QString> baseUrl;
    // The real offline database and sync facade instead of the recording starter.
    bool realSync = false;
    std::shared_ptr<ApiLogFiles> log;

    SignInFixture() {
        credentials.ownerPassword = QStringLiteral("owner-secret");
        credentials.staffPassword = QStringLiteral("staff-secret");
        seedDemoCafe(fake.state(), credentials);
        fake.listen();
        prefs = PreferencesStore::open(dir.filePath(QStringLiteral("prefs")));
        log = std::make_shared<ApiLogFiles>(dir.filePath(QStringLiteral("logs")), clock);
        log->initialize();
    }

    ~SignInFixture() {
        container.reset();
        if (offline) runTask(offline->dispose());
    }

    HaveroApiSettings settings() const {
        HaveroApiSettings s;
        const QString url = baseUrl.value_or(fake.baseUrl().toString());
        s.constants = ApiConstants(
            EnvFile::fromText(QStringLiteral("API_URL_TEST=%1\nAPI_URL_PRODUCTION=%1\n").arg(url)));
        s.connectTimeout = timeout;
        s.receiveTimeout = timeout;
        s.log = log;
        return s;
    }

    // The container as the application builds it; call again after changing `timeout`.
    ProviderContainer &build(std::vector<Override> extra = {}) {
        container.reset();
        container = std::make_unique<ProviderContainer>(overrides(std::move(extra)));
        return *container;
    }

    // What build() puts in the container: the application's wiring pointed at the fake.
    std::vector<Override> overrides(std::vector<Override> extra = {}) {
        const HaveroApiSettings s = settings();
        if (!offline) {
            offline = std::make_shared<OfflineModule>(std::make_shared<DatabaseFileProvider>(
                dir.filePath(QStringLiteral("support")), dir.filePath(QStringLiteral("documents"))));
            starter = std::make_shared<RecordingOfflineSyncStarter>(offline);
            homeStarter = std::make_shared<RecordingHomeOfflineStarter>(offline);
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
        };
        if (!realSync) {
            overrides.push_back(offlineSyncStarterProvider.overrideWithValue(starter));
            overrides.push_back(homeOfflineStarterProvider.overrideWithValue(homeStarter));
        }
        overrides.insert(overrides.end(), extra.begin(), extra.end());
        return overrides;
    }

    std::shared_ptr<SessionManager> sessions() { return container->read(sessionManagerProvider); }

    // Signs a demo user in without the sign-in service: a token of the fake and a stored, active
    // account.
    void signInDirectly(const QString &userId, const QString &name = QStringLiteral("Nguyễn Thị Lan")) {
        UserAccount account;
        account.id = userId;
        account.name = name;
        account.token = fake.state().issueToken(userId);
        account.refreshToken = account.token;
        const auto manager = sessions();
        runTask(manager->addAccount(account));
        runTask(manager->setActiveAccount(userId));
    }

    // The owner's account gets `count` stores named "Cửa hàng 1", "Cửa hàng 2", ... (ids 301...).
    void setOwnerStores(int count) {
        QList<FakeLocation> &all = fake.state().locations;
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [](const FakeLocation &l) { return l.accountId == democafe::accountId; }),
                  all.end());
        for (int i = 0; i < count; ++i) {
            FakeLocation store;
            store.locationId = 301 + i;
            store.accountId = democafe::accountId;
            store.name = QStringLiteral("Cửa hàng %1").arg(i + 1);
            store.isDefault = i == 0;
            store.setParam(QStringLiteral("SP_POS_TABLE_MANAGEMENT_OPTION"), QStringLiteral("1"));
            all.append(store);
        }
    }
};

// The whole app instance (root, router, screens) over a SignInFixture's container.
struct SignInApp {
    SignInFixture f;
    // As the host program has it: the root inside a plain window of its own, which no theme
    // paints (set before start()).
    bool hosted = false;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<HaveroApp> app;
    // Called with the root once it is built, before it shows (not in the hosted form).
    std::function<void(HaveroApp *)> beforeShow;

    // Builds the container (with the image cache in the temporary folder) and shows the root.
    void start(int width = 1280, int height = 800, std::vector<Override> extra = {}) {
        NetworkImageCacheOptions images;
        images.folder = f.dir.filePath(QStringLiteral("images"));
        images.clock = f.clock;
        extra.push_back(networkImageCacheProvider.overrideWithValue(std::make_shared<NetworkImageCache>(images)));
        f.build(std::move(extra));
        runTask(setUpThemes(*f.container->read(themeRegistryProvider)));
        if (hosted) {
            host = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(host.get());
            layout->setContentsMargins(0, 0, 0, 0);
            app = std::make_unique<HaveroApp>(*f.container, host.get());
            layout->addWidget(app.get());
            host->resize(width, height);
            host->show();
            QVERIFY(QTest::qWaitForWindowExposed(host.get()));
            return;
        }
        app = std::make_unique<HaveroApp>(*f.container);
        if (beforeShow) beforeShow(app.get());
        app->resize(width, height);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    }

    ~SignInApp() {
        app.reset();
        f.container.reset();
        // Values the container let go of are released on the next turn of the event loop; let
        // that happen while the application still runs.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString location() const { return app->router() ? app->router()->location() : QString(); }

    // Signs a user in as the sign-in page does, without the page: the service, then the account
    // entries rebuilt (which rebuilds the router).
    void signIn(const QString &userName, const QString &password) {
        runTask(f.container->read(authServiceProvider)->login(QStringLiteral("app.test"), password, userName));
        f.container->invalidate(activeAccountProvider);
        f.container->invalidate(allAccountsProvider);
        f.container->invalidate(sessionManagerProvider);
    }

    template<typename T = QWidget>
    T *find(const QString &name) const {
        return app->findChild<T *>(name);
    }

    // The message the window's snack bar shows now.
    QString snackBarText() const {
        auto *host = app->findChild<SnackBarHost *>();
        return host ? host->currentText() : QString();
    }

    void screenshot(const QString &name) const {
        const QString dir =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
        QDir().mkpath(dir);
        QVERIFY(app->grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }
};

} // namespace testsupport

} // namespace qev
