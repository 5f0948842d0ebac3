/*
 * Runs the account providers in a real container over the storage fixture, to show how they hang
 * together. Opened preferences, secure storage and API constants are put in as overrides, the
 * session manager is built from them, and the active account and account list are read through it.
 * Those two entries keep their first answer until they are invalidated, so changing the manager
 * has to be followed by a rebuild.
 */
#include "../storage/storage_fixture.h"
#include "core/account/account_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/storage/storage_providers.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using testsupport::runTask;
using testsupport::StorageFixture;

class AccountProvidersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void preferencesMustBeOpenedAtStartUp() {
        ProviderContainer container;
        try {
            // The read itself has to throw. If it returns, QFAIL records the failure and leaves
            // the test, so a silent default for the preferences cannot pass.
            container.read(sessionManagerProvider);
            QFAIL("reading the chain without the opened preferences must fail");
        } catch (const UnimplementedError &e) {
            QCOMPARE(e.message(), QStringLiteral("SharedPreferences must be initialized in main()"));
        }
    }

    void accountEntriesFollowTheSessionManager() {
        StorageFixture f;
        // An address of its own lets the later baseUrl check prove that the session's
        // configuration came from this override.
        const EnvFile env = EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=http://127.0.0.1:9/"));
        ProviderContainer container({sharedPreferencesProvider.overrideWithValue(f.prefs),
                                     secureStorageProvider.overrideWithValue(f.secure),
                                     apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>(env))});
        const auto manager = container.read(sessionManagerProvider);
        QCOMPARE(container.read(accountStorageProvider), container.read(accountStorageProvider));
        QVERIFY(!runTask(container.future(activeAccountProvider)));
        QVERIFY(runTask(container.future(allAccountsProvider)).isEmpty());

        runTask(manager->addAccount(StorageFixture::account(QStringLiteral("1"))));
        runTask(manager->setActiveAccount(QStringLiteral("1")));
        // The entries change only when rebuilt, as the callers that change accounts do.
        QVERIFY(!runTask(container.future(activeAccountProvider)));
        container.invalidate(activeAccountProvider);
        container.invalidate(allAccountsProvider);
        QCOMPARE(runTask(container.future(activeAccountProvider))->id, QStringLiteral("1"));
        QCOMPARE(runTask(container.future(allAccountsProvider)).size(), 1);
        // Taken as a copy, since it is compared with the session of another manager once this one
        // has been replaced.
        const AccountSession signIn = *manager->currentSession();
        QCOMPARE(signIn.config().baseUrl, QStringLiteral("http://127.0.0.1:9/"));

        // A rebuilt manager starts empty and fills itself from storage when an entry needs it.
        container.invalidate(sessionManagerProvider);
        const auto rebuilt = container.read(sessionManagerProvider);
        QVERIFY(rebuilt != manager);
        QVERIFY(!rebuilt->currentSession());
        // The entry is not invalidated by hand here: it follows the manager it was built from, and
        // reading it is what loads the new manager's session.
        QCOMPARE(runTask(container.future(activeAccountProvider))->id, QStringLiteral("1"));
        QCOMPARE(rebuilt->currentSession(), signIn);
        // The rebuilt session has equal values but counts as another sign-in, so equality alone
        // can't tell the two apart.
        QVERIFY(!rebuilt->currentSession()->sameSignIn(signIn));
    }
};

QEV_TEST_CLASS(AccountProvidersTest)
#include "test_account_providers.moc"
