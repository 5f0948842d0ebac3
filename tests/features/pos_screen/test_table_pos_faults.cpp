#include "order_dialogs_fixture.h"
#include "test_registry.h"

#include "core/account/pos_store_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "layout_check.h"
#include "localization/localization_notifier.h"

#include <QDir>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace qev;
using namespace testsupport;

namespace {

QString screenshotDir() {
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    return dir;
}

// A product page whose row holds units that are not a list: the till cannot read it.
const QByteArray kUnreadableProducts =
    R"({"success":true,"data":[{"product_id":"1","product_name":"Hỏng","product_unit_products":"x"}],"count":"1"})";

// Bàn 1's products, and "CF01" entered while the back office holds the code lookup. Gives how
// many product searches had been made by then.
int startStalledLookup(TablePosApp &app) {
    app.openAtTable(1);
    app.fake().failNext("POST", "/api/product/search-by-code", FakeFault::stall());
    const int searches = int(app.fake().requestsTo("POST", "/api/product/search-for-pos").size());
    app.type("CF01");
    QTest::keyClick(app.search(), Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return app.fake().stalledCount() == 1; }, 10000)) qWarning("the lookup was not held");
    return searches;
}

} // namespace

// The sale screen when the back office or the picture storage fails: the catalog's texts and its
// reload, pictures that do not come, scanned codes that cannot be looked up, and a page left
// while its work is under way.
class TablePosFaultsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void productListFailsThenReloads_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server error") << "500"
                                      << "message: Không tải được danh sách sản phẩm.";
        QTest::newRow("dropped connection") << "drop"
                                            << "message: Không tải được danh sách sản phẩm.";
        QTest::newRow("unreadable rows") << "unreadable"
                                         << "message: Không tải được danh sách sản phẩm.";
    }
    void productListFailsThenReloads() {
        QFETCH(QString, fault);
        QFETCH(QString, shown);
        TablePosApp app;
        const QString path = "/api/product/search-for-pos";
        if (fault == "500")
            app.fake().failAlways("POST", path, FakeFault::status(500, R"({"success":false,"message":"Lỗi"})"));
        if (fault == "drop") app.fake().failAlways("POST", path, FakeFault::drop());
        if (fault == "unreadable") app.fake().failAlways("POST", path, jsonBody(kUnreadableProducts));
        app.open(1280);
        QVERIFY(app.waitForTables());
        app.clickTile(1);
        QTRY_COMPARE(app.grid()->shownState(), shown);
        QVERIFY(!app.search() || !app.search()->isVisible());

        // The next load of the list replaces the text: a failed request is asked again when the
        // store scope is next checked, an unreadable list when it is next loaded.
        app.fake().clearFaults();
        if (fault == "unreadable") {
            app.s.f.container->invalidate(posProductsProvider);
        } else {
            QVERIFY(syncPosStoreScope(*app.s.f.container));
        }
        QVERIFY(app.waitForGrid());
        QCOMPARE(app.grid()->shownState(), QString("tabs"));
        QVERIFY(app.gridNames().contains("Bạc xỉu"));
    }

    // Each list of the sale screen, its load failing as a back office that is down, unreachable
    // or behind a portal does: the list says it failed (never that it is empty) with "Thử lại",
    // which loads it again once the back office is back.
    void listsShowTheirFailure_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("fault");
        for (const char *fault : {"503", "dropped", "HTML 200"}) {
            QTest::addRow("areas, %s", fault) << "areas" << fault;
            QTest::addRow("tables in use, %s", fault) << "tables in use" << fault;
        }
        QTest::newRow("tables, HTML 200") << "tables"
                                          << "HTML 200";
        QTest::newRow("favourite items, dropped") << "favourite items"
                                                  << "dropped";
        QTest::newRow("customers, 503") << "customers"
                                        << "503";
    }
    void listsShowTheirFailure() {
        QFETCH(QString, list);
        QFETCH(QString, fault);
        struct ListCase {
            QString method;
            QString path;
            QString failure;
            QString retry; // the button's object name
        };
        const QHash<QString, ListCase> cases{
            {"areas", {"POST", "/api/area/search", "Không tải được danh sách khu vực.", "tablePosMessageRetry"}},
            {"tables",
             {"GET", "/api/area/" + TablePosApp::firstArea + "/tables", "Không tải được danh sách bàn.",
              "areaTablesMessageRetry"}},
            {"tables in use",
             {"POST", "/api/order/search-pending", "Không tải được danh sách bàn đang dùng.",
              "areaTablesMessageRetry"}},
            {"favourite items",
             {"GET", "/api/favourite/*", "Không tải được sản phẩm yêu thích.", "productMenuMessageRetry"}},
            {"customers",
             {"POST", "/api/customer/searchByNameAndPhone", "Không tải được danh sách khách hàng.",
              "customerPickerMessageRetry"}},
        };
        const ListCase c = cases.value(list);
        OrderDialogsApp app;
        FakeFault failure = FakeFault::status(503, R"({"success":false,"message":"Bảo trì"})");
        if (fault == "dropped") failure = FakeFault::drop();
        if (fault == "HTML 200") failure = FakeFault::htmlPage(200);
        app.fake().failAlways(c.method.toLatin1(), c.path, failure);

        // What the list shows now, and what it shows once loaded.
        std::function<QString()> shown;
        QString loaded;
        if (list == "areas") {
            app.open(1280);
            shown = [&] { return app.form() ? "message: " + app.form()->messageText() : QString(); };
            QTRY_COMPARE(shown(), "message: " + c.failure);
            QVERIFY(!app.form()->messageText().contains("Chưa có khu vực"));
        } else if (list == "tables" || list == "tables in use") {
            app.open(1280);
            const auto view = [&] { return app.s.app->findChild<AreaTablesView *>("areaTables_" + app.firstArea); };
            QTRY_VERIFY(view());
            shown = [view] { return view()->shownState(); };
            loaded = "grid";
        } else if (list == "favourite items") {
            app.openAtTable(1);
            app.shown<QTabBar>("productMenuTabs")->setCurrentIndex(1);
            shown = [&] { return app.grid()->currentPage()->shownState(); };
            loaded = "grid";
        } else {
            app.openAtTable(1);
            QTest::mouseClick(app.panelChild<QPushButton>("customerChip"), Qt::LeftButton);
            QTRY_VERIFY(app.shown<CustomerPickerDialog>());
            shown = [&] { return app.shown<CustomerPickerDialog>()->shownState(); };
            loaded = "content";
        }
        QTRY_COMPARE_WITH_TIMEOUT(shown(), "message: " + c.failure, 15000);
        QPushButton *retry = app.shown<QPushButton>(c.retry);
        QVERIFY(retry);
        QCOMPARE(retry->text(), QString("Thử lại"));

        app.fake().clearFaults();
        QTest::mouseClick(retry, Qt::LeftButton);
        if (list == "areas") {
            QVERIFY(app.waitForTables());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(shown(), loaded, 15000);
        }
    }

    void tableOrderLoadFailsInThePanel_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("500") << FakeFault::status(500, R"({"success":false,"message":"Máy chủ đang bảo trì"})")
                             << "Không tải được đơn của bàn: Máy chủ đang bảo trì";
        QTest::newRow("success false") << FakeFault::replyWith(FakeReply::json(
                                              QJsonObject{{"success", false}, {"message", "Cửa hàng đang khóa"}}))
                                       << "Không tải được đơn của bàn: Cửa hàng đang khóa";
        QTest::newRow("HTML 200") << FakeFault::htmlPage(200)
                                  << "Không tải được đơn của bàn: Máy chủ trả lời dữ liệu không đọc được";
    }
    // "Bàn 3" holds an order made on another till, which cannot be loaded: the panel says so where
    // the lines would be (never "no product"), the line added meanwhile stays, and "Thử lại" puts
    // it into the table's order: one order with every line. The screen holds at every width.
    void tableOrderLoadFailsInThePanel() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, sentence);
        OrderDialogsApp app;
        const qint64 id = app.seedOrder(3, 101501, "Cà phê", 1, 25000);
        app.open(1280);
        QVERIFY(app.waitForTables());
        app.fake().failAlways("POST", "/api/order/search-pending", fault);
        app.clickTile(3);
        QVERIFY(app.waitForGrid());
        QTRY_COMPARE(app.panel()->loadFailureText(), sentence);
        QVERIFY(!app.panel()->findChild<QWidget *>("orderEmptyState")->isVisible());
        QPushButton *retry = app.panelChild<QPushButton>("orderLoadRetry");
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QString("Thử lại"));

        app.addProduct("Bạc xỉu");
        QTRY_VERIFY(!app.s.snackBarText().isEmpty());
        QVERIFY(app.creates().isEmpty());
        QCOMPARE(app.panel()->loadFailureText(), sentence);
        QCOMPARE(app.panelLines().size(), 1);
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            app.s.app->grab().save(QStringLiteral("%1/table_order_load_failed_%2.png")
                                       .arg(screenshotDir(), QString::number(size.width())));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        app.resize(1280);

        app.fake().clearFaults();
        QTest::mouseClick(app.panelChild<QPushButton>("orderLoadRetry"), Qt::LeftButton);
        QTRY_COMPARE(app.panelLines().size(), 2);
        QTRY_VERIFY(app.panel()->loadFailureText().isEmpty());
        QTRY_COMPARE(app.ordersOfTable(3).size(), 1);
        QTRY_COMPARE(app.ordersOfTable(3).first().value("details").toArray().size(), 2);
        QCOMPARE(app.ordersOfTable(3).first().value("order_id").toInteger(), id);
        QVERIFY(app.creates().isEmpty());
    }

    void walkInCreateMayStand_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("Vietnamese")
            << false
            << "Chưa rõ đơn hàng vừa gửi đã được tạo trên hệ thống hay chưa (Máy chủ trả lời dữ "
               "liệu không đọc được): nếu đã tạo, đơn đó nằm trong danh sách đơn chưa thanh toán.";
        QTest::newRow("English") << true
                                 << "It is not known whether the order just sent was created on the system (The "
                                    "server's reply could not be read): if it was, it is among the unpaid orders.";
    }
    // A store that sells without tables: "Bánh flan" is made on the back office but the answer
    // cannot be read. The cashier reads, in the shop's language and whole at every width, that the
    // first attempt may stand among the unpaid orders; the next line makes the sale's own order.
    void walkInCreateMayStand() {
        QFETCH(bool, english);
        QFETCH(QString, sentence);
        TablePosApp app;
        app.store().areas.clear();
        for (FakeLocation &location : app.s.f.fake.state().locations)
            if (location.locationId == democafe::firstStoreId) location.setParam("SP_POS_TABLE_MANAGEMENT_OPTION", "0");
        app.open(1280);
        if (english)
            runTask(app.s.f.container->read(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        QVERIFY(app.waitForGrid());
        app.fake().failNext("POST", "/api/order", FakeFault::replyAfterCommit(FakeFault::htmlPage().reply));
        app.addProduct("Bánh flan");
        QTRY_COMPARE(app.s.snackBarText(), sentence);
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            app.s.app->grab().save(QStringLiteral("%1/walk_in_create_may_stand_%2_%3.png")
                                       .arg(screenshotDir(), english ? "en" : "vi", QString::number(size.width())));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        app.resize(1280);

        QCOMPARE(app.store().orders.size(), 1);
        app.addProduct("Bánh flan");
        QTRY_COMPARE(app.store().orders.size(), 2);
        QTRY_VERIFY(app.controller()->state().currentOrderId());
        QCOMPARE(app.creates().size(), 2);
    }

    // tables are in use: the last known set stays, under a line that says the reload failed.
    void tablesInUseKeepTheirLastState() {
        OrderDialogsApp app;
        app.seedOrder(2, 101501, "Cà phê", 1, 25000);
        app.open(1280);
        QVERIFY(app.waitForTables());
        QTRY_VERIFY(app.tile(2)->inUse());
        auto *view = app.s.app->findChild<AreaTablesView *>("areaTables_" + app.firstArea);
        QVERIFY(view->failureLine().isEmpty());

        app.fake().failAlways("POST", "/api/order/search-pending", FakeFault::htmlPage(200));
        app.s.f.container->invalidate(posPendingTablesProvider);
        QTRY_COMPARE(view->failureLine(), QString("Không tải được danh sách bàn đang dùng."));
        QCOMPARE(view->shownState(), QString("grid"));
        QVERIFY(app.tile(2)->inUse());
        QVERIFY(!app.tile(3)->inUse());

        // Back: "Thử lại" brings the set, the line goes.
        app.fake().clearFaults();
        app.store().orders.clear();
        QTest::mouseClick(app.shown<QPushButton>("areaTablesMessageFailureRetry"), Qt::LeftButton);
        QTRY_VERIFY(view->failureLine().isEmpty());
        QTRY_VERIFY(!app.tile(2)->inUse());
    }

    // A back office that holds the areas: the screen waits (never "no area configured") and
    // shows the tables once they come.
    void stalledAreasAreLoading() {
        TablePosApp app;
        app.fake().failNext("POST", "/api/area/search", FakeFault::stall());
        app.open(1280);
        QTRY_COMPARE(app.fake().stalledCount(), 1);
        QCOMPARE(app.form()->body(), TablePosLargeForm::Body::loadingAreas);
        app.fake().releaseStalled();
        QVERIFY(app.waitForTables());
    }

    // A picture that cannot be had shows the initial; the others come.
    void pictureFails() {
        TablePosApp app;
        app.fake().failAlways("GET", "/uploads/products/CF01.jpg", FakeFault::invalidJson());
        app.open(1280);
        QVERIFY(app.waitForTables());
        app.clickTile(1);
        QVERIFY(app.waitForGrid());
        auto *images = app.grid()->findChild<ProductImageStore *>();
        const QString base = app.fake().baseUrl().toString() + "/uploads/products/";
        QTRY_VERIFY(images->hasFailed(base + "CF01.jpg")); // not an image
        QTRY_VERIFY(images->hasFailed(base + "CF04.jpg")); // gone from the storage
        QTRY_VERIFY(images->isLoaded(base + "CF03.jpg"));
        QVERIFY(!images->hasFailed(base + "CF03.jpg"));
        QCOMPARE(posgrid::tileInitial(*std::find_if(app.gridView()->gridModel()->catalog()->products().cbegin(),
                                                    app.gridView()->gridModel()->catalog()->products().cend(),
                                                    [](const PosProduct &p) { return p.productCode == "CF01"; })),
                 QString("C"));
    }

    // Pictures are kept within a budget: one let go is loaded again when it is needed.
    void picturesKeptWithinABudget() {
        TablePosApp app;
        app.open(1280);
        QVERIFY(app.waitForTables());
        ProductImageStore images(*app.s.f.container);
        images.setMemoryBudget(40, 10); // one 96 x 96 picture (36 KB), one scaled (9 KB)
        const QString first = app.fake().baseUrl().toString() + "/uploads/products/CF01.jpg";
        const QString second = app.fake().baseUrl().toString() + "/uploads/products/CF03.jpg";
        const auto shown = [&](const QString &url) {
            return QTest::qWaitFor([&] { return images.isLoaded(url) || images.hasFailed(url); }, 5000) &&
                   !images.pixmap(url, QSize(48, 48)).isNull();
        };
        QVERIFY(images.pixmap(first, QSize(48, 48)).isNull()); // its load starts
        QVERIFY(shown(first));
        QVERIFY(images.pixmap(second, QSize(48, 48)).isNull());
        QVERIFY(shown(second));
        QVERIFY(!images.isLoaded(first));
        QVERIFY(images.pixmap(first, QSize(48, 48)).isNull()); // let go: loaded again
        QVERIFY(shown(first));
        QVERIFY(!images.hasFailed(first));
    }

    // A lookup that failed is no "nothing found": the cashier hears what failed and why, and the
    // code stays to be tried again.
    void scanLookupFails_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server error") << "500"
                                      << "Không tìm được sản phẩm: Lỗi";
        QTest::newRow("unreadable reply") << "unreadable"
                                          << "Không tìm được sản phẩm: Máy chủ gửi một dòng dữ liệu không đọc được";
    }
    void scanLookupFails() {
        QFETCH(QString, fault);
        QFETCH(QString, shown);
        TablePosApp app;
        app.openAtTable(1);
        const FakeFault failure = fault == "500" ? FakeFault::status(500, R"({"success":false,"message":"Lỗi"})")
                                                 : jsonBody(kUnreadableProducts);
        app.fake().failAlways("POST", "/api/product/search-by-code", failure);
        app.fake().failAlways("POST", "/api/product/search-for-pos", failure);
        app.type("CF01");
        QTest::keyClick(app.search(), Qt::Key_Return);
        QTRY_COMPARE(app.s.snackBarText(), shown);
        QCOMPARE(app.search()->text(), QString("CF01"));
        QVERIFY(app.panelLines().isEmpty());
        QVERIFY(app.creates().isEmpty());
    }

    // The cashier leaves the sale screen while a code is being looked up: nothing is added
    // anywhere once the answer comes.
    void pageLeftDuringALookup() {
        TablePosApp app;
        const int searches = startStalledLookup(app);
        QPointer<ProductsGrid> grid = app.grid();
        app.s.app->router()->go("/home");
        QTRY_VERIFY(!grid);
        app.fake().releaseStalled();
        // Found by its code, the row lacks its units: the lookup reads the product's detail, its
        // last request. Then the sale screen again, whose tables come after that answer.
        QTRY_VERIFY(app.fake().requestsTo("POST", "/api/product/search-for-pos").size() > searches);
        app.s.app->router()->go("/table-pos");
        QVERIFY(app.waitForTables());
        QVERIFY(app.creates().isEmpty());
        QVERIFY(app.panelLines().isEmpty());
    }

    // The window closes, its container with it, while a scanned code waits for the back office:
    // the lookup ends without a further request once the answer comes.
    void windowClosedDuringALookup() {
        TablePosApp app;
        const int searches = startStalledLookup(app);
        app.s.app.reset();
        app.s.f.container.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.fake().releaseStalled();
        QTRY_COMPARE(app.fake().stalledCount(), 0);
        // The answer found the code; its detail would be the next request. A request that must
        // come instead: a plain one of our own, answered after the released one.
        QNetworkAccessManager network;
        QNetworkReply *probe = network.get(QNetworkRequest(app.fake().url("/api/favourite")));
        QTRY_VERIFY(probe->isFinished());
        probe->deleteLater();
        QCOMPARE(app.fake().requestsTo("POST", "/api/product/search-for-pos").size(), searches);
    }

    // Pictures still downloading when the window closes: their answers find nothing to paint.
    void windowClosedWhilePicturesLoad() {
        TablePosApp app;
        app.fake().failAlways("GET", "/uploads/products/*", FakeFault::stall());
        app.openAtTable(1);
        QTRY_VERIFY(app.fake().stalledCount() > 0);
        app.s.app.reset();
        app.s.f.container.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.fake().clearFaults();
        app.fake().releaseStalled();
        QTRY_COMPARE(app.fake().stalledCount(), 0);
        // A request that must come after the released answers: one of our own.
        QNetworkAccessManager network;
        QNetworkReply *probe = network.get(QNetworkRequest(app.fake().url("/uploads/products/probe.jpg")));
        QTRY_VERIFY(probe->isFinished());
        probe->deleteLater();
    }

    // The configurator is open when the page goes (a session that ends, another window's
    // navigation): adding then reaches no order.
    void pageLeftWithTheConfiguratorOpen() {
        TablePosApp app;
        app.openAtTable(1);
        app.clickProduct("Bạc xỉu");
        QTRY_VERIFY(app.configurator());
        QPointer<AdaptiveTablePosScreen> screen = app.screen();
        app.s.app->router()->go("/home");
        QTRY_VERIFY(!screen);
        QVERIFY(app.configurator());
        QTest::mouseClick(app.inConfigurator<QPushButton>("configuratorAddButton"), Qt::LeftButton);
        QTRY_VERIFY(!app.configurator());
        // Something that must come later: the sale screen again, with its tables.
        app.s.app->router()->go("/table-pos");
        QVERIFY(app.waitForTables());
        QVERIFY(app.creates().isEmpty());
        QVERIFY(app.panelLines().isEmpty());
    }
};

QEV_TEST_CLASS(TablePosFaultsTest)
#include "test_table_pos_faults.moc"
