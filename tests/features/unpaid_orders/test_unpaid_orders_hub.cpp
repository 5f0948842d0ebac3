#include "unpaid_orders_fixture.h"

#include "core/exceptions/app_exception.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/screens/adaptive_table_pos_screen.h"
#include "features/unpaid_orders/presentation/screens/unpaid_orders_screen.h"
#include "layout_check.h"
#include "live_theme_check.h"
#include "test_registry.h"

#include <QTabBar>
#include <QToolButton>

using namespace qev;
using namespace qev::testsupport;

namespace {

struct HubApp : UnpaidApp {
    UnpaidOrdersHubScreen *hub() const { return named<UnpaidOrdersHubScreen>("UnpaidOrdersHubScreen"); }
    // Opens the hub from its route and waits for its orders.
    [[nodiscard]] bool openHub() {
        go("/unpaid-orders");
        return waitForOrders();
    }
    [[nodiscard]] bool waitForOrders() const {
        return QTest::qWaitFor([&] { return named("unpaidHubReportTab") || named("unpaidHubError"); }, 15000);
    }
    void openSearchTab() {
        auto *tabs = named<QTabBar>("unpaidHubTabs");
        QVERIFY(tabs);
        tabs->setCurrentIndex(1);
        QTRY_VERIFY(lookup());
    }
    void refresh() { click("unpaidHubRefresh"); }
};

} // namespace

class UnpaidOrdersHubTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The figures and the orders by area and table, in both languages, from one search of the
    // store's pending orders.
    void reportTab_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("vi") << false;
        QTest::newRow("en") << true;
    }
    void reportTab() {
        QFETCH(bool, english);
        HubApp app;
        app.seedOrders();
        app.start(1280);
        if (english) app.setEnglish(true);
        QVERIFY(app.openHub());
        QCOMPARE(app.pendingSearches(), 1);
        const QJsonObject body = app.s.f.fake.requestsTo("POST", pendingPath).last().jsonObject();
        QCOMPARE(body.value("locationId").toInteger(), democafe::firstStoreId);
        QVERIFY(!body.value("params").toObject().value("filter").toObject().contains("table_id"));

        auto *tabs = app.named<QTabBar>("unpaidHubTabs");
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), english ? QStringLiteral("Report") : QStringLiteral("Báo cáo"));
        QCOMPARE(tabs->tabText(1), english ? QStringLiteral("Search") : QStringLiteral("Tra cứu"));
        QCOMPARE(app.named<QToolButton>("unpaidHubRefresh")->toolTip(),
                 english ? QStringLiteral("Refresh list") : QStringLiteral("Làm mới danh sách"));
        QCOMPARE(app.textOf("unpaidKpiValue_subtotal"), QStringLiteral("200.000"));
        QCOMPARE(app.textOf("unpaidKpiValue_orders"), QStringLiteral("4"));
        QCOMPARE(app.textOf("unpaidKpiValue_average"), QStringLiteral("50.000"));
        QCOMPARE(app.textOf("unpaidKpiLabel_subtotal"),
                 english ? QStringLiteral("Subtotal") : QStringLiteral("Tạm tính"));
        QCOMPARE(app.textOf("unpaidSummaryAmount_total"), QStringLiteral("200.000"));
        QCOMPARE(app.textOf("unpaidSummaryAmount_tax"), QStringLiteral("0"));
        QCOMPARE(app.textOf("unpaidSummaryLabel_totalSubtotal"),
                 english ? QStringLiteral("Total subtotal") : QStringLiteral("Tổng tiền tạm tính"));
        QCOMPARE(app.textOf("unpaidHubAreaHeading"),
                 english ? QStringLiteral("AREA — TABLES") : QStringLiteral("KHU VỰC - BÀN"));

        // Areas by name, the walk-in order under the other label; the table of 902 named from the
        // store's tables.
        const QString other = english ? QStringLiteral("Other") : QStringLiteral("Khác");
        QTRY_COMPARE(app.hierarchyRows(), (QStringList{other + " 1 30.000", "  Không có bàn 1 30.000",
                                                       "Sân vườn 1 45.000", "  Sân 1 1 45.000", "Tầng 1 1 120.000",
                                                       "  Bàn 2 1 120.000", "Tầng 2 1 5.000", "  Bàn 7 1 5.000"}));
        QCOMPARE(app.orderRow("903")->detailText(), QStringLiteral("DH.000903 · Chị Mai"));
        QCOMPARE(app.orderRow("901")->timeText(), QStringLiteral("09:15"));
        QCOMPARE(app.orderRow("902")->timeText(),
                 QDateTime(QDate(2024, 3, 4), QTime(12, 0), Qt::UTC).toLocalTime().toString("HH:mm"));
    }

    // A tapped order goes to the sale screen, pushed over the hub, which opens it on its table:
    // from the hierarchy with the area it is listed under (902's only through the store's tables)
    // and no table name, from the search list with the row's table name. The order without id
    // opens nothing.
    void tapOpensTheOrder() {
        HubApp app;
        app.seedOrders();
        app.start(1280);
        app.followHandOvers();
        QVERIFY(app.openHub());
        QTRY_VERIFY(app.orderRow("902"));
        QTest::mouseClick(app.orderRow("902"), Qt::LeftButton);
        QTRY_COMPARE(app.handedOver.size(), 1);
        const PendingOpenOrder handed = app.handedOver.first();
        QCOMPARE(handed.orderId, QStringLiteral("902"));
        QCOMPARE(handed.areaId, app.area(3));
        QCOMPARE(handed.tableId, app.table(11));
        QCOMPARE(handed.orderCode, QStringLiteral("DH.000902"));
        QCOMPARE(handed.tableName, std::optional<QString>());
        QTRY_COMPARE(app.s.location(), QStringLiteral("/table-pos"));
        QCOMPARE(app.router().stackLocations().mid(app.router().stackLocations().size() - 2),
                 (QStringList{"/unpaid-orders", "/table-pos"}));
        const auto sale = [&] {
            auto *screen = app.shown<AdaptiveTablePosScreen>();
            return screen ? screen->controller() : nullptr;
        };
        QTRY_VERIFY(sale() && sale()->state().currentOrderId() == std::optional<QString>("902"));
        QCOMPARE(sale()->state().selectedTable()->tableId, app.table(11));
        QCOMPARE(sale()->state().selectedTable()->tableName, QStringLiteral("Sân 1"));

        app.router().pop();
        QTRY_COMPARE(app.s.location(), QStringLiteral("/unpaid-orders"));
        app.openSearchTab();
        QCOMPARE(app.lookupTitles(), (QStringList{"30.000", "120.000", "45.000", "5.000"}));
        // The undated order without id is last: a tap on it hands nothing over.
        app.clickLookupRow(3);
        app.clickLookupRow(1);
        QTRY_COMPARE(app.handedOver.size(), 2);
        QCOMPARE(app.handedOver.last().orderId, QStringLiteral("901"));
        QCOMPARE(app.handedOver.last().tableName, std::optional<QString>(QStringLiteral("Bàn 2")));
        QCOMPARE(app.handedOver.last().areaId, app.area(1));
        QTRY_COMPARE(app.s.location(), QStringLiteral("/table-pos"));
    }

    // The search tab filters as the text is typed, without asking again; the text stays across
    // a tab switch and a reload.
    void searchTab() {
        HubApp app;
        app.seedOrders();
        app.start(1280);
        QVERIFY(app.openHub());
        app.openSearchTab();
        QCOMPARE(app.lookupTitles().size(), 4);
        auto *field = app.lookup()->searchField();
        app.type(field, QStringLiteral("ban"));
        QCOMPARE(app.lookupTitles(), QStringList{});
        QVERIFY(app.named("unpaidLookupEmpty"));
        QCOMPARE(app.textOf("unpaidLookupEmpty"), QStringLiteral("Không tìm thấy kết quả"));
        app.retype(field, QStringLiteral("BÀN"));
        QCOMPARE(app.lookupTitles(), QStringList{"120.000"});
        app.retype(field, QStringLiteral("mai"));
        QCOMPARE(app.lookupTitles(), QStringList{"30.000"});
        QCOMPARE(app.pendingSearches(), 1);

        app.named<QTabBar>("unpaidHubTabs")->setCurrentIndex(0);
        app.refresh();
        QTRY_COMPARE(app.pendingSearches(), 2);
        app.openSearchTab();
        QTRY_COMPARE(app.lookupTitles(), QStringList{"30.000"});
        QCOMPARE(app.lookup()->searchText(), QStringLiteral("mai"));
    }

    // A refresh loads the orders again, and the sale screen's set of tables; the pending-orders
    // store and the tables in use keep what they had until a reload succeeds, then hold the new
    // ones. A failed reload shows its text in place of the tabs, and the refresh button tries again.
    void refreshKeepsTheStoreUntilSuccess() {
        HubApp app;
        app.seedOrders();
        app.start(1280);
        QVERIFY(app.openHub());
        QTRY_VERIFY(app.pendingStore().has_value());
        QCOMPARE(app.pendingStore()->rows.size(), 4);
        ProviderContainer &container = *app.s.f.container;
        const QSet<QString> inUse{app.table(2), app.table(11), app.table(7)};
        QCOMPARE(runTask(container.future(posPendingTablesProvider)), inUse);

        app.s.f.fake.failAlways("POST", pendingPath, FakeFault::status(503, "{\"message\":\"Hệ thống bận\"}"));
        const qsizetype before = app.pendingSearches();
        app.refresh();
        QTRY_VERIFY(app.pendingSearches() > before);
        QTRY_VERIFY(app.named("unpaidHubError"));
        QCOMPARE(app.textOf("unpaidHubError"), QStringLiteral("Lỗi: Hệ thống bận"));
        QVERIFY(!app.named("unpaidHubReportTab"));
        QVERIFY(app.pendingStore().has_value());
        QCOMPARE(app.pendingStore()->rows.size(), 4);
        QCOMPARE(app.pendingStore()->amount, Money(200000));
        QVERIFY_THROWS_EXCEPTION(AppException, runTask(container.future(posPendingTablesProvider)));
        QCOMPARE(container.read(posPendingTablesProvider).value(), inUse);

        app.s.f.fake.clearFaults();
        app.store().orders.remove(903);
        app.refresh();
        QTRY_VERIFY(app.named("unpaidHubReportTab"));
        QTRY_COMPARE(app.textOf("unpaidKpiValue_orders"), QStringLiteral("3"));
        QTRY_COMPARE(app.pendingStore()->rows.size(), 3);
        app.store().orders.remove(904);
        app.refresh();
        QTRY_COMPARE(runTask(container.future(posPendingTablesProvider)), (QSet<QString>{app.table(2), app.table(11)}));
    }

    // While a reload is on its way the shown orders stay; a closed area stays closed until new
    // orders come, and opens again with them.
    void reloadKeepsWhatIsShown() {
        HubApp app;
        app.seedOrders();
        app.start(1280);
        QVERIFY(app.openHub());
        QTRY_VERIFY(app.hierarchy() && app.hierarchy()->areaRow(app.area(1)));
        QTest::mouseClick(app.hierarchy()->areaRow(app.area(1)), Qt::LeftButton);
        QVERIFY(!app.hierarchy()->isAreaExpanded(app.area(1)));

        app.s.f.fake.failNext("POST", pendingPath, FakeFault::stall());
        app.refresh();
        QTRY_VERIFY(app.s.f.fake.stalledCount() >= 1);
        QVERIFY(!app.named("unpaidHubSpinner"));
        QCOMPARE(app.textOf("unpaidKpiValue_orders"), QStringLiteral("4"));
        QVERIFY(!app.hierarchy()->isAreaExpanded(app.area(1)));
        app.store().orders.remove(904);
        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(app.textOf("unpaidKpiValue_orders"), QStringLiteral("3"));
        QVERIFY(app.hierarchy()->isAreaExpanded(app.area(1)));
    }

    // Back (Escape inside the hub, or the app bar's arrow) pops the hub to the page it was
    // opened from; opened by its route, with nothing below, it goes to "/home".
    void back_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("app bar") << false;
    }
    void back() {
        QFETCH(bool, escape);
        HubApp app;
        app.seedOrders();
        app.start(1280);
        const auto goBack = [&] {
            if (escape) {
                QWidget *refresh = app.named("unpaidHubRefresh");
                refresh->setFocus();
                QTest::keyClick(refresh, Qt::Key_Escape);
            } else {
                app.click("appBarLeading");
            }
        };
        app.go("/products");
        QTRY_COMPARE(app.s.location(), QStringLiteral("/products"));
        auto pushed = app.router().push(QStringLiteral("/unpaid-orders"));
        QVERIFY(app.waitForOrders());
        goBack();
        QTRY_COMPARE(app.s.location(), QStringLiteral("/products"));

        QVERIFY(app.openHub());
        QCOMPARE(app.router().canPop(), false);
        goBack();
        QTRY_COMPARE(app.s.location(), QStringLiteral("/home"));
    }

    // Without a chosen store the page says so and asks nothing.
    void sessionPage() {
        StorelessWindow w;
        w.signIn();
        w.s.f.fake.clearRequests();
        auto *screen = w.show(new UnpaidOrdersScreen(*w.s.f.container));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY(!screen->hub());
        QCOMPARE(screen->findChild<QLabel *>("unpaidSessionText")->text(),
                 QStringLiteral("Không thể tải thông tin phiên làm việc"));
        settleLayout();
        QVERIFY(w.s.f.fake.requestsTo("POST", pendingPath).isEmpty());
    }

    // The hub at each checked size, both tabs, with orders, without and failed.
    void atEachSize_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("tab");
        QTest::newRow("report") << "loaded" << 0;
        QTest::newRow("search") << "loaded" << 1;
        QTest::newRow("report empty") << "empty" << 0;
        QTest::newRow("search empty") << "empty" << 1;
        QTest::newRow("failed") << "failed" << 0;
    }
    void atEachSize() {
        QFETCH(QString, state);
        QFETCH(int, tab);
        HubApp app;
        if (state != "empty") app.seedOrders();
        if (state == "failed")
            app.s.f.fake.failAlways(
                "POST", pendingPath,
                FakeFault::status(503, "{\"message\":\"Hệ thống đang bảo trì, vui lòng thử lại sau.\"}"));
        app.start(1280);
        QVERIFY(app.openHub());
        if (state == "loaded") QTRY_VERIFY(app.hierarchyRows().contains("Tầng 2 1 5.000"));
        if (state != "failed") app.named<QTabBar>("unpaidHubTabs")->setCurrentIndex(tab);
        const QString name = QStringLiteral("unpaid_hub_%1_%2").arg(tab == 0 ? "report" : "search", state);
        const QStringList problems = layoutProblemsAtEachSizeSwitchingLive(app.s.app.get(), [&](QSize size) {
            settleLayout();
            app.s.screenshot(QStringLiteral("%1_%2x%3").arg(name).arg(size.width()).arg(size.height()));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(UnpaidOrdersHubTest)
#include "test_unpaid_orders_hub.moc"
