#include "test_registry.h"
#include "topping_app_fixture.h"

using namespace qev;

using namespace testsupport;

// Closing the window while a topping screen waits on the back office: when the stalled reply
// comes at last, nothing of the gone screens is touched (a sanitizer build would report it) and
// nothing fails. A link change that has begun still runs to its end.
class ToppingWindowClosingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowClosedWhileWaiting_data() {
        QTest::addColumn<QString>("flow");
        for (const char *flow :
             {"list load", "create", "create's link", "edit load", "save", "link change", "delete", "linked products"})
            QTest::newRow(flow) << flow;
    }
    void windowClosedWhileWaiting() {
        QFETCH(QString, flow);
        ToppingApp app;
        app.start(1280);
        if (flow == "list load") {
            app.fake().failNext("POST", "/api/topping/search", FakeFault::stall());
            app.openList();
        } else if (flow == "create" || flow == "create's link") {
            app.openList();
            QVERIFY(app.waitForRows(3));
            QVERIFY(app.openSheet());
            ToppingApp::type(app.named("toppingCreateName"), "Mới");
            app.named<ToppingAppliedProductsRow>("toppingAppliedProducts")->setIds({ToppingApp::banhMi});
            if (flow == "create") app.fake().failNext("POST", "/api/topping", FakeFault::stall());
            else app.fake().failNext("GET", "/api/product/101516/toppings", FakeFault::stall());
            QTest::mouseClick(app.named("toppingCreateSave"), Qt::LeftButton);
        } else if (flow == "edit load") {
            app.fake().failNext("GET", "/api/topping/3", FakeFault::stall());
            app.go(catalogroutes::toppingEdit("3"));
        } else if (flow == "linked products") {
            app.fake().failNext("GET", "/api/topping/3/linked-products", FakeFault::stall());
            app.go(catalogroutes::toppingLinkedProducts("3"));
        } else {
            QVERIFY(app.openEditor("3"));
            if (flow == "save") {
                app.fake().failNext("PUT", "/api/topping/3", FakeFault::stall());
                QTest::mouseClick(app.named("toppingEditSave"), Qt::LeftButton);
            } else if (flow == "link change") {
                app.named<ToppingAppliedProductsRow>("toppingAppliedProducts")->setIds({ToppingApp::banhMi});
                app.fake().failNext("GET", "/api/product/101516/toppings", FakeFault::stall());
                QTest::mouseClick(app.named("toppingEditSave"), Qt::LeftButton);
            } else {
                app.fake().failNext("DELETE", "/api/topping/3", FakeFault::stall());
                QTest::mouseClick(app.named("toppingEditDelete"), Qt::LeftButton);
                QTRY_VERIFY(app.named("confirmAccept"));
                QTest::mouseClick(app.named("confirmAccept"), Qt::LeftButton);
            }
        }
        QTRY_COMPARE(app.fake().stalledCount(), 1);

        app.s.app.reset();
        app.fake().releaseStalled();
        QTRY_COMPARE(app.fake().stalledCount(), 0);
        if (flow == "link change") {
            // The change went on without the page: the bánh mì offers the topping, and the five
            // products it was taken from lost it, one after the other.
            QTRY_COMPARE(app.linkRequests().size(), 12);
            QCOMPARE(app.toppingsOf(ToppingApp::banhMi), QString("3"));
            QCOMPARE(app.toppingsOf(ToppingApp::cappuccino), QString(""));
        } else if (flow == "create's link") {
            QTRY_COMPARE(app.linkRequests().size(), 2);
            QCOMPARE(app.toppingsOf(ToppingApp::banhMi), QString("4"));
        }
    }
};

QEV_TEST_CLASS(ToppingWindowClosingTest)
#include "test_topping_window_closing.moc"
