#include "test_registry.h"
#include "topping_app_fixture.h"

#include <QPointer>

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

    // The edit page is popped through the router (the window stays) while the back office holds
    // a request of its save; when the reply comes, the gone page is not touched, the save runs to
    // its end, and the list it was opened from shows the save's message and the toppings as now
    // stored.
    void pagePoppedWhileSaving_data() {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("linkWriteFails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("linkRequests");
        QTest::newRow("update held") << "PUT /api/topping/3" << false << "Đã lưu" << 12;
        QTest::newRow("link change held") << "GET /api/product/101516/toppings" << false << "Đã lưu" << 12;
        QTest::newRow("link change fails") << "GET /api/product/101516/toppings" << true << "Không thể lưu" << 2;
    }
    void pagePoppedWhileSaving() {
        QFETCH(QString, held);
        QFETCH(bool, linkWriteFails);
        QFETCH(QString, message);
        QFETCH(int, linkRequests);
        ToppingApp app;
        app.start(1280);
        QVERIFY(app.openEditorFromList(2));
        QPointer<ToppingEditScreen> page = app.editor();
        QCOMPARE(page->toppingId(), QString("3"));
        app.named<QLineEdit>("toppingEditName")->clear();
        ToppingApp::type(app.named("toppingEditName"), "Thêm mới");
        app.named<ToppingAppliedProductsRow>("toppingAppliedProducts")->setIds({ToppingApp::banhMi});
        const QStringList request = held.split(' ');
        app.fake().failNext(request[0].toLatin1(), request[1], FakeFault::stall());
        if (linkWriteFails) app.fake().failNext("POST", "/api/product/101516/toppings", FakeFault::status(500));
        auto messages = app.watchMessages();
        QTest::mouseClick(app.named("toppingEditSave"), Qt::LeftButton);
        QTRY_COMPARE(app.fake().stalledCount(), 1);

        QVERIFY(app.router().pop());
        QTRY_VERIFY(!page);
        QVERIFY(app.waitForRows(3));
        const int searches = app.searches().size();
        app.fake().releaseStalled();
        QCOMPARE(app.takeMessages(*messages, 1), QStringList{message});
        QTRY_COMPARE(app.searches().size(), searches + 1);
        QTRY_COMPARE(app.rowNames(), (QStringList{"Đường", "Đá", "Thêm mới"}));
        QCOMPARE(app.linkRequests().size(), linkRequests);
        QCOMPARE(app.toppingsOf(ToppingApp::banhMi), linkWriteFails ? QString("") : QString("3"));
    }
};

QEV_TEST_CLASS(ToppingWindowClosingTest)
#include "test_topping_window_closing.moc"
