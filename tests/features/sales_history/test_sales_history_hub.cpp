/*
 * Drives the sales history page against a fake back office and checks what a cashier would read on
 * it. A test seeds a few invoices, starts the application, goes to a location whose query carries
 * the days, and waits until the page holds the answer for those days. It then compares texts, list
 * rows and the requests the fake received. The page and the tests read one search state, kept per
 * owner and store, so a test can follow a search even after its page is gone. Faults are queued on
 * the fake before the search they should hit. Smaller tests check route mapping, chart axis labels
 * and partial repainting without starting the application.
 */
#include "../home/home_app_fixture.h"
#include "app_per_state.h"
#include "features/sales_history/presentation/controllers/invoice_lookup_controller.h"
#include "features/sales_history/presentation/providers/invoice_providers.h"
#include "features/sales_history/presentation/screens/invoice_hub_screen.h"
#include "features/sales_history/presentation/screens/sales_history_screen.h"
#include "features/sales_history/presentation/widgets/invoice_hub_navigation.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_list.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"
#include "features/sales_history/presentation/widgets/sales_history_frames.h"
#include "layout_check.h"
#include "live_theme_check.h"
#include "localization/app_locale.h"
#include "localization/localization_notifier.h"
#include "test_registry.h"
#include "thread_pool_hold.h"

#include <QApplication>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QSemaphore>
#include <QTabBar>
#include <QThreadPool>

#include <optional>

using namespace qev;
using namespace qev::saleshistory;
using namespace testsupport;

namespace {

// The dashboard depends on this path too: refused() fails it and the dashboard shows an error.
// Request counts therefore include the dashboard's searches, and tests compare them with a count
// taken shortly before the step they check.
const QString searchPath = QStringLiteral("/api/invoice/search");

// The demo café's first store over a few known days: 1 March 2024 (one walk-in sale), 5 March
// 2024 (a regular's sale at 09:05 and a walk-in one at 14:30).
struct HubApp : HomeApp {
    // The sums checked below follow from these rows: 5 March is 2 × 35,000 + 1 × 29,000 = 99,000
    // over two invoices, and 1 March is 29,000 over one. Changing a price, a time or a day here
    // changes the expected figures, chart hours and row order in several tests.
    void seed() {
        // Rows already in the fake would add to the totals, so the table is emptied before the
        // three known invoices go in.
        invoices().rowsByAccount.clear();
        addInvoice("1", QDateTime(QDate(2024, 3, 1), QTime(10, 0)), "Bạc xỉu", 1, 29000);
        // Built by hand rather than through addInvoice, because this row needs a customer id and
        // name added before it is stored.
        QJsonObject regular = invoicefake::paidRow(democafe::firstStoreId, "2",
                                                   QDateTime(QDate(2024, 3, 5), QTime(9, 5)), "Trà đào", 2, 35000);
        regular.insert("customer_id", "C7");
        regular.insert("customer_name", "Chị Mai");
        invoices().add(democafe::accountId, regular);
        addInvoice("3", QDateTime(QDate(2024, 3, 5), QTime(14, 30)), "Bạc xỉu", 1, 29000);
    }

    // Null while another page is shown; the waiting helpers test for that, while shownIds() needs
    // the hub to be in sight.
    InvoiceHubScreen *hub() const { return named<InvoiceHubScreen>("InvoiceHubScreen"); }
    // The owner and store form the key of the state. With another pair the tests would watch a
    // different state from the one the hub searches with.
    std::shared_ptr<InvoiceLookupController> lookup() const {
        return s.f.container->read(
            invoiceLookupControllerProvider(InvoiceLookupParams{democafe::ownerId, democafe::firstStoreId}));
    }
    // Waits until the shown hub holds its own range's answer.
    [[nodiscard]] bool waitForHub(const QString &subtitle) const {
        return QTest::qWaitFor(
            [&] {
                // The subtitle alone is not enough, since it shows the new days while their search
                // is still running. The hub must also say the state holds its own range, and
                // loading must have ended. A failed search ends loading too, so this also returns
                // true on a page that shows an error.
                InvoiceHubScreen *h = hub();
                return h && h->subtitle() == subtitle && h->showsOwnRange() && !lookup()->state().isLoading;
            },
            15000);
    }
    // Reads the model rather than the painted rows, so the ids come in list order and include rows
    // scrolled out of sight.
    QStringList shownIds() const {
        QStringList ids;
        InvoiceLookupListModel *model = hub()->lookupTab()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->index(row).data(InvoiceLookupListModel::invoiceIdRole).toString();
        return ids;
    }
    // The search field is reached through this tab, so tests call this before submit(). The wait
    // covers the time until the tab's content can be found by name.
    void openLookupTab() {
        auto *tabs = named<QTabBar>("invoiceHubTabs");
        QVERIFY(tabs);
        tabs->setCurrentIndex(1);
        QTRY_VERIFY(named("invoiceLookupTab"));
    }
    QLineEdit *searchField() const { return named<QLineEdit>("invoiceSearchField"); }
    qsizetype searches() const { return s.f.fake.requestsTo("POST", searchPath).size(); }
    // Ends a search from the field and waits for its answer.
    void submit(const QString &text) {
        QLineEdit *field = searchField();
        QVERIFY(field);
        retype(field, text);
        // Counted after the text is typed, so the comparison below measures Enter alone. A search
        // set off by typing would already be in this number, which is why enterOnlySearch() keeps
        // an earlier count of its own.
        const qsizetype before = searches();
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(searches(), before + 1);
        // The request being sent does not mean its answer is in. Returning before loading ends
        // would let the caller read the rows of the previous search.
        QTRY_VERIFY_WITH_TIMEOUT(!lookup()->state().isLoading, 15000);
    }
    // Leaves the hub for the dashboard, at the width the app started at.
    [[nodiscard]] bool backToDashboard() {
        // The QPointer turns null when the page is destroyed, so the wait below can tell a page
        // that is really gone from one that has merely left the screen.
        const QPointer<InvoiceHubScreen> page = hub();
        // With no hub in sight there is nothing to leave, and the false result reports that the
        // app did not get back by this path.
        if (!page) return false;
        go(QStringLiteral("/home"));
        if (!QTest::qWaitFor([&] { return !page && s.location() == QLatin1String("/home"); }, 5000)) return false;
        // The size checks leave the window at another size. It is set back and the layout settled
        // before waiting for the dashboard, so the next row sharing this app begins from the same
        // window.
        s.app->resize(1280, 800);
        if (!QTest::qWaitFor([&] { return s.app->size() == QSize(1280, 800); }, 1000)) return false;
        settleLayout();
        return waitForDashboard();
    }
};

} // namespace

// Where a chosen period takes the hub, and which scope the filter opens with, by the route the hub
// stands on.
class SalesHistoryRoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the path and device word the hub stands on, whether the filter then opens on
    // this device, which scope the user picks, and the location expected after that. The picked
    // scope often differs from the opening one, so a result that merely kept the old word would
    // fail.
    void applyPeriod_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("opensWithThisDevice");
        QTest::addColumn<bool>("choosesThisDevice");
        QTest::addColumn<QString>("location");
        // The routes in the table carry no days, so the days in the expected location can come
        // only from the chosen period.
        const QString april = QStringLiteral("from=2024-04-01&to=2024-04-07");
        QTest::newRow("sales history, no device") << "/sales-history"
                                                  << "" << false << true << "/sales-history?" + april + "&device=this";
        QTest::newRow("sales history, this") << "/sales-history"
                                             << "this" << true << false << "/sales-history?" + april + "&device=all";
        // The device word is read without regard to case, but the new location is written with the
        // lower-case word.
        QTest::newRow("sales history, THIS") << "/sales-history"
                                             << "THIS" << true << true << "/sales-history?" + april + "&device=this";
        // The whole word has to match: "thiss" begins with "this" and still opens on all devices.
        QTest::newRow("sales history, other word")
            << "/sales-history"
            << "thiss" << false << false << "/sales-history?" + april + "&device=all";
        QTest::newRow("invoices report") << "/reports/invoices"
                                         << "all" << false << true << "/reports/invoices?" + april + "&device=this";
        QTest::newRow("invoices report, This")
            << "/reports/invoices"
            << "This" << true << true << "/reports/invoices?" + april + "&device=this";
        // A path that ends in the invoices report counts as that report, and the new location is
        // its plain path without the leading "/shop".
        QTest::newRow("ending in the invoices report")
            << "/shop/reports/invoices"
            << "" << false << false << "/reports/invoices?" + april + "&device=all";
        // Here the report's path is only the beginning of a longer one, so the place falls back to
        // the sales history path.
        QTest::newRow("another report") << "/reports/invoices-old"
                                        << "" << false << false << "/sales-history?" + april + "&device=all";
    }
    void applyPeriod() {
        QFETCH(QString, path);
        QFETCH(QString, device);
        QFETCH(bool, opensWithThisDevice);
        QFETCH(bool, choosesThisDevice);
        QFETCH(QString, location);
        // The two functions are checked as a pair: the first turns the route into a place, the
        // second turns that place and the chosen period into the next location. Neither needs a
        // running application here.
        const InvoiceHubPlace place = invoiceHubPlace(path, device);
        QCOMPARE(place.deviceScope == ReportDeviceFilterScope::thisSalesDevice, opensWithThisDevice);
        const ReportDateFilterResult chosen{QDate(2024, 4, 1).startOfDay(), QDate(2024, 4, 7).startOfDay(),
                                            choosesThisDevice ? ReportDeviceFilterScope::thisSalesDevice
                                                              : ReportDeviceFilterScope::allSalesDevices};
        QCOMPARE(invoiceHubLocation(place, chosen), location);
    }

    // The route's days: a start alone covers that day, a malformed end takes the start.
    void routeRange_data() {
        // The subtitle serves both as the text to wait for and as the source of the days expected
        // in the request, so it must keep the dd/MM/yyyy form with " – " between two days.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("one day") << "/sales-history?from=2024-03-05&to=2024-03-05"
                                 << "05/03/2024";
        QTest::newRow("start alone") << "/sales-history?from=2024-03-01"
                                     << "01/03/2024";
        QTest::newRow("malformed end") << "/sales-history?from=2024-03-01&to=abc"
                                       << "01/03/2024";
        QTest::newRow("range") << "/sales-history?from=2024-03-01&to=2024-03-05"
                               << "01/03/2024 – 05/03/2024";
        // Days in the wrong order are neither swapped nor refused: the subtitle and the request
        // keep them as the route gave them, here from 5 March to 1 March.
        QTest::newRow("start after end") << "/sales-history?from=2024-03-05&to=2024-03-01"
                                         << "05/03/2024 – 01/03/2024";
    }
    void routeRange() {
        QFETCH(QString, location);
        QFETCH(QString, subtitle);
        HubApp app;
        app.seed();
        app.start(1280);
        app.go(location);
        QVERIFY(app.waitForHub(subtitle));
        // The waiting helper read the subtitle from the hub object; this reads the label the user
        // sees.
        QCOMPARE(app.textOf("invoiceHubSubtitle"), subtitle);
        // The hub's search asks for exactly its days.
        const QJsonObject range = app.s.f.fake.requestsTo("POST", searchPath)
                                      .last()
                                      .jsonObject()
                                      .value("params")
                                      .toObject()
                                      .value("filter")
                                      .toObject()
                                      .value("invoice_date")
                                      .toObject();
        // A single day has no separator, so the list has one entry and first() and last() are the
        // same day. "05/03/2024" then expects 2024-03-05 00:00:00 to 2024-03-05 23:59:59.
        const QStringList days = subtitle.split(QStringLiteral(" – "));
        const auto api = [](const QString &day) {
            return QDate::fromString(day, QStringLiteral("dd/MM/yyyy")).toString(QStringLiteral("yyyy-MM-dd"));
        };
        QCOMPARE(range.value("greaterEqual").toString(), api(days.first()) + " 00:00:00");
        QCOMPARE(range.value("lessEqual").toString(), api(days.last()) + " 23:59:59");
    }
};

// Runs the whole page inside a started application, from the session check through searching,
// failing and filtering to leaving. Most tests build an app of their own because they queue faults
// or count requests; the size checks share apps through m_apps, and cleanup() brings a shared app
// back after each row.
class SalesHistoryHubTest : public QObject {
    Q_OBJECT
    // atEachSize's rows share an app while the back office answers alike: each goes to the hub from
    // its dashboard.
    AppPerState<HubApp> m_apps;
private Q_SLOTS:
    // Without a session, or without a store, the session page shows and nothing is asked.
    void sessionPage_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("no store chosen") << true;
    }
    // Both rows expect the same page, since a signed-in user without a chosen store has no key to
    // search with either. Requests made while signing in are cleared first, so the empty list at
    // the end speaks for the screen alone.
    void sessionPage() {
        QFETCH(bool, signedIn);
        StorelessWindow w;
        if (signedIn) w.signIn();
        w.s.f.fake.clearRequests();
        auto *screen = w.show(new AdaptiveSalesHistoryScreen(*w.s.f.container, {}));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // No hub is built at all in this state, so there is nothing that could start a search
        // later.
        QVERIFY(!screen->salesHistoryScreen()->hub());
        auto *title = screen->findChild<QLabel *>("salesHistorySessionTitle");
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Không thể tải thông tin phiên làm việc"));
        QCOMPARE(screen->findChild<QLabel *>("salesHistorySessionHint")->text(),
                 QStringLiteral("Vui lòng đăng nhập lại"));
        // The first frame, when the hub would have searched, has passed.
        settleLayout();
        QCoreApplication::processEvents();
        QVERIFY(w.s.f.fake.requestsTo("POST", searchPath).isEmpty());
    }

    // Both tabs show the range's invoices: the figures in the report tab, the rows newest first in
    // the lookup tab.
    void bothTabs() {
        HubApp app;
        app.seed();
        app.start(1280);
        app.go("/sales-history?from=2024-03-05&to=2024-03-05");
        QVERIFY(app.waitForHub("05/03/2024"));
        QCOMPARE(app.textOf("invoiceHubTitle"), QStringLiteral("Hóa đơn"));
        auto *tabs = app.named<QTabBar>("invoiceHubTabs");
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Báo cáo"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Tra cứu"));
        QCOMPARE(app.named<QAbstractButton>("invoiceHubDateButton")->text(), QStringLiteral("Chọn ngày"));

        // The average below is 99,000 / 2 = 49,500. The first figure is waited for, and the others
        // are compared at once because they belong to the same answer.
        QTRY_COMPARE(app.textOf("invoiceKpiValue_revenue"), QStringLiteral("99.000"));
        QCOMPARE(app.textOf("invoiceKpiValue_count"), QStringLiteral("2"));
        QCOMPARE(app.textOf("invoiceKpiValue_average"), QStringLiteral("49.500"));
        QCOMPARE(app.textOf("invoiceKpiLabel_revenue"), QStringLiteral("Doanh số"));
        QCOMPARE(app.textOf("invoiceSummaryLabel_subtotal"), QStringLiteral("Tổng"));
        QCOMPARE(app.textOf("invoiceSummaryLabel_tax"), QStringLiteral("Thuế"));
        QCOMPARE(app.textOf("invoiceSummaryLabel_total"), QStringLiteral("Tổng tiền"));
        QCOMPARE(app.textOf("invoiceSummaryAmount_total"), QStringLiteral("99.000"));
        QCOMPARE(app.textOf("invoiceReportDate"), QStringLiteral("05/03/2024"));
        const LineChartModel chart = app.hub()->reportTab()->chart()->model();
        // There are 25 points, indexed by hour from 0 to 24. The sale at 09:05 falls on point 9
        // with 2 × 35,000 = 70,000, and the one at 14:30 on point 14 with 29,000. The axis ends
        // 15% above the highest hour, at 80,500.
        QCOMPARE(chart.points.size(), 25);
        QCOMPARE(chart.points[9].y(), 70000.0);
        QCOMPARE(chart.points[14].y(), 29000.0);
        QCOMPARE(chart.maxY, 70000.0 * 1.15);
        // Readers meet the chart by what it charts, its figures in its description.
        QCOMPARE(app.hub()->reportTab()->chart()->accessibleName(), QStringLiteral("Biểu đồ doanh số theo giờ"));
        // The figures in the description are checked only where the widget has a chart to
        // describe; the name above is expected either way.
        if (app.hub()->reportTab()->chart()->hasChart())
            QVERIFY(app.hub()->reportTab()->chart()->accessibleDescription().contains(QStringLiteral("70.000")));

        app.openLookupTab();
        // Invoice 3 was sold at 14:30 and invoice 2 at 09:05, so the later sale comes first. Row 0
        // has no customer in the seed and shows the walk-in wording, while row 1 shows the
        // regular's name.
        QCOMPARE(app.shownIds(), (QStringList{"3", "2"}));
        InvoiceLookupListModel *model = app.hub()->lookupTab()->model();
        QCOMPARE(model->index(0).data(InvoiceLookupListModel::customerRole).toString(), QStringLiteral("Khách lẻ"));
        QCOMPARE(model->index(1).data(InvoiceLookupListModel::customerRole).toString(), QStringLiteral("Chị Mai"));
        QCOMPARE(model->index(1).data(InvoiceLookupListModel::amountRole).toString(), QStringLiteral("70.000"));
        QCOMPARE(model->index(1).data(InvoiceLookupListModel::timeRole).toString(), QStringLiteral("09:05 05/03/2024"));
        QVERIFY(!app.textOf("invoiceDateBand").isEmpty());
    }

    // Typing searches nothing; Enter searches the page's days with the text as typed, and an empty
    // field the whole range again.
    void enterOnlySearch() {
        HubApp app;
        app.seed();
        app.start(1280);
        app.go("/sales-history?from=2024-03-05");
        QVERIFY(app.waitForHub("05/03/2024"));
        app.openLookupTab();
        // Taken before any typing. If the typed text started a search, submit() would not notice,
        // but the comparison after it would see two searches instead of one.
        const qsizetype before = app.searches();
        app.type(app.searchField(), QStringLiteral("Mai"));
        app.submit(QStringLiteral("Mai"));
        QCOMPARE(app.searches(), before + 1);
        const QJsonObject params =
            app.s.f.fake.requestsTo("POST", searchPath).last().jsonObject().value("params").toObject();
        QCOMPARE(params.value("searchText").toString(), QStringLiteral("Mai"));
        QCOMPARE(app.shownIds(), QStringList{"2"});
        // The report tab's figures are the search's, and it says so.
        app.named<QTabBar>("invoiceHubTabs")->setCurrentIndex(0);
        // The report tab reads the same state as the lookup tab, so the search typed there narrows
        // these figures to invoice 2, worth 70,000.
        QTRY_COMPARE(app.textOf("invoiceReportFilter"), QStringLiteral("Chỉ tính hóa đơn khớp tìm kiếm: “Mai”"));
        QCOMPARE(app.textOf("invoiceKpiValue_revenue"), QStringLiteral("70.000"));
        app.openLookupTab();
        app.submit(QString());
        // An empty field leaves the key out of the request altogether rather than sending an empty
        // text.
        QVERIFY(!app.s.f.fake.requestsTo("POST", searchPath)
                     .last()
                     .jsonObject()
                     .value("params")
                     .toObject()
                     .contains("searchText"));
        QCOMPARE(app.shownIds(), (QStringList{"3", "2"}));
        app.named<QTabBar>("invoiceHubTabs")->setCurrentIndex(0);
        QTRY_COMPARE(app.textOf("invoiceKpiValue_revenue"), QStringLiteral("99.000"));
        QVERIFY(!app.named("invoiceReportFilter"));
    }

    // The store's search state is shared by every hub page. A new range shows the progress, never
    // the former range's invoices; an older range's answer that comes in last is not shown.
    void newestRangeWins() {
        // The order matters: 1 March is loaded, the 5 March search is held back, 1 March is asked
        // for again and answered, and only then is the held answer let go. That makes the older
        // search's answer the last to arrive.
        HubApp app;
        app.seed();
        app.start(1280);
        app.go("/sales-history?from=2024-03-01");
        QVERIFY(app.waitForHub("01/03/2024"));
        app.openLookupTab();
        QCOMPARE(app.shownIds(), QStringList{"1"});

        // The 5 March search stalls: its page shows the progress, not 1 March's invoice.
        app.s.f.fake.failNext("POST", searchPath, FakeFault::stall());
        app.go("/sales-history?from=2024-03-05");
        // Waiting for the stalled request proves that the queued fault hit the 5 March search, so
        // the next search for 1 March is answered normally.
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        // waitForHub() cannot be used here, because it waits for loading to end and this search is
        // held open.
        QTRY_VERIFY(app.hub() && app.hub()->subtitle() == "05/03/2024");
        QVERIFY(app.named("invoiceReportSpinner"));
        QVERIFY(app.hub()->lookupTab()->model()->rowCount() == 0);

        // Back to 1 March, answered at once; the 5 March answer comes after it and is dropped.
        app.go("/sales-history?from=2024-03-01");
        QVERIFY(app.waitForHub("01/03/2024"));
        app.openLookupTab();
        QCOMPARE(app.shownIds(), QStringList{"1"});
        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 0);
        app.submit(QString()); // a later answer, after the released one
        QCOMPARE(app.shownIds(), QStringList{"1"});
        QCOMPARE(app.textOf("invoiceHubSubtitle"), QStringLiteral("01/03/2024"));
        // The shared state must still stand on 1 March as well, not just the label, since the next
        // hub page of this store would read it.
        QCOMPARE(app.lookup()->state().fromDate, std::optional<QDateTime>(QDate(2024, 3, 1).startOfDay()));
    }

    // A failed search, or an answer that does not read, shows why in both tabs, in the shop's
    // words, with a retry; nothing of a broken answer is shown: the invoices, rows and figures of
    // the one before stay in sight under the failure, and the retry drops the failure.
    void failedSearch_data() {
        // The two unreadable answers must give the same sentence whatever their length, and the
        // long one comes with status 200, so the failure has to be found in the content and not in
        // the status.
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << FakeFault::status(500, "{\"message\":\"Máy chủ bận\"}")
                                 << QStringLiteral("Không tải được hóa đơn: Máy chủ bận");
        const QString unreadable = QStringLiteral("Không tải được hóa đơn: Máy chủ trả lời dữ liệu không đọc được");
        QTest::newRow("short, cut off") << FakeFault::invalidJson() << unreadable;
        QTest::newRow("long, cut off") << FakeFault::replyWith(FakeReply::raw(
                                              200, invoicefake::brokenSearchAnswer(democafe::firstStoreId, 1500),
                                              "application/json"))
                                       << unreadable;
    }
    void failedSearch() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, text);
        HubApp app;
        app.seed();
        app.start(1280);
        app.go("/sales-history?from=2024-03-05");
        QVERIFY(app.waitForHub("05/03/2024"));
        app.openLookupTab();
        // The fault is queued after the first search has succeeded and hits just the next one. The
        // page therefore has an answer to keep, and the retry further down gets a good one.
        app.s.f.fake.failNext("POST", searchPath, fault);
        app.submit(QString());
        QTRY_VERIFY(app.named("invoiceLookupFailureLine"));
        QCOMPARE(app.textOf("invoiceLookupFailureText"), text);
        // The full-page error belongs to a search that failed with nothing loaded before it, as in
        // refused(). Here the list stays and the failure is a line beside it.
        QVERIFY(!app.named("invoiceLookupError"));
        QVERIFY(app.named("invoiceList"));
        QCOMPARE(app.shownIds(), (QStringList{"3", "2"}));
        QCOMPARE(app.lookup()->state().invoices.size(), 2);
        // The field stays usable after a failure, so the cashier can search again without pressing
        // the retry button.
        QVERIFY(app.named("invoiceSearchField")->isEnabled());
        app.named<QTabBar>("invoiceHubTabs")->setCurrentIndex(0);
        QTRY_VERIFY(app.named("invoiceReportFailureLine"));
        QCOMPARE(app.textOf("invoiceReportFailureText"), text);
        QCOMPARE(app.textOf("invoiceKpiValue_revenue"), QStringLiteral("99.000"));
        QCOMPARE(app.named<QAbstractButton>("invoiceReportFailureRetry")->text(), QStringLiteral("Thử lại"));
        app.openLookupTab();
        app.click("invoiceLookupFailureRetry");
        QTRY_VERIFY(!app.named("invoiceLookupFailureLine"));
        QCOMPARE(app.shownIds(), (QStringList{"3", "2"}));
    }

    // The date filter closed without a period leaves the page where it was; a period chosen in it
    // (here the same days on every device) becomes the page's location.
    void dateFilter() {
        HubApp app;
        app.seed();
        app.start(1280);
        const QString here = QStringLiteral("/sales-history?from=2024-03-05&to=2024-03-05&device=this");
        app.go(here);
        QVERIFY(app.waitForHub("05/03/2024"));
        QCOMPARE(app.hub()->place().deviceScope, ReportDeviceFilterScope::thisSalesDevice);
        // Counted before the filter opens, so a search started by opening or by closing the dialog
        // would show in the comparison below.
        const qsizetype before = app.searches();
        app.click("invoiceHubDateButton");
        QTRY_VERIFY(app.named("reportDateFilterDialog"));
        QTest::keyClick(app.named("reportDateFilterDialog"), Qt::Key_Escape);
        QTRY_VERIFY(!app.named("reportDateFilterDialog"));
        // Gives a navigation set off by the closing dialog time to happen before the location is
        // compared.
        settleLayout();
        QCOMPARE(app.s.location(), here);
        QCOMPARE(app.searches(), before);

        app.click("invoiceHubDateButton");
        QTRY_VERIFY(app.named("reportScopeAll"));
        app.click("reportScopeAll");
        app.click("reportFilterApply");
        QTRY_COMPARE(app.s.location(), QStringLiteral("/sales-history?from=2024-03-05&to=2024-03-05&device=all"));
    }

    // A row of the lookup list opens that invoice's detail.
    void rowOpensDetail() {
        HubApp app;
        app.seed();
        app.start(1280);
        app.go("/sales-history?from=2024-03-05&to=2024-03-05");
        QVERIFY(app.waitForHub("05/03/2024"));
        app.openLookupTab();
        auto *list = app.hub()->lookupTab()->findChild<QListView *>();
        QVERIFY(list);
        // Two rows for two invoices: the date band takes no row of its own, so row 1 is invoice 2.
        QTRY_COMPARE(list->model()->rowCount(), 2);
        // The second row is clicked so that a list opening its first invoice regardless would
        // fail. visualRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
        QTRY_VERIFY(app.named("invoiceDetailDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(app.s.f.fake.requestsTo("GET", QStringLiteral("/api/invoice/2")).size() == 1, 15000);
    }

    // Closing the window while the search is on its way, or while its answer waits on the thread
    // pool to be read, sorted and summed: the store's state still ends its search, without the page.
    void windowClosedMidSearch_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("on its way") << false;
        QTest::newRow("waiting to be read") << true;
    }
    void windowClosedMidSearch() {
        QFETCH(bool, answered);
        HubApp app;
        app.seed();
        app.start(1280);
        app.s.f.fake.failNext("POST", searchPath, FakeFault::stall());
        app.go("/sales-history?from=2024-03-05");
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QVERIFY(app.lookup()->state().isLoading);
        // This shared pointer keeps the search state within reach once the window has been
        // destroyed.
        const auto lookup = app.lookup();
        {
            // Optional because only the "waiting to be read" row blocks the pool. It lives in this
            // inner block so that it ends after the window is gone and before the wait below,
            // which needs the pool to read the answer.
            std::optional<ThreadPoolHold> hold;
            if (answered) {
                // The pool has to be held before the answer is released; otherwise the answer
                // could be read and taken in while the window still stands, and the case would not
                // be tested.
                hold.emplace();
                app.s.f.fake.releaseStalled();
                QTRY_COMPARE(app.s.f.fake.stalledCount(), 0);
                // The answer has left the fake, yet loading goes on, which shows that reading it
                // is still waiting on the pool.
                QVERIFY(lookup->state().isLoading);
            }
            app.s.app.reset();
            // Lets the answer go in the "on its way" row, where it was held until the window was
            // destroyed. In the other row it was released earlier and nothing is stalled any more.
            app.s.f.fake.releaseStalled();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!lookup->state().isLoading, 15000);
        QCOMPARE(lookup->state().invoices.size(), 2);
        QCOMPARE(lookup->state().shown.size(), 2);
        QCOMPARE(lookup->state().figures.total, Money(99000));
    }

    // Leaving the page while its search is on its way, or answered and not yet taken in: the page
    // goes, the store's state ends its search, and nothing of it reaches the page left to; no
    // search follows. (An answer waiting on the thread pool to be read is windowClosedMidSearch's
    // case.)
    void leftMidSearch_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::newRow("on its way") << FakeFault::stall();
        QTest::newRow("answer held after commit") << FakeFault::stallAfterCommit();
    }
    void leftMidSearch() {
        QFETCH(FakeFault, fault);
        HubApp app;
        app.seed();
        app.start(1280);
        // The dashboard's own search must be over before the fault is queued, or it could take the
        // fault meant for the hub's search.
        QVERIFY(app.waitForDashboard());
        app.s.f.fake.failNext("POST", searchPath, fault);
        // Pushed on top of the dashboard, so that pop() below has a page to return to, and without
        // waiting, because the search is about to stall.
        pushWithoutWaiting(app.home(), QStringLiteral("/sales-history?from=2024-03-05"));
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QPointer<InvoiceHubScreen> page = app.hub();
        QVERIFY(page);
        const auto lookup = app.lookup();
        QVERIFY(lookup->state().isLoading);
        // Counted while the hub's search is held, so the comparison at the end finds a search
        // started by leaving the page or by the late answer.
        const qsizetype searches = app.searches();
        QVERIFY(app.router().pop());
        QTRY_VERIFY(!page);
        QCOMPARE(app.s.location(), QStringLiteral("/home"));
        app.s.f.fake.releaseStalled();
        QTRY_VERIFY_WITH_TIMEOUT(!lookup->state().isLoading, 15000);
        QCOMPARE(lookup->state().invoices.size(), 2);
        QCOMPARE(lookup->state().figures.total, Money(99000));
        // Work queued by the late answer gets its turn before the page is checked; without this, a
        // stray navigation could come after the last comparison.
        runQueuedWork();
        QCOMPARE(app.s.location(), QStringLiteral("/home"));
        QVERIFY(!app.hub());
        QVERIFY(app.dashboard());
        QCOMPARE(app.searches(), searches);
    }

    // The page as a cashier sees it at each checked size: both tabs loaded, empty and failed.
    void atEachSize_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("tab");
        QTest::newRow("report") << "loaded" << 0;
        QTest::newRow("lookup") << "loaded" << 1;
        QTest::newRow("report empty") << "empty" << 0;
        QTest::newRow("lookup empty") << "empty" << 1;
        QTest::newRow("lookup failed") << "failed" << 1;
        QTest::newRow("report failed") << "failed" << 0;
        QTest::newRow("lookup, reload failed") << "reload-failed" << 1;
        QTest::newRow("report, reload failed") << "reload-failed" << 0;
    }
    void atEachSize() {
        QFETCH(QString, state);
        QFETCH(int, tab);
        // A permanent fault would spoil the other states, so "failed" has an app of its own.
        // "loaded", "empty" and "reload-failed" share the answered one: the empty state is just a
        // day without invoices, and the failed reload uses a fault that is spent after one search.
        HubApp *started = m_apps.forState(state == "failed" ? state : QStringLiteral("answered"), [&](HubApp &app) {
            app.seed();
            app.start(1280);
            if (state == "failed")
                app.s.f.fake.failAlways(
                    "POST", searchPath,
                    FakeFault::status(503, "{\"message\":\"Hệ thống đang bảo trì, vui lòng thử lại sau.\"}"));
        });
        QVERIFY(started);
        HubApp &app = *started;
        // The seed starts on 1 March, so 1 February has no invoices and gives the empty state
        // without touching the fake's rows.
        app.go(state == "empty" ? "/sales-history?from=2024-02-01" : "/sales-history?from=2024-03-05");
        QVERIFY(app.waitForHub(state == "empty" ? "01/02/2024" : "05/03/2024"));
        if (state == "reload-failed") {
            // The search field is in the lookup tab, so the failing reload is made from there even
            // when the report tab is the one under test.
            app.openLookupTab();
            app.s.f.fake.failNext(
                "POST", searchPath,
                FakeFault::status(503, "{\"message\":\"Hệ thống đang bảo trì, vui lòng thử lại sau.\"}"));
            app.submit(QString());
            QTRY_VERIFY(app.named("invoiceLookupFailureLine"));
        }
        // Chosen last, because the reload step above leaves the lookup tab open.
        app.named<QTabBar>("invoiceHubTabs")->setCurrentIndex(tab);
        const QString name = QStringLiteral("sales_history_%1_%2").arg(tab == 0 ? "report" : "lookup", state);
        const QStringList problems = layoutProblemsAtEachSizeSwitchingLive(app.s.app.get(), [&](QSize size) {
            settleLayout();
            app.s.screenshot(QStringLiteral("%1_%2x%3").arg(name).arg(size.width()).arg(size.height()));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    void cleanup() {
        // Qt Test calls this after each row of each test in the class, including the tests that
        // build their own app.
        m_apps.afterRow([](HubApp &app) { return app.backToDashboard(); });
    }
    // Runs once after the last test and gives up the shared apps there, rather than when the test
    // object itself is destroyed.
    void cleanupTestCase() { m_apps.reset(); }
};

// A refused invoice search, whether its answer carries rows or not: the dashboard and both tabs
// of the sales history say what failed in the back office's words, with "Thử lại", and show no
// figure of it.
class InvoiceRefusalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refused_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("words");
        // The refusal carries a real-looking paid row of 3 × 29,000 = 87,000, so a reader that
        // took the rows without looking at "success" would show it as revenue.
        const QJsonArray rows{invoicefake::paidRow(democafe::firstStoreId, "9",
                                                   QDateTime(QDate(2024, 3, 5), QTime(11, 0)), "Bạc xỉu", 3, 29000)};
        QTest::newRow("200, success false, with rows")
            << FakeFault::replyWith(FakeReply::json(QJsonObject{
                   {"success", false}, {"message", "Cửa hàng đang tạm khóa"}, {"data", rows}, {"count", "1"}}))
            << "Cửa hàng đang tạm khóa";
        QTest::newRow("500 with a message")
            << FakeFault::status(500, "{\"success\":false,\"message\":\"Lỗi máy chủ nội bộ\"}") << "Lỗi máy chủ nội bộ";
    }
    void refused() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, words);
        HubApp app;
        app.seed();
        // Set before the app starts, so the dashboard's search is refused as well as the hub's.
        app.s.f.fake.failAlways("POST", searchPath, fault);
        app.start(1280);
        // Either outcome ends the wait, so a dashboard shown by mistake fails at the comparisons
        // below instead of running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(app.named("homeRetry") || app.dashboard(), 15000);
        QCOMPARE(app.textOf("homeErrorText"), "Không tải được tổng quan: " + words);
        QCOMPARE(app.named<QAbstractButton>("homeRetry")->text(), QStringLiteral("Thử lại"));
        QVERIFY(!app.dashboard());

        app.go("/sales-history?from=2024-03-05");
        QVERIFY(app.waitForHub("05/03/2024"));
        const QString sentence = "Không tải được hóa đơn: " + words;
        // Nothing was loaded before this failure, so each tab shows its error in place of content,
        // unlike the failure line in failedSearch().
        QTRY_VERIFY(app.named("invoiceReportError"));
        QCOMPARE(app.textOf("invoiceReportError"), sentence);
        QCOMPARE(app.named<QAbstractButton>("invoiceReportRetry")->text(), QStringLiteral("Thử lại"));
        QVERIFY(!app.named("invoiceKpiValue_revenue"));
        app.openLookupTab();
        QTRY_VERIFY(app.named("invoiceLookupError"));
        QCOMPARE(app.textOf("invoiceLookupError"), sentence);
        QVERIFY(app.named("invoiceLookupRetry"));
        QVERIFY(!app.named("invoiceList"));
        // A refusal must not pass for a day without sales, so the "empty" message has to be absent
        // along with the list.
        QVERIFY(!app.named("invoiceLookupEmpty"));
        QVERIFY(app.lookup()->state().invoices.isEmpty());
    }

    // In English the failure is said in English from its first words to its button, and said again
    // in Vietnamese when the shop switches back; the back office's own words stay as it sent them.
    void refusedInEnglish() {
        HubApp app;
        app.seed();
        app.s.f.fake.failAlways("POST", searchPath,
                                FakeFault::replyWith(FakeReply::json(
                                    QJsonObject{{"success", false}, {"message", "Cửa hàng đang tạm khóa"}})));
        app.start(1280);
        const auto locale = app.s.f.container->read(localizationNotifierProvider);
        // The language changes before the hub is opened, so its error is written in English from
        // the start; the switch back further down happens while the error is in sight.
        runTask(locale->changeLocale(AppLocales::english()));
        app.go("/sales-history?from=2024-03-05");
        QVERIFY(app.waitForHub("05/03/2024"));
        QTRY_VERIFY(app.named("invoiceReportError"));
        QCOMPARE(app.textOf("invoiceReportError"),
                 QStringLiteral("Could not load the invoices: Cửa hàng đang tạm khóa"));
        QCOMPARE(app.named<QAbstractButton>("invoiceReportRetry")->text(), QStringLiteral("Retry"));
        QCOMPARE(app.named<QAbstractButton>("invoiceReportRetry")->accessibleName(), QStringLiteral("Retry"));
        app.openLookupTab();
        QTRY_VERIFY(app.named("invoiceLookupError"));
        QCOMPARE(app.textOf("invoiceLookupError"),
                 QStringLiteral("Could not load the invoices: Cửa hàng đang tạm khóa"));
        QCOMPARE(app.named<QAbstractButton>("invoiceLookupRetry")->accessibleName(), QStringLiteral("Retry"));
        // The report tab is brought back first, so the language switch is tested on an error
        // already on screen.
        app.named<QTabBar>("invoiceHubTabs")->setCurrentIndex(0);
        runTask(locale->changeLocale(AppLocales::vietnamese()));
        QTRY_COMPARE(app.textOf("invoiceReportError"),
                     QStringLiteral("Không tải được hóa đơn: Cửa hàng đang tạm khóa"));
        QCOMPARE(app.named<QAbstractButton>("invoiceReportRetry")->text(), QStringLiteral("Thử lại"));
    }
};

// The report tab's value axis writes amounts as the page's figures are written, and its column
// holds the longest label whole.
class InvoiceReportChartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void axisLabels_data() {
        QTest::addColumn<qint64>("largestHour");
        QTest::addColumn<QStringList>("labels");
        // The axis ends at 1.15 times the largest hour and is split into five equal steps. For
        // 816,479 the top is 938,950.85 and the step 187,790.17, so the labels are rounded one by
        // one: three steps make 563,370.51, written as 563.371.
        QTest::newRow("hundreds of thousands")
            << qint64(816479) << QStringList{"0", "187.790", "375.580", "563.371", "751.161", "938.951"};
        QTest::newRow("millions") << qint64(1000000)
                                  << QStringList{"0", "230.000", "460.000", "690.000", "920.000", "1.150.000"};
        QTest::newRow("tens of millions") << qint64(90000000) << QStringList{"0",          "20.700.000", "41.400.000",
                                                                             "62.100.000", "82.800.000", "103.500.000"};
    }
    void axisLabels() {
        QFETCH(qint64, largestHour);
        QFETCH(QStringList, labels);
        InvoiceReportFigures figures;
        // A smaller second hour, a third of the largest, so the axis has to pick the maximum and
        // not simply the first filled hour.
        figures.hourBuckets[9] = Money(largestHour / 3);
        figures.hourBuckets[12] = Money(largestHour);
        const LineChartModel model = invoiceReportChartModel(figures, Qt::green, Qt::gray, Qt::darkGray);
        QStringList drawn;
        for (const LineChartModel::Label &label : model.leftLabels) drawn << label.text;
        QCOMPARE(drawn, labels);
        // The module writes them at 11 px, 6 px short of the plot.
        QFont font = QApplication::font();
        font.setPixelSize(11);
        const QFontMetrics metrics(font);
        // The row in the tens of millions is the hardest, as "103.500.000" is the longest text the
        // column has to hold.
        for (const QString &label : labels)
            QVERIFY2(metrics.horizontalAdvance(label) + 6 <= model.leftLabelWidth, qPrintable(label));
    }
};

// The content surface repaints a part of itself (what a scrolled list uncovers) as it paints the
// whole: plain colour inside, curves and shadow at the corners and edges.
class SalesHistoryContentSurfaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void partRepaintMatchesWhole_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QRect>("part");
        const int desktop = int(SalesHistoryDeviceType::desktop);
        // The parts are chosen on a 600 × 400 surface. The first lies well inside, the second
        // covers the top left corner, and the third reaches the lower edge at 340 + 60 = 400.
        QTest::newRow("under the list") << desktop << QRect(80, 60, 400, 250);
        QTest::newRow("across a rounded corner") << desktop << QRect(0, 0, 90, 90);
        QTest::newRow("the shadow band at the bottom") << desktop << QRect(100, 340, 300, 60);
        QTest::newRow("tablet, under the list") << int(SalesHistoryDeviceType::tablet) << QRect(60, 50, 300, 200);
        QTest::newRow("mobile, the whole edge") << int(SalesHistoryDeviceType::mobile) << QRect(0, 0, 600, 30);
    }
    void partRepaintMatchesWhole() {
        QFETCH(int, type);
        QFETCH(QRect, part);
        SalesHistoryContentSurface surface(new QWidget);
        surface.setDeviceType(SalesHistoryDeviceType(type));
        surface.resize(600, 400);
        // Both images need the same pixel format, because QImage compares images of different
        // formats as unequal.
        const QImage whole = surface.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage patched = whole;
        {
            // The part is filled with a colour far from the surface's own, so a pixel the repaint
            // misses or blends over shows in the comparison. The inner block ends this painter
            // before render() paints on the same image, since an image can have one active painter
            // at a time.
            QPainter p(&patched);
            p.fillRect(part, Qt::magenta);
        }
        // render() puts the region's top left corner at the given offset, so passing the part's
        // own corner lands it where it came from: the part at (80, 60) is painted at (80, 60).
        surface.render(&patched, part.topLeft(), QRegion(part));
        QCOMPARE(patched, whole);
    }
};

// A new test class needs its line here. The .moc include has to stay below the classes, as the
// code moc generates for Q_OBJECT classes in a .cpp file needs their full definitions.
QEV_TEST_CLASS(SalesHistoryContentSurfaceTest)
QEV_TEST_CLASS(InvoiceRefusalTest)
QEV_TEST_CLASS(InvoiceReportChartTest)
QEV_TEST_CLASS(SalesHistoryRoutesTest)
QEV_TEST_CLASS(SalesHistoryHubTest)
#include "test_sales_history_hub.moc"
