#include "common_widgets/catalog_state_view.h"
#include "test_registry.h"
#include "topping_app_fixture.h"

#include <QSignalSpy>

using namespace qev;

using namespace testsupport;

// The read-only page of the products that offer a topping.
class ToppingLinkedProductsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The names in the order received; a reload shows only its progress until it ends, even over
    // rows; back closes the page.
    void listsTheProducts() {
        ToppingApp app;
        app.start(900);
        app.go(catalogroutes::toppingLinkedProducts("3"));
        QTRY_VERIFY(app.linked() && !app.linked()->isLoading());
        QCOMPARE(app.linked()->shownNames(), QStringList({"Cappuccino", "Americano", "Trà sữa trân châu đường đen",
                                                          "Trà sữa matcha", "Trà sữa ô long nướng"}));
        QCOMPARE(app.named<ElidedLabel>("toppingLinkedTitle")->text(), QString("Sản phẩm áp dụng"));

        app.fake().failNext("GET", "/api/topping/3/linked-products", FakeFault::stall());
        QSignalSpy ended(app.linked(), &ToppingLinkedProductsScreen::loadEnded);
        startDetached(app.linked()->load(), "reload");
        QTRY_COMPARE(app.fake().stalledCount(), 1);
        QVERIFY(app.named("toppingLinkedLoading"));
        QVERIFY(app.linked()->shownNames().isEmpty());
        app.fake().releaseStalled();
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(app.linked()->shownNames().size(), 5);

        QTest::mouseClick(app.named("toppingLinkedBack"), Qt::LeftButton);
        QTRY_VERIFY(!app.linked());
    }

    // 404 is no linked product; any other failure says, where the products would be, what failed
    // and why, in the page's language, with a retry that loads the products again. A refusal or a
    // reply that is not JSON is never "no linked products".
    void failures_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("english");
        QTest::newRow("404") << FakeFault::status(404, "{\"message\":\"Không có\"}")
                             << "Chưa có sản phẩm gắn topping này"
                             << "No linked products";
        QTest::newRow("500") << FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}")
                             << "Không tải được sản phẩm gắn topping: Lỗi máy chủ"
                             << "Could not load the linked products: Lỗi máy chủ";
        QTest::newRow("not JSON") << FakeFault::htmlPage(200)
                                  << "Không tải được sản phẩm gắn topping: Máy chủ trả lời dữ liệu không đọc được"
                                  << "Could not load the linked products: The server's reply could not be read";
        QTest::newRow("refused with rows")
            << FakeFault::replyWith(FakeReply::json(
                   QJsonObject{{"success", false}, {"data", QJsonArray{QJsonObject{{"product_id", "101501"}}}}}))
            << "Không tải được sản phẩm gắn topping: Máy chủ báo lỗi"
            << "Could not load the linked products: The server reported an error";
    }
    void failures() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, shown);
        QFETCH(QString, english);
        ToppingApp app;
        app.start(1280);
        app.fake().failAlways("GET", "/api/topping/3/linked-products", fault);
        app.go(catalogroutes::toppingLinkedProducts("3"));
        QTRY_VERIFY(app.linked() && !app.linked()->isLoading());
        QVERIFY(app.linked()->shownNames().isEmpty());
        if (shown == "Chưa có sản phẩm gắn topping này") {
            QCOMPARE(app.named<QLabel>("toppingLinkedEmpty")->text(), shown);
            QVERIFY(!app.named("toppingLinkedRetry"));
            return;
        }
        QVERIFY(!app.named("toppingLinkedEmpty"));
        QCOMPARE(app.named<CatalogStateView>("toppingLinkedError")->text(), shown);
        QCOMPARE(app.named<QPushButton>("toppingLinkedRetry")->text(), QString("Thử lại"));
        app.setEnglish(true);
        QTRY_COMPARE(app.named<CatalogStateView>("toppingLinkedError")->text(), english);
        QCOMPARE(app.named<QPushButton>("toppingLinkedRetry")->text(), QString("Retry"));

        // The back office answers again: the retry shows the products.
        app.fake().clearFaults();
        QTest::mouseClick(app.named("toppingLinkedRetry"), Qt::LeftButton);
        QTRY_COMPARE(app.linked()->shownNames().size(), 5);
        QVERIFY(!app.named("toppingLinkedError"));
    }

    // A topping no product offers: the back office answers 404, which is no product.
    void noLinks() {
        ToppingApp app;
        app.store().toppings.append(QJsonObject{{"topping_id", "9"}, {"topping_name", "Sốt"}});
        app.start(400);
        app.go(catalogroutes::toppingLinkedProducts("9"));
        QTRY_VERIFY(app.linked() && !app.linked()->isLoading());
        QCOMPARE(app.named<QLabel>("toppingLinkedEmpty")->text(), QString("Chưa có sản phẩm gắn topping này"));
        app.setEnglish(true);
        QTRY_COMPARE(app.named<QLabel>("toppingLinkedEmpty")->text(), QString("No linked products"));
    }
};

QEV_TEST_CLASS(ToppingLinkedProductsTest)
#include "test_topping_linked_products.moc"
