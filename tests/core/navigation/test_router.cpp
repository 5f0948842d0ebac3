/*
 * Checks the router by its visible results: the location, the stack of pages and the widget shown
 * after go, push, pop and redirects. Most tests join a small route table with a guard that reads a
 * Session, navigate, and then look up the current page in the router's widget tree. The pages keep
 * the RouteState they were built with, so parameters can be checked on the page itself. A separate
 * test gets its router from a provider container, to see it rebuilt when the session entry
 * changes. The guard holds a plain pointer, so a Session must outlive its router.
 */
#include "core/navigation/route_matcher.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "run_task.h"
#include "test_registry.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace qev;

namespace {

// A page that shows what it was built with.
class TestPage : public QLabel {
    Q_OBJECT
public:
    explicit TestPage(const RouteState &state) : built(state) {
        // The name uses the route pattern, not the address: /home/settings/staff/a%20b gives
        // "page:/home/settings/staff/:userId". Tests rely on it to identify the shown page and to
        // find pages further down the stack.
        setObjectName(QStringLiteral("page:") + state.fullPath());
        setText(state.uri());
    }
    // Kept as a copy, so tests can read the parameters long after the builder has returned.
    RouteState built;
};

// The page is created without a parent, so whatever calls the builder has to take it over.
PageBuilder page() {
    return [](const RouteState &state) { return new TestPage(state); };
}

class Shell : public QWidget {
    Q_OBJECT
public:
    Shell(QWidget *navigator) {
        setObjectName(QStringLiteral("shell"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("app bar"), this));
        // Adding the navigator to the layout also makes the shell its parent, so it is destroyed
        // together with the shell.
        layout->addWidget(navigator);
    }
};

// The two facts the guard decides by. The defaults describe a user who may go to the normal pages,
// so most tests use a Session as it is.
struct Session {
    bool signedIn = true;
    bool hasStore = true;
};

// The order of siblings matters: the literal "new" stands before ":userId", or
// /home/settings/staff/new would open the page of a user called new. Child paths have no leading
// slash and extend their parent's path.
std::vector<Route> table() {
    std::vector<Route> routes;
    routes.push_back(Route{.path = "/", .redirect = [](const RouteState &) { return QStringLiteral("/home"); }});
    routes.push_back(Route{.path = "/login", .builder = page()});
    routes.push_back(Route{.path = "/initialization", .builder = page()});
    // Routes listed in here share one frame and change only the page in its navigator. Login and
    // initialization are left outside, so they are shown without the app bar.
    routes.push_back(Route::shell(
        [](const RouteState &, QWidget *navigator) { return new Shell(navigator); },
        {
            Route{.path = "/home",
                  .builder = page(),
                  .routes = {Route{.path = "settings",
                                   .builder = page(),
                                   .routes = {Route{.path = "staff",
                                                    .builder = page(),
                                                    .routes = {Route{.path = "new", .builder = page()},
                                                               Route{.path = ":userId", .builder = page()}}}}}}},
            Route{.path = "/reports", .builder = page(), .routes = {Route{.path = ":reportId", .builder = page()}}},
            Route{.path = "/unpaid-orders", .builder = page()},
            Route{.path = "/table-pos", .builder = page()},
            Route{.path = "/customers",
                  .builder = page(),
                  .routes = {Route{.path = "groups",
                                   .builder = page(),
                                   .routes = {Route{.path = "new", .builder = page()},
                                              Route{.path = ":categoryId/edit", .builder = page()}}}}},
        }));
    return routes;
}

// The guard of the app, reduced to what these tests need.
RouteRedirect guardFor(const Session *session) {
    // Captures the pointer and reads the session at each call, so a changed session counts from
    // the next navigation on. Returning nullopt lets the location stand.
    return [session](const RouteState &state) -> std::optional<QString> {
        const QString path = state.path();
        // Checked first, so a signed-out user ends at /login whatever the store flag says. The two
        // pages let through matter: without the exception, /login would be redirected to itself.
        if (!session->signedIn) {
            if (path == QLatin1String("/login") || path == QLatin1String("/initialization")) return std::nullopt;
            return QStringLiteral("/login");
        }
        // Adding an account needs the login page while signed in, so this has to come before the
        // rule that sends /login to /home. It also comes before the store check, which it
        // therefore skips.
        if (path == QLatin1String("/login") && state.queryParameter(QStringLiteral("mode")) == QStringLiteral("add"))
            return std::nullopt;
        // Without a store other paths lead to /initialization, which has to be let through itself
        // to end the chain.
        if (!session->hasStore)
            return path == QLatin1String("/initialization") ? std::nullopt
                                                            : std::optional(QStringLiteral("/initialization"));
        if (path == QLatin1String("/login") || path == QLatin1String("/initialization")) return QStringLiteral("/home");
        // Testing for the exact path or for the prefix with its slash keeps /position out. mid(4)
        // cuts off "/pos": /pos/abc becomes /table-pos/abc, and /pos leaves nothing to append. The
        // query is not part of the path, so /pos?x=1 arrives as plain /table-pos.
        if (path == QLatin1String("/pos") || path.startsWith(QLatin1String("/pos/")))
            return QStringLiteral("/table-pos") + path.mid(4);
        return std::nullopt;
    };
}

RouterConfig configFor(const Session *session) {
    RouterConfig config;
    config.routes = table();
    config.redirect = guardFor(session);
    return config;
}

// The current page sits either directly in the root stack or in the shell's inner one, so both
// places are tried. The result is null when neither holds a TestPage, for example on the error
// page.
TestPage *shownPage(Router &router) {
    auto *root = qobject_cast<QStackedWidget *>(router.view());
    QWidget *current = root->currentWidget();
    if (auto *page = qobject_cast<TestPage *>(current)) return page;
    if (auto *nav = current ? current->findChild<QStackedWidget *>(QStringLiteral("shellNavigator")) : nullptr)
        return qobject_cast<TestPage *>(nav->currentWidget());
    return nullptr;
}

// An empty result means that no error label is on show, so a caller can tell the error page from a
// normal one.
QString shownError(Router &router) {
    auto *root = qobject_cast<QStackedWidget *>(router.view());
    auto *label = root->currentWidget() ? root->currentWidget()->findChild<QLabel *>(QStringLiteral("routerErrorText"))
                                        : nullptr;
    return label ? label->text() : QString();
}

// A router entry rebuilt whenever the session entry is: the app's way of moving the user after
// sign-in, sign-out or an account switch.
Session storedSession;
// Returns a copy of the global, so a change to storedSession goes unnoticed until this entry is
// invalidated and built again.
const Provider<Session> sessionProvider{"sessionProvider", [](Ref &) { return storedSession; }};
const Provider<Router> routerProvider{"routerProvider", [](Ref &ref) {
                                          // Watching ties the router to the session entry: when
                                          // that is rebuilt, a new Router is made instead of the
                                          // old one being adjusted.
                                          auto session = ref.watch(sessionProvider);
                                          RouterConfig config;
                                          config.routes = table();
                                          // The session handle is captured by value, and the guard
                                          // made from its raw pointer lives for one call only, so
                                          // it cannot outlast what it points to.
                                          config.redirect = [session](const RouteState &s) {
                                              return guardFor(session.get())(s);
                                          };
                                          config.container = &ref.container();
                                          return std::make_shared<Router>(std::move(config));
                                      }};

} // namespace

class RouterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsAtRootAndFollowsItsRedirect() {
        Session session;
        Router router(configFor(&session));
        // Goes to "/", which the table redirects to /home. Home lies inside the shell, so a Shell
        // must have been built too.
        router.start();
        QCOMPARE(router.location(), QStringLiteral("/home"));
        QVERIFY(shownPage(router));
        QCOMPARE(shownPage(router)->objectName(), QStringLiteral("page:/home"));
        QVERIFY(router.view()->findChild<Shell *>());
    }

    void goBuildsOnePagePerLevelAndPopReturnsToParents() {
        Session session;
        Router router(configFor(&session));
        router.go(QStringLiteral("/home/settings/staff"));
        // The parent routes of the location get pages as well, which is why one go leaves three
        // entries for pop to walk back through.
        QCOMPARE(router.stackLocations(), (QStringList{"/home", "/home/settings", "/home/settings/staff"}));
        // A QPointer turns null when its widget is deleted, so the test can watch for the deletion
        // without keeping the page alive.
        QPointer<TestPage> staff = shownPage(router);
        QCOMPARE(staff->objectName(), QStringLiteral("page:/home/settings/staff"));
        QVERIFY(router.canPop());

        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/home/settings"));
        QCOMPARE(shownPage(router)->objectName(), QStringLiteral("page:/home/settings"));
        // A popped page is deleted later by the event loop, so this polls for up to two seconds
        // instead of checking at once.
        QTRY_VERIFY_WITH_TIMEOUT(!staff, 2000);
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/home"));
        QVERIFY(!router.canPop());
        // With one page left pop refuses: it returns false and leaves the location alone.
        QVERIFY(!router.pop());
        QCOMPARE(router.location(), QStringLiteral("/home"));
    }

    void goKeepsPagesThatStay() {
        Session session;
        Router router(configFor(&session));
        router.go(QStringLiteral("/home/settings/staff"));
        // The addresses are noted before the second go. Comparing them afterwards shows that the
        // shell and the settings page were kept, not built anew under the same names.
        QWidget *shell = router.view()->findChild<Shell *>();
        const QPointer<TestPage> settings = router.view()->findChild<TestPage *>(QStringLiteral("page:/home/settings"));
        QPointer<TestPage> staff = shownPage(router);
        router.go(QStringLiteral("/home/settings/staff/new"));
        QCOMPARE(router.view()->findChild<Shell *>(), shell);
        QCOMPARE(router.view()->findChild<TestPage *>(QStringLiteral("page:/home/settings")), settings.data());
        QCOMPARE(shownPage(router)->objectName(), QStringLiteral("page:/home/settings/staff/new"));
        router.go(QStringLiteral("/reports"));
        QCOMPARE(router.stackLocations(), QStringList{"/reports"});
        // /reports has no page in common with the old stack, so both earlier pages must be deleted
        // in the end.
        QTRY_VERIFY_WITH_TIMEOUT(!settings && !staff, 2000);
    }

    void pushCompletesWithThePagesResult() {
        Session session;
        Router router(configFor(&session));
        router.go(QStringLiteral("/reports"));
        bool finished = false;
        QVariant result;
        // The closure needs a name: the coroutine reaches its captures through it after it has
        // been suspended, and a temporary would be gone by then.
        auto waiter = [&]() -> QCoro::Task<void> {
            result = co_await router.push(QStringLiteral("/reports/tax"));
            finished = true;
        };
        // A QCoro task starts running at once, so the push has already happened when waiter
        // returns and the stack can be checked right away.
        auto task = waiter();
        QCOMPARE(router.stackLocations(), (QStringList{"/reports", "/reports/tax"}));
        QCOMPARE(shownPage(router)->built.pathParameter(QStringLiteral("reportId")), QStringLiteral("tax"));
        QVERIFY(!finished);
        QVERIFY(router.pop(QStringLiteral("printed")));
        // Polling leaves open whether the coroutine resumes inside pop or in a later turn of the
        // event loop.
        QTRY_VERIFY_WITH_TIMEOUT(finished, 2000);
        QCOMPARE(result.toString(), QStringLiteral("printed"));
        QCOMPARE(router.location(), QStringLiteral("/reports"));
    }

    void pushOutsideTheShellGoesOverIt() {
        Session session;
        Router router(configFor(&session));
        router.go(QStringLiteral("/home"));
        // The task is kept because its result is read further down; the push itself has taken
        // effect by the next line.
        auto pushed = router.push(QStringLiteral("/login?mode=add"));
        QCOMPARE(router.location(), QStringLiteral("/login?mode=add"));
        QCOMPARE(shownPage(router)->built.queryParameter(QStringLiteral("mode")), QStringLiteral("add"));
        QCOMPARE(router.stackLocations(), (QStringList{"/home", "/login?mode=add"}));
        // A go replaces everything; the pushed page closes without a result.
        router.go(QStringLiteral("/customers"));
        // A page removed by go still completes its push, with an invalid QVariant, so the caller
        // is not left waiting.
        QVERIFY(!testsupport::runTask(std::move(pushed)).isValid());
        QCOMPARE(router.stackLocations(), QStringList{"/customers"});
    }

    void pageWithoutRouteGoesOverEverything() {
        Session session;
        Router router(configFor(&session));
        router.go(QStringLiteral("/home/settings"));
        auto *settingsPage = new QLabel(QStringLiteral("Theme settings"));
        // This page has no route: it lies over the shell in the root stack, and the location keeps
        // naming the page beneath it.
        auto shown = router.pushPage(settingsPage);
        auto *root = qobject_cast<QStackedWidget *>(router.view());
        QCOMPARE(root->currentWidget(), settingsPage);
        QCOMPARE(router.location(), QStringLiteral("/home/settings"));
        QVERIFY(router.pop(true));
        QVERIFY(testsupport::runTask(std::move(shown)).toBool());
        QCOMPARE(shownPage(router)->objectName(), QStringLiteral("page:/home/settings"));
    }

    void popOrGoPopsOrGoes() {
        Session session;
        Router router(configFor(&session));
        router.go(QStringLiteral("/unpaid-orders"));
        // Only one page is on the stack, so nothing can be popped and the given location is used.
        popOrGo(shownPage(router), QStringLiteral("/home"));
        QCOMPARE(router.location(), QStringLiteral("/home"));

        auto pushed = router.push(QStringLiteral("/unpaid-orders"));
        QCOMPARE(router.location(), QStringLiteral("/unpaid-orders"));
        // Now a pushed page lies over /home, so it is popped and /reports is ignored.
        popOrGo(router, QStringLiteral("/reports"));
        QCOMPARE(router.location(), QStringLiteral("/home"));
        QCOMPARE(router.stackLocations(), QStringList{"/home"});
    }

    // A page closed by the router lives on until its deferred delete; a flow of it that ends in
    // between (a save answered late) leaves the router where the user went.
    void closedPageMovesNothing() {
        Session session;
        Router router(configFor(&session));
        router.go(QStringLiteral("/home/settings/staff"));
        // Two ways of closing are covered: this page is replaced by a go, the other one below is
        // taken off by pop.
        QPointer<TestPage> left = shownPage(router);
        router.go(QStringLiteral("/reports"));
        auto pushed = router.push(QStringLiteral("/unpaid-orders"));
        QPointer<TestPage> popped = shownPage(router);
        QVERIFY(router.pop());
        // Both widgets must still exist here, or the calls below would be tried on null pointers
        // instead of closed pages.
        QVERIFY(left && popped);
        QVERIFY(Router::wasLeft(left) && Router::wasLeft(popped));
        QVERIFY(!Router::wasLeft(shownPage(router)));

        // Gives the next three calls something to disturb: a popOrGo that did not notice its page
        // was closed would take this page off the stack.
        auto pushedFromLeft = router.push(QStringLiteral("/customers"));
        popOrGo(left.data(), QStringLiteral("/home"));
        goFrom(popped.data(), QStringLiteral("/home"));
        pushWithoutWaiting(left.data(), QStringLiteral("/unpaid-orders"));
        QCOMPARE(router.stackLocations(), (QStringList{"/reports", "/customers"}));
        // The same call from the page on show does pop /customers. So the calls above had no
        // effect because of the page they came from.
        popOrGo(shownPage(router), QStringLiteral("/home"));
        QCOMPARE(router.location(), QStringLiteral("/reports"));
    }

    void parametersReachThePage_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QString>("pathName");
        QTest::addColumn<QString>("pathValue");
        QTest::addColumn<QString>("queryName");
        QTest::addColumn<QVariant>("queryValue"); // invalid: absent
        // This route has no categoryId, and a path parameter that is absent reads as an empty
        // string. An absent query parameter is different: it has no value at all, as the next row
        // expects.
        QTest::newRow("new group with parent") << "/customers/groups/new?parentId=7"
                                               << "page:/customers/groups/new"
                                               << "categoryId"
                                               << ""
                                               << "parentId" << QVariant(QStringLiteral("7"));
        QTest::newRow("new group without parent") << "/customers/groups/new"
                                                  << "page:/customers/groups/new"
                                                  << "categoryId"
                                                  << ""
                                                  << "parentId" << QVariant();
        // The single route ":categoryId/edit" covers two segments: 12 fills the parameter and
        // "edit" has to match as written.
        QTest::newRow("edit group: two segments in one route") << "/customers/groups/12/edit"
                                                               << "page:/customers/groups/:categoryId/edit"
                                                               << "categoryId"
                                                               << "12"
                                                               << "parentId" << QVariant();
        QTest::newRow("literal sibling wins over parameter") << "/home/settings/staff/new"
                                                             << "page:/home/settings/staff/new"
                                                             << "userId"
                                                             << ""
                                                             << "x" << QVariant();
        QTest::newRow("parameter is decoded") << "/home/settings/staff/a%20b"
                                              << "page:/home/settings/staff/:userId"
                                              << "userId"
                                              << "a b"
                                              << "x" << QVariant();
        // %20 and %3A have to reach the page as a blank and colons, giving 2024-01-01 00:00:00.
        QTest::newRow("query value is decoded") << "/reports/tax?from=2024-01-01%2000%3A00%3A00"
                                                << "page:/reports/:reportId"
                                                << "reportId"
                                                << "tax"
                                                << "from" << QVariant(QStringLiteral("2024-01-01 00:00:00"));
        // The final slash must not be taken for an empty :reportId, so the list page is expected.
        QTest::newRow("trailing slash") << "/reports/"
                                        << "page:/reports"
                                        << "reportId"
                                        << ""
                                        << "from" << QVariant();
    }
    void parametersReachThePage() {
        QFETCH(QString, location);
        QFETCH(QString, pageName);
        QFETCH(QString, pathName);
        QFETCH(QString, pathValue);
        QFETCH(QString, queryName);
        QFETCH(QVariant, queryValue);
        Session session;
        Router router(configFor(&session));
        router.go(location);
        TestPage *shown = shownPage(router);
        // If no page came up, the router's own error text becomes the failure message.
        QVERIFY2(shown, qPrintable(shownError(router)));
        QCOMPARE(shown->objectName(), pageName);
        QCOMPARE(shown->built.pathParameter(pathName), pathValue);
        const std::optional<QString> query = shown->built.queryParameter(queryName);
        // Presence is compared before the value: an invalid QVariant in the row demands that the
        // parameter is missing, not merely empty.
        QCOMPARE(query.has_value(), queryValue.isValid());
        if (query) QCOMPARE(*query, queryValue.toString());
    }

    void guardDecidesEveryNavigation_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("hasStore");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        QTest::newRow("signed out, deep page") << false << false << "/home/settings/staff"
                                               << "/login";
        QTest::newRow("signed out, initialization stays") << false << false << "/initialization"
                                                          << "/initialization";
        QTest::newRow("no store, products") << true << false << "/customers"
                                            << "/initialization";
        QTest::newRow("no store, login") << true << false << "/login"
                                         << "/initialization";
        QTest::newRow("store, login") << true << true << "/login"
                                      << "/home";
        QTest::newRow("store, add account stays") << true << true << "/login?mode=add"
                                                  << "/login?mode=add";
        QTest::newRow("pos goes to table-pos without query") << true << true << "/pos?x=1"
                                                             << "/table-pos";
        // The table alone would send "/" to /home; signed out, the user must still end at /login.
        QTest::newRow("root goes home through two redirects") << false << false << "/"
                                                              << "/login";
    }
    void guardDecidesEveryNavigation() {
        QFETCH(bool, signedIn);
        QFETCH(bool, hasStore);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        Session session{signedIn, hasStore};
        Router router(configFor(&session));
        router.go(location);
        QCOMPARE(router.location(), expected);
        QVERIFY(shownPage(router));
        // A push is guarded too.
        Router pushing(configFor(&session));
        // Started first, so that the push has a page beneath it. Its redirects must lead to the
        // same location as those of go.
        pushing.start();
        auto pushed = pushing.push(location);
        QCOMPARE(pushing.location(), expected);
    }

    void failuresShowTheErrorPage_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown path") << "/nowhere"
                                      << "Error: no routes for location: /nowhere";
        // The path begins with "/pos" but is not below it, so the guard leaves it alone and the
        // error names it unchanged. In the next row the error names the location after the
        // redirect.
        QTest::newRow("not a pos path") << "/position"
                                        << "Error: no routes for location: /position";
        QTest::newRow("pos sub-path has no route") << "/pos/abc"
                                                   << "Error: no routes for location: /table-pos/abc";
        // The chain is printed up to the location that comes up a second time.
        QTest::newRow("loop") << "/loop-a"
                              << "Error: redirect loop detected /loop-a => /loop-b => /loop-a";
        // Each hop leads to a new location, so loop detection cannot stop it and the limit does.
        // The seven locations from /hop/0 to /hop/6 stand for six redirects, one more than is
        // allowed.
        QTest::newRow("limit")
            << "/hop/0"
            << "Error: too many redirects /hop/0 => /hop/1 => /hop/2 => /hop/3 => /hop/4 => /hop/5 => /hop/6";
        // An exception thrown by the guard does not leave go; its text is shown after "Error: ".
        QTest::newRow("guard failure") << "/broken"
                                       << "Error: Active account failed to load";
    }
    void failuresShowTheErrorPage() {
        QFETCH(QString, location);
        QFETCH(QString, error);
        Session session;
        RouterConfig config = configFor(&session);
        // Taken out before config.redirect is replaced, so that the new function can hand other
        // paths to the app's guard.
        const RouteRedirect guard = config.redirect;
        config.redirect = [guard](const RouteState &state) -> std::optional<QString> {
            const QString path = state.path();
            if (path == QLatin1String("/loop-a")) return QStringLiteral("/loop-b");
            if (path == QLatin1String("/loop-b")) return QStringLiteral("/loop-a");
            // mid(5) cuts off "/hop/", so /hop/3 gives 3 and leads to /hop/4, and so on without
            // end.
            if (path.startsWith(QLatin1String("/hop/"))) return QStringLiteral("/hop/%1").arg(path.mid(5).toInt() + 1);
            if (path == QLatin1String("/broken")) throw std::runtime_error("Active account failed to load");
            return guard(state);
        };
        Router router(std::move(config));
        router.go(location);
        QCOMPARE(shownError(router), error);
        QVERIFY(!shownPage(router));
        // The app goes on from the error page.
        router.go(QStringLiteral("/home"));
        QCOMPARE(shownPage(router)->objectName(), QStringLiteral("page:/home"));
    }

    void fiveRedirectsAreStillAllowed() {
        Session session;
        RouterConfig config = configFor(&session);
        config.redirect = [](const RouteState &state) -> std::optional<QString> {
            // The value -1 marks a path that is no hop, which lets /reports end the chain. From
            // /hop/0 to /hop/4 there are four redirects, and the one to /reports is the fifth,
            // just within the limit.
            const int hop = state.path().startsWith(QLatin1String("/hop/")) ? state.path().mid(5).toInt() : -1;
            if (hop >= 0 && hop < 4) return QStringLiteral("/hop/%1").arg(hop + 1);
            if (hop == 4) return QStringLiteral("/reports");
            return std::nullopt;
        };
        Router router(std::move(config));
        router.go(QStringLiteral("/hop/0"));
        QCOMPARE(router.location(), QStringLiteral("/reports"));
    }

    void pagesFindTheirRouterAndContainer() {
        // Declared before the router and therefore destroyed after it; the config holds only a
        // pointer to the container.
        ProviderContainer container;
        Session session;
        RouterConfig config = configFor(&session);
        config.container = &container;
        Router router(std::move(config));
        router.go(QStringLiteral("/reports/tax"));
        TestPage *shown = shownPage(router);
        QCOMPARE(Router::of(shown), &router);
        QCOMPARE(shown->built.router(), &router);
        QCOMPARE(shown->built.container(), &container);
        // Attached after the go, so it sees the pop alone: one signal that carries the new
        // location.
        QSignalSpy changes(&router, &Router::locationChanged);
        router.pop();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().toString(), QStringLiteral("/reports"));
    }

    void rebuiltRouterStartsAgainAtRoot() {
        // The global outlives this test, so it is set to a known state here and put back at the
        // end.
        storedSession = Session{};
        ProviderContainer container;
        QWidget root;
        auto *layout = new QVBoxLayout(&root);
        std::shared_ptr<Router> shown;
        // What the app's root does: show the current router's view.
        container.listen(
            routerProvider, &root,
            [&](const std::shared_ptr<Router> &router) {
                // The old view has to leave the layout before the assignment below, which gives up
                // this test's share of the old router.
                if (shown) layout->removeWidget(shown->view());
                shown = router;
                layout->addWidget(router->view());
            },
            true);
        // The callback has already run once, as the last argument of listen asks for; otherwise
        // shown would still be null here.
        QPointer<QWidget> firstView = shown->view();
        QCOMPARE(shown->location(), QStringLiteral("/home"));
        shown->go(QStringLiteral("/customers/groups"));
        QCOMPARE(shown->location(), QStringLiteral("/customers/groups"));

        // Signing out replaces the session entry; the router is rebuilt and starts at "/".
        container.invalidate(sessionProvider);
        // The new router knows nothing of /customers/groups: it starts at the root and follows the
        // redirect to /home, with a stack of its own.
        QCOMPARE(shown->location(), QStringLiteral("/home"));
        QCOMPARE(shown->stackLocations(), QStringList{"/home"});
        QTRY_VERIFY_WITH_TIMEOUT(!firstView, 2000);

        // Set before the invalidation, because the provider copies the global when it is rebuilt.
        // The new router then ends at /login.
        storedSession.signedIn = false;
        container.invalidate(sessionProvider);
        QCOMPARE(shown->location(), QStringLiteral("/login"));
        storedSession = Session{};
    }

    void matcherTriesSiblingsInOrder() {
        const std::vector<Route> routes = table();
        // Matching needs only the table, with no guard and no widgets. The pattern in fullPath
        // tells which sibling won: "new", not ":userId".
        const auto match = RouteMatcher::match(routes, QStringLiteral("/home/settings/staff/new"));
        QVERIFY(match);
        QCOMPARE(match->fullPath, QStringLiteral("/home/settings/staff/new"));
        // Nothing fits the 12: "new" differs and ":categoryId/edit" needs one more segment.
        // Matching the parent "groups" is not enough, as the whole path has to be used up; the
        // same goes for /home/unknown.
        QVERIFY(!RouteMatcher::match(routes, QStringLiteral("/customers/groups/12")));
        QVERIFY(!RouteMatcher::match(routes, QStringLiteral("/home/unknown")));
    }
};

QEV_TEST_CLASS(RouterTest)
#include "test_router.moc"
