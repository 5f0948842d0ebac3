#include "mobile_panes_fixture.h"
#include "test_registry.h"

#include "features/pos/presentation/widgets/product_configurator.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace qev;
using namespace testsupport;

namespace {

const QString kDrinksMenu = QStringLiteral("101002"); // two products and the fruit teas' category
const QString kCakesMenu = QStringLiteral("101003");  // the cakes' category

void clickRow(MobileProductList *list, const QString &name, bool onPlus = false) {
    MobileProductListView *view = list->view();
    const qsizetype at = list->rowNames().indexOf(name);
    QVERIFY2(at >= 0, qPrintable(name));
    const QModelIndex row = view->listModel()->index(int(at));
    view->scrollTo(row);
    const QRect rect = view->visualRect(row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      onPlus ? MobileProductRowDelegate::plusRect(rect).center() : rect.center());
}

} // namespace

// The products pane of the phone-wide form over the running app: the list by name, the search and
// a favourite menu's filter with their texts, a menu that loads or fails, and adding a product
// through the configurator sheet, or being sent to the tables without a table.
class MobileProductListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsSearchesAndFilters() {
        MobilePanesApp app;
        app.openMobile();
        MobileProductList *list = app.productList();
        QTRY_COMPARE(list->shownState(), QString("list"));
        const QStringList all = list->rowNames();
        QVERIFY(all.size() >= 20);
        QStringList sorted = all;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
        QCOMPARE(all, sorted);
        QStringList unique = all;
        QCOMPARE(unique.removeDuplicates(), qsizetype(0));
        // Rows are painted, not built: the list holds no widget per product.
        QVERIFY(list->view()->viewport()->findChildren<QWidget *>().isEmpty());

        list->setQuery("  TRÀ SỮA ");
        QCOMPARE(list->rowNames(),
                 QStringList({"Trà sữa matcha", "Trà sữa trân châu đường đen", "Trà sữa ô long nướng"}));
        list->setQuery("bk0"); // part of the cakes' codes
        QCOMPARE(list->rowNames().size(), qsizetype(5));
        list->setQuery("không có món này");
        QCOMPARE(list->shownState(), QString("message: Không tìm thấy sản phẩm phù hợp."));

        list->setQuery("");
        list->setCategoryFilter(kCakesMenu);
        QTRY_COMPARE(list->shownState(), QString("list"));
        QCOMPARE(list->rowNames(),
                 QStringList({"Bánh chuối nướng", "Bánh flan", "Bánh mì thịt nướng", "Croissant bơ", "Tiramisu"}));
        list->setQuery("flan");
        QCOMPARE(list->rowNames(), QStringList({"Bánh flan"}));
        list->setQuery("trà");
        QCOMPARE(list->shownState(), QString("message: Không có món khớp bộ lọc."));
        list->setCategoryFilter(std::nullopt);
        QCOMPARE(list->rowNames().size(), qsizetype(6)); // the teas and the milk teas
    }

    // A menu's items: held (the indicator, not the empty text), then given; or failing, which
    // reads as a menu without products.
    void menuItemsLoadOrFail_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stalled, then given") << "stall"
                                             << ""
                                             << "list";
        // A menu that could not be loaded is no empty menu.
        QTest::newRow("server error") << "500"
                                      << ""
                                      << "message: Không tải được sản phẩm yêu thích.";
        QTest::newRow("server error with a query") << "500"
                                                   << "trà"
                                                   << "message: Không tải được sản phẩm yêu thích.";
        QTest::newRow("unreadable body") << "json"
                                         << ""
                                         << "message: Không tải được sản phẩm yêu thích.";
    }
    void menuItemsLoadOrFail() {
        QFETCH(QString, fault);
        QFETCH(QString, query);
        QFETCH(QString, shown);
        MobilePanesApp app;
        const QString path = "/api/favourite/" + kDrinksMenu + "/items";
        if (fault == "stall") app.fake().failNext("GET", path, FakeFault::stall());
        if (fault == "500") app.fake().failAlways("GET", path, FakeFault::status(500, R"({"success":false})"));
        if (fault == "json") app.fake().failAlways("GET", path, FakeFault::invalidJson());
        app.openMobile();
        MobileProductList *list = app.productList();
        QTRY_COMPARE(list->shownState(), QString("list"));
        list->setQuery(query);
        list->setCategoryFilter(kDrinksMenu);
        if (fault == "stall") {
            QTRY_COMPARE(app.fake().stalledCount(), 1);
            QCOMPARE(list->shownState(), QString("loading"));
            app.fake().releaseStalled();
        }
        QTRY_COMPARE(list->shownState(), shown);
        if (fault != "stall") {
            // "Thử lại" once the back office answers again.
            app.fake().clearFaults();
            QTest::mouseClick(list->findChild<QPushButton *>("mobileProductsBodyMessageRetry"), Qt::LeftButton);
            QTRY_COMPARE(list->shownState(), QString("list"));
        }
        if (query.isEmpty())
            QCOMPARE(list->rowNames(),
                     QStringList({"Sinh tố bơ", "Trà chanh giã tay", "Trà vải hoa hồng", "Trà đào cam sả"}));
    }

    void productsFail() {
        MobilePanesApp app;
        // A page whose row holds units that are not a list: the list cannot be read.
        app.fake().failAlways(
            "POST", "/api/product/search-for-pos",
            FakeFault::replyWith(FakeReply::json(QJsonObject{
                {"success", true},
                {"data", QJsonArray{QJsonObject{
                             {"product_id", "1"}, {"product_name", "Hỏng"}, {"product_unit_products", "x"}}}},
                {"count", "1"}})));
        app.openMobile();
        MobileProductList *list = app.productList();
        QTRY_COMPARE(list->shownState(), QString("message: Không tải được danh sách sản phẩm."));
    }

    // Without a table the hint row shows; a row or its "+" says so in orange, asks for the tables
    // and opens nothing.
    void withoutTableAsksForOne_data() {
        QTest::addColumn<bool>("onPlus");
        QTest::newRow("row") << false;
        QTest::newRow("plus") << true;
    }
    void withoutTableAsksForOne() {
        QFETCH(bool, onPlus);
        MobilePanesApp app;
        app.openMobile();
        MobileProductList *list = app.productList();
        QTRY_COMPARE(list->shownState(), QString("list"));
        QVERIFY(list->findChild<QWidget *>("mobileProductsHintRow")->isVisible());
        QSignalSpy asked(app.controller(), &SaleOrderController::paneRequested);
        clickRow(list, "Bạc xỉu", onPlus);
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().value<SaleOrderController::Pane>(), SaleOrderController::Pane::tables);
        QCOMPARE(app.s.snackBarText(), QString("Vui lòng chọn bàn trước khi chọn sản phẩm."));
        QVERIFY(!app.configurator());

        QTest::mouseClick(list->findChild<QPushButton *>("mobileProductsHintChooseTable"), Qt::LeftButton);
        QCOMPARE(asked.size(), 2);
        app.chooseTable(1);
        QTRY_VERIFY(!list->findChild<QWidget *>("mobileProductsHintRow")->isVisible());
    }

    // With a table, the "+" opens the configurator as a sheet; its line reaches the order and the
    // back office.
    void addsThroughTheConfiguratorSheet() {
        MobilePanesApp app;
        app.openMobile();
        app.chooseTable(2);
        MobileProductList *list = app.productList();
        QTRY_COMPARE(list->shownState(), QString("list"));
        clickRow(list, "Bạc xỉu", true);
        QTRY_VERIFY(app.configurator());
        QVERIFY(app.configurator()->isCompact());
        QCOMPARE(app.overlay()->objectName(), QString("bottomSheetOverlay"));
        QTest::mouseClick(app.inConfigurator<QPushButton>("configuratorAddButton"), Qt::LeftButton);
        QTRY_COMPARE(app.orderLineNames(), QStringList({"Bạc xỉu x1"}));
        QTRY_COMPARE(app.ordersOfTable(2).size(), 1);
        QTRY_VERIFY(!app.configurator());
    }
};

QEV_TEST_CLASS(MobileProductListTest)

#include "test_mobile_product_list.moc"
