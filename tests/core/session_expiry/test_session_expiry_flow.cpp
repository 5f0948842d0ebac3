#include "../../app/app_fixture.h"
#include "app/havero_app.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "core/account/session_expiry_providers.h"
#include "core/exceptions/state_error.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/router.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_failure.h"
#include "core/network/havero_api.h"
#include "core/network/network_providers.h"
#include "core/utils/async.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using testsupport::AppFixture;
using testsupport::runTask;

namespace {
QCoro::Task<void> failingRequest(std::shared_ptr<HaveroApi> api, int *failures) {
    try {
        QCoro::Task<ApiResponse> request = api->get(QStringLiteral("/api/order"));
        co_await std::move(request);
    } catch (const ApiFailure &) {
        *failures += 1;
    }
}
} // namespace

// A session the back office stops accepting, from the failing requests to the screen the user
// lands on, through the app's root, its REST clients and its session manager.
class SessionExpiryFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> m_fixture;
    std::unique_ptr<FakeBackOffice> m_fake;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<HaveroApp> m_app;

    void startApp() {
        m_app = std::make_unique<HaveroApp>(*m_container);
        m_app->resize(1280, 800);
        m_app->show();
        QTRY_VERIFY(m_container->read(sessionExpiredCoordinatorProvider)->isBound());
    }

    // Three requests of the account fail together with an invalid session.
    void expire(const QString &accountKey) {
        const auto api = m_container->read(apiClientRegistryProvider)->clientFor(accountKey);
        int failures = 0;
        for (int i = 0; i < 3; ++i) startDetached(failingRequest(api, &failures), QStringLiteral("request"));
        QTRY_COMPARE(failures, 3);
    }

    QStringList storedAccountIds() {
        QStringList ids;
        for (const UserAccount &a : runTask(m_fixture->manager()->getAccounts())) ids << a.id;
        return ids;
    }

private Q_SLOTS:
    void init() {
        m_fixture = std::make_unique<AppFixture>();
        m_fake = std::make_unique<FakeBackOffice>();
        QVERIFY(m_fake->listen());
        m_fake->route("GET", "/api/order", [](const FakeRequest &) { return FakeReply::failure(401, "Unauthorized"); });
        const EnvFile env = EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + m_fake->baseUrl().toString());
        std::vector<Override> overrides{
            sharedPreferencesProvider.overrideWithValue(m_fixture->prefs),
            secureStorageProvider.overrideWithValue(m_fixture->secure),
            apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>(env)),
            // Only the requests of each test reach the back office.
            offlineSyncStarterProvider.overrideWithValue(std::make_shared<testsupport::ClosedOfflineSync>())};
        for (Override &o : testsupport::quietHomeScreen()) overrides.push_back(std::move(o));
        m_container = std::make_unique<ProviderContainer>(std::move(overrides));
        const auto manager = m_container->read(sessionManagerProvider);
        AppFixture::signIn(*manager, QStringLiteral("1"), 10);
        AppFixture::signIn(*manager, QStringLiteral("2"), 20);
    }

    void cleanup() {
        m_app.reset();
        m_container.reset();
        m_fake.reset();
        m_fixture.reset();
    }

    void expiryOfTheActiveAccountLeadsHomeThenTheLastOneToLogin() {
        startApp();
        expire(QStringLiteral("2"));
        QTRY_COMPARE(storedAccountIds(), QStringList{QStringLiteral("1")});
        // The stored list changes before the removal has ended (the account's secrets are deleted
        // next), so the session in use is waited for as well.
        const auto manager = m_container->read(sessionManagerProvider);
        QTRY_COMPARE(manager->currentSession()->config().accountKey, QStringLiteral("1"));
        QTRY_COMPARE(m_app->router()->location(), AppPaths::home);
        QVERIFY_THROWS_EXCEPTION(StateError,
                                 m_container->read(apiClientRegistryProvider)->clientFor(QStringLiteral("2")));
        // The account's configuration stays for its next sign-in.
        QVERIFY(m_fixture->fileJson().contains(AccountStorage::configKey(QStringLiteral("2"))));

        expire(QStringLiteral("1"));
        QTRY_VERIFY(storedAccountIds().isEmpty());
        QTRY_COMPARE(m_app->router()->location(), AppPaths::login);
    }

    void reportsBeforeTheFirstFrameAreDropped() {
        expire(QStringLiteral("2"));
        QCoreApplication::processEvents(); // the queued report reaches the unbound coordinator
        QCOMPARE(storedAccountIds(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        startApp();
        QCOMPARE(storedAccountIds(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }
};

QEV_TEST_CLASS(SessionExpiryFlowTest)
#include "test_session_expiry_flow.moc"
