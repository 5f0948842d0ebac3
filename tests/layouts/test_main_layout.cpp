/*
 * Runs the app's main frame in a test window and checks what its bar, drawer and keys do at a
 * given location, width and language. A typical test builds its own LayoutFixture, sets the
 * language, session or period it needs, calls show(width, location), then reads widgets by object
 * name or through mainLayout(). Anything the first painted frame must already reflect is set
 * before show(); changes made after it test live updates. The dashboard period and the flag for
 * its tabs are providers in the fixture's container, so a test can write them where a page would.
 * Tests that send mouse clicks or keys first wait for the window to be exposed.
 */
#include "common_widgets/modal_overlay.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"
#include "features/home/presentation/widgets/overview_date_filter.h"
#include "layout_fixture.h"
#include "layouts/app_drawer.h"
#include "layouts/global_app_bar.h"
#include "layouts/home_overview_title.h"
#include "test_registry.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace qev;

using testsupport::LayoutFixture;

namespace {

// Searches the whole subtree, and gives null when no QToolButton has that object name. Callers use
// the result directly, so the names passed here must match those set by the bar.
QToolButton *button(const QWidget *root, const char *name) {
    return root->findChild<QToolButton *>(QLatin1String(name));
}

// Keeps the drawer's own item order, so the lists compared with the result must be in that order
// too: "/home" before "/home/settings".
QStringList activeIn(const AppDrawer *drawer) {
    QStringList active;
    for (const DrawerItem *item : drawer->items())
        if (item->isActive()) active << item->destinationPath();
    return active;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, running the test once per row. The class has no fields; a fixture lives inside one test
// run, so rows cannot affect each other through it.
class MainLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty title means the bar shows no title text for that location.
    void titleByPath_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("title");
        QTest::newRow("settings") << "/home/settings" << false << "Cài đặt";
        QTest::newRow("settings en") << "/home/settings" << true << "Settings";
        QTest::newRow("all products en") << "/products/all" << true << "All products";
        QTest::newRow("customer groups en") << "/customers/groups" << true << "Customer groups";
        QTest::newRow("unpaid orders en") << "/unpaid-orders" << true << "Unpaid orders";
        QTest::newRow("reports en") << "/reports" << true << "Reports";
        // Report titles are not translated: this row expects the same text in English as the
        // "report tax" row does in Vietnamese.
        QTest::newRow("report titles stay Vietnamese") << "/reports/tax" << true << "Thuế";
        // Titles are matched on the full path, not inherited: "/customers/groups" has one, but
        // "/customers/groups/new" beneath it has none.
        QTest::newRow("no title en") << "/customers/groups/new" << true << "";
        QTest::newRow("all products") << "/products/all" << false << "Tất cả sản phẩm";
        QTest::newRow("products") << "/products" << false << "Sản phẩm";
        QTest::newRow("all customers") << "/customers/all" << false << "Tất cả khách hàng";
        QTest::newRow("customer groups") << "/customers/groups" << false << "Nhóm khách hàng";
        QTest::newRow("customers") << "/customers" << false << "Khách hàng";
        QTest::newRow("unpaid orders") << "/unpaid-orders" << false << "Đơn hàng chưa thanh toán";
        QTest::newRow("reports") << "/reports" << false << "Báo cáo";
        QTest::newRow("report tax") << "/reports/tax" << false << "Thuế";
        QTest::newRow("report invoices") << "/reports/invoices" << false << "Hóa đơn";
        QTest::newRow("report payment methods") << "/reports/payment-methods" << false << "Phương thức thanh toán";
        // The query is dropped before the title is looked up, so "/products?tab=2" is titled like
        // "/products".
        QTest::newRow("query ignored") << "/products?tab=2" << false << "Sản phẩm";
        // The match is case-sensitive: "/reports/tax" has a title and "/reports/Tax" has none.
        QTest::newRow("unknown report") << "/reports/Tax" << false << "";
        QTest::newRow("new customer group") << "/customers/groups/new" << false << "";
        QTest::newRow("sale screen") << "/table-pos" << false << "";
        QTest::newRow("staff settings") << "/home/settings/staff" << false << "";
    }
    void titleByPath() {
        QFETCH(QString, location);
        QFETCH(bool, english);
        QFETCH(QString, title);
        LayoutFixture app;
        // The language is set before the window shows, so the title is checked as first built;
        // languageChangeReachesTheFrame covers a later switch.
        app.setEnglish(english);
        app.show(1280, location);
        GlobalAppBar *bar = app.mainLayout()->appBar();
        QCOMPARE(bar->titleText(), title);
        // The dashboard's title widget exists at these locations too, only hidden, so findChild
        // must still find it here.
        QVERIFY(!app.window->findChild<HomeOverviewTitle *>()->isVisible());
    }

    // The dashboard's title is "Overview" over the period, and follows the period as it changes.
    void homeTitleFollowsThePeriod() {
        LayoutFixture app;
        // A range that starts and ends on the same day is shown as a single date, here 04/03/2025.
        app.container->read(overviewDateRangeProvider)->setRange({QDate(2025, 3, 4), QDate(2025, 3, 4)});
        app.show(1280, "/home");
        auto *title = app.window->findChild<HomeOverviewTitle *>();
        QVERIFY(title->isVisible());
        QCOMPARE(title->headingText(), QStringLiteral("Tổng quan"));
        QCOMPARE(title->subtitleText(), QStringLiteral("04/03/2025"));
        // The range now spans two days, so the subtitle becomes both dates joined by an en dash.
        // It is compared at once, without polling, so the title has to follow the provider
        // synchronously.
        app.container->read(overviewDateRangeProvider)->setRange({QDate(2025, 3, 1), QDate(2025, 3, 4)});
        QCOMPARE(title->subtitleText(), QStringLiteral("01/03/2025 – 04/03/2025"));
    }

    // The button stands in for the dashboard's period tabs: shown on "/home" exactly when the
    // dashboard shows no tabs (it says so by its own width), whatever the window's width.
    void periodButtonStandsInForTheTabs_data() {
        // Width and tabs vary separately: 1280 appears with the button shown and hidden, so width
        // alone cannot decide it. At "/products" and "/home/settings" the button stays hidden even
        // though no tabs are shown.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("tabsShown");
        QTest::addColumn<bool>("shown");
        QTest::newRow("home without tabs") << 1280 << "/home" << false << true;
        QTest::newRow("home with tabs") << 1280 << "/home" << true << false;
        QTest::newRow("home 400") << 400 << "/home" << false << true;
        QTest::newRow("products 979") << 979 << "/products" << false << false;
        QTest::newRow("settings 400") << 400 << "/home/settings" << false << false;
    }
    void periodButtonStandsInForTheTabs() {
        QFETCH(int, width);
        QFETCH(QString, location);
        QFETCH(bool, tabsShown);
        QFETCH(bool, shown);
        LayoutFixture app;
        // Written before show(), so the bar is first shown with the flag already in place.
        app.container->read(overviewPeriodTabsShownProvider)->setShown(tabsShown);
        app.show(width, location);
        QCOMPARE(button(app.window.get(), "appBarPeriodButton")->isVisible(), shown);
    }

    // The tabs coming and going show and hide the button without a navigation.
    void periodButtonFollowsTheTabs() {
        LayoutFixture app;
        app.show(1280, "/home");
        // Fetched once and used throughout, so the bar has to hide and show this same button
        // rather than make a new one.
        QToolButton *period = button(app.window.get(), "appBarPeriodButton");
        // Nothing has set the flag yet, so this relies on the provider starting out with the tabs
        // not shown.
        QVERIFY(period->isVisible());
        app.container->read(overviewPeriodTabsShownProvider)->setShown(true);
        // Polled, because the button may follow the flag only after the event loop has run.
        QTRY_VERIFY(!period->isVisible());
        app.container->read(overviewPeriodTabsShownProvider)->setShown(false);
        QTRY_VERIFY(period->isVisible());
    }

    // The period button opens the period sheet; a period chosen there reaches the bar's title.
    void periodSheetChangesTheRange() {
        LayoutFixture app;
        // Starts from a fixed single day in March 2025, so that choosing "this month" has to
        // change the state for the test to pass.
        app.container->read(overviewDateRangeProvider)->setRange({QDate(2025, 3, 4), QDate(2025, 3, 4)});
        app.show(600, "/home");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        QTest::mouseClick(button(app.window.get(), "appBarPeriodButton"), Qt::LeftButton);
        QPushButton *month = nullptr;
        // The assignment sits inside the polled condition, so the lookup is repeated until the
        // sheet has been built. The extra parentheses mark the assignment as intended.
        QTRY_VERIFY((month = app.window->findChild<QPushButton *>(QStringLiteral("periodThisMonth"))));
        QTest::mouseClick(month, Qt::LeftButton);
        const OverviewDateRange expected = overviewRangeThisMonth(QDateTime::currentDateTime());
        QCOMPARE(app.container->read(overviewDateRangeProvider)->state(), expected);
        auto *title = app.window->findChild<HomeOverviewTitle *>();
        // The fixture speaks Vietnamese unless setEnglish(true) is called, so the expected
        // subtitle is formatted with that locale.
        QCOMPARE(title->subtitleText(), overviewBarDateSubtitle(expected, QLocale(QLocale::Vietnamese)));
        // Closing must remove the overlay from the widget tree, not just hide it; it is polled
        // because that may take a few turns of the event loop.
        QTRY_VERIFY(!app.window->findChild<ModalOverlay *>());
    }

    // Each row fixes "now" and gives the first day of the week and of the month, and the day
    // before. Weeks start on Monday.
    void periodRanges_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("weekFrom");
        QTest::addColumn<QDate>("monthFrom");
        QTest::addColumn<QDate>("yesterday");
        // 2025-03-05 is a Wednesday; 2025-03-03 a Monday; 2025-03-01 a Saturday.
        QTest::newRow("wednesday") << QDateTime(QDate(2025, 3, 5), QTime(10, 0)) << QDate(2025, 3, 3)
                                   << QDate(2025, 3, 1) << QDate(2025, 3, 4);
        // On a Monday the week range is a single day, 3 March to 3 March. The time, five minutes
        // past midnight, checks that only the date counts.
        QTest::newRow("monday: the week is today")
            << QDateTime(QDate(2025, 3, 3), QTime(0, 5)) << QDate(2025, 3, 3) << QDate(2025, 3, 1) << QDate(2025, 3, 2);
        // Sunday closes the week, so the week range reaches back over the month's edge: 26 May to
        // 1 June. The month range is 1 June alone, and yesterday is 31 May, in the month before.
        QTest::newRow("first of month, sunday") << QDateTime(QDate(2025, 6, 1), QTime(23, 59)) << QDate(2025, 5, 26)
                                                << QDate(2025, 6, 1) << QDate(2025, 5, 31);
    }
    void periodRanges() {
        QFETCH(QDateTime, now);
        QFETCH(QDate, weekFrom);
        QFETCH(QDate, monthFrom);
        QFETCH(QDate, yesterday);
        // Ranges include both end days, and the week and month ranges end today rather than at the
        // end of the period. The parentheses around the braces keep the macro from splitting its
        // arguments at the comma.
        QCOMPARE(overviewRangeToday(now), (OverviewDateRange{now.date(), now.date()}));
        QCOMPARE(overviewRangeYesterday(now), (OverviewDateRange{yesterday, yesterday}));
        QCOMPARE(overviewRangeThisWeek(now), (OverviewDateRange{weekFrom, now.date()}));
        QCOMPARE(overviewRangeThisMonth(now), (OverviewDateRange{monthFrom, now.date()}));
    }

    // A destination is active for its own path and for paths beneath it, so more than one can be
    // active at a time.
    void activeDestinations_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("active");
        QTest::newRow("home") << "/home" << QStringList{"/home"};
        // Settings lies beneath "/home" in the path, so both entries light up.
        QTest::newRow("settings beneath home") << "/home/settings" << QStringList{"/home", "/home/settings"};
        QTest::newRow("staff beneath settings") << "/home/settings/staff" << QStringList{"/home", "/home/settings"};
        QTest::newRow("sale") << "/table-pos" << QStringList{"/table-pos"};
        QTest::newRow("reports") << "/reports" << QStringList{"/reports"};
        QTest::newRow("a report") << "/reports/tax" << QStringList{"/reports"};
        // "/sales-history" and "/unpaid-orders" do not start with "/reports", yet they count as
        // part of it; the drawer has no entries of their own for them.
        QTest::newRow("sales history is reports") << "/sales-history" << QStringList{"/reports"};
        QTest::newRow("unpaid orders are reports") << "/unpaid-orders" << QStringList{"/reports"};
        QTest::newRow("products beneath") << "/products/all" << QStringList{"/products"};
        QTest::newRow("customer groups") << "/customers/groups/new" << QStringList{"/customers"};
    }
    void activeDestinations() {
        QFETCH(QString, location);
        QFETCH(QStringList, active);
        LayoutFixture app;
        app.show(1280, location);
        QCOMPARE(activeIn(app.mainLayout()->drawer()), active);
    }

    // A prefix that is not a whole segment does not count.
    void activeNeedsWholeSegments() {
        // "/home" is a textual prefix of "/homepage", but the character after it is neither a
        // slash nor the end of the path, so it does not match.
        QVERIFY(!isDrawerDestinationActive("/home", "/homepage"));
        QVERIFY(!isDrawerDestinationActive("/reports", "/reportsx"));
        // The extra paths that belong to reports follow the same whole-segment rule:
        // "/sales-historyx" fails, while "/unpaid-orders/12" passes.
        QVERIFY(!isDrawerDestinationActive("/reports", "/sales-historyx"));
        QVERIFY(isDrawerDestinationActive("/reports", "/unpaid-orders/12"));
        // Segments are matched from the start of the path, so "customers" further along does not
        // count.
        QVERIFY(!isDrawerDestinationActive("/customers", "/reports/customers"));
    }

    // The menu button opens the drawer with all six destinations; choosing one closes it and goes there.
    void drawerNavigates() {
        LayoutFixture app;
        app.show(1280, "/home");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        MainLayout *layout = app.mainLayout();
        // The same leading button serves as menu button or back arrow depending on the location;
        // its tool tip tells which one is in force.
        QToolButton *leading = button(app.window.get(), "appBarLeading");
        QCOMPARE(leading->toolTip(), QStringLiteral("Trình đơn"));
        QTest::mouseClick(leading, Qt::LeftButton);
        // The drawer counts as open as soon as the click is handled, before it has finished
        // sliding in.
        QVERIFY(layout->isDrawerOpen());
        QStringList labels;
        for (const DrawerItem *item : layout->drawer()->items()) labels << item->text();
        // The order matters as well as the texts: the item at index 3 is taken below as the
        // products entry.
        QCOMPARE(labels, (QStringList{"TỔNG QUAN", "BÁN HÀNG", "BÁO CÁO", "SẢN PHẨM", "KHÁCH HÀNG", "CÀI ĐẶT"}));

        // Waits until the drawer has reached the left edge, so the click lands on an item that is
        // no longer moving.
        QTRY_COMPARE(layout->drawer()->x(), 0);
        DrawerItem *products = layout->drawer()->items().at(3);
        QTest::mouseClick(products, Qt::LeftButton);
        // Here too the state changes at once, while the dimmed layer may stay visible a little
        // longer and is polled for at the end.
        QVERIFY(!layout->isDrawerOpen());
        QCOMPARE(app.router->location(), QStringLiteral("/products"));
        QCOMPARE(app.mainLayout(), layout); // the frame stays; only its page changes
        QCOMPARE(layout->appBar()->titleText(), QStringLiteral("Sản phẩm"));
        // The scrim is hidden rather than deleted, so it must still be found after the drawer has
        // closed.
        QTRY_VERIFY(!app.window->findChild<QWidget *>(QStringLiteral("drawerScrim"))->isVisible());
    }

    // A click beside the drawer, or Escape, closes it without navigating.
    void drawerDismisses() {
        LayoutFixture app;
        app.show(900, "/products");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        MainLayout *layout = app.mainLayout();
        // Opened with false, the drawer is used straight away, with no wait for it to slide in as
        // in drawerNavigates.
        layout->openDrawer(false);
        auto *scrim = app.window->findChild<QWidget *>(QStringLiteral("drawerScrim"));
        // The point is 20 pixels in from the scrim's right edge, well away from the drawer on the
        // left.
        QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(scrim->width() - 20, 300));
        QVERIFY(!layout->isDrawerOpen());
        layout->openDrawer(false);
        QTest::mouseClick(layout->drawer(), Qt::LeftButton, {}, QPoint(40, 40)); // on the header
        QVERIFY(layout->isDrawerOpen());
        QTest::keyClick(scrim, Qt::Key_Escape);
        QVERIFY(!layout->isDrawerOpen());
        QCOMPARE(app.router->location(), QStringLiteral("/products"));
    }

    // Going to the settings replaces the whole stack: "/products/all" is gone, and "/home" lies
    // beneath the settings page because its path is nested there. Popping would therefore lead to
    // the dashboard, not back to the products.
    void settingsButtonGoesToSettings() {
        LayoutFixture app;
        app.show(1280, "/products/all");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        QToolButton *settings = button(app.window.get(), "appBarSettingsButton");
        QCOMPARE(settings->toolTip(), QStringLiteral("Cài đặt"));
        QTest::mouseClick(settings, Qt::LeftButton);
        QCOMPARE(app.router->stackLocations(), (QStringList{"/home", "/home/settings"}));
    }

    // Reached by a push, the back arrow pops back; reached by a go, it goes to the dashboard.
    void unpaidOrdersBackArrow() {
        LayoutFixture app;
        app.show(1280, "/reports");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        // A push keeps "/reports" beneath the new page, which is what the back arrow returns to.
        app.router->push("/unpaid-orders");
        QToolButton *leading = button(app.window.get(), "appBarLeading");
        QCOMPARE(leading->toolTip(), QStringLiteral("Quay lại"));
        QTest::mouseClick(leading, Qt::LeftButton);
        QCOMPARE(app.router->location(), QStringLiteral("/reports"));
        // Read from the pointer fetched before the click: the button has changed from arrow to
        // menu in place.
        QCOMPARE(leading->toolTip(), QStringLiteral("Trình đơn"));

        // A go leaves nothing beneath the page, so canPop() is false and the arrow falls back to
        // "/home".
        app.router->go("/unpaid-orders");
        QVERIFY(!app.router->canPop());
        QTest::mouseClick(leading, Qt::LeftButton);
        QCOMPARE(app.router->location(), QStringLiteral("/home"));
        // Confirms that the click acted as a back arrow and did not open the drawer as the menu
        // button would.
        QVERIFY(!app.mainLayout()->isDrawerOpen());
    }

    // The store address can arrive as plain text or as an object holding it under "param_value".
    // When no text comes out of either, the expected address is empty and its label is hidden.
    void drawerHeader_data() {
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<QJsonValue>("address");
        QTest::addColumn<QString>("shownAddress");
        QTest::newRow("address as text") << "Cà phê Sáng" << QJsonValue("12 Lê Lợi, Q.1") << "12 Lê Lợi, Q.1";
        QTest::newRow("address as parameter row")
            << "Cà phê Sáng"
            << QJsonValue(QJsonObject{{"param_code", "SP_SELL_LOCATION_ADDRESS"}, {"param_value", "34 Hai Bà Trưng"}})
            << "34 Hai Bà Trưng";
        QTest::newRow("empty address: name alone") << "Cà phê Sáng" << QJsonValue("") << "";
        QTest::newRow("row without value") << "Cà phê Sáng" << QJsonValue(QJsonObject{}) << "";
        // Undefined marks a session with no address parameter at all; the test turns it into
        // nullopt, which differs from a parameter that is present but empty.
        QTest::newRow("no parameter") << "Cà phê Sáng" << QJsonValue(QJsonValue::Undefined) << "";
    }
    void drawerHeader() {
        QFETCH(QString, storeName);
        QFETCH(QJsonValue, address);
        QFETCH(QString, shownAddress);
        LayoutFixture app;
        app.signIn(storeName, address.isUndefined() ? std::nullopt : std::optional<QJsonValue>(address));
        app.show(1280, "/home");
        // The drawer has to be open before the labels are checked, since isVisible() is false for
        // a child of a hidden widget whatever its own state.
        app.mainLayout()->openDrawer(false);
        auto *name = app.window->findChild<QLabel *>(QStringLiteral("drawerStoreName"));
        auto *addressLabel = app.window->findChild<QLabel *>(QStringLiteral("drawerStoreAddress"));
        QCOMPARE(name->text(), storeName);
        QCOMPARE(addressLabel->text(), shownAddress);
        QCOMPARE(addressLabel->isVisible(), !shownAddress.isEmpty());
    }

    // With nobody signed in the header must still open, with an empty name and no address line.
    void drawerHeaderWithoutSession() {
        LayoutFixture app;
        app.show(1280, "/home");
        app.mainLayout()->openDrawer(false);
        QCOMPARE(app.window->findChild<QLabel *>(QStringLiteral("drawerStoreName"))->text(), QString());
        QVERIFY(!app.window->findChild<QLabel *>(QStringLiteral("drawerStoreAddress"))->isVisible());
        // A sign-in afterwards shows on the next opening.
        app.mainLayout()->closeDrawer(false);
        // Signed in while the drawer is closed, so the name can only appear if the header is
        // brought up to date by the time it opens again.
        app.signIn(QStringLiteral("Tiệm bánh"));
        app.mainLayout()->openDrawer(false);
        QCOMPARE(app.window->findChild<QLabel *>(QStringLiteral("drawerStoreName"))->text(),
                 QStringLiteral("Tiệm bánh"));
    }

    // A change of language reaches the bar, its dashboard title and the drawer while they show;
    // a frame built after the choice (before it joins its window) shows it once there.
    void languageChangeReachesTheFrame_data() {
        // The two rows reach the same English texts by different routes: one by an update to live
        // widgets, the other by building them in English from the start.
        QTest::addColumn<bool>("chosenFirst");
        QTest::newRow("changed while showing") << false;
        QTest::newRow("chosen before the frame is built") << true;
    }
    void languageChangeReachesTheFrame() {
        QFETCH(bool, chosenFirst);
        LayoutFixture app;
        if (chosenFirst) {
            app.setEnglish(true);
            app.router->go("/nowhere"); // the frame goes; the next one is built after the choice
        }
        app.show(979, "/home");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        // In this row the frame has already been shown in Vietnamese, so each text below has to be
        // replaced in place.
        if (!chosenFirst) app.setEnglish(true);
        QCOMPARE(button(app.window.get(), "appBarLeading")->toolTip(), QStringLiteral("Menu"));
        QCOMPARE(button(app.window.get(), "appBarPeriodButton")->toolTip(), QStringLiteral("Filter period"));
        QCOMPARE(button(app.window.get(), "appBarSettingsButton")->toolTip(), QStringLiteral("Settings"));
        QCOMPARE(app.window->findChild<HomeOverviewTitle *>()->headingText(), QStringLiteral("Overview"));
        QStringList labels;
        for (const DrawerItem *item : app.mainLayout()->drawer()->items()) labels << item->text();
        QCOMPARE(labels, (QStringList{"OVERVIEW", "SALES", "REPORTS", "PRODUCTS", "CUSTOMERS", "SETTINGS"}));
        // Checks a location whose leading button is an arrow, so that its other tool tip and a
        // plain title are seen in English too.
        app.router->go("/unpaid-orders");
        QCOMPARE(button(app.window.get(), "appBarLeading")->toolTip(), QStringLiteral("Back"));
        QCOMPARE(app.mainLayout()->appBar()->titleText(), QStringLiteral("Unpaid orders"));
        // Switching back checks that the title also follows a change from English to Vietnamese
        // without a navigation.
        app.setEnglish(false);
        QCOMPARE(app.mainLayout()->appBar()->titleText(), QStringLiteral("Đơn hàng chưa thanh toán"));
    }

    // Where the back arrow shows, Escape and Alt+Left do what it does; elsewhere they do nothing,
    // and with the drawer open Escape only closes the drawer.
    void keysGoBackWhereTheArrowShows() {
        LayoutFixture app;
        app.show(1280, "/reports");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        MainLayout *layout = app.mainLayout();
        // The keyboard somewhere in the shell: on the bar's leading button.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            // Focus is moved to the bar before the key is sent, so each press starts from the same
            // place whatever the navigation before it did to the focus.
            QToolButton *leading = button(app.window.get(), "appBarLeading");
            leading->setFocus();
            QTest::keyClick(leading, key, modifiers);
        };
        // "/reports" shows the menu button, not the arrow, so Escape must leave the location
        // alone.
        press(Qt::Key_Escape);
        QCOMPARE(app.router->location(), QStringLiteral("/reports"));
        app.router->push("/unpaid-orders");
        press(Qt::Key_Escape);
        QCOMPARE(app.router->location(), QStringLiteral("/reports"));
        app.router->push("/unpaid-orders");
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(app.router->location(), QStringLiteral("/reports"));

        // Nothing lies beneath the page after a go, so the last Escape has to end at "/home", as a
        // click on the arrow would.
        app.router->go("/unpaid-orders");
        layout->openDrawer(false);
        // Sent to whatever holds the focus instead of through press(), which would first pull the
        // focus out of the open drawer and onto the bar.
        QTest::keyClick(app.window->focusWidget(), Qt::Key_Escape);
        QVERIFY(!layout->isDrawerOpen());
        QCOMPARE(app.router->location(), QStringLiteral("/unpaid-orders"));
        // With the drawer closed the same key now acts as the back arrow: the first Escape closed
        // the drawer, the second navigates.
        press(Qt::Key_Escape);
        QCOMPARE(app.router->location(), QStringLiteral("/home"));
    }

    // The bar is as tall as the theme's toolbar height (48 without one) and the page starts below it.
    void pageLiesBelowTheBar() {
        LayoutFixture app;
        app.show(1280, "/products");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        MainLayout *layout = app.mainLayout();
        // No theme height is set here, so the default of 48 applies. The bar's top is 0 and the
        // page's top is 48, so they meet with neither gap nor overlap.
        QCOMPARE(layout->appBar()->height(), 48);
        QCOMPARE(layout->appBar()->geometry().top(), 0);
        QCOMPARE(layout->navigator()->geometry().top(), 48);
        QCOMPARE(layout->appBar()->width(), layout->width());
    }
};

// Registers the class with the shared test runner. The moc include after it is needed because a
// class with Q_OBJECT is defined in a .cpp file.
QEV_TEST_CLASS(MainLayoutTest)
#include "test_main_layout.moc"
