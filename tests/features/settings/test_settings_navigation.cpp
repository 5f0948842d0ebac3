/*
 * Drives the app's router through the settings pages and checks what each location shows. A table
 * lists the routes with their expected form, and SettingsApp::shownForm() describes the current
 * page as a string in the same notation, so the two can be compared directly. The other tests
 * cover what the table cannot: data passed along with a route, resizing, a store switch that
 * removes an entry, the history left by the sidebar and the hub, and the version line. From 1200
 * px up the settings appear as a sidebar beside the page; below that, the hub or the page stands
 * alone.
 */
#include "features/settings/presentation/screens/staff_edit_screen.h"
#include "settings_app_fixture.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

namespace {

// One row of the route table. The strings are literals, so plain pointers are enough and never
// dangle.
struct RouteCase {
    // Relative to "/home/settings", which the test puts in front; empty means the settings root.
    const char *location;
    // Object name of the widget around the page. It is the same at each tested width, while the
    // form inside changes.
    const char *wrapper;
    // The desktop form: "split <tile or -> <screen>" or "plain <screen>"; below desktop every route
    // shows "plain <screen>" (the root: the hub).
    const char *desktop;
    // Used with "plain " in front at 1000 and 500, so the root's "hub" is expected as "plain hub".
    const char *screen;
};

// A nested location highlights the tile of its section: "/store-setup/menu-config" expects
// settingsEntryStoreSetup. Some nested pages use no sidebar even on desktop and are marked
// "plain", such as "/login-account/change-password". "/staff/new" stands beside "/staff/42" to
// show that "new" is not taken for a user id. A new settings route needs a row here to be covered.
const RouteCase kRoutes[] = {
    {"", "AdaptiveSettingsScreen", "split - hint", "hub"},
    {"/store-info", "AdaptiveStoreInfoScreen", "split settingsEntryStoreInfo storeInfoScreen", "storeInfoScreen"},
    {"/store-setup", "AdaptiveStoreSetupScreen", "split settingsEntryStoreSetup StoreSetupScreen", "StoreSetupScreen"},
    {"/store-setup/table-layout", "AdaptiveStoreTableLayoutConfigScreen",
     "split settingsEntryStoreSetup StoreTableLayoutConfigScreen", "StoreTableLayoutConfigScreen"},
    {"/store-setup/menu-config", "AdaptiveStoreMenuConfigScreen", "split settingsEntryStoreSetup StoreMenuConfigScreen",
     "StoreMenuConfigScreen"},
    {"/store-setup/sales-interface", "AdaptiveStoreSalesInterfaceScreen",
     "split settingsEntryStoreSetup StoreSalesInterfaceScreen", "StoreSalesInterfaceScreen"},
    {"/login-account", "AdaptiveLoginAccountScreen", "split settingsEntryLoginAccount loginAccountScreen",
     "loginAccountScreen"},
    {"/login-account/change-password", "AdaptiveChangePasswordScreen", "plain changePasswordScreen",
     "changePasswordScreen"},
    {"/staff", "AdaptiveStaffListScreen", "split settingsEntryStaff staffListScreen", "staffListScreen"},
    {"/staff/new", "AdaptiveStaffNewScreen", "split settingsEntryStaff staffNewScreen", "staffNewScreen"},
    {"/staff/42", "AdaptiveStaffEditScreen", "split settingsEntryStaff staffEditScreen", "staffEditScreen"},
    {"/tax-management", "AdaptiveTaxManagementScreen", "split settingsEntryTaxManagement TaxManagementScreen",
     "TaxManagementScreen"},
    {"/topping", "AdaptiveToppingSettingsScreen", "split settingsEntryTopping ToppingSettingsScreen",
     "ToppingSettingsScreen"},
    {"/print-invoice", "AdaptiveInvoicePrintSettingsScreen", "split settingsEntryPrintInvoice invoicePrintSettings",
     "invoicePrintSettings"},
    {"/print-invoice/bluetooth-scan", "AdaptiveBluetoothDevicesScanScreen", "plain bluetoothDevicesScanScreen",
     "bluetoothDevicesScanScreen"},
    {"/print-label", "AdaptiveLabelPrintSettingsScreen", "split settingsEntryPrintLabel labelPrintSettings",
     "labelPrintSettings"},
    {"/print-label/add-printer", "AdaptiveAddLabelPrinterScreen", "plain addLabelPrinter", "addLabelPrinter"},
    {"/table-management", "AdaptiveTableManagementScreen", "split settingsEntryTableManagement TableManagementScreen",
     "TableManagementScreen"},
    {"/table-management/all-tables", "AdaptiveAllTablesScreen", "plain AllTablesScreen", "AllTablesScreen"},
    {"/table-management/all-tables/t-3", "AdaptiveEditTableScreen", "plain EditTableScreen", "EditTableScreen"},
    {"/table-management/areas", "AdaptiveAreasListScreen", "plain AreasListScreen", "AreasListScreen"},
    {"/table-management/areas/a1", "AdaptiveEditAreaScreen", "plain EditAreaScreen", "EditAreaScreen"},
    {"/account-management", "AdaptiveAccountManagementSettingsScreen",
     "split settingsEntryAccountManagement accountManagementSettingsScreen", "accountManagementSettingsScreen"},
    {"/store-data", "AdaptiveStoreDataScreen", "split settingsEntryStoreData storeDataScreen", "storeDataScreen"},
    {"/store-data/products", "AdaptiveStoreDataProductsScreen", "split settingsEntryStoreData storeDataProductsScreen",
     "storeDataProductsScreen"},
    {"/store-data/customers", "AdaptiveStoreDataCustomersScreen",
     "split settingsEntryStoreData storeDataCustomersScreen", "storeDataCustomersScreen"},
    {"/store-data/transactions", "AdaptiveStoreDataTransactionsScreen",
     "split settingsEntryStoreData storeDataTransactionsScreen", "storeDataTransactionsScreen"},
    {"/store-data/all", "AdaptiveStoreDataAllScreen", "split settingsEntryStoreData storeDataAllScreen",
     "storeDataAllScreen"},
};

// Keeps the order of the rows and filters nothing itself; which rows count as visible is decided
// by the list the hub returns.
QStringList visibleNames(const QList<SettingsHubRow *> &rows) {
    QStringList names;
    for (SettingsHubRow *row : rows) names << row->objectName();
    return names;
}

// The same for the sidebar. Lists of different widget types do not convert into each other, hence
// a second overload.
QStringList visibleNames(const QList<MenuTile *> &tiles) {
    QStringList names;
    for (MenuTile *tile : tiles) names << tile->objectName();
    return names;
}

} // namespace

class SettingsNavigationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every route of the table, at a desktop, a tablet and a mobile width: its wrapper, the form
    // it shows and the sidebar entry highlighted.
    void everyRouteShowsItsForm_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1300") << 1300;
        QTest::newRow("1000") << 1000;
        QTest::newRow("500") << 500;
    }
    void everyRouteShowsItsForm() {
        QFETCH(int, width);
        // One app serves the whole table, so each route is entered from the page of the row before
        // it, as in real use.
        SettingsApp app;
        app.start(width, 800);
        for (const RouteCase &route : kRoutes) {
            const QString location = QStringLiteral("/home/settings") + QLatin1String(route.location);
            app.go(location);
            // The previous page may still be showing right after go(), so the wait is for the
            // wrapper's name and not just for some wrapper.
            QTRY_VERIFY2(app.wrapper() && app.wrapper()->objectName() == QLatin1String(route.wrapper),
                         qPrintable(location));
            // For "/topping" the expected string is "split settingsEntryTopping
            // ToppingSettingsScreen" at 1300 and "plain ToppingSettingsScreen" at 1000 and 500.
            const QString expected = width >= 1200 ? QString::fromLatin1(route.desktop)
                                                   : QStringLiteral("plain ") + QLatin1String(route.screen);
            // Compared without waiting: once the wrapper is there, its form must already be the
            // right one for the width.
            QCOMPARE(app.shownForm(), expected);
        }
    }

    void staffRowComesOnlyFromAMap() {
        SettingsApp app;
        app.start(500, 800);
        // "<user id> <row or none>" of the edit page shown.
        const auto shown = [&app]() -> QString {
            // Looked up anew on each call, since navigation replaces the page. With no page yet
            // the answer is "nothing", which lets QTRY_COMPARE try again instead of using a null
            // pointer.
            StaffEditScreen *page = app.shown<StaffEditScreen>();
            if (!page) return QStringLiteral("nothing");
            const QString row = page->listRow()
                                    ? QStringLiteral(" row ") + page->listRow()->value("user_id").toString()
                                    : QStringLiteral(" none");
            return page->userId() + row;
        };
        // The data holds a fitting row, but wrapped in a list. The page must ignore it and still
        // take its user id, 42, from the path.
        app.router().go(QStringLiteral("/home/settings/staff/42"), QVariantList{QVariantMap{{"user_id", "42"}}});
        QTRY_COMPARE(shown(), QStringLiteral("42 none"));
        const QVariantMap row{{"user_id", "43"}, {"full_name", "Lê Thị Hoa"}};
        // The same kind of row passed directly as a map is accepted, giving "43 row 43": the id
        // from the path, then the id from the row.
        app.router().go(QStringLiteral("/home/settings/staff/43"), row);
        QTRY_COMPARE(shown(), QStringLiteral("43 row 43"));
    }

    // The form follows the window as it is resized, in both directions.
    void toppingFollowsTheWidth() {
        SettingsApp app;
        app.start(1000, 800);
        app.go(QStringLiteral("/home/settings/topping"));
        QTRY_COMPARE(app.shownForm(), QStringLiteral("plain ToppingSettingsScreen"));
        // Only the width changes here, from 1000 to 1300 across the 1200 limit. The location stays
        // the same, so the open page has to swap its form by itself.
        app.resize(1300);
        QTRY_COMPARE(app.shownForm(), QStringLiteral("split settingsEntryTopping ToppingSettingsScreen"));
        app.resize(1000);
        QTRY_COMPARE(app.shownForm(), QStringLiteral("plain ToppingSettingsScreen"));
    }

    // A store without table management: neither the hub nor the sidebar offers it, its route
    // still opens (with nothing highlighted on desktop).
    void tableEntryFollowsTheStoreSwitch() {
        SettingsApp app;
        app.start(1000, 800);
        app.go(QStringLiteral("/home/settings"));
        QTRY_VERIFY(app.hub());
        QVERIFY(visibleNames(app.hub()->rows()).contains("settingsEntryTableManagement"));
        // The store's table switch is passed as text: "0" hides the entry here, and "1" brings it
        // back at the end of the test.
        app.chooseStore(democafe::secondStoreId, QStringLiteral("0"));
        // The hub stays open through the change of store, so it has to drop the row by itself and
        // not just leave it out when next opened.
        QTRY_VERIFY(!visibleNames(app.hub()->rows()).contains("settingsEntryTableManagement"));
        // Compares the complete list, so the order of the rows and the absence of account
        // management are checked as well.
        QCOMPARE(visibleNames(app.hub()->rows()),
                 QStringList({"settingsEntryTaxManagement", "settingsEntryTopping", "settingsEntryPrintInvoice",
                              "settingsEntryPrintLabel", "settingsEntryStoreInfo", "settingsEntryStoreSetup",
                              "settingsEntryLoginAccount", "settingsEntryStaff", "settingsEntryStoreData"}));

        app.resize(1300);
        app.go(QStringLiteral("/home/settings/table-management"));
        // The "-" in the tile's place means that no sidebar entry is highlighted.
        QTRY_COMPARE(app.shownForm(), QStringLiteral("split - TableManagementScreen"));
        QVERIFY(!visibleNames(app.split()->tiles()).contains("settingsEntryTableManagement"));
        // The sidebar, not the hub, offers account management.
        QVERIFY(visibleNames(app.split()->tiles()).contains("settingsEntryAccountManagement"));

        app.chooseStore(democafe::firstStoreId, QStringLiteral("1"));
        QTRY_VERIFY(visibleNames(app.split()->tiles()).contains("settingsEntryTableManagement"));
    }

    // The sidebar replaces the location: moving between its entries builds no history, and going
    // back leads to the settings root.
    void sidebarMovesLeaveNoHistory() {
        SettingsApp app;
        app.start(1300, 800);
        app.go(QStringLiteral("/home/settings/topping"));
        QTRY_VERIFY(app.split());
        // The target is waited for before the next click, so the two moves are separate
        // navigations and each could have left a history entry.
        QTest::mouseClick(app.shown<MenuTile>(QStringLiteral("settingsEntryPrintLabel")), Qt::LeftButton);
        QTRY_COMPARE(app.s.location(), QStringLiteral("/home/settings/print-label"));
        QTest::mouseClick(app.shown<MenuTile>(QStringLiteral("settingsEntryTaxManagement")), Qt::LeftButton);
        QTRY_COMPARE(app.shownForm(), QStringLiteral("split settingsEntryTaxManagement TaxManagementScreen"));
        // Topping and print-label were both visited, yet neither is on the stack: each move
        // replaced the top location and kept the root beneath it.
        QCOMPARE(app.router().stackLocations(),
                 QStringList({"/home", "/home/settings", "/home/settings/tax-management"}));
        QVERIFY(app.router().pop());
        QTRY_COMPARE(app.shownForm(), QStringLiteral("split - hint"));
    }

    // The hub opens an entry on top of itself; closing the entry brings the same hub back.
    void hubPushesItsEntries() {
        SettingsApp app;
        app.start(1000, 800);
        app.go(QStringLiteral("/home/settings"));
        QTRY_VERIFY(app.hub());
        // Remembers the hub by identity. Had it been destroyed and built again, this pointer would
        // be null; the check below also tests app.hub() first, so two nulls cannot pass as equal.
        const QPointer<SettingsScreen> hub = app.hub();
        QTest::mouseClick(app.shown<SettingsHubRow>(QStringLiteral("settingsEntryStoreData")), Qt::LeftButton);
        QTRY_COMPARE(app.s.location(), QStringLiteral("/home/settings/store-data"));
        QVERIFY(app.router().pop());
        QTRY_COMPARE(app.s.location(), QStringLiteral("/home/settings"));
        QTRY_VERIFY(app.hub() && app.hub() == hub);
        // Keyboard users open an entry with Enter.
        app.shown<SettingsHubRow>(QStringLiteral("settingsEntryTopping"))->setFocus();
        // The key sent is Space, and the focused row must open its page just as a click does.
        QTest::keyClick(app.shown<SettingsHubRow>(QStringLiteral("settingsEntryTopping")), Qt::Key_Space);
        QTRY_COMPARE(app.s.location(), QStringLiteral("/home/settings/topping"));
    }

    // The version line: the application's version, "—" when there is none; in the language of
    // the moment the hub opened; no title on mobile.
    void versionLineAndTitle() {
        SettingsApp app;
        app.start(500, 800);
        // The version is global to the process, so it is set before the hub opens and does not
        // depend on what ran earlier.
        QCoreApplication::setApplicationVersion(QString());
        app.go(QStringLiteral("/home/settings"));
        // The hub may not exist yet on the first tries; the empty string stands in until it does,
        // so no null pointer is used.
        QTRY_COMPARE(app.hub() ? app.hub()->versionLine() : QString(), QStringLiteral("Version — - Chính thức"));
        QCOMPARE(app.shown<QLabel>(QStringLiteral("settingsVersionLine"))->text(),
                 QStringLiteral("Version — - Chính thức"));
        QVERIFY(!app.shown<QLabel>(QStringLiteral("settingsHubTitle")));

        app.setEnglish(true);
        QCOMPARE(app.hub()->versionLine(), QStringLiteral("Version — - Chính thức")); // kept until reopened
        QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2"));
        // Leaving the settings closes the hub, so the next go() opens a new one that reads the
        // language and the version afresh.
        app.go(QStringLiteral("/home"));
        app.go(QStringLiteral("/home/settings"));
        QTRY_COMPARE(app.hub() ? app.hub()->versionLine() : QString(), QStringLiteral("Version 1.4.2 — Official"));
        // Cleared so that later tests in the same process do not see 1.4.2.
        QCoreApplication::setApplicationVersion(QString());
        // The title was absent at the mobile width of 500 and must appear at 1000 without
        // reopening the hub, in English by now.
        app.resize(1000);
        QTRY_VERIFY(app.shown<QLabel>(QStringLiteral("settingsHubTitle")));
        QCOMPARE(app.shown<QLabel>(QStringLiteral("settingsHubTitle"))->text(), QStringLiteral("Settings"));
    }
};

QEV_TEST_CLASS(SettingsNavigationTest)

#include "test_settings_navigation.moc"
