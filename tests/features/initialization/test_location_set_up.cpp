/*
 * Checks the service that makes a store the account's current one, and the provider that lists the
 * stores, without opening any page. Each test starts from a fixture with the owner signed in
 * directly, runs the asynchronous call to its end with runTask or outcomeOf, and then compares the
 * returned session, the session held in memory and the account storage. Those three have to agree
 * after a success, and stay without a store after a refusal.
 */
#include "backoffice/fake_reply.h"
#include "core/account/account_storage.h"
#include "sign_in_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using namespace testsupport;

namespace {

// Fills in only the id and the name, the two fields these tests choose a store by.
Location store(qint64 id, const QString &name) {
    Location location;
    location.locationId = id;
    location.locationName = name;
    return location;
}

} // namespace

class LocationSetUpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignInFixture> m_f;
    const QString m_owner = democafe::ownerId;

    std::shared_ptr<LocationInitializationService> service() {
        return m_f->container->read(locationInitializationServiceProvider);
    }
    std::shared_ptr<AccountStorage> storage() { return m_f->sessions()->storage(); }

private Q_SLOTS:
    // build comes first, since the sign-in needs the sessions it sets up.
    void init() {
        m_f = std::make_unique<SignInFixture>();
        m_f->build();
        m_f->signInDirectly(m_owner);
    }
    void cleanup() { m_f.reset(); }

    void choosingAStoreSavesItInConfigurationAndSession() {
        const QList<Location> stores = runTask(m_f->container->future(locationsProvider));
        QCOMPARE(stores.size(), 2);
        const AccountSession session = runTask(service()->initializeLocation(m_owner, stores, stores[1]));

        QCOMPARE(session.config().locationId, democafe::secondStoreId);
        QCOMPARE(session.config().locationName, QStringLiteral("Hạt Mộc - Thảo Điền"));
        // The full list is saved in the session, both stores and in the same order, not just the
        // chosen one.
        QCOMPARE(session.config().locations, stores);
        // The value is the JSON string "0"; a number 0 would not compare equal.
        QCOMPARE(
            session.config().systemParameters->value("SP_POS_TABLE_MANAGEMENT_OPTION").toObject().value("param_value"),
            QJsonValue("0"));
        QCOMPARE(m_f->sessions()->getSession(m_owner), session);
        // Stored, so a restart finds the store chosen.
        QCOMPARE(storage()->getLocationId(m_owner), democafe::secondStoreId);
        QCOMPARE(storage()->getAccountLocations(m_owner), stores);
        QVERIFY(storage()->getSystemParameters(m_owner)->contains("SP_SELL_VAT_VALUE"));
    }

    // The chosen store is not in the list passed with it. Its id is still taken from the store
    // itself, and the list is saved as given, without the chosen store being added.
    void aStoreMissingFromTheListKeepsItsOwnName() {
        const QList<Location> others{store(democafe::firstStoreId, "Hạt Mộc - Nguyễn Huệ")};
        const Location assigned = store(democafe::secondStoreId, "Nguyễn Thị Lan");
        const AccountSession session = runTask(service()->initializeLocation(m_owner, others, assigned));
        QCOMPARE(session.config().locationId, democafe::secondStoreId);
        QCOMPARE(session.config().locations, others);

        // An empty list is kept as it is too.
        QCOMPARE(outcomeOf(service()->initializeLocation(m_owner, {}, assigned)), QStringLiteral("ok"));
    }

    // outcomeOf turns a result into text: "ok" for success, otherwise the kind of error, a colon
    // and its message. Account 99 was never signed in and so has no session; the second row has a
    // session and a valid id and fails on the empty name alone.
    void checksFailWithTheirTexts_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no session") << "99"
                                    << "A"
                                    << "Plain: No active session for account 99";
        QTest::newRow("store without name") << democafe::ownerId << ""
                                            << "Plain: Location name not saved in account config";
    }

    void checksFailWithTheirTexts() {
        QFETCH(QString, account);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const Location chosen = store(democafe::firstStoreId, name);
        QCOMPARE(outcomeOf(service()->initializeLocation(account, {chosen}, chosen)), expected);
    }

    // The refusal comes out as a "Server" error with the back office's own message, unlike the
    // "Plain" errors of the checks above. Session, parameters and stored id are each looked at, so
    // a save made before the reply was judged would show up.
    void aRefusedConfigurationSavesNothing() {
        m_f->fake.failNext(
            "GET", "/api/config",
            FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}, {"message", "Hết hạn dùng thử"}})));
        const Location chosen = store(democafe::firstStoreId, "Hạt Mộc - Nguyễn Huệ");
        QCOMPARE(outcomeOf(service()->initializeLocation(m_owner, {chosen}, chosen)),
                 QStringLiteral("Server: Hết hạn dùng thử"));
        QVERIFY(!m_f->sessions()->getSession(m_owner)->config().locationId);
        QVERIFY(!storage()->getSystemParameters(m_owner));
        QVERIFY(!storage()->getLocationId(m_owner));
    }

    void storeListFollowsTheSignedInAccount() {
        // No session in memory yet, but a stored active account: its session is made first.
        m_f->build();
        QCOMPARE(runTask(m_f->container->future(locationsProvider)).size(), 2);
        // The session made on the way belongs to the stored account, although nobody signed in
        // after the second build.
        QCOMPARE(m_f->sessions()->currentSession()->config().accountKey, m_owner);

        runTask(m_f->sessions()->clearAllAccounts());
        // Drops the list loaded above; otherwise the provider could answer with that result
        // instead of noticing that no account is left.
        m_f->container->invalidate(locationsProvider);
        QCOMPARE(outcomeOf(m_f->container->future(locationsProvider)), QStringLiteral("Plain: No active account"));
    }
};

QEV_TEST_CLASS(LocationSetUpTest)
#include "test_location_set_up.moc"
