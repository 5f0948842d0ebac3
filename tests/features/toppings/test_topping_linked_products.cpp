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

    // 404 is no linked product; any other failure shows its words.
    void failures_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("shown");
        QTest::newRow("404") << FakeFault::status(404, "{\"message\":\"Không có\"}")
                             << "Chưa có sản phẩm gắn topping này";
        QTest::newRow("500") << FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}") << "Lỗi máy chủ";
        QTest::newRow("not JSON") << FakeFault::htmlPage(200) << "Chưa có sản phẩm gắn topping này";
    }
    void failures() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, shown);
        ToppingApp app;
        app.start(1280);
        app.fake().failNext("GET", "/api/topping/3/linked-products", fault);
        app.go(catalogroutes::toppingLinkedProducts("3"));
        QTRY_VERIFY(app.linked() && !app.linked()->isLoading());
        const QString name = shown == "Lỗi máy chủ" ? "toppingLinkedError" : "toppingLinkedEmpty";
        QVERIFY(app.named<QLabel>(name));
        QCOMPARE(app.named<QLabel>(name)->text(), shown);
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
