/*
 * Drives the session manager through sign-in, switching, configuration changes, sign-out and
 * restart, and compares three places after each: the sessions in memory, the preferences and the
 * secure storage. Most tests sign accounts in with the helper, act on the manager, then read the
 * stored active id directly or restart the fixture and load again. A manager starts without
 * sessions and fills them from storage when initialised or when an account is asked for. The tests
 * also pin what outlives an account and which operations must leave everything untouched when they
 * fail.
 */
#include "../storage/storage_fixture.h"
#include "core/exceptions/app_exception.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace qev;

using testsupport::runTask;
using testsupport::StorageFixture;

namespace {
const QString k1 = QStringLiteral("1");
const QString k2 = QStringLiteral("2");
const QString k3 = QStringLiteral("3");

// The name follows from the id, as in "User 2", and the remaining fields come from the fixture, so
// a second call gives the same tokens again.
UserAccount account(const QString &id) { return StorageFixture::account(id, QStringLiteral("User ") + id); }

// Signs accounts in one after another, a minute apart, as the sign-in would.
std::shared_ptr<SessionManager> signedIn(StorageFixture &f, const QStringList &ids) {
    auto manager = f.manager();
    for (const QString &id : ids) {
        f.clock->advanceSeconds(60);
        // The domain is stored before the account is added, so the session built by addAccount
        // already carries it: id "2" gets "shop2". The other way round, the session in memory
        // would lack what a rebuild later reads from storage.
        runTask(manager->saveAccountDomainEnv(id, QStringLiteral("shop") + id, QStringLiteral("production")));
        runTask(manager->addAccount(account(id)));
    }
    return manager;
}

// Reads the preference itself instead of asking the manager, because the two can differ: a
// fallback account may be active in memory with nothing stored.
std::optional<QString> storedActiveId(const StorageFixture &f) {
    return f.prefs->getString(QStringLiteral("active_account_id"));
}

QString currentKey(SessionManager &manager) {
    const auto session = manager.currentSession();
    return session ? session->config().accountKey : QStringLiteral("<none>");
}
} // namespace

class SessionManagerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restartedManagerRebuildsSessionsFromStorage() {
        StorageFixture f;
        auto first = signedIn(f, {k1, k2});
        // Fills the optional fields, including a list, so that comparing whole sessions after the
        // restart shows they all survive the way through storage.
        runTask(first->saveAccountConfig(
            k2, {.accountIdValue = 88,
                 .accountNo = QStringLiteral("AC-2"),
                 .locationId = 5,
                 .locationName = QStringLiteral("Quận 1"),
                 .locations = QList<Location>{{.locationId = 5, .locationName = QStringLiteral("Quận 1")}},
                 .userType = QStringLiteral("2")}));
        runTask(first->setActiveAccount(k2));
        // A copy made before the restart. It is the measure for both later checks: the rebuilt
        // session must equal it and still not be the same sign-in.
        const AccountSession before = *first->getSession(k2);

        f.restart();
        auto manager = f.manager();
        QVERIFY(!manager->currentSession()); // empty until initialised
        runTask(manager->initialize());
        // Keys come back in the order in which the accounts were added. That order matters,
        // because the first one is the fallback when no active id is stored.
        QCOMPARE(manager->sessionKeys(), QStringList({k1, k2}));
        QCOMPARE(currentKey(*manager), k2);
        const AccountSession rebuilt = *manager->getSession(k2);
        QCOMPARE(rebuilt, before);
        QCOMPARE(rebuilt.token(), QStringLiteral("tok-2"));
        QCOMPARE(rebuilt.config().domain, QStringLiteral("shop2"));
        QCOMPARE(rebuilt.config().baseUrl, ApiConstants::defaultBaseUrl());
        QCOMPARE(rebuilt.config().locations->size(), 1);
        QVERIFY(rebuilt.config().isStaffUser());
        QVERIFY(!rebuilt.sameSignIn(before)); // a rebuild is a new line for the client cache

        // Without a stored active id the first stored account becomes active, in memory only.
        runTask(f.prefs->remove(QStringLiteral("active_account_id")));
        f.restart();
        auto third = f.manager();
        runTask(third->initialize());
        // The manager answers with k1 while the preference stays absent: choosing a fallback on
        // loading must not write it as if the user had picked it.
        QCOMPARE(third->activeAccountId(), k1);
        QVERIFY(!storedActiveId(f));
    }

    void currentSessionWithoutActiveId() {
        StorageFixture f;
        // Accounts are written past the manager. A new manager does not read them by itself, so
        // both questions below get an empty answer until something loads it.
        runTask(f.storage->saveAccounts({account(k1), account(k2)}));
        auto manager = f.manager();
        QVERIFY(!manager->currentSession());
        QVERIFY(!manager->activeAccountId());
        // Sessions set directly, then the active one dropped: the oldest remaining one answers.
        manager->setSession(AccountSession(AccountConfig{.accountKey = k1}, QStringLiteral("a"), QStringLiteral("a")));
        manager->setSession(AccountSession(AccountConfig{.accountKey = k2}, QStringLiteral("b"), QStringLiteral("b")));
        // setSession makes the given session the active one and stores its id at once, with no
        // task to wait for. After k1 and then k2 the stored id is therefore "2".
        QCOMPARE(storedActiveId(f), k2);
        // Dropping the active session hands over to k1 and stores that too. When k1 goes as well,
        // the stored id is removed instead of being left pointing at nothing.
        manager->removeSession(k2);
        QCOMPARE(currentKey(*manager), k1);
        QCOMPARE(storedActiveId(f), k1);
        manager->removeSession(k1);
        QVERIFY(!manager->currentSession());
        QVERIFY(!storedActiveId(f));
    }

    void domainOfARebuiltSession_data() {
        QTest::addColumn<std::optional<QString>>("storedDomain");
        QTest::addColumn<std::optional<QString>>("mail");
        QTest::addColumn<QString>("domain");
        using S = std::optional<QString>;
        QTest::newRow("host of three labels") << S() << S(QStringLiteral("an@cafe.example.com")) << "cafe";
        QTest::newRow("host without dot") << S() << S(QStringLiteral("an@localhost")) << "localhost";
        QTest::newRow("mail without @") << S() << S(QStringLiteral("an")) << "default";
        QTest::newRow("no mail") << S() << S() << "default";
        QTest::newRow("stored default") << S(QStringLiteral("default")) << S(QStringLiteral("x@abc.vn")) << "abc";
        QTest::newRow("stored domain wins") << S(QStringLiteral("tenant")) << S(QStringLiteral("x@abc.vn")) << "tenant";
    }

    void domainOfARebuiltSession() {
        QFETCH(std::optional<QString>, storedDomain);
        QFETCH(std::optional<QString>, mail);
        QFETCH(QString, domain);
        StorageFixture f;
        UserAccount a = account(k1);
        a.mail = mail;
        runTask(f.storage->saveAccounts({a}));
        // Rows without a stored domain save no configuration at all, so they also cover an account
        // that has no configuration entry.
        if (storedDomain) runTask(f.storage->saveAccountConfig(k1, {}, storedDomain));
        auto manager = f.manager();
        runTask(manager->initialize());
        const AccountConfig config = manager->currentSession()->config();
        QCOMPARE(config.domain, domain);
        // No row stores an environment, so "production" is the fallback. The mail falls back as
        // well: without one the configuration carries the account id, here "1".
        QCOMPARE(config.env, QStringLiteral("production"));
        QCOMPARE(config.mail, mail.value_or(k1));
    }

    void switchingTheActiveAccount() {
        StorageFixture f;
        auto manager = signedIn(f, {k1, k2, k3});
        QCOMPARE(currentKey(*manager), k3);
        // Kept from before the switch, to show that making an account active again reuses its
        // session and does not start a new sign-in.
        const AccountSession session1 = *manager->getSession(k1);
        const QList<UserAccount> before = runTask(manager->getAccounts());

        // An hour passes so that the new lastActive of k1 cannot be mistaken for its sign-in time,
        // which lies within the first minutes.
        f.clock->advanceSeconds(3600);
        runTask(manager->setActiveAccount(k1));
        QCOMPARE(currentKey(*manager), k1);
        QCOMPARE(storedActiveId(f), k1);
        QVERIFY(manager->getSession(k1)->sameSignIn(session1));

        f.restart();
        const QList<UserAccount> after = runTask(f.storage->getAllAccounts());
        QCOMPARE(after.size(), 3);
        // Exactly one account is flagged active, and switching to k1 clears the flag k3 had. The
        // list keeps its order; the active account is marked, not moved.
        QVERIFY(after.at(0).isActive && !after.at(1).isActive && !after.at(2).isActive);
        QCOMPARE(after.at(0).lastActive, f.clock->now());
        // The accounts not switched to keep their times, even though k3 lost its active flag in
        // the same step.
        QCOMPARE(after.at(1).lastActive, before.at(1).lastActive);
        QCOMPARE(after.at(2).lastActive, before.at(2).lastActive);
    }

    void removingAccounts() {
        StorageFixture f;
        auto manager = signedIn(f, {k1, k2, k3});
        runTask(manager->saveAccountConfig(k3, {.accountIdValue = 9,
                                                .accountNo = QStringLiteral("AC-3"),
                                                .locationId = 4,
                                                .locationName = QStringLiteral("Q3"),
                                                .systemParameters = QJsonObject{{QStringLiteral("SP_X"), 1}},
                                                .userType = QStringLiteral("1")}));
        runTask(manager->removeAccount(k3)); // the active one
        QCOMPARE(manager->sessionKeys(), QStringList({k1, k2}));
        // The oldest remaining account takes over, not the one used last: with k1, k2 and k3
        // signed in, removing k3 makes k1 active and not k2.
        QCOMPARE(manager->activeAccountId(), k1);
        QCOMPARE(storedActiveId(f), k1);
        // The token entry goes with the account. The configuration entry checked next stays, but
        // without account id and location: of the saved values, the account number, system
        // parameters and user type remain.
        QVERIFY(!f.secure->entries().contains(AccountStorage::tokenEntry(k3)));
        // Its configuration entry stays with what a later sign-in reuses.
        QCOMPARE(f.prefs->getString(AccountStorage::configKey(k3)),
                 QStringLiteral("{\"accountNo\":\"AC-3\",\"systemParameters\":{\"SP_X\":1},\"userType\":\"1\"}"));

        // The other accounts keep theirs.
        QCOMPARE(f.storage->getAccountDomain(k2), QStringLiteral("shop2"));
        // This time an inactive account is removed, so the active one must not change. Removing k1
        // afterwards leaves no successor, and the stored id and the last secure entry go with it.
        runTask(manager->removeAccount(k2));
        QCOMPARE(manager->activeAccountId(), k1);
        runTask(manager->removeAccount(k1));
        QVERIFY(!manager->activeAccountId());
        QVERIFY(!storedActiveId(f));
        QVERIFY(runTask(manager->getAccounts()).isEmpty());
        QVERIFY(f.secure->entries().isEmpty());
    }

    void signingOut() {
        StorageFixture f;
        auto manager = signedIn(f, {k1, k2});
        // No stored active id: nothing is removed, though a session answers as current.
        runTask(f.prefs->remove(QStringLiteral("active_account_id")));
        // logout goes by the stored id, not by the session that answers as current. With the id
        // gone it removes nothing, and k2, signed in last, is still current.
        runTask(manager->logout());
        QCOMPARE(runTask(manager->getAccounts()).size(), 2);
        QCOMPARE(currentKey(*manager), k2);

        // Making k1 active stores an id again, so the same call now has an account to remove. k2
        // then takes over in memory, in the preferences and as the active account read from
        // storage.
        runTask(manager->setActiveAccount(k1));
        runTask(manager->logout());
        QCOMPARE(manager->sessionKeys(), QStringList({k2}));
        QCOMPARE(storedActiveId(f), k2);
        QCOMPARE(runTask(manager->getActiveAccount())->id, k2);
    }

    void clearingAllAccounts() {
        StorageFixture f;
        auto manager = signedIn(f, {k1, k2});
        // Saved so that the clearing has something beside the accounts that it must spare.
        runTask(f.storage->saveRememberedLoginCredentials(QStringLiteral("an"), QStringLiteral("pw")));
        runTask(manager->clearAllAccounts());
        QVERIFY(manager->sessionKeys().isEmpty());
        QVERIFY(!manager->activeAccountId());

        f.restart();
        auto next = f.manager();
        // A new manager loads from what is on disk, so this shows that the accounts are gone from
        // storage and not just from the memory of the first manager.
        runTask(next->initialize());
        QVERIFY(!next->currentSession());
        QVERIFY(!runTask(next->getActiveAccount()));
        QCOMPARE(f.storage->getAccountDomain(k1), QStringLiteral("shop1"));
        QCOMPARE(f.storage->getAccountDomain(k2), QStringLiteral("shop2"));
        QVERIFY(runTask(f.storage->getRememberedLoginCredentials()));
        // Clearing must not wipe the secure storage as a whole: two entries are still there, and
        // the remembered login can be read, while no account is left.
        QCOMPARE(f.secure->entries().size(), 2);
    }

    void unknownAccountsAreRefused_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("setActiveAccount") << "setActiveAccount";
        QTest::newRow("removeAccount") << "removeAccount";
        QTest::newRow("updateAccountInfo") << "updateAccountInfo";
        QTest::newRow("updateAccountTokens") << "updateAccountTokens";
    }

    void unknownAccountsAreRefused() {
        QFETCH(QString, operation);
        StorageFixture f;
        auto manager = signedIn(f, {k1});
        // Waiting for one more write lets earlier ones reach the disk first. A late write after
        // the bytes are read would look like a change made by the refused operation.
        runTask(f.prefs->setString(QStringLiteral("flush"), QString())); // settle the file
        const QByteArray before = f.fileBytes();
        const QString missing = QStringLiteral("ghost");
        try {
            if (operation == QLatin1String("setActiveAccount")) runTask(manager->setActiveAccount(missing));
            else if (operation == QLatin1String("removeAccount")) runTask(manager->removeAccount(missing));
            else if (operation == QLatin1String("updateAccountInfo"))
                runTask(manager->updateAccountInfo(account(missing)));
            else runTask(manager->updateAccountTokens(missing, QStringLiteral("t"), QStringLiteral("r")));
            // Reached when the operation returned normally. Another type of exception is not
            // caught below and fails the test as well, so the refusal must be an
            // AccountNotFoundException.
            QFAIL("the operation must fail");
        } catch (const AccountNotFoundException &e) {
            QCOMPARE(e.message(), QStringLiteral("Account not found: ghost"));
            QCOMPARE(e.code(), QStringLiteral("ACCOUNT_NOT_FOUND"));
        }
        // The id has to be checked before anything is written: the file stays the same byte for
        // byte, and no session for "ghost" appears.
        QCOMPARE(f.fileBytes(), before);
        QCOMPARE(manager->sessionKeys(), QStringList({k1}));
    }

    void addingAndUpdatingAccounts() {
        StorageFixture f;
        auto manager = signedIn(f, {k1, k2});
        QCOMPARE(currentKey(*manager), k2); // a new account becomes active
        const AccountSession session1 = *manager->getSession(k1);

        // Adding an account that has a session only replaces its tokens.
        UserAccount again = account(k1);
        again.token = QStringLiteral("fresh");
        runTask(manager->addAccount(again));
        // k2 stays active although addAccount was called for k1. Only an account without a session
        // becomes active by being added, so a repeated call does not switch the user.
        QCOMPARE(currentKey(*manager), k2);
        QCOMPARE(manager->getSession(k1)->token(), QStringLiteral("fresh"));
        QVERIFY(manager->getSession(k1)->sameSignIn(session1));
        QCOMPARE(runTask(manager->getAccounts()).size(), 2);

        runTask(manager->updateAccountTokens(k1, QStringLiteral("t3"), QStringLiteral("r3")));
        QCOMPARE(manager->getSession(k1)->refreshToken(), QStringLiteral("r3"));
        QVERIFY(manager->getSession(k1)->sameSignIn(session1));

        UserAccount renamed = account(k1);
        renamed.name = QStringLiteral("Renamed");
        runTask(manager->updateAccountInfo(renamed));
        QCOMPARE(runTask(manager->getAccounts()).at(0).name, QStringLiteral("Renamed"));
        // updateAccountInfo takes the tokens of the given account too, not just its name. The
        // session goes from "t3" back to the fixture's token, so a caller must pass current tokens
        // when it means to change only the name.
        QCOMPARE(manager->getSession(k1)->token(), renamed.token);

        f.restart();
        // Read after a restart, so the token replaced in the session is also shown to have been
        // stored.
        QCOMPARE(runTask(f.storage->getAllAccounts()).at(0).token, renamed.token);
    }

    void configurationChangesKeepTheSignIn() {
        StorageFixture f;
        auto manager = signedIn(f, {k1});
        const AccountSession signIn = *manager->getSession(k1);
        const QJsonObject params{{QStringLiteral("SP_POS_SALES_INTERFACE"), QStringLiteral("1")}};
        // Fields left out here keep their state, and the session in memory changes together with
        // storage. Tokens and sign-in stay the same, since choosing a location is not a new login.
        runTask(manager->saveAccountConfig(
            k1, {.locationId = 3,
                 .locationName = QStringLiteral("Kho"),
                 .locations = QList<Location>{{.locationId = 3, .locationName = QStringLiteral("Kho")}},
                 .systemParameters = params}));
        AccountSession s = *manager->getSession(k1);
        QCOMPARE(s.config().locationId, 3);
        QCOMPARE(s.config().systemParameters, params);
        QCOMPARE(s.token(), signIn.token());
        QVERIFY(s.sameSignIn(signIn));

        runTask(manager->clearAccountLocationData(k1));
        s = *manager->getSession(k1);
        // All three location fields are emptied together, so no name or list is left without its
        // id. The system parameters are not part of the location and remain.
        QVERIFY(!s.config().locationId && !s.config().locationName && !s.config().locations);
        QCOMPARE(s.config().systemParameters, params);
        QVERIFY(s.sameSignIn(signIn));

        // Domain and account id go to storage only.
        runTask(manager->saveAccountIdAndLocationId(k1, 77));
        QVERIFY(!manager->getSession(k1)->config().accountId);
        QCOMPARE(f.storage->getAccountIdValue(k1), 77);

        // A new sign-in of the same account starts a new line.
        runTask(manager->setSessionAsync(AccountSession(s.config(), QStringLiteral("new"), QStringLiteral("new"))));
        // The configuration and key are the same, but a newly constructed session brings its own
        // sign-in, and the manager stores it without carrying over the old one.
        QVERIFY(!manager->getSession(k1)->sameSignIn(signIn));
        QCOMPARE(storedActiveId(f), k1);
    }

    void staleStoredActiveIdIsDropped() {
        StorageFixture f;
        // The returned manager is dropped on purpose; the test needs only what the sign-in left in
        // storage.
        signedIn(f, {k1});
        runTask(f.prefs->setString(QStringLiteral("active_account_id"), QStringLiteral("removed-elsewhere")));
        auto manager = f.manager();
        // The stored id matches no account, so the answer is empty and the id is removed. The call
        // also loads the sessions, which is why k1 can answer as current although initialize was
        // not called.
        QVERIFY(!runTask(manager->getActiveAccount()));
        QVERIFY(!storedActiveId(f));
        QCOMPARE(currentKey(*manager), k1);
    }

    void failingStorageStopsEveryOperationBeforeItChangesAnything() {
        StorageFixture f;
        auto manager = signedIn(f, {k1, k2});
        runTask(f.prefs->setString(QStringLiteral("flush"), QString()));
        const QByteArray before = f.fileBytes();
        // From here the secure storage fails, while the preferences still work. An operation that
        // wrote preferences before reading the accounts would leave a trace in the file.
        f.secure->setFailure(QStringLiteral("keychain is locked"));
        // The plus sign turns each lambda into a plain function pointer. Without it the three
        // would have different types and could not share one list.
        for (auto run : {+[](SessionManager &m) { runTask(m.initialize()); },
                         +[](SessionManager &m) { runTask(m.clearAllAccounts()); },
                         +[](SessionManager &m) { runTask(m.logout()); }}) {
            try {
                run(*manager);
                QFAIL("the operation must fail");
            } catch (const CacheException &e) {
                // All three report the same loading error, so each reads the accounts as its first
                // step. For clearAllAccounts and logout this means that nothing is deleted while
                // the tokens can't be read.
                QCOMPARE(e.message(), QStringLiteral("Failed to load accounts: keychain is locked"));
            }
        }
        QCOMPARE(manager->sessionKeys(), QStringList({k1, k2}));
        QCOMPARE(f.fileBytes(), before);
        f.secure->setFailure(QString());
        // The failure is lifted first, because this read needs the secure storage as well. Both
        // accounts are still there, so the failed calls removed nothing.
        QCOMPARE(runTask(f.storage->getAllAccounts()).size(), 2);
    }

    void tokensNeverReachThePreferencesFile() {
        StorageFixture f;
        auto manager = signedIn(f, {k1, k2});
        // Replaced tokens are written by another operation than those of the sign-in, and
        // switching accounts rewrites the account list once more; both must keep tokens out of the
        // file.
        runTask(manager->updateAccountTokens(k2, QStringLiteral("rotated-token"), QStringLiteral("rotated-refresh")));
        runTask(manager->setActiveAccount(k1));
        f.restart(); // everything on disk
        const QByteArray file = f.fileBytes();
        // Makes sure the account list really is in the file. Otherwise a missing or empty file
        // would pass the search for tokens below.
        QVERIFY(file.contains("user_accounts"));
        // Beginnings are searched, not whole tokens, so "tok-" finds the token of either account,
        // such as "tok-2". The hyphen keeps it from matching a plain word like "token".
        for (const QByteArray &secret : {QByteArray("tok-"), QByteArray("ref-"), QByteArray("rotated")}) {
            QVERIFY2(!file.contains(secret), file.constData());
        }
    }
};

QEV_TEST_CLASS(SessionManagerTest)
#include "test_session_manager.moc"
