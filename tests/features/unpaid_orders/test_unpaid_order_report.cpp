/*
 * Drives the unpaid-order report inside the whole app, against a fake back office that can stall
 * or fail requests. Each test seeds orders, starts the app, opens the report over the dashboard
 * and reads widgets by object name. Stalled requests are held until released, which lets a test
 * look at the screen, tap an order or close the window in the middle of a load. The layout test
 * shares one app among the rows of a state, so each of its rows has to hand the app back on the
 * dashboard at the starting size.
 */
#include "unpaid_orders_fixture.h"

#include "common_widgets/pull_to_refresh.h"
#include "features/reports/presentation/widgets/report_hub_shell.h"
#include "features/reports/presentation/widgets/reports_layout.h"
#include "features/unpaid_orders/presentation/screens/unpaid_order_report_screen.h"
#include "app_per_state.h"
#include "layout_check.h"
#include "live_theme_check.h"
#include "test_registry.h"

#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

using namespace qev;
using namespace qev::testsupport;

namespace {

struct ReportApp : UnpaidApp {
    UnpaidOrderReportScreen *report() const { return named<UnpaidOrderReportScreen>("UnpaidOrderReportScreen"); }
    // Opens the report of the first store over the current page and waits for its first load.
    [[nodiscard]] bool openReport() {
        // The pushed page's task ends when the page closes, so waiting for it here would block the
        // test; it runs detached instead. The task goes in as a parameter and not as a capture
        // because a coroutine's frame keeps its parameters, while a capture would die with this
        // temporary lambda.
        startDetached(
            [](QCoro::Task<QVariant> closed) -> QCoro::Task<void> {
                co_await std::move(closed);
            }(router().pushPage(createUnpaidOrderReportScreen(*s.f.container, democafe::ownerId,
                                                              democafe::firstStoreId))),
            QStringLiteral("report page"));
        // Either outcome of the first load ends the wait, so true doesn't mean the report loaded:
        // a test that needs one of the two pages checks for it itself.
        return QTest::qWaitFor([&] { return named("ReportHubWithTabs") || named("unpaidReportErrorPage"); }, 15000);
    }
    // Returns void because a failing QVERIFY leaves its function with a plain return.
    void openLookupTab() {
        auto *tabs = named<QTabBar>("reportTabs");
        QVERIFY(tabs);
        tabs->setCurrentIndex(1);
        QTRY_VERIFY(lookup());
    }
    // Closes the report: the dashboard alone again, at the width the app started at.
    [[nodiscard]] bool backToDashboard() {
        // The QPointer turns null when the page is destroyed, so the wait below covers its
        // deletion as well as the change of location. Without an open report there is nothing to
        // close, and the result is false.
        const QPointer<UnpaidOrderReportScreen> page = report();
        if (!page) return false;
        router().pop();
        if (!QTest::qWaitFor([&] { return !page && s.location() == QLatin1String("/home"); }, 5000)) return false;
        // The layout checks resize the live window, so the starting size is put back for the next
        // row that shares this app.
        s.app->resize(1280, 800);
        if (!QTest::qWaitFor([&] { return s.app->size() == QSize(1280, 800); }, 1000)) return false;
        settleLayout();
        return true;
    }
};

} // namespace

class UnpaidOrderReportTest : public QObject {
    Q_OBJECT
    // atEachSize's rows of one state share an app: each opens the report over its dashboard.
    AppPerState<ReportApp> m_apps;
private Q_SLOTS:
    // The figures, the orders by area and table and the lookup, in Vietnamese whatever the
    // language setting.
    void figuresAndLists() {
        ReportApp app;
        app.seedOrders();
        // With a blank code the order is listed by its id, as "Đơn 903", in the lookup below.
        app.store().orders[903].insert("order_code", "");
        app.start(1280);
        // The setting is switched to English so that the Vietnamese texts below prove the report
        // doesn't follow it.
        app.setEnglish(true);
        QVERIFY(app.openReport());
        QCOMPARE(app.textOf("reportShellTitle"), QStringLiteral("Đơn hàng chưa thanh toán"));
        QCOMPARE(app.textOf("unpaidReportHeading"), QStringLiteral("Tổng quan"));
        QCOMPARE(app.textOf("unpaidKpiLabel_sales"), QStringLiteral("Doanh số tạm tính"));
        // The four orders add up to 30.000 + 45.000 + 120.000 + 5.000 = 200.000, and 200.000 / 4
        // gives the average of 50.000.
        QCOMPARE(app.textOf("unpaidKpiValue_sales"), QStringLiteral("200.000"));
        QCOMPARE(app.textOf("unpaidKpiValue_orders"), QStringLiteral("4"));
        QCOMPARE(app.textOf("unpaidKpiValue_average"), QStringLiteral("50.000"));
        QCOMPARE(app.textOf("unpaidSummaryAmount_subtotal"), QStringLiteral("200.000"));
        QCOMPARE(app.textOf("unpaidSummaryAmount_discount"), QStringLiteral("0"));
        QCOMPARE(app.textOf("unpaidSummaryAmount_tax"), QStringLiteral("0"));
        QCOMPARE(app.textOf("unpaidSummaryLabel_total"), QStringLiteral("Tổng tiền tạm tính"));
        QCOMPARE(app.textOf("unpaidHierarchyHeader"), QStringLiteral("Khu vực - Bàn"));
        // Retried because the area and table names load apart from the orders and may come later.
        // Tables are indented under their area, and the areas run by name, so "Khác" stands first.
        QTRY_COMPARE(app.hierarchyRows(),
                     (QStringList{"Khác 1 30.000", "  Không có bàn 1 30.000", "Sân vườn 1 45.000", "  Sân 1 1 45.000",
                                  "Tầng 1 1 120.000", "  Bàn 2 1 120.000", "Tầng 2 1 5.000", "  Bàn 7 1 5.000"}));

        app.openLookupTab();
        QCOMPARE(app.lookupTitles(), (QStringList{"Đơn 903", "DH.000901", "DH.000902", "DH.000904"}));
        QCOMPARE(app.lookup()->model()->index(1).data(UnpaidLookupListModel::subtitleRole).toString(),
                 QStringLiteral("Bàn 2 - trưa · Bàn 2"));
        QCOMPARE(app.lookup()->model()->index(1).data(UnpaidLookupListModel::amountRole).toString(),
                 QStringLiteral("120.000"));
        app.type(app.lookup()->searchField(), QStringLiteral("xyz"));
        QCOMPARE(app.textOf("unpaidLookupEmpty"), QStringLiteral("Không có đơn chưa thanh toán"));
    }

    // While the store's tables load, the fallbacks name areas and tables, and a tapped order goes
    // with the key it is listed under; once they arrive, their names and the area found through
    // the table. The lookup hands the row's own values over.
    void catalogLateAndTaps() {
        ReportApp app;
        app.seedOrders();
        app.start(1280);
        app.followHandOvers();
        // Set before the report opens, so the area names hang while the orders arrive, and the
        // report has to show itself with the fallback names.
        app.s.f.fake.failNext("POST", "/api/area/search", FakeFault::stall());
        QVERIFY(app.openReport());
        QTRY_VERIFY(app.s.f.fake.stalledCount() >= 1);
        QTRY_VERIFY(app.hierarchyRows().contains("Khu vực " + app.area(2) + " 1 5.000"));
        QVERIFY(app.hierarchyRows().contains("  Bàn " + app.table(7) + " 1 5.000"));
        QTest::mouseClick(app.orderRow("902"), Qt::LeftButton);
        QTRY_COMPARE(app.handedOver.size(), 1);
        // Order 902 has no area of its own, and without the table list nothing leads to one, so
        // the key it is listed under, "other", goes along.
        QCOMPARE(app.handedOver.last().areaId, QStringLiteral("other"));
        QTRY_COMPARE(app.s.location(), QStringLiteral("/table-pos"));
        app.router().pop();
        QTRY_VERIFY(app.report());

        // Releasing the held answer completes the names in the report that is already open. The
        // second tap on the same order then gives area(3), found through table(11).
        app.s.f.fake.releaseStalled();
        QTRY_VERIFY(app.hierarchyRows().contains("Tầng 2 1 5.000"));
        QTest::mouseClick(app.orderRow("902"), Qt::LeftButton);
        QTRY_COMPARE(app.handedOver.size(), 2);
        QCOMPARE(app.handedOver.last().areaId, app.area(3));
        QCOMPARE(app.handedOver.last().tableId, app.table(11));
        // From the hierarchy the table name is absent, whereas the lookup below hands over an
        // empty text. The two are different values of the optional and must stay so.
        QCOMPARE(app.handedOver.last().tableName, std::optional<QString>());
        app.router().pop();
        QTRY_VERIFY(app.report());

        app.openLookupTab();
        // The order without an id is clicked first: if it were handed over, the list would grow by
        // two. It grows from 2 to 3, and the last entry is order 902.
        app.clickLookupRow(3); // the order without id
        app.clickLookupRow(2);
        QTRY_COMPARE(app.handedOver.size(), 3);
        QCOMPARE(app.handedOver.last().orderId, QStringLiteral("902"));
        QCOMPARE(app.handedOver.last().areaId, QString());
        QCOMPARE(app.handedOver.last().tableName, std::optional<QString>(QString()));
    }

    // A failed load shows the error with "Thử lại", which loads again; "Lọc ngày" and a pull
    // reload too, the report staying on screen meanwhile and the search text kept.
    void failuresAndReloads() {
        ReportApp app;
        app.seedOrders();
        // Stays in force until clearFaults(), so the report's first load fails however many
        // searches went out before it.
        app.s.f.fake.failAlways("POST", pendingPath, FakeFault::status(503, "{\"message\":\"Hệ thống bận\"}"));
        app.start(1280);
        QVERIFY(app.openReport());
        QTRY_VERIFY(app.named("unpaidReportErrorPage"));
        // The screen's own sentence comes first and the message from the back office's answer
        // follows on a new line.
        QCOMPARE(app.textOf("unpaidReportError"), QStringLiteral("Không tải được đơn chưa thanh toán.\nHệ thống bận"));
        QVERIFY(!app.named("ReportHubWithTabs"));
        app.s.f.fake.clearFaults();
        QCOMPARE(app.named<QPushButton>("unpaidReportRetry")->text(), QStringLiteral("Thử lại"));
        app.click("unpaidReportRetry");
        QTRY_VERIFY(app.named("ReportHubWithTabs"));
        QCOMPARE(app.textOf("unpaidKpiValue_orders"), QStringLiteral("4"));

        app.openLookupTab();
        app.type(app.lookup()->searchField(), QStringLiteral("DH"));
        qsizetype before = app.pendingSearches();
        // Holding the reload gives the checks below a moment in which it is surely still running:
        // the report must stay, with no spinner in its place.
        app.s.f.fake.failNext("POST", pendingPath, FakeFault::stall());
        app.click("reportTabsDateFilter");
        QTRY_COMPARE(app.pendingSearches(), before + 1);
        QVERIFY(app.named("ReportHubWithTabs"));
        QVERIFY(!app.named("unpaidReportSpinner"));
        // The order is removed while the reload is held, so a lookup that shrinks to 3 proves the
        // new answer reached it. The search text and the chosen tab must survive that change.
        app.store().orders.remove(903);
        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(app.lookupTitles().size(), 3);
        QCOMPARE(app.lookup()->searchText(), QStringLiteral("DH"));
        QCOMPARE(app.named<QTabBar>("reportTabs")->currentIndex(), 1);

        app.named<QTabBar>("reportTabs")->setCurrentIndex(0);
        before = app.pendingSearches();
        auto *pull = app.report()->loadedView()->findChild<PullToRefresh *>();
        QVERIFY(pull);
        pull->refresh();
        QTRY_COMPARE(app.pendingSearches(), before + 1);
        QTRY_VERIFY(!pull->isRefreshing());
        // A reload that fails shows the error in place of the report.
        app.s.f.fake.failNext("POST", pendingPath, FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        // The same pull widget is used before and after the error page appears, so the loaded view
        // has to outlive a failed reload. The refreshing state must end after a failure as it does
        // after a success.
        pull->refresh();
        QTRY_VERIFY(app.named("unpaidReportErrorPage"));
        QTRY_VERIFY(!pull->isRefreshing());
    }

    // Closing the window while a reload waits on the back office ends nothing badly: the reload
    // finishes without the page.
    void windowClosedMidReload() {
        ReportApp app;
        app.seedOrders();
        app.start(1280);
        QVERIFY(app.openReport());
        QTRY_VERIFY(app.named("ReportHubWithTabs"));
        app.s.f.fake.failNext("POST", pendingPath, FakeFault::stall());
        app.click("reportTabsDateFilter");
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        // Destroys the window and its page while the reload is still waiting. The fake back office
        // isn't part of the window, so it can still answer afterwards.
        app.s.app.reset();
        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 0);
        // Lets whatever the answer queued run before the test ends, so that a touch on the
        // destroyed page would show up here and not in a later test.
        QCoreApplication::processEvents();
    }

    // On desktop the report stands beside the reports sidebar with its entry chosen; narrower,
    // alone.
    void desktopSidebar() {
        ReportApp app;
        app.seedOrders();
        app.start(1280);
        QVERIFY(app.openReport());
        QTRY_VERIFY(app.shown<DesktopReportsSplitLayout>());
        QCOMPARE(app.shown<DesktopReportsSplitLayout>()->selectedId(), std::optional<QString>("unpaid-orders"));
        // 900 is below the desktop width, so the sidebar layout goes and the report's shell
        // remains. Widening again must bring the sidebar back around the open report.
        app.resize(900);
        QTRY_VERIFY(!app.shown<DesktopReportsSplitLayout>());
        QVERIFY(app.named("ReportHubScreenShell"));
        app.resize(1280);
        QTRY_VERIFY(app.shown<DesktopReportsSplitLayout>());
    }

    void atEachSize_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("tab");
        QTest::newRow("report") << "loaded" << 0;
        QTest::newRow("lookup") << "loaded" << 1;
        QTest::newRow("report empty") << "empty" << 0;
        QTest::newRow("lookup empty") << "empty" << 1;
        // One row is enough for this state: the error page replaces the whole report, tabs
        // included.
        QTest::newRow("failed") << "failed" << 0;
    }
    void atEachSize() {
        QFETCH(QString, state);
        QFETCH(int, tab);
        ReportApp *started = m_apps.forState(state, [&](ReportApp &app) {
            app.seedForState(state);
            app.start(1280);
        });
        QVERIFY(started);
        ReportApp &app = *started;
        QVERIFY(app.openReport());
        // "Tầng 2" comes from the catalog, so waiting for it keeps the fallback names out of the
        // layout checks and screenshots.
        if (state == "loaded") QTRY_VERIFY(app.hierarchyRows().contains("Tầng 2 1 5.000"));
        // The failed state has no tab bar, and the lookup by name would have nothing to return.
        if (state != "failed") app.named<QTabBar>("reportTabs")->setCurrentIndex(tab);
        const QString name = QStringLiteral("unpaid_report_%1_%2").arg(tab == 0 ? "report" : "lookup", state);
        const QStringList problems = layoutProblemsAtEachSizeSwitchingLive(app.s.app.get(), [&](QSize size) {
            settleLayout();
            app.s.screenshot(QStringLiteral("%1_%2x%3").arg(name).arg(size.width()).arg(size.height()));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // Qt Test calls this after each test and each data row, also when the row failed.
    void cleanup() {
        m_apps.afterRow([](ReportApp &app) { return app.backToDashboard(); });
    }
    // Ends the shared apps as soon as the last test is done, rather than when the test object
    // itself is destroyed.
    void cleanupTestCase() { m_apps.reset(); }
};

QEV_TEST_CLASS(UnpaidOrderReportTest)
#include "test_unpaid_order_report.moc"
