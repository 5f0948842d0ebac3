/*
 * Drives the real application router over a provider container and checks which page each location
 * ends up showing. Most tests start from a signed-in owner with a store, navigate with go, push or
 * pop, and then look at the location, the stack of locations or the widgets under the router's
 * view. The last test begins signed out and walks through a chain of account changes, where each
 * step builds on the session left by the one before. Account changes reach the router through the
 * container, so they are followed by invalidating a provider and waiting for the result.
 */
#include "../app/app_fixture.h"
#include "common_widgets/adaptive_screen.h"
#include "common_widgets/placeholder_screen.h"
#include "core/navigation/router.h"
#include "features/settings/presentation/screens/areas_list_screen.h"
#include "features/settings/presentation/screens/staff_edit_screen.h"
#include "routing/app_router.h"
#include "test_registry.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

using namespace qev;

using testsupport::AppFixture;
using testsupport::runTask;

namespace {

// The page on top: descends through the shell frame into the shell's own page stack.
QWidget *currentPage(QWidget *view) {
    // The view may itself be a stack, or a stack may directly hold another one, so this first loop
    // unwraps them before the search inside the page. A stack without pages has no current widget,
    // which ends the loop with null, and null is returned.
    QWidget *page = view;
    while (auto *stack = qobject_cast<QStackedWidget *>(page)) page = stack->currentWidget();
    // A page such as the shell is no stack but contains one somewhere below, which the recursive
    // findChild locates. The descent repeats from that stack's current page and stops when there
    // is no further stack or the one found is empty, leaving the last real page as the result.
    while (page) {
        auto *inner = page->findChild<QStackedWidget *>();
        if (!inner || !inner->currentWidget()) break;
        page = inner->currentWidget();
    }
    return page;
}

// The screen of that type now on show, however deep the page keeps it.
template<typename Screen>
Screen *shownScreen(QWidget *view) {
    // Pages lower in the stack can hold a screen of the same type, so the first match is not
    // enough. isVisibleTo asks whether the screen would be seen if the view were shown, and null
    // means that none qualifies.
    for (Screen *screen : view->findChildren<Screen *>())
        if (screen->isVisibleTo(view)) return screen;
    return nullptr;
}

bool insideShell(QWidget *page) {
    // The walk starts at the page itself and goes up to the top-level widget, so the shell counts
    // as inside itself. A null page gives false.
    for (QWidget *w = page; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("mainLayout")) return true;
    return false;
}


// A container of one app instance with an owner signed in to store 7, and its router.
struct SignedInOwner {
    AppFixture f;
    std::unique_ptr<ProviderContainer> container = f.container();
    std::unique_ptr<Router> router;

    SignedInOwner() {
        // Signing in comes before the container is asked for the active account, so the first load
        // already finds the owner and store 7.
        AppFixture::signIn(*f.manager(), QStringLiteral("owner"), 7);
        router.reset(createAppRouter(*container, nullptr));
        // Start runs the guard, and an account that is still loading counts as signed out. Waiting
        // here lets the first navigation go to the home page and not to the sign-in page.
        runTask(container->future(activeAccountProvider));
        router->start();
        QTRY_COMPARE(router->location(), QStringLiteral("/home"));
    }
    // Adaptive pages build their form once shown at a width.
    void showView() {
        router->view()->resize(1280, 800);
        router->view()->show();
    }
};

} // namespace

class AppRouterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The sale screen and the catalog's lists are built screens, each a wrapper that picks its form
    // by the width; so is every settings route.
    void builtRoutesBuildTheirWrappers_data() {
        QTest::addColumn<QString>("location");
        // This is the object name of the wrapper widget, since findChild searches by it. Renaming
        // a wrapper's object therefore breaks its row.
        QTest::addColumn<QString>("wrapper");
        QTest::newRow("/home") << "/home"
                               << "HomeScreen";
        QTest::newRow("/table-pos") << "/table-pos"
                                    << "AdaptiveTablePosScreen";
        QTest::newRow("/products") << "/products"
                                   << "AdaptiveProductsMenuScreen";
        QTest::newRow("/products/all") << "/products/all"
                                       << "AdaptiveProductListScreen";
        QTest::newRow("toppings") << "/products/toppings"
                                  << "AdaptiveToppingListScreen";
        QTest::newRow("discounts") << "/products/discounts"
                                   << "AdaptiveDiscountListScreen";
        QTest::newRow("topping") << "/products/toppings/9"
                                 << "toppingEditScreen";
        // This route lies below the edit route of the row above, with the same id in the path, yet
        // must bring up its own screen.
        QTest::newRow("topping links") << "/products/toppings/9/linked"
                                       << "toppingLinkedProductsScreen";
        QTest::newRow("bluetooth-scan") << "/home/settings/print-invoice/bluetooth-scan"
                                        << "AdaptiveBluetoothDevicesScanScreen";
        QTest::newRow("print-invoice") << "/home/settings/print-invoice"
                                       << "AdaptiveInvoicePrintSettingsScreen";
        QTest::newRow("print-label") << "/home/settings/print-label"
                                     << "AdaptiveLabelPrintSettingsScreen";
        QTest::newRow("add-printer") << "/home/settings/print-label/add-printer"
                                     << "AdaptiveAddLabelPrinterScreen";
        QTest::newRow("/home/settings/store-setup") << "/home/settings/store-setup"
                                   << "AdaptiveStoreSetupScreen";
        QTest::newRow("/home/settings/store-setup/table-layout") << "/home/settings/store-setup/table-layout"
                                   << "AdaptiveStoreTableLayoutConfigScreen";
        QTest::newRow("/home/settings/store-setup/menu-config") << "/home/settings/store-setup/menu-config"
                                   << "AdaptiveStoreMenuConfigScreen";
        QTest::newRow("/home/settings/store-setup/sales-interface") << "/home/settings/store-setup/sales-interface"
                                   << "AdaptiveStoreSalesInterfaceScreen";
        QTest::newRow("/home/settings/tax-management") << "/home/settings/tax-management"
                                   << "AdaptiveTaxManagementScreen";
        QTest::newRow("/home/settings/topping") << "/home/settings/topping"
                                   << "AdaptiveToppingSettingsScreen";
        QTest::newRow("/home/settings/table-management") << "/home/settings/table-management"
                                   << "AdaptiveTableManagementScreen";
        QTest::newRow("/home/settings/table-management/all-tables") << "/home/settings/table-management/all-tables"
                                   << "AdaptiveAllTablesScreen";
        QTest::newRow("/home/settings/table-management/areas") << "/home/settings/table-management/areas"
                                   << "AdaptiveAreasListScreen";
        QTest::newRow("/home/settings/table-management/all-tables/t-3") << "/home/settings/table-management/all-tables/t-3"
                                   << "AdaptiveEditTableScreen";
        // The id contains an encoded space. The test expects the location back exactly as given,
        // so the router must not store it decoded.
        QTest::newRow("/home/settings/table-management/areas/a%201") << "/home/settings/table-management/areas/a%201"
                                   << "AdaptiveEditAreaScreen";
        QTest::newRow("/unpaid-orders") << "/unpaid-orders"
                                        << "UnpaidOrdersScreen";
        QTest::newRow("/sales-history") << "/sales-history"
                                        << "AdaptiveSalesHistoryScreen";
        // The query must neither change the matched route nor get lost: the wrapper equals that of
        // the plain path above, and the location is compared with the query included.
        QTest::newRow("/sales-history?from=2024-03-01") << "/sales-history?from=2024-03-01"
                                                        << "AdaptiveSalesHistoryScreen";
        QTest::newRow("/reports") << "/reports"
                                  << "AdaptiveReportsMenuScreen";
        // Different reports share one entry screen, so this row and the next differ in path and
        // query but name the same wrapper.
        QTest::newRow("/reports/invoices") << "/reports/invoices"
                                           << "ReportDetailEntryScreen";
        QTest::newRow("/reports/tax?from=2024-03-01") << "/reports/tax?from=2024-03-01"
                                                      << "ReportDetailEntryScreen";
        QTest::newRow("/customers") << "/customers"
                                   << "AdaptiveCustomersMenuScreen";
        QTest::newRow("/customers/all") << "/customers/all"
                                   << "AdaptiveCustomerListScreen";
        QTest::newRow("/customers/all/c5") << "/customers/all/c5"
                                   << "customerDetailScreen";
        QTest::newRow("/customers/all/c5/edit") << "/customers/all/c5/edit"
                                   << "customerEditScreen";
        QTest::newRow("/customers/groups") << "/customers/groups"
                                   << "AdaptiveCustomerGroupsScreen";
        // Creating a group, with or without a parent, and editing one all lead to the same form;
        // the three rows cover the three ways in.
        QTest::newRow("/customers/groups/new?parentId=7") << "/customers/groups/new?parentId=7"
                                   << "customerCategoryFormScreen";
        QTest::newRow("/customers/groups/new") << "/customers/groups/new"
                                   << "customerCategoryFormScreen";
        QTest::newRow("/customers/groups/g2/edit") << "/customers/groups/g2/edit"
                                   << "customerCategoryFormScreen";
    }
    void builtRoutesBuildTheirWrappers() {
        QFETCH(QString, location);
        QFETCH(QString, wrapper);
        // A fresh application for each row, so no page from an earlier row can satisfy the search.
        SignedInOwner app;
        app.router->go(location);
        // An unchanged location shows that the guard let the owner through; a redirect would fail
        // here, before the widgets are examined.
        QCOMPARE(app.router->location(), location);
        auto *page = app.router->view()->findChild<QWidget *>(wrapper);
        // The view is not shown in this test, so isVisible would be false for every page.
        // isVisibleTo judges the page relative to the view instead.
        QVERIFY(page && page->isVisibleTo(app.router->view()));
        QVERIFY(insideShell(page));
    }

    void nestedLocationsStackTheirParents() {
        SignedInOwner app;
        // The screen looked for after the pop sits inside an adaptive page, which builds it only
        // when shown at a width.
        app.showView();
        app.router->go(QStringLiteral("/home/settings/table-management/areas/a1"));
        // Each matching prefix of the path becomes an entry of the stack, five here from the home
        // page down to area a1.
        QCOMPARE(app.router->stackLocations(),
                 QStringList({"/home", "/home/settings", "/home/settings/table-management",
                              "/home/settings/table-management/areas", "/home/settings/table-management/areas/a1"}));
        // Pop removes the a1 entry, and the areas list below it must be the page on show.
        QVERIFY(app.router->pop());
        QTRY_VERIFY(shownScreen<AreasListScreen>(app.router->view()));
    }

    void staffEditGetsACopyOfAMapOnly() {
        SignedInOwner app;
        app.showView();
        const auto shownRow = [&app] {
            auto *screen = shownScreen<StaffEditScreen>(app.router->view());
            // The marker map stands for no screen on show or a screen without a row. It differs
            // from both rows used below, so it cannot be mistaken for one of them.
            return screen && screen->listRow() ? screen->listRow()->toVariantMap() : QVariantMap{{"none", true}};
        };
        const QVariantMap row{{"user_id", "12"}, {"full_name", "Lê Thị Hoa"}};
        auto pushed = app.router->push(QStringLiteral("/home/settings/staff/12"), row);
        QTRY_COMPARE(shownRow(), row);
        // The extra value is a string, which must not be turned into a row; the screen then
        // reports none.
        app.router->push(QStringLiteral("/home/settings/staff/13"), QStringLiteral("not a map"));
        QTRY_COMPARE(shownRow(), QVariantMap({{"none", true}}));
        // A hash is accepted like a map and arrives with the same content, so callers may hand
        // over either.
        const QVariantHash hash{{"user_id", "14"}};
        app.router->push(QStringLiteral("/home/settings/staff/14"), hash);
        QTRY_COMPARE(shownRow(), QVariantMap({{"user_id", "14"}}));
    }

    void locationsWithoutARouteShowTheErrorPage_data() {
        QTest::addColumn<QString>("location");
        // The guard rewrites the old path to /table-pos/abc, and it is that location which has no
        // route.
        QTest::newRow("below the sale screen") << "/pos/abc";
        // Only the leading letters agree with /pos, so no rewrite takes place and the router is
        // left without a match.
        QTest::newRow("looks like the old path") << "/position";
        // A group has an edit route below it but no page of its own, so the bare group path must
        // not match.
        QTest::newRow("group without edit") << "/customers/groups/g2";
    }
    void locationsWithoutARouteShowTheErrorPage() {
        QFETCH(QString, location);
        SignedInOwner app;
        app.router->go(location);
        // The error page is recognised by the object name of its label. It must be visible in the
        // view, and only the start of its text is fixed.
        auto *text = app.router->view()->findChild<QLabel *>(QStringLiteral("routerErrorText"));
        QVERIFY(text && text->isVisibleTo(app.router->view()));
        QVERIFY2(text->text().startsWith(QStringLiteral("Error: ")), qPrintable(text->text()));
    }

    // One router for the window's whole life. Sign-in, adding and switching accounts and sign-out
    // make it run its guard again from "/", and the user lands where the guard sends them; a page
    // that stays where it is is kept, and a rebuilt account entry that names the same account
    // moves nobody.
    void accountChangesRunTheGuardAgainFromTheRoot() {
        // Built by hand because SignedInOwner would already be signed in, while this test needs
        // the router to start with nobody stored.
        AppFixture f;
        auto container = f.container();
        std::unique_ptr<Router> router(createAppRouter(*container, nullptr));
        router->start();
        const auto location = [&] { return router->location(); };
        const auto stack = [&] { return router->stackLocations(); };
        // A QPointer turns null when its widget is deleted. Comparing two of them therefore tells
        // a kept page from a new one, even if the new one were created at the old address.
        const auto page = [&] { return QPointer<QWidget>(currentPage(router->view())); };

        // While the active account loads nobody counts as signed in; nobody is stored.
        QCOMPARE(location(), QStringLiteral("/login"));
        runTask(container->future(activeAccountProvider));
        QCOMPARE(location(), QStringLiteral("/login"));

        // An owner signs in (the sign-in screen rebuilds the session manager): no store yet.
        auto manager = container->read(sessionManagerProvider);
        // Without a store the guard has to send the owner to the store choice and not to the home
        // page.
        AppFixture::signIn(*manager, QStringLiteral("owner"), std::nullopt);
        container->invalidate(sessionManagerProvider);
        QTRY_COMPARE(location(), QStringLiteral("/initialization"));

        // Choosing a store changes the session only; the store selection then goes home.
        manager = container->read(sessionManagerProvider);
        // No provider is invalidated after this change, so the router does not move by itself. The
        // following go succeeds because the guard reads the store from the session at that moment.
        runTask(manager->saveAccountConfig(QStringLiteral("owner"), AccountConfigChanges{.locationId = 7}));
        router->go(QStringLiteral("/home"));
        QCOMPARE(location(), QStringLiteral("/home"));
        router->go(QStringLiteral("/products/all"));
        // Going to a location replaces the whole stack: the home page is gone and only the parents
        // of the new path remain.
        QCOMPARE(stack(), QStringList({"/products", "/products/all"}));

        // The account entries are rebuilt for the same account: the user stays, on the same page.
        const QPointer<QWidget> products = page();
        container->invalidate(activeAccountProvider);
        runTask(container->future(activeAccountProvider));
        QCOMPARE(stack(), QStringList({"/products", "/products/all"}));
        // The same stack alone would also hold if the page had been rebuilt; comparing the widgets
        // shows that it was kept, together with whatever the user had open in it.
        QCOMPARE(page(), products);

        // A second account (staff with a store) is added and becomes active.
        AppFixture::signIn(*manager, QStringLiteral("staff"), 9, QStringLiteral("2"));
        container->invalidate(activeAccountProvider);
        QTRY_VERIFY(container->read(activeAccountProvider).hasData());
        QTRY_COMPARE(stack(), QStringList({"/home"}));
        router->go(QStringLiteral("/initialization"));
        // The home page is open to both roles and proves nothing about them. The store choice
        // does: it sends staff with a store to the sale screen, an owner to the home page.
        QCOMPARE(location(), QStringLiteral("/table-pos"));

        // Switching back to the owner runs the guard from "/" again.
        runTask(manager->setActiveAccount(QStringLiteral("owner")));
        container->invalidate(activeAccountProvider);
        // A reload keeps the account held before, so hasData alone could already be true for the
        // staff account. Comparing the id waits for the switch itself.
        QTRY_VERIFY(container->read(activeAccountProvider).hasData() &&
                    container->read(activeAccountProvider).value()->id == QLatin1String("owner"));
        QTRY_COMPARE(stack(), QStringList({"/home"}));
        // The sign-in page sends an owner home and staff to the sale screen, so this confirms that
        // the guard now works with the owner's role.
        router->go(QStringLiteral("/login"));
        QCOMPARE(location(), QStringLiteral("/home"));

        // A switch that lands where the user already is keeps the page.
        const QPointer<QWidget> ownerHome = page();
        runTask(manager->setActiveAccount(QStringLiteral("staff")));
        container->invalidate(activeAccountProvider);
        QTRY_VERIFY(container->read(activeAccountProvider).hasData() &&
                    container->read(activeAccountProvider).value()->id == QLatin1String("staff"));
        QCOMPARE(stack(), QStringList({"/home"}));
        QCOMPARE(page(), ownerHome);

        // Signing both out leads to the sign-in page.
        runTask(manager->clearAllAccounts());
        container->invalidate(activeAccountProvider);
        QTRY_COMPARE(location(), QStringLiteral("/login"));
        // The stack holds the sign-in page alone, so no page of the former accounts is left to go
        // back to.
        QCOMPARE(stack(), QStringList({"/login"}));
    }
};

QEV_TEST_CLASS(AppRouterTest)
#include "test_app_router.moc"
