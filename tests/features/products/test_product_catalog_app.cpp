/*
 * Runs the app at a chosen window width over a fake back office, moves through the catalog by
 * location, mouse and keyboard, and compares what is on screen with what was asked of the server.
 * The usual order is to prepare stored products or faults, start the app, go to a location and
 * wait for its cards; a fault has to be in place before the request it should meet. The number of
 * search requests is checked as closely as the rows, since it tells a needed load from a
 * superfluous one. The last test shows a list screen in a window of its own, without a store.
 */
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "catalog_app_fixture.h"
#include "common_widgets/catalog_state_view.h"
#include "core/platform/image_picker.h"
#include "fake_image_picker.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>

using namespace qev;

using namespace testsupport;

namespace {
constexpr int kDemoProducts = 21; // the first store's catalog
}

// The catalog section in the whole app, for the demo café's owner: the form each width shows, the
// two ways of moving between the lists, and the product list's search, reloads and failures.
class ProductCatalogAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The widths stand on both sides of two limits. 767 against 768 decides whether the hub has a
    // title; 1199 against 1200 decides whether the menu and a list share the window. Below 1200 a
    // list stands alone with a way back, and from 1200 on it has none, because the menu is beside
    // it. "/products" is the hub up to 1199 and the All products list from 1200.
    void formsAtTheWidthLimits_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("form");
        QTest::newRow("hub 767") << 767 << "/products"
                                 << "hub no title";
        QTest::newRow("hub 768") << 768 << "/products"
                                 << "hub title";
        QTest::newRow("hub 1199") << 1199 << "/products"
                                  << "hub title";
        QTest::newRow("products 1200") << 1200 << "/products"
                                       << "split productsMenuAll list no back";
        // The 768 limit concerns the hub only, so a list has the same form at 767 as at 1199.
        QTest::newRow("all 767") << 767 << "/products/all"
                                 << "list back";
        QTest::newRow("all 1199") << 1199 << "/products/all"
                                  << "list back";
        QTest::newRow("all 1200") << 1200 << "/products/all"
                                  << "split productsMenuAll list no back";
        QTest::newRow("toppings 768") << 768 << "/products/toppings"
                                      << "toppings back";
        QTest::newRow("toppings 1200") << 1200 << "/products/toppings"
                                       << "split productsMenuToppings toppings no back";
        QTest::newRow("discounts 767") << 767 << "/products/discounts"
                                       << "discounts back";
        QTest::newRow("discounts 1280") << 1280 << "/products/discounts"
                                        << "split productsMenuDiscounts discounts no back";
    }
    void formsAtTheWidthLimits() {
        QFETCH(int, width);
        QFETCH(QString, location);
        QFETCH(QString, form);
        CatalogApp app;
        app.start(width);
        app.go(location);
        QTRY_COMPARE(app.shownForm(), form);
    }

    // Crossing 1200 or 768 switches the form at once; the list is built anew and loads again.
    void liveResize() {
        CatalogApp app;
        app.start(1280);
        app.go("/products/all");
        QVERIFY(app.waitForCards(kDemoProducts));
        // A QPointer turns null when its list is deleted. A plain pointer could match by chance if
        // the new list were built at the old one's address, and the comparison below would then
        // fail wrongly.
        QPointer<ProductListScreen> desktopList = app.list();
        app.resize(900);
        QTRY_COMPARE(app.shownForm(), QString("list back"));
        QVERIFY(app.list() != desktopList);
        QVERIFY(app.waitForCards(kDemoProducts));
        // One search for the list built at 1280 and one for the list built at 900: the switch
        // costs exactly one more load.
        QCOMPARE(app.searches().size(), 2);
        app.resize(500);
        QTRY_COMPARE(app.shownForm(), QString("list back"));
        QVERIFY(app.waitForCards(kDemoProducts));
        // The step from 900 to 500 leaves the list's form unchanged, so the 768 limit is checked
        // on the hub: no title at 500, a title at 1000.
        app.go("/products");
        QTRY_COMPARE(app.shownForm(), QString("hub no title"));
        app.resize(1000);
        QTRY_COMPARE(app.shownForm(), QString("hub title"));
        // 1200 itself already belongs to the split form. The location is still "/products", yet
        // the hub gives way to the full list.
        app.resize(1200);
        QTRY_COMPARE(app.shownForm(), QString("split productsMenuAll list no back"));
        QVERIFY(app.waitForCards(kDemoProducts));
    }

    // Desktop: "/products" shows All products; the tiles replace the location, the hub pushes.
    void desktopMenuReplacesTheLocation() {
        CatalogApp app;
        app.start(1280);
        app.go("/products");
        QTRY_COMPARE(app.shownForm(), QString("split productsMenuAll list no back"));
        QVERIFY(app.waitForCards(kDemoProducts));
        QCOMPARE(app.cardNames().first(), QString("Americano"));

        // Tiles are looked up again before each click, since moving to another location may have
        // rebuilt the page that held the earlier ones.
        QTest::mouseClick(app.shown<CatalogNavRow>("productsMenuToppings"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/toppings"));
        QTest::mouseClick(app.shown<CatalogNavRow>("productsMenuDiscounts"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/discounts"));
        // No history entry for the toppings list: going back leaves the catalog's own page.
        QCOMPARE(app.router().stackLocations(), QStringList({"/products", "/products/discounts"}));
        // The selected tile again: the same page stays.
        QTest::mouseClick(app.shown<CatalogNavRow>("productsMenuDiscounts"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/discounts"));
        QCOMPARE(app.shownForm(), QString("split productsMenuDiscounts discounts no back"));
        // Keyboard: Enter on a tile.
        app.shown<CatalogNavRow>("productsMenuAll")->setFocus();
        QTest::keyClick(app.shown<CatalogNavRow>("productsMenuAll"), Qt::Key_Return);
        QTRY_COMPARE(app.router().location(), QString("/products/all"));
    }

    // Below 1200 a hub row pushes its list on top of "/products", unlike the desktop tiles, which
    // replace the location. That entry underneath is what the back arrow and Escape return to.
    void hubPushesAndTheListGoesBack() {
        CatalogApp app;
        app.start(900);
        app.go("/products");
        QTRY_COMPARE(app.shownForm(), QString("hub title"));
        QTest::mouseClick(app.shown<CatalogNavRow>("productsHubAll"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/all"));
        QCOMPARE(app.router().stackLocations(), QStringList({"/products", "/products/all"}));
        QVERIFY(app.waitForCards(kDemoProducts));
        QTest::mouseClick(app.shown<QWidget>("catalogBackButton"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products"));
        QTest::mouseClick(app.shown<CatalogNavRow>("productsHubDiscounts"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/discounts"));
        // Escape goes back as the arrow does.
        QWidget *back = app.shown<QWidget>("catalogBackButton");
        back->setFocus();
        QTest::keyClick(back, Qt::Key_Escape);
        QTRY_COMPARE(app.router().location(), QString("/products"));
    }

    // "ca" and then "f" within 350 ms: one search, for the trimmed text.
    void searchWaitsForTheTyping() {
        CatalogApp app;
        // Added before the start so that the first load already includes it: 21 demo products and
        // this one make 22 cards.
        app.store().products.append(QJsonObject{{"product_id", "990"}, {"product_name", "Caffè sữa"}});
        app.start(1280);
        app.go("/products/all");
        QVERIFY(app.waitForCards(kDemoProducts + 1));
        QCOMPARE(app.searches().size(), 1);
        QCOMPARE(app.lastSearchText(), QString("<none>"));
        // The two bursts together give "  caf ", with blanks at both ends for the trimming to
        // remove.
        QTest::keyClicks(app.searchField(), "  ca");
        QTest::keyClicks(app.searchField(), "f ");
        QTRY_COMPARE(app.searches().size(), 2);
        // This also proves that the bursts were merged: had the first one searched by itself, the
        // second request would carry "ca" instead of "caf".
        QCOMPARE(app.lastSearchText(), QString("caf"));
        QVERIFY(app.waitForCards(1));
        QCOMPARE(app.cardNames(), QStringList({"Caffè sữa"}));
        // Cleared: everything again.
        app.searchField()->clear();
        // An emptied field counts as no search text, so the request is like the first one and the
        // whole list returns.
        QTRY_COMPARE(app.searches().size(), 3);
        QCOMPARE(app.lastSearchText(), QString("<none>"));
        QVERIFY(app.waitForCards(kDemoProducts + 1));
    }

    // The first load stalls; a later search answers first. When the first one's rows come at
    // last, they are dropped: the later search's rows stay.
    void aLateOlderSearchIsDropped() {
        CatalogApp app;
        app.start(1280);
        // Set before the page opens, because opening it sends the first load. The stall is used up
        // by that request, so the search typed later is answered normally.
        app.s.f.fake.failNext("POST", "/api/product/search", FakeFault::stall());
        app.go("/products/all");
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QTRY_VERIFY(app.shown<QWidget>("productListLoading"));
        // Attached while the first load is still held, so the count starts at zero: the later
        // search brings it to 1 and the released older load to 2.
        QSignalSpy ended(app.list(), &ProductListScreen::loadEnded);
        app.searchField()->insert("trà");
        QVERIFY(app.waitForCards(6));
        QCOMPARE(ended.count(), 1);
        const QStringList teas = app.cardNames();
        app.s.f.fake.releaseStalled();
        // The names may only be compared once the older load has ended; before that, an unchanged
        // list would prove nothing about its late rows.
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(app.cardNames(), teas);
        // The dropped load must not leave traces in the state either: no loading flag still set
        // and no error text.
        QVERIFY(!app.list()->isLoading());
        QVERIFY(!app.list()->errorText());
    }

    // A failed reload over a filled list keeps the list, with a line above it that says the reload
    // failed and offers a retry; the pull indicator stays up while the reload runs.
    void failedReloadKeepsTheList() {
        CatalogApp app;
        app.start(1280);
        app.go("/products/all");
        QVERIFY(app.waitForCards(kDemoProducts));
        auto *pull = app.list()->findChild<PullToRefresh *>();
        // Each reload changes the refreshing state twice, on and off. A count of 2 therefore means
        // the first reload is over, and 4 means the second is.
        QSignalSpy refreshing(pull, &PullToRefresh::refreshingChanged);
        // The stall keeps the first reload open long enough to see the indicator. Once released it
        // ends normally, and the failure comes with the second reload.
        app.s.f.fake.failNext("POST", "/api/product/search", FakeFault::stall());
        app.searchField()->setFocus();
        QTest::keyClick(app.searchField(), Qt::Key_F5);
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QVERIFY(app.shown<QWidget>("pullToRefreshIndicator"));
        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(refreshing.count(), 2);
        QVERIFY(!app.shown<QWidget>("pullToRefreshIndicator"));

        app.s.f.fake.failNext("POST", "/api/product/search", FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        QTest::keyClick(app.searchField(), Qt::Key_F5);
        QTRY_COMPARE(refreshing.count(), 4);
        // The first load, the stalled reload and the failed one make three searches; the failure
        // is not retried by itself.
        QCOMPARE(app.searches().size(), 3);
        QCOMPARE(app.list()->cards().size(), kDemoProducts);
        QVERIFY(app.shown<ProductCard>("productCard_0"));
        // The error view that takes the place of the rows is for a list with nothing to show. Here
        // the cards stay, and only the line above them reports the failure.
        QVERIFY(!app.shown<QWidget>("productListError"));
        QVERIFY(app.shown<QWidget>("productListFailureLine"));
        QCOMPARE(app.shown<QLabel>("productListFailureText")->text(),
                 QString("Không tải được danh sách sản phẩm: Lỗi máy chủ"));
        app.s.screenshot(QStringLiteral("catalog_reload_failed"));
        // The 500 was set for one request only, so the retry succeeds as the fourth search and the
        // line goes away.
        QTest::mouseClick(app.shown<QPushButton>("productListFailureRetry"), Qt::LeftButton);
        QTRY_COMPARE(app.searches().size(), 4);
        QTRY_VERIFY(!app.shown<QWidget>("productListFailureLine"));
        QCOMPARE(app.list()->cards().size(), kDemoProducts);
    }

    // A list whose load failed says so where its rows would be, in the shop's language (what
    // failed, why, and a named retry), never "no results"; a refusal's rows are never listed.
    // The retry loads the list again.
    void listsSayTheirLoadFailed_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("english");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("retry");
        QTest::addColumn<QString>("emptyText");
        QTest::addColumn<int>("rows"); // after the retry
        // Success is false, yet rows are included, so a list that read the data without looking at
        // the flag would show two of them. Each row carries a product, a discount and a topping
        // id, which lets the same body serve different lists.
        const FakeFault refusedWithRows = FakeFault::replyWith(FakeReply::json(QJsonDocument::fromJson(R"(
            {"success": false, "message": "Cửa hàng tạm khóa", "count": 2,
             "data": [{"product_id": "1", "product_name": "Trà đào", "discount_id": "1", "topping_id": "1"},
                      {"product_id": "2", "product_name": "Bạc xỉu", "discount_id": "2", "topping_id": "2"}]})")
                                                                                   .object()));
        QTest::newRow("products refused with rows")
            << "/products/all"
            << "/api/product/search"
            << "productList" << false << refusedWithRows << "Không tải được danh sách sản phẩm: Cửa hàng tạm khóa"
            << "Thử lại"
            << "Không có sản phẩm" << kDemoProducts;
        // Only the app's own words follow the language: the sentence and the retry are in English,
        // while the server's message stays as it was sent.
        QTest::newRow("products refused with rows, in English")
            << "/products/all"
            << "/api/product/search"
            << "productList" << true << refusedWithRows << "Could not load the product list: Cửa hàng tạm khóa"
            << "Retry"
            << "No products" << kDemoProducts;
        // A web page holds no message to quote, so the reason after the colon is the app's own:
        // the answer could not be read.
        QTest::newRow("discounts answered by a web page")
            << "/products/discounts"
            << "/api/discount/search"
            << "discountList" << false << FakeFault::htmlPage()
            << "Không tải được danh sách giảm giá: Máy chủ trả lời dữ liệu không đọc được"
            << "Thử lại"
            << "Chưa có chương trình giảm giá" << 2;
        QTest::newRow("toppings refused with rows, in English")
            << "/products/toppings"
            << "/api/topping/search"
            << "toppingList" << true << refusedWithRows << "Could not load the topping list: Cửa hàng tạm khóa"
            << "Retry"
            << "No toppings" << 3;
    }
    void listsSayTheirLoadFailed() {
        QFETCH(QString, location);
        QFETCH(QString, path);
        QFETCH(QString, prefix);
        QFETCH(bool, english);
        QFETCH(FakeFault, fault);
        QFETCH(QString, sentence);
        QFETCH(QString, retry);
        QFETCH(QString, emptyText);
        QFETCH(int, rows);
        CatalogApp app;
        app.start(1280);
        if (english) app.setEnglish(true);
        // The fault stays until it is cleared, so the list remains in its failed state through all
        // the checks before the retry.
        app.s.f.fake.failAlways("POST", path, fault);
        app.go(location);
        QTRY_VERIFY(app.shown<CatalogStateView>(prefix + "Error"));
        // Asking for the common list type lets the same steps serve products, toppings and
        // discounts; the prefix picks out the widgets of each.
        auto *list = app.shown<CatalogListScreen>();
        QVERIFY(list && !list->isLoading());
        QCOMPARE(app.shown<CatalogStateView>(prefix + "Error")->text(), sentence);
        QCOMPARE(list->errorText(), std::optional<QString>(sentence));
        QCOMPARE(app.shown<QPushButton>(prefix + "Retry")->text(), retry);
        QVERIFY(list->rowWidgets().isEmpty());
        QVERIFY(!app.shown<QWidget>(prefix + "Empty"));
        // Looks through every visible label in the app, not just the list's own empty view, so the
        // "no results" text cannot turn up somewhere else. A failure names the label that showed
        // it.
        for (QLabel *label : app.s.app->findChildren<QLabel *>())
            QVERIFY2(!label->isVisible() || label->text() != emptyText, qPrintable(label->objectName()));
        // The suffix keeps the two product rows apart: catalog_list_failed_productList and
        // catalog_list_failed_productList_en.
        app.s.screenshot(QStringLiteral("catalog_list_failed_%1%2").arg(prefix, english ? "_en" : ""));

        app.s.f.fake.clearFaults();
        // Counted just before the click, so the check below measures the retry alone: exactly one
        // more request, however many came before.
        const int asked = int(app.s.f.fake.requestsTo("POST", path).size());
        QTest::mouseClick(app.shown<QPushButton>(prefix + "Retry"), Qt::LeftButton);
        QTRY_COMPARE(list->rowWidgets().size(), rows);
        QCOMPARE(app.s.f.fake.requestsTo("POST", path).size(), asked + 1);
        QVERIFY(!app.shown<QWidget>(prefix + "Error"));
    }

    // A failed load over an empty list shows the failure's text; that state cannot be pulled, and
    // a search leaves it.
    void errorView() {
        CatalogApp app;
        app.start(1280);
        app.s.f.fake.failAlways("POST", "/api/product/search", FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        app.go("/products/all");
        QTRY_VERIFY(app.shown<QWidget>("productListError"));
        QCOMPARE(app.shown<QLabel>("catalogStateText")->text(),
                 QString("Không tải được danh sách sản phẩm: Lỗi máy chủ"));
        app.searchField()->setFocus();
        // With a filled list F5 reloads, but in this state it must do nothing. It is pressed while
        // the fault still holds, and the count at the end shows whether it sent a request.
        QTest::keyClick(app.searchField(), Qt::Key_F5);
        // Cleared before the text goes in, so that the search can succeed and replace the error
        // view with its three cards.
        app.s.f.fake.clearFaults();
        app.searchField()->insert("bánh");
        QVERIFY(app.waitForCards(3));
        // The initial load and the search: F5 asked nothing.
        QCOMPARE(app.searches().size(), 2);
    }

    // What a card shows: the name trimmed ("-" when blank), pills only for a code or unit, and the
    // price in the locale's decimal pattern.
    void cardsShowTheirFields() {
        CatalogApp app;
        // Replaces the demo catalog before the start, so exactly these three cards appear, in this
        // order. They cover a blank name with a price of 0, a padded name whose price is found
        // only in its unit, and a price given as a string.
        app.store().products = {QJsonObject{{"product_id", "1"}, {"product_name", "   "}, {"price", 0}},
                                QJsonObject{{"product_id", "2"},
                                            {"product_name", "  Bánh bông lan trứng muối phô mai chà bông  "},
                                            {"product_code", "BL01"},
                                            {"product_unit_products", QJsonArray{QJsonObject{{"product_unit_id", "5"},
                                                                                             {"unit_name", "Hộp"},
                                                                                             {"price", "1234.5"},
                                                                                             {"default_unit", "1"}}}}},
                                QJsonObject{{"product_id", "3"}, {"product_name", "Trà đá"}, {"price", "35000"}}};
        app.start(1280);
        app.go("/products/all");
        QVERIFY(app.waitForCards(3));
        const QList<ProductCard *> cards = app.list()->cards();
        QCOMPARE(cards[0]->shownName(), QString("-"));
        QCOMPARE(cards[0]->fields().price, QString("0 đ"));
        QVERIFY(cards[0]->fields().code.isEmpty() && cards[0]->fields().unit.isEmpty());
        QCOMPARE(cards[1]->shownName(), QString("Bánh bông lan trứng muối phô mai chà bông"));
        // The product has no price of its own, so the default unit's "1234.5" is shown, with a dot
        // between thousands and a comma before the decimals.
        QCOMPARE(cards[1]->fields().price, QString("1.234,5 đ"));
        QCOMPARE(cards[1]->text(), QString("Bánh bông lan trứng muối phô mai chà bông, BL01, Hộp, 1.234,5 đ"));
        QCOMPARE(cards[2]->fields().price, QString("35.000 đ"));
    }

    // The add control opens the two options; a photo pick the user cancels opens nothing and
    // nothing reloads. Dismissing the sheet does nothing.
    void addOptions() {
        CatalogApp app;
        // The test keeps its own pointer to the picker it hands to the app, so it can later count
        // how often the app asked for a photo.
        auto picker = std::make_shared<ScriptedImagePicker>();
        // The cancel is queued up front and waits for the gallery option; the first opening of the
        // sheet is dismissed without reaching the picker.
        picker->queueCancel();
        app.start(1280, 800, {imagePickerProvider.overrideWithValue(std::static_pointer_cast<ImagePicker>(picker))});
        app.go("/products/all");
        QVERIFY(app.waitForCards(kDemoProducts));
        QTest::mouseClick(app.shown<QWidget>("catalogAddButton"), Qt::LeftButton);
        QTRY_VERIFY(app.shown<QWidget>("productAddOptionsSheet"));
        QTest::keyClick(app.shown<QWidget>("productAddOptionCreate"), Qt::Key_Escape);
        QTRY_VERIFY(!app.shown<QWidget>("productAddOptionsSheet"));
        QCOMPARE(app.s.snackBarText(), QString());

        QTest::mouseClick(app.shown<QWidget>("catalogAddButton"), Qt::LeftButton);
        QTRY_VERIFY(app.shown<QWidget>("productAddOptionGallery"));
        QTest::mouseClick(app.shown<QWidget>("productAddOptionGallery"), Qt::LeftButton);
        // Shows that the gallery option really reached the picker. Without this wait, the quiet
        // screen checked below could simply mean that nothing had happened yet.
        QTRY_COMPARE(picker->asked.size(), 1);
        QTRY_VERIFY(!app.shown<QWidget>("productAddOptionsSheet"));
        QCOMPARE(app.s.snackBarText(), QString());
        // Still only the search from opening the list: neither the dismissed sheet nor the
        // cancelled pick caused a reload.
        QCOMPARE(app.searches().size(), 1);
    }

    // Without a session or a store the list is empty, and asks nothing of the back office.
    void noStoreNoRequest() {
        StorelessWindow w;
        auto *screen = w.show(new ProductListScreen(false));
        // Attached after the screen is shown, so the test relies on the first load ending later,
        // from the event loop. A load with nothing to ask must still report its end, or the wait
        // below would time out.
        QSignalSpy ended(screen, &ProductListScreen::loadEnded);
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(screen->findChild<QWidget *>("productListEmpty")->isVisible());
        w.signIn(); // a session, but no store chosen
        // Run directly and with a search text, to show that even an explicit search sends nothing
        // while no store is chosen.
        runTask(screen->load("x"));
        QVERIFY(screen->findChild<QWidget *>("productListEmpty")->isVisible());
        // Checked once at the end for both cases: the first load without a session and the search
        // with a session but no store.
        QVERIFY(w.s.f.fake.requestsTo("POST", "/api/product/search").isEmpty());
    }
};

QEV_TEST_CLASS(ProductCatalogAppTest)
#include "test_product_catalog_app.moc"
