/*
 * Checks the decision that lets a navigation through or redirects it, apart from any router or
 * widget. A table pairs each kind of user with locations and the expected redirect, calling the
 * guard with hand-made states. A second test covers how such a state is derived from the
 * active-account entry and the session manager. There the steps build on each other, since every
 * change to the manager stays in force for the checks after it.
 */
#include "../app/app_fixture.h"
#include "core/navigation/route.h"
#include "routing/route_guard.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using testsupport::AppFixture;
using testsupport::runTask;

namespace {
// The kinds of user that the guard tells apart. They are stored in the data table as int and cast
// back in the test.
enum User { SignedOut, NoStore, StaffNoStore, Owner, Staff };

// Only the fields that differ from a signed-out user are named; the rest keep their defaults.
// Designated initialisers have to follow the order in which the fields are declared.
RouteGuardState stateOf(User user) {
    switch (user) {
    case SignedOut: return {};
    case NoStore: return {.signedIn = true};
    case StaffNoStore: return {.signedIn = true, .isStaff = true};
    case Owner: return {.signedIn = true, .hasStore = true};
    case Staff: return {.signedIn = true, .hasStore = true, .isStaff = true};
    }
    // Reached only for a number that matches no enumerator, which a cast from the table's int
    // could produce.
    return {};
}
} // namespace

class RouteGuardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decidesEveryLocation_data() {
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected"); // empty: the location stays

        QTest::newRow("signed out, deep page") << int(SignedOut) << "/home/settings/staff"
                                               << "/login";
        QTest::newRow("signed out, root") << int(SignedOut) << "/"
                                          << "/login";
        QTest::newRow("signed out, sign-in") << int(SignedOut) << "/login"
                                             << "";
        QTest::newRow("signed out, add mode") << int(SignedOut) << "/login?mode=add"
                                              << "";
        // The store choice is open without a signed-in user, unlike the deep pages above.
        QTest::newRow("signed out, store choice") << int(SignedOut) << "/initialization"
                                                  << "";
        // Being signed out is decided before the old sale path is rewritten, so the result is the
        // sign-in page and not /table-pos.
        QTest::newRow("signed out, old sale path") << int(SignedOut) << "/pos"
                                                   << "/login";

        QTest::newRow("no store, products") << int(NoStore) << "/products"
                                            << "/initialization";
        QTest::newRow("no store, sign-in") << int(NoStore) << "/login"
                                           << "/initialization";
        QTest::newRow("no store, add mode") << int(NoStore) << "/login?mode=add"
                                            << "";
        QTest::newRow("no store, store choice") << int(NoStore) << "/initialization"
                                                << "";
        // The missing store also wins over the rewrite: the rest of the path, /abc, plays no part
        // in the answer.
        QTest::newRow("no store, old sale path") << int(NoStore) << "/pos/abc"
                                                 << "/initialization";
        QTest::newRow("staff no store, sign-in") << int(StaffNoStore) << "/login"
                                                 << "/initialization";
        QTest::newRow("staff no store, store choice") << int(StaffNoStore) << "/initialization"
                                                      << "";

        QTest::newRow("owner, store choice") << int(Owner) << "/initialization"
                                             << "/home";
        QTest::newRow("owner, sign-in") << int(Owner) << "/login"
                                        << "/home";
        // Only mode=add keeps a signed-in user on the sign-in page; another mode is treated like
        // no mode at all.
        QTest::newRow("owner, sign-in other mode") << int(Owner) << "/login?mode=edit"
                                                   << "/home";
        QTest::newRow("owner, add mode") << int(Owner) << "/login?mode=add"
                                         << "";
        // The guard leaves the root alone; where "/" leads is settled by the router's own routes.
        QTest::newRow("owner, root") << int(Owner) << "/"
                                     << "";
        QTest::newRow("owner, deep page") << int(Owner) << "/home/settings/staff/12"
                                          << "";
        // With a store chosen, the role decides the landing page: staff go to the sale screen
        // where the owner goes home.
        QTest::newRow("staff, store choice") << int(Staff) << "/initialization"
                                             << "/table-pos";
        QTest::newRow("staff, sign-in") << int(Staff) << "/login"
                                        << "/table-pos";
        // The dashboard is not closed to staff; it just isn't where the redirects above send them.
        QTest::newRow("staff, dashboard") << int(Staff) << "/home"
                                          << "";
        QTest::newRow("staff, add mode") << int(Staff) << "/login?mode=add"
                                         << "";

        // Only the path is carried over, so x=1 is gone after the redirect.
        QTest::newRow("old sale path, query dropped") << int(Owner) << "/pos?x=1"
                                                      << "/table-pos";
        // The leading /pos is exchanged and the remainder kept, so /pos/abc becomes /table-pos/abc
        // whether or not a route exists for it.
        QTest::newRow("old sale path, below") << int(Staff) << "/pos/abc"
                                              << "/table-pos/abc";
        // The old path must match as a whole segment; sharing its first four characters is not
        // enough.
        QTest::newRow("not an old sale path") << int(Owner) << "/position"
                                              << "";
        QTest::newRow("unknown path stays for the router") << int(Owner) << "/nowhere"
                                                           << "";
    }
    void decidesEveryLocation() {
        QFETCH(int, user);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        const std::optional<QString> next = routeGuard(stateOf(User(user)), RouteState(location));
        // An absent redirect is mapped to the empty text that the table uses for a location that
        // stays.
        QCOMPARE(next.value_or(QString()), expected);
    }

    // The guard sees the account as the entry had it when the router was built, and the store
    // and role of the manager's current session at the moment of the navigation.
    void stateComesFromTheActiveAccountAndCurrentSession() {
        AppFixture f;
        auto manager = f.manager();
        // The account value is made up here without signing in, so the manager holds no session
        // for it yet. That separates what comes from the entry from what comes from the manager.
        const std::optional<UserAccount> someone = AppFixture::account(QStringLiteral("u1"));
        using Active = AsyncValue<std::optional<UserAccount>>;

        // Loading at first: nobody is signed in yet.
        QVERIFY(!RouteGuardState::from(Active::loading(), *manager).signedIn);
        // A finished load that found no account gives the same answer as one still under way.
        QVERIFY(!RouteGuardState::from(Active::data(std::nullopt), *manager).signedIn);

        // Signed in, but no session yet: neither store nor staff.
        RouteGuardState user = RouteGuardState::from(Active::data(someone), *manager);
        QVERIFY(user.signedIn && !user.hasStore && !user.isStaff);

        // A reload or a failure keeps the account held before.
        const Active reloading = Active::data(someone).reloading();
        // Without the kept value, each reload would briefly count as signed out and throw the user
        // back to the sign-in page.
        QVERIFY(RouteGuardState::from(reloading, *manager).signedIn);
        const auto failure = std::make_exception_ptr(std::runtime_error("storage broke"));
        // The entry now carries both the earlier account and the error, and the account takes
        // precedence.
        QVERIFY(RouteGuardState::from(Active::data(someone).failed(failure), *manager).signedIn);
        // A failure without any value is the guard's failure.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RouteGuardState::from(Active::failure(failure), *manager));

        // No user type counts as an owner; any type but "1" is staff.
        AppFixture::signIn(*manager, QStringLiteral("u1"), 42, std::nullopt);
        user = RouteGuardState::from(Active::data(someone), *manager);
        QVERIFY(user.hasStore && !user.isStaff);
        // Only the type is named in the changes. The account value passed in stays the same, so
        // the new answer can only come from the manager's session.
        runTask(
            manager->saveAccountConfig(QStringLiteral("u1"), AccountConfigChanges{.userType = QStringLiteral("2")}));
        QVERIFY(RouteGuardState::from(Active::data(someone), *manager).isStaff);
        // Removing the store data takes hasStore away, while the account entry is untouched.
        runTask(manager->clearAccountLocationData(QStringLiteral("u1")));
        QVERIFY(!RouteGuardState::from(Active::data(someone), *manager).hasStore);
    }
};

// As the test class is defined in a .cpp file, its generated meta-object code is included after
// it.
QEV_TEST_CLASS(RouteGuardTest)
#include "test_route_guard.moc"
