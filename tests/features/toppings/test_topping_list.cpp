#include "test_registry.h"
#include "topping_app_fixture.h"

#include <QSignalSpy>

using namespace qev;

using namespace testsupport;

// The topping list in the whole app, for the demo café's owner: its rows, its search, its states,
// and the two ways out of it (the create sheet and the edit page), each of which brings it back
// loaded again when it should.
class ToppingListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows in the order received, the name trimmed ("-" when blank); the header in both languages.
    void rowsShowTheirNames() {
        ToppingApp app;
        app.store().toppings.append(QJsonObject{{"topping_id", "77"}, {"topping_name", "   "}});
        app.store().toppings.append(QJsonObject{{"topping_id", "78"}, {"topping_name", "  Thạch dừa  "}});
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(5));
        QCOMPARE(app.rowNames(), QStringList({"Đường", "Đá", "Topping", "-", "Thạch dừa"}));
        QCOMPARE(app.named<QLabel>("catalogPageTitle")->text(), QString("Topping"));
        QCOMPARE(app.searchField()->placeholderText(), QString("Tìm kiếm"));
        app.setEnglish(true);
        QTRY_COMPARE(app.searchField()->placeholderText(), QString("Search"));
        QCOMPARE(app.named<QLabel>("catalogPageTitle")->text(), QString("Topping"));
        // The whole first page is asked for.
        QCOMPARE(app.searches().first().jsonObject().value("params").toObject().value("items_per_page").toInt(), 500);
    }

    // Typing waits 350 ms for the next key and sends the trimmed text; a blank text sends no
    // filter.
    void searchWaitsAndTrims() {
        ToppingApp app;
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(3));
        QCOMPARE(app.searches().size(), 1);
        QVERIFY(!app.searches().last().jsonObject().value("params").toObject().contains("filter"));
        ToppingApp::type(app.searchField(), "  đ");
        QTest::keyClicks(app.searchField(), " ");
        QTRY_COMPARE(app.searches().size(), 2);
        QCOMPARE(app.lastSearchText(), QString("đ"));
        QVERIFY(app.waitForRows(2));
        QCOMPARE(app.rowNames(), QStringList({"Đường", "Đá"}));
    }

    // The first load stalls; a later search answers first. When the first one's rows come at
    // last, they are dropped.
    void aStalledOlderSearchLoses() {
        ToppingApp app;
        app.start(1280);
        app.fake().failNext("POST", "/api/topping/search", FakeFault::stall());
        app.openList();
        QTRY_COMPARE(app.fake().stalledCount(), 1);
        QTRY_VERIFY(app.named("toppingListLoading"));
        QSignalSpy ended(app.list(), &ToppingListScreen::loadEnded);
        app.searchField()->insert("Đá");
        QVERIFY(app.waitForRows(1));
        QCOMPARE(ended.count(), 1);
        app.fake().releaseStalled();
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(app.rowNames(), QStringList({"Đá"}));
        QVERIFY(!app.list()->isLoading());
    }

    // A first load that fails shows the failure's text form; an empty store shows "Chưa có
    // topping"; a failed reload keeps the rows.
    void errorAndEmptyViews() {
        ToppingApp app;
        app.start(1280);
        app.fake().failAlways("POST", "/api/topping/search", FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        app.openList();
        QTRY_VERIFY(app.named("toppingListError"));
        QCOMPARE(app.named<QLabel>("catalogStateText")->text(),
                 QString("Không tải được danh sách topping: Lỗi máy chủ"));
        app.fake().clearFaults();
        app.searchField()->insert("không có");
        QTRY_VERIFY(app.named("toppingListEmpty"));
        QCOMPARE(app.named<QLabel>("catalogStateText")->text(), QString("Chưa có topping"));
        app.setEnglish(true);
        QTRY_COMPARE(app.named<QLabel>("catalogStateText")->text(), QString("No toppings"));

        app.searchField()->clear();
        QVERIFY(app.waitForRows(3));
        app.fake().failAlways("POST", "/api/topping/search", FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        QSignalSpy ended(app.list(), &ToppingListScreen::loadEnded);
        app.searchField()->insert("x");
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(app.rowNames(), ToppingApp::demoRows);
        QVERIFY(!app.named("toppingListError"));
    }

    // Without a session or a store the list is empty and asks nothing.
    void noStoreNoRequest() {
        StorelessWindow w;
        auto *screen = w.show(new ToppingListScreen(false));
        QSignalSpy ended(screen, &ToppingListScreen::loadEnded);
        QTRY_COMPARE(ended.count(), 1);
        QWidget *empty = screen->findChild<QWidget *>("toppingListEmpty");
        QVERIFY(empty->isVisible());
        w.signIn(); // a session, but no store chosen
        runTask(screen->load("x"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->findChild<QLabel *>("catalogStateText")->text(), QString("Chưa có topping"));
        QVERIFY(w.s.f.fake.requestsTo("POST", "/api/topping/search").isEmpty());
    }

    // A row opens its edit page with the id as one path segment; a save there, and coming back
    // loads the list again with the search text, whatever the page did.
    void editAndBackReloads() {
        ToppingApp app;
        app.store().toppings.append(QJsonObject{{"topping_id", "a/b c"}, {"topping_name", "Mã lạ"}});
        app.start(900);
        app.openList();
        QVERIFY(app.waitForRows(4));
        app.searchField()->insert(" lạ ");
        QTRY_COMPARE(app.searches().size(), 2);
        QVERIFY(app.waitForRows(1));
        QTest::mouseClick(app.list()->rowCards().first(), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/toppings/a%2Fb%20c"));
        QTRY_VERIFY(app.editor() && !app.editor()->isLoading());
        QCOMPARE(app.editor()->toppingId(), QString("a/b c"));
        QCOMPARE(app.named<QLineEdit>("toppingEditName")->text(), QString("Mã lạ"));
        ToppingApp::retype(app.named<QLineEdit>("toppingEditName"), "Mã lạ mới");
        QVERIFY(app.saveEdits());
        QCOMPARE(app.updates().size(), 1);
        QCOMPARE(app.updates().first().rest, QStringList({"a/b c"}));

        QTest::mouseClick(app.named("toppingEditBack"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/toppings"));
        QTRY_COMPARE(app.searches().size(), 3);
        QCOMPARE(app.lastSearchText(), QString("lạ"));
        QVERIFY(app.waitForRows(1));
        QCOMPARE(app.rowNames(), QStringList({"Mã lạ mới"}));
    }

    // Added through the sheet: the list loads again and shows it. Closed: nothing reloads.
    void createReloadsOnlyAfterAnAdd() {
        ToppingApp app;
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(3));

        QVERIFY(app.openSheet());
        QTest::mouseClick(app.named("toppingCreateClose"), Qt::LeftButton);
        QTRY_VERIFY(!app.sheet());
        // A search that must come: had the closing reloaded, it would be before it.
        app.searchField()->insert("t");
        QTRY_COMPARE(app.searches().size(), 2);
        QCOMPARE(app.lastSearchText(), QString("t"));
        QVERIFY(app.waitForRows(1));

        QVERIFY(app.openSheet());
        ToppingApp::type(app.named("toppingCreateName"), "Trân châu trắng");
        QVERIFY(app.submitSheet());
        QTRY_VERIFY(!app.sheet());
        QTRY_COMPARE(app.searches().size(), 3);
        QCOMPARE(app.lastSearchText(), QString("t"));
        QVERIFY(app.waitForRows(2));
        QCOMPARE(app.rowNames(), QStringList({"Topping", "Trân châu trắng"}));
    }
};

QEV_TEST_CLASS(ToppingListTest)
#include "test_topping_list.moc"
