/*
 * Runs sign-ins through the authentication service against a fake back office, then compares the
 * returned result, the stored account data, the current session and the requests received. Each
 * test starts on a fresh fixture built in init(); faults and changed users have to be set on the
 * fake before the sign-in that should meet them. signIn() hands back the result or lets the
 * exception out, while signInOutcome() turns the end of the attempt into a text, so that a failure
 * can be compared as a string. The fixture's starter records what would be opened and synced,
 * except in the one test that turns the real modules on.
 */
#include "../initialization/sign_in_fixture.h"
#include "backoffice/fake_reply.h"
#include "core/account/account_storage.h"
#include "core/sync/sync_module.h"
#include "core/sync/sync_providers.h"
#include "core/sync/sync_scheduler.h"
#include "features/authentication/presentation/providers/auth_providers.h"
#include "test_registry.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QTest>

using namespace qev;

using namespace testsupport;

namespace {
// Uses the fault mechanism to put a chosen list in place of the fake's own store list. The reply
// itself is a success, so the sign-in follows its normal path with these rows.
FakeFault locationRows(const QJsonArray &rows) { return FakeFault::replyWith(FakeReply::success(rows)); }

// Every row is marked as the default store, so the flag cannot tell two rows apart; a test that
// finds the right one shows that it was matched by its id.
QJsonObject storeRow(int id, const QString &name) {
    return QJsonObject{{"location_id", id}, {"location_name", name}, {"is_default", "1"}};
}
} // namespace

class AuthServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignInFixture> m_f;

    // login() takes the password before the user name, the reverse of this helper. Both are
    // strings, so swapping them would still compile. The environment is joined to the domain:
    // "test" gives "app.test", which the session later reports as domain "app" and env "test".
    LoginResult signIn(const QString &userName, const QString &password, const QString &environment = "test") {
        return runTask(m_f->container->read(authServiceProvider)->login("app." + environment, password, userName));
    }
    QString signInOutcome(const QString &userName, const QString &password) {
        return outcomeOf(m_f->container->read(authServiceProvider)->login("app.test", password, userName));
    }
    std::shared_ptr<AccountStorage> storage() { return m_f->sessions()->storage(); }
    QString ownerName() const { return m_f->credentials.ownerUserName; }
    QString staffName() const { return m_f->credentials.staffUserName; }

private Q_SLOTS:
    // Builds with the fixture's defaults. A test that needs another setting changes it and calls
    // build() again.
    void init() {
        m_f = std::make_unique<SignInFixture>();
        m_f->build();
    }
    void cleanup() { m_f.reset(); }

    void ownerSignsInWithoutAStore() {
        // A store chosen in an earlier sign-in is forgotten: an owner chooses again.
        runTask(
            storage()->saveAccountConfig(democafe::ownerId, {.locationId = 102, .locationName = QStringLiteral("Cũ")}));

        // The blanks around the name test two rules at once: the request carries the trimmed name,
        // while the session's config keeps the text as it was typed.
        const LoginResult result = signIn(" " + ownerName() + " ", m_f->credentials.ownerPassword);
        QVERIFY(!result.isStaff);
        QCOMPARE(result.account.id, democafe::ownerId);
        QCOMPARE(result.account.name, QStringLiteral("Nguyễn Thị Lan"));
        QCOMPARE(result.account.mail, QStringLiteral("lan.nguyen@hatmoc.vn"));
        QCOMPARE(result.account.roles, QJsonValue(QJsonArray{"OWNER"}));
        QCOMPARE(result.account.token, result.account.refreshToken);
        // The user request is the last one, so an owner's sign-in asks for no stores and no shop
        // settings.
        QCOMPARE(m_f->fake.lastRequest().path, QStringLiteral("/api/auth/me"));
        QCOMPARE(m_f->fake.requestsTo("POST", "/api/auth/login").first().jsonObject().value("user_name"),
                 QJsonValue(ownerName()));

        const auto session = m_f->sessions()->currentSession();
        QVERIFY(session);
        const AccountConfig &config = session->config();
        QCOMPARE(config.accountKey, democafe::ownerId);
        QCOMPARE(config.domain, QStringLiteral("app"));
        QCOMPARE(config.env, QStringLiteral("test"));
        // Here mail is the typed sign-in name, blanks included. The address the back office sent
        // is in result.account.mail.
        QCOMPARE(config.mail, " " + ownerName() + " ");
        QCOMPARE(config.name, QStringLiteral("Nguyễn Thị Lan"));
        QCOMPARE(config.orderFullname, config.name);
        QCOMPARE(config.baseUrl, m_f->fake.baseUrl().toString());
        QCOMPARE(config.accountId, democafe::accountId);
        QCOMPARE(config.accountNo, QStringLiteral("HM0501"));
        QCOMPARE(config.userType, QStringLiteral("1"));
        QVERIFY(!config.locationId && !config.locationName && !config.locations);
        QCOMPARE(session->token(), result.account.token);

        QCOMPARE(storage()->getAccountEnv(democafe::ownerId), QStringLiteral("test"));
        QCOMPARE(storage()->getAccountDomain(democafe::ownerId), QStringLiteral("app"));
        // The store 102 saved at the start is gone from the storage as well, not just left out of
        // the session.
        QVERIFY(!storage()->getLocationId(democafe::ownerId));
        QCOMPARE(runTask(m_f->sessions()->getActiveAccount())->id, democafe::ownerId);
        // Without a chosen store no database is opened and no sync is started; for an owner that
        // waits until a store is picked.
        QVERIFY(m_f->starter->calls.isEmpty());
    }

    void staffSignInSetsUpTheAssignedStore() {
        const LoginResult result = signIn(staffName(), m_f->credentials.staffPassword);
        QVERIFY(result.isStaff);
        // Taken by value, so the checks below do not depend on how long the object returned by
        // currentSession() lives.
        const AccountConfig config = m_f->sessions()->currentSession()->config();
        QCOMPARE(config.locationId, democafe::firstStoreId);
        QCOMPARE(config.locationName, QStringLiteral("Hạt Mộc - Nguyễn Huệ"));
        QCOMPARE(config.locations->size(), 1);
        QCOMPARE(config.systemParameters->value("SP_SELL_VAT_VALUE").toObject().value("param_value"), QJsonValue(8));
        QCOMPARE(storage()->getLocationId(democafe::staffId), democafe::firstStoreId);
        // The account's database is open and its sync started, in that order.
        QCOMPARE(m_f->starter->calls, (QStringList{"open 12", "start 12", "syncNow"}));
        QVERIFY(m_f->offline->isOpenFor(democafe::staffId));
    }

    // Wired to the real modules, the staff sign-in leaves the account's sync running.
    void staffSignInStartsTheAccountsSync() {
        // init() has already built the fixture without this flag, so it takes effect through the
        // second build(), which has to come before the container is read.
        m_f->realSync = true;
        m_f->build();
        signIn(staffName(), m_f->credentials.staffPassword);
        QVERIFY(m_f->offline->isOpenFor(democafe::staffId));
        const auto sync = m_f->container->read(syncModuleProvider);
        QVERIFY(sync->scheduler()->isRunning());
        QCOMPARE(*sync->scheduler()->accountId(), democafe::staffId);
        // Its first cycle reaches the back office with the account's token.
        QTRY_VERIFY(!m_f->fake.requestsTo("GET", "/api/product*").isEmpty());
    }

    // In each row the session must end up with the assigned store's id. What varies is the name it
    // gets and how many stores are saved.
    void staffStoreListQuirks_data() {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QString>("chosenName");
        QTest::addColumn<int>("storedCount");
        QTest::newRow("empty list: the assigned store under the user's name") << QJsonArray{} << "Trần Văn Minh" << 1;
        QTest::newRow("assigned store missing: the list stays as received")
            << QJsonArray{storeRow(democafe::secondStoreId, "Hạt Mộc - Thảo Điền")} << "Trần Văn Minh" << 1;
        // The match goes by id and not by position: the assigned store is second in the list, yet
        // its name is the one chosen, and both rows are saved.
        QTest::newRow("assigned store listed second") << QJsonArray{storeRow(democafe::secondStoreId, "Thảo Điền"),
                                                                    storeRow(democafe::firstStoreId, "Nguyễn Huệ")}
                                                      << "Nguyễn Huệ" << 2;
    }

    void staffStoreListQuirks() {
        QFETCH(QJsonArray, rows);
        QFETCH(QString, chosenName);
        QFETCH(int, storedCount);
        // Set for one request and before the sign-in, because the store list is fetched while the
        // sign-in runs.
        m_f->fake.failNext("GET", "/api/auth/my-locations", locationRows(rows));
        signIn(staffName(), m_f->credentials.staffPassword);
        const AccountConfig config = m_f->sessions()->currentSession()->config();
        QCOMPARE(config.locationId, democafe::firstStoreId);
        QCOMPARE(config.locationName, chosenName);
        QCOMPARE(storage()->getAccountLocations(democafe::staffId).size(), storedCount);
        // Nothing was received, so the one saved store is an entry made from the user: the
        // assigned id under the user's name.
        if (rows.isEmpty()) QCOMPARE(config.locations->first().locationName, QStringLiteral("Trần Văn Minh"));
    }

    void staffWithoutStoreFailsBeforeAnythingIsStored() {
        m_f->fake.state().user(democafe::staffId)->locationId.reset();
        // A failure of its own kind: the sign-in page words it in the shop's language.
        QVERIFY_THROWS_EXCEPTION(StaffWithoutStoreException, signIn(staffName(), m_f->credentials.staffPassword));
        // The missing store has to be noticed before the first write. Otherwise an account without
        // a usable session would be left behind.
        QVERIFY(runTask(m_f->sessions()->getAccounts()).isEmpty());
        QVERIFY(!m_f->sessions()->currentSession());
    }

    // The account is saved before the store's settings are fetched, so a failure there ends the
    // sign-in with the server's message but leaves one account. The database and the sync come
    // later still, hence the empty list of calls.
    void aFailedStoreSetUpEndsTheSignInButKeepsTheAccount() {
        m_f->fake.failAlways("GET", "/api/config", FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        QCOMPARE(signInOutcome(staffName(), m_f->credentials.staffPassword),
                 QStringLiteral("Server: Lỗi máy chủ [500]"));
        QCOMPARE(runTask(m_f->sessions()->getAccounts()).size(), 1);
        QVERIFY(m_f->starter->calls.isEmpty());
    }

    void signingInAgainUpdatesTheOneAccount() {
        const LoginResult first = signIn(ownerName(), m_f->credentials.ownerPassword);
        // Changed between the two sign-ins, so the stored name shows whether the second one
        // updated the account or left the old record alone.
        m_f->fake.state().user(democafe::ownerId)->fullName = QStringLiteral("Nguyễn Thị Lan Anh");
        const LoginResult second = signIn(ownerName(), m_f->credentials.ownerPassword, "pro");
        QVERIFY(first.account.token != second.account.token);
        const QList<UserAccount> accounts = runTask(m_f->sessions()->getAccounts());
        QCOMPARE(accounts.size(), 1);
        QCOMPARE(accounts.first().name, QStringLiteral("Nguyễn Thị Lan Anh"));
        const AccountSession session = *m_f->sessions()->currentSession();
        QCOMPARE(session.token(), second.account.token);
        // "pro" stays "pro" and reaches production's address.
        QCOMPARE(session.config().env, QStringLiteral("pro"));
        QCOMPARE(storage()->getAccountEnv(democafe::ownerId), QStringLiteral("pro"));
    }

    void addingASecondAccountKeepsTheFirst() {
        signIn(ownerName(), m_f->credentials.ownerPassword);
        signIn(staffName(), m_f->credentials.staffPassword);
        // Both sessions stay available under their account keys, and the latest sign-in becomes
        // the current one.
        QCOMPARE(m_f->sessions()->sessionKeys(), (QStringList{democafe::ownerId, democafe::staffId}));
        QCOMPARE(m_f->sessions()->currentSession()->config().accountKey, democafe::staffId);
        QCOMPARE(runTask(m_f->sessions()->getAccounts()).size(), 2);
    }

    void failuresOfTheBackOfficePassUnchanged() {
        QCOMPARE(signInOutcome(ownerName(), "wrong-password"),
                 QStringLiteral("Unauthorized: Tên đăng nhập hoặc mật khẩu không đúng [UNAUTHORIZED]"));
        // The password is accepted this time, but the user reply is an array where an object is
        // expected. The failure names the reply that could not be read, and no account is stored,
        // since that needs the user's data.
        m_f->fake.failNext("GET", "/api/auth/me", FakeFault::replyWith(FakeReply::json(QJsonArray{})));
        QCOMPARE(signInOutcome(ownerName(), m_f->credentials.ownerPassword),
                 QStringLiteral("Server: Signed-in user reply (not a JSON object)"));
        QVERIFY(runTask(m_f->sessions()->getAccounts()).isEmpty());
    }

    void thePasswordReachesNoLog() {
        signIn(ownerName(), m_f->credentials.ownerPassword);
        QDirIterator files(m_f->dir.filePath("logs"), QDir::Files, QDirIterator::Subdirectories);
        // Counts the log files that mention the sign-in request. Without it the test would pass on
        // empty logs, where a missing password proves nothing.
        int read = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            // Compares raw bytes, so the password is encoded as UTF-8 first. A failure names the
            // file that holds it.
            QVERIFY2(!text.contains(m_f->credentials.ownerPassword.toUtf8()), qPrintable(file.fileName()));
            read += text.contains("/api/auth/login") ? 1 : 0;
        }
        QVERIFY(read > 0);
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output has to be included after its
// definition.
QEV_TEST_CLASS(AuthServiceTest)
#include "test_auth_service.moc"
