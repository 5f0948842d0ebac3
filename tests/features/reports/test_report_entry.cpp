/*
 * Checks which page a report route leads to and what that page is given. The first class runs
 * reportEntryTarget() as a plain function over a table of ids, sessions and query values, with a
 * fixed day standing in for the clock. The second follows the same decision through widgets: most
 * cases start the app, go to a location, wait for the page and compare its inputs with the route
 * and the session. They also compare the menu entry selected beside it, and some resize the window
 * to move between the desktop split and the single page.
 */
#include "../home/home_app_fixture.h"
#include "common_widgets/placeholder_screen.h"
#include "core/account/account_session.h"
#include "core/providers/clock_provider.h"
#include "features/reports/presentation/screens/report_detail_entry_screen.h"
#include "features/reports/presentation/screens/report_page_screens.h"
#include "features/reports/presentation/screens/reports_menu_screen.h"
#include "features/reports/presentation/widgets/reports_layout.h"
#include "features/sales_history/presentation/screens/invoice_hub_screen.h"
#include "features/sales_history/presentation/screens/sales_history_screen.h"
#include "features/unpaid_orders/presentation/screens/unpaid_order_report_screen.h"
#include "layout_check.h"
#include "live_theme_check.h"
#include "test_registry.h"

#include <QToolButton>

// Allows the enum to be a QTest column; the macro must be used outside any namespace.
Q_DECLARE_METATYPE(qev::ReportEntryPage)

using namespace qev;
using namespace qev::testsupport;

namespace {

// Passed to reportEntryTarget() as the current day, so the rows that fall back to today expect a
// constant. The app tests below use EntryApp::today() instead.
const QDate today(2024, 6, 12);

// Builds a signed-in session whose account key may be empty and whose store may be absent, the two
// gaps the session rows need. The tokens are mere fillers here. Signed out is expressed by the
// caller, as an empty optional.
std::optional<AccountSession> sessionWith(const QString &accountKey, std::optional<qint64> locationId) {
    AccountConfig config;
    config.accountKey = accountKey;
    config.locationId = locationId;
    return AccountSession(config, QStringLiteral("token"), QStringLiteral("refresh"));
}

struct EntryApp : HomeApp {
    ReportDetailEntryScreen *entry() const { return shown<ReportDetailEntryScreen>(); }
    // Ids of the selected menu entries, with the object name's prefix cut off: "reportsMenu_staff"
    // gives "staff". Without the side menu it returns the marker "<no split>", so that a missing
    // menu is not mistaken for a menu with nothing selected, which gives an empty list.
    QStringList selectedIds() const {
        auto *split = shown<DesktopReportsSplitLayout>();
        if (!split) return {QStringLiteral("<no split>")};
        QStringList ids;
        for (CatalogNavRow *entry : split->entries())
            if (entry->isSelected()) ids << entry->objectName().mid(QStringLiteral("reportsMenu_").size());
        return ids;
    }
    // Read from the app's own clock provider, so the expected day is the one the app works with.
    // Inside this struct it hides the constant of the same name.
    QDate today() const { return s.f.container->read(clockProvider)->now().date(); }
};

} // namespace

// Which page a report route shows and what it is given, as a table of named cases.
class ReportEntryRoutingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void target_data() {
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("accountKey");
        QTest::addColumn<bool>("hasStore");
        QTest::addColumn<QString>("from"); // "<none>" for a missing parameter
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("device");
        QTest::addColumn<ReportEntryPage>("page");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("thisDevice");
        using P = ReportEntryPage;
        // A QString column has no separate state for "not in the URL", so this marker carries it;
        // target() turns it back into nullopt. An empty string stays a real, empty value.
        const QString none = QStringLiteral("<none>");
        // Rows with a complete session: signed in, account key "7", a store. A nullptr argument
        // means that the parameter is missing, while "" means that it is present but empty.
        const auto row = [&](const char *name, const char *id, const char *from, const char *to, const char *device,
                             P page, QDate start, QDate end, bool thisDevice) {
            QTest::newRow(name) << QString::fromUtf8(id) << true << QStringLiteral("7") << true
                                << (from ? QString::fromUtf8(from) : none) << (to ? QString::fromUtf8(to) : none)
                                << (device ? QString::fromUtf8(device) : none) << page << start << end << thisDevice;
        };
        // Each id of the menu, compared exactly.
        row("unpaid orders", "unpaid-orders", nullptr, nullptr, nullptr, P::unpaidOrders, today, today, false);
        row("products", "products", nullptr, nullptr, nullptr, P::products, today, today, false);
        row("topping", "topping", nullptr, nullptr, nullptr, P::topping, today, today, false);
        row("staff", "staff", nullptr, nullptr, nullptr, P::staff, today, today, false);
        row("customers", "customers", nullptr, nullptr, nullptr, P::customers, today, today, false);
        row("tax, no query: today, all devices", "tax", nullptr, nullptr, nullptr, P::tax, today, today, false);
        row("payment methods", "payment-methods", nullptr, nullptr, nullptr, P::paymentMethods, today, today, false);
        // Ids are case-sensitive, so this one falls through to the placeholder just as an unknown
        // id does.
        row("Tax is not tax", "Tax", nullptr, nullptr, nullptr, P::categoryPlaceholder, today, today, false);
        row("unknown id", "weekly", nullptr, nullptr, nullptr, P::categoryPlaceholder, today, today, false);
        row("missing id", "", nullptr, nullptr, nullptr, P::categoryPlaceholder, today, today, false);
        // The days.
        row("from alone is one day", "tax", "2024-03-01", nullptr, nullptr, P::tax, QDate(2024, 3, 1),
            QDate(2024, 3, 1), false);
        // The target keeps the order of the route and does not swap. Whoever reads from and to
        // must expect the start to be later than the end.
        row("reversed range passed on as given", "tax", "2024-03-10", "2024-03-01", nullptr, P::tax, QDate(2024, 3, 10),
            QDate(2024, 3, 1), false);
        // A start day needs exactly three parts separated by dashes. With slashes the text is one
        // single part, so it is dropped and the day becomes today; the two rows after this one
        // fail on the count in the same way.
        row("slashes: today", "tax", "2024/03/01", nullptr, nullptr, P::tax, today, today, false);
        row("two parts: today", "tax", "2024-03", nullptr, nullptr, P::tax, today, today, false);
        row("four parts: today", "tax", "2024-03-01-2", nullptr, nullptr, P::tax, today, today, false);
        row("empty from: today", "tax", "", nullptr, nullptr, P::tax, today, today, false);
        // The end falls back to the start day, not to today: "abc" after 1 March gives 1 March for
        // both.
        row("malformed to takes the start", "staff", "2024-03-01", "abc", nullptr, P::staff, QDate(2024, 3, 1),
            QDate(2024, 3, 1), false);
        // Each end is resolved by itself. The missing start becomes today, 12 June, and the valid
        // end of 1 July is still used.
        row("to alone, start today", "staff", nullptr, "2024-07-01", nullptr, P::staff, today, QDate(2024, 7, 1),
            false);
        row("leading zeros optional", "products", "2024-3-5", "2024-03-05", nullptr, P::products, QDate(2024, 3, 5),
            QDate(2024, 3, 5), false);
        // Numbers out of range are carried over, not refused: month 13 of 2024 is January 2025.
        // QDate would call such a date invalid, so parsing through it alone would break this row
        // and the next two.
        row("month 13 rolls into next year", "products", "2024-13-01", nullptr, nullptr, P::products, QDate(2025, 1, 1),
            QDate(2025, 1, 1), false);
        // April has 30 days, so day 31 is one day past its end.
        row("31 April is 1 May", "products", "2024-04-31", nullptr, nullptr, P::products, QDate(2024, 5, 1),
            QDate(2024, 5, 1), false);
        // Day 0 is the day before the 1st. 2024 is a leap year, so the day before 1 March is 29
        // February.
        row("day 0 is the month's eve", "products", "2024-03-00", nullptr, nullptr, P::products, QDate(2024, 2, 29),
            QDate(2024, 2, 29), false);
        // The device scope.
        row("device this", "customers", nullptr, nullptr, "this", P::customers, today, today, true);
        // The device value ignores case, unlike the report id.
        row("device THIS", "customers", nullptr, nullptr, "THIS", P::customers, today, today, true);
        row("device all", "customers", nullptr, nullptr, "all", P::customers, today, today, false);
        // Whatever is not "this", an empty value included, means all devices.
        row("device other word", "customers", nullptr, nullptr, "these", P::customers, today, today, false);
        row("device empty", "customers", nullptr, nullptr, "", P::customers, today, today, false);

        // The session: "invoices" never looks at it; every other id needs a key and a store.
        const auto sessionRow = [&](const char *name, const char *id, bool signedIn, const char *key, bool store,
                                    P page) {
            QTest::newRow(name) << QString::fromUtf8(id) << signedIn << QString::fromUtf8(key) << store << none << none
                                << none << page << QDate() << QDate() << false;
        };
        // "invoices" is decided before the session is looked at, so even a signed-out user gets
        // the sales history page.
        sessionRow("invoices signed out", "invoices", false, "", false, P::salesHistory);
        sessionRow("invoices signed in", "invoices", true, "7", true, P::salesHistory);
        sessionRow("tax signed out", "tax", false, "", false, P::sessionMissing);
        // Being signed in is not enough: an empty account key counts as no session, and so does a
        // missing store in the next row.
        sessionRow("tax without account key", "tax", true, "", true, P::sessionMissing);
        sessionRow("tax without store", "tax", true, "7", false, P::sessionMissing);
        sessionRow("unpaid orders without store", "unpaid-orders", true, "7", false, P::sessionMissing);
        // The session check comes before the check of the id. The same "weekly" with a full
        // session gives the placeholder, as in the "unknown id" row above.
        sessionRow("unknown id signed out", "weekly", false, "", false, P::sessionMissing);
    }
    void target() {
        QFETCH(QString, reportId);
        QFETCH(bool, signedIn);
        QFETCH(QString, accountKey);
        QFETCH(bool, hasStore);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, device);
        QFETCH(ReportEntryPage, page);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, thisDevice);
        const auto value = [](const QString &v) {
            return v == QStringLiteral("<none>") ? std::nullopt : std::optional(v);
        };
        // Three states come out of two flags: no session, a session without a store, and a session
        // with store 101, the number checked below.
        const std::optional<AccountSession> session =
            signedIn ? sessionWith(accountKey, hasStore ? std::optional<qint64>(101) : std::nullopt) : std::nullopt;
        const ReportEntryTarget got = reportEntryTarget(reportId, session, {value(from), value(to), value(device)},
                                                        today);
        QCOMPARE(got.page, page);
        // The id is passed on unchanged for every page, the placeholder and the session page
        // included, so it is compared before the early return.
        QCOMPARE(got.reportId, reportId);
        // For these two pages only the page and the id are checked; their rows carry no expected
        // days.
        if (page == ReportEntryPage::salesHistory || page == ReportEntryPage::sessionMissing) return;
        QCOMPARE(got.accountKey, accountKey);
        QCOMPARE(got.locationId, qint64(101));
        QCOMPARE(got.from, start);
        QCOMPARE(got.to, end);
        QCOMPARE(got.deviceScope == ReportDeviceFilterScope::thisSalesDevice, thisDevice);
    }
};

// The report routes in the running app.
class ReportEntryScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A report page is given the session's account and store and the route's days and device; on
    // desktop it stands beside the menu with its entry selected.
    void reportPageGetsRouteAndSession_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("arguments"); // "today" stands for the clock's day
        // The upper-case device value checks through the whole route that "THIS" reaches the page
        // as this device.
        QTest::newRow("staff on desktop") << 1280 << "/reports/staff?from=2024-03-01&to=2024-03-05&device=THIS"
                                          << "StaffReportScreen"
                                          << QVariantMap{{"accountId", "7"},
                                                         {"locationId", "101"},
                                                         {"from", "2024-03-01"},
                                                         {"to", "2024-03-05"},
                                                         {"deviceScope", "this"}};
        // Without a query the page gets the clock's day for both ends and all devices. At 900 wide
        // there is no side menu.
        QTest::newRow("tax on tablet, no query") << 900 << "/reports/tax"
                                                 << "TaxReportScreen"
                                                 << QVariantMap{{"accountId", "7"},
                                                                {"locationId", "101"},
                                                                {"from", "today"},
                                                                {"to", "today"},
                                                                {"deviceScope", "all"}};
    }
    void reportPageGetsRouteAndSession() {
        QFETCH(int, width);
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QFETCH(QVariantMap, arguments);
        EntryApp app;
        app.start(width);
        app.go(location);
        QTRY_VERIFY(app.named(screen));
        QVariantMap expected = arguments;
        // The data function has no running app to ask for the day, so "today" is replaced here,
        // once the app and its clock exist.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (it.value() == QStringLiteral("today")) it.value() = app.today().toString(Qt::ISODate);
        // The screen is either a real report page, which exposes typed inputs, or a placeholder,
        // which already holds its arguments as a map. Both are compared with the same expected
        // map, so the table does not need to know which one a report uses.
        if (auto *page = app.named<ReportPageScreen>(screen)) {
            // A report page: what it was given, in the placeholder's terms.
            const ReportPageInputs &in = page->inputs();
            // The keys and text forms have to match the expected map exactly: the store number as
            // a string and the days in ISO form.
            const QVariantMap given{{"accountId", in.accountKey},
                                    {"locationId", QString::number(in.locationId)},
                                    {"from", in.from.toString(Qt::ISODate)},
                                    {"to", in.to.toString(Qt::ISODate)},
                                    {"deviceScope", in.deviceScope == ReportDeviceFilterScope::thisSalesDevice
                                                        ? QStringLiteral("this")
                                                        : QStringLiteral("all")}};
            QCOMPARE(given, expected);
        } else {
            QCOMPARE(app.named<PlaceholderScreen>(screen)->arguments(), expected);
        }
        // Takes the id out of the location: "/reports/staff?from=2024-03-01" has
        // "staff?from=2024-03-01" after its second slash, and the cut at the question mark leaves
        // "staff".
        const QString id = location.section('/', 2).section('?', 0, 0);
        if (width >= 1200) QCOMPARE(app.selectedIds(), QStringList{id});
        else QCOMPARE(app.selectedIds(), QStringList{"<no split>"});
    }

    // The route table may hand the entry the unpaid-orders report; it gets the session's account
    // key and store.
    void unpaidOrdersPageFromTheRouteTable() {
        EntryApp app;
        app.start(900);
        // Declared before the entry, since the builder below writes to it through a reference
        // capture.
        QString given;
        ReportEntryPages pages;
        pages.unpaidOrders = [&](const QString &accountKey, qint64 locationId) -> QWidget * {
            given = accountKey + QLatin1Char('@') + QString::number(locationId);
            auto *page = new QLabel(QStringLiteral("Đơn hàng chưa thanh toán"));
            page->setObjectName(QStringLiteral("givenUnpaidOrdersPage"));
            return page;
        };
        // Built directly and not through the router, so the test chooses the page builders itself.
        // The container comes from the running app, which supplies the session with account "7"
        // and store 101.
        ReportDetailEntryScreen entry(*app.s.f.container, "unpaid-orders", RouteState("/reports/unpaid-orders"), pages);
        // Checked without waiting: the entry calls the builder while it is being constructed.
        QCOMPARE(given, QStringLiteral("7@101"));
        QCOMPARE(entry.page()->objectName(), QStringLiteral("givenUnpaidOrdersPage"));
    }

    // The app's route table gives the entry the unpaid-orders report: on desktop beside the menu,
    // its entry selected.
    void unpaidOrdersRouteShowsTheReport() {
        EntryApp app;
        app.start(1280);
        app.go("/reports/unpaid-orders");
        QTRY_VERIFY(app.shown<UnpaidOrderReportScreen>());
        // The selection is polled too, since the report may be on screen before the menu has
        // caught up.
        QTRY_COMPARE(app.selectedIds(), QStringList{"unpaid-orders"});
    }

    // "invoices" is the sales history of the route's days, beside the menu on desktop; a resize
    // keeps the same hub.
    void invoicesIsTheSalesHistory() {
        EntryApp app;
        app.start(1280);
        app.go("/reports/invoices?from=2024-03-01&to=2024-03-05&device=this");
        QTRY_VERIFY(app.named<saleshistory::InvoiceHubScreen>("InvoiceHubScreen"));
        auto *hub = app.named<saleshistory::InvoiceHubScreen>("InvoiceHubScreen");
        // The subtitle proves that the route's days arrived, as it shows them day first:
        // 2024-03-01 becomes 01/03/2024.
        QCOMPARE(hub->subtitle(), QStringLiteral("01/03/2024 – 05/03/2024"));
        QVERIFY(hub->place().onInvoiceReport);
        QCOMPARE(hub->place().deviceScope, ReportDeviceFilterScope::thisSalesDevice);
        QCOMPARE(app.selectedIds(), QStringList{"invoices"});
        app.resize(900);
        QTRY_COMPARE(app.selectedIds(), QStringList{"<no split>"});
        // Compares pointers, not contents. A hub rebuilt for the narrower layout could look the
        // same and yet have lost its state.
        QCOMPARE(app.named<saleshistory::InvoiceHubScreen>("InvoiceHubScreen"), hub);
        app.resize(1280);
        // Waits until the split is back before comparing the hub again, so the check covers both
        // directions of the resize.
        QTRY_COMPARE(app.selectedIds(), QStringList{"invoices"});
        QCOMPARE(app.named<saleshistory::InvoiceHubScreen>("InvoiceHubScreen"), hub);
    }

    // An id outside the menu: the placeholder, beside the menu with nothing selected and no back
    // arrow on desktop; alone with its back arrow (and keys) below, which returns to the menu.
    void unknownIdShowsThePlaceholder() {
        EntryApp app;
        app.start(1280);
        app.go("/reports/Tax");
        QTRY_VERIFY(app.named("ReportCategoryPlaceholderScreen"));
        // An empty list means that the menu is there with nothing selected; without the menu the
        // helper would return "<no split>".
        QCOMPARE(app.selectedIds(), QStringList());
        QVERIFY(!app.named("reportPlaceholderBack"));
        QCOMPARE(app.textOf("reportPlaceholderHeading"), QStringLiteral("Báo cáo"));
        QCOMPARE(app.textOf("reportPlaceholderTitle"), QStringLiteral("Báo cáo đang được hoàn thiện"));
        QCOMPARE(app.textOf("reportPlaceholderText"),
                 QStringLiteral("Mục báo cáo này đang được hoàn thiện và sẽ sớm có dữ liệu chi tiết."));
        QVERIFY(app.textOf("reportPlaceholderNote").startsWith(QStringLiteral("Phần UI đã được tách sẵn")));

        app.resize(900);
        QTRY_VERIFY(app.named("reportPlaceholderBack"));
        // The menu lies below the page in the router's stack, so the back arrow has a page to
        // return to.
        QCOMPARE(app.router().stackLocations(), (QStringList{"/reports", "/reports/Tax"}));
        app.click("reportPlaceholderBack");
        QTRY_COMPARE(app.router().stackLocations(), QStringList{"/reports"});

        // Escape leaves too, and with nothing below it goes to the menu.
        app.router().go("/reports/weekly");
        QTRY_VERIFY(app.named("reportPlaceholderBack"));
        // Escape is sent to the widget that has the focus, so the focus must be inside the
        // placeholder first. It may arrive late, hence the wait on the next line.
        app.named("reportPlaceholderBack")->setFocus();
        QTRY_VERIFY(app.named("reportPlaceholderBack")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(app.router().stackLocations(), QStringList{"/reports"});
    }

    // Without a session with a store every id but "invoices" shows the session text; "invoices"
    // builds the sales history regardless (which has its own session page).
    void withoutAStore_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("no store chosen") << true;
    }
    void withoutAStore() {
        QFETCH(bool, signedIn);
        // A window without a chosen store. Calling signIn() or not makes the two cases: signed in
        // with no store, and signed out.
        StorelessWindow w;
        if (signedIn) w.signIn();
        // Given no page builders, since the session page belongs to the entry itself. The layout
        // below makes the column its parent, so it is not deleted here.
        auto *tax = new ReportDetailEntryScreen(*w.s.f.container, "tax", RouteState("/reports/tax"));
        ReportEntryPages pages;
        // Wires "invoices" to the sales history screen by hand, as this test has no route table to
        // do it. The days come from the route through salesHistoryRouteArgs().
        pages.salesHistory = [&](const RouteState &route) -> QWidget * {
            return new saleshistory::AdaptiveSalesHistoryScreen(*w.s.f.container,
                                                                saleshistory::salesHistoryRouteArgs(route));
        };
        auto *invoices = new ReportDetailEntryScreen(*w.s.f.container, "invoices", RouteState("/reports/invoices"),
                                                     pages);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->addWidget(tax);
        layout->addWidget(invoices);
        w.show(column);
        // The session text is checked with isVisible(), which is true only once its window is
        // shown as well.
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QCOMPARE(tax->target().page, ReportEntryPage::sessionMissing);
        auto *text = tax->findChild<QLabel *>("reportSessionMissingText");
        QTRY_VERIFY(text && text->isVisible());
        QCOMPARE(text->text(), QStringLiteral("Không thể tải thông tin phiên làm việc"));
        QCOMPARE(invoices->target().page, ReportEntryPage::salesHistory);
        // Checks the type of the page that was built, beyond the target's enum: the sales history
        // must exist even without a store.
        QVERIFY(qobject_cast<saleshistory::AdaptiveSalesHistoryScreen *>(invoices->page()));
    }

    // The entry's own pages at each checked size, in every theme: the layout check, the
    // accessibility pass and pictures in build/screenshots/report_entry_<state>_<w>x<h>.png.
    void entryAtEachSize_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("ready");
        QTest::newRow("unknown") << "unknown"
                                 << "/reports/weekly"
                                 << "ReportCategoryPlaceholderScreen";
        // Only the start day is given, so the end takes the same day.
        QTest::newRow("report") << "report"
                                << "/reports/staff?from=2024-03-01"
                                << "StaffReportScreen";
        QTest::newRow("invoices") << "invoices"
                                  << "/reports/invoices?from=2024-03-01"
                                  << "InvoiceHubScreen";
    }
    void entryAtEachSize() {
        QFETCH(QString, state);
        QFETCH(QString, location);
        QFETCH(QString, ready);
        EntryApp app;
        app.start(1280);
        app.go(location);
        QTRY_VERIFY(app.named(ready));
        // Gathered across all sizes and checked after the run, so one failure lists the problems
        // of every size and not just the first.
        QStringList accessibility;
        const QStringList problems = layoutProblemsAtEachSizeSwitchingLive(app.s.app.get(), [&](QSize size) {
            // Looked up again at each size, so the picture and the checks wait until the page is
            // present there.
            QTRY_VERIFY(app.named(ready));
            // Lets the layout come to rest before the picture is taken and the widgets are
            // examined.
            settleLayout();
            app.s.screenshot(QStringLiteral("report_entry_%1_%2x%3").arg(state).arg(size.width()).arg(size.height()));
            // Each problem is prefixed with the window's width, so that the joined message tells
            // at which size it appeared.
            for (const QString &problem : accessibilityProblems(app.s.app.get()))
                accessibility << QStringLiteral("%1: %2").arg(size.width()).arg(problem);
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(accessibility.isEmpty(), qPrintable(accessibility.join('\n')));
    }
};

// Both classes use Q_OBJECT in this .cpp, so the generated .moc must be included after their
// definitions.
QEV_TEST_CLASS(ReportEntryRoutingTest)
QEV_TEST_CLASS(ReportEntryScreenTest)

#include "test_report_entry.moc"
