#include "discount_app_fixture.h"
#include "test_registry.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace qev;

using namespace testsupport;

// The discount list in the whole app, for the demo café's owner: what its rows show, its search,
// its states, and the two ways out of it (the create sheet and the edit page), each of which
// brings it back loaded again when it should.
class DiscountListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row: the name trimmed ("-" when blank), a chip with "VNĐ" for an amount and "%" for any
    // other type, and the value without a space before its unit. The chip follows the language.
    void rowsShowTheirFields() {
        DiscountApp app;
        app.store().discounts.clear();
        app.addDiscount("1", "   ", 15000, "AMOUNT");
        app.addDiscount("2", "  Giờ vàng  ", 12.5, "PERCENT");
        app.addDiscount("3", "Khách quen", 10, "FIXED");
        app.addDiscount("4", "Lẻ", 12.5, "AMOUNT");
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(4));
        QCOMPARE(app.rowTexts(),
                 QStringList({"Lẻ, VNĐ, 12,5đ", "Khách quen, %, 10%", "Giờ vàng, %, 12,5%", "-, VNĐ, 15.000đ"}));
        app.setEnglish(true);
        QTRY_COMPARE(app.rowTexts().value(0), QString("Lẻ, VND, 12,5đ"));
        QCOMPARE(app.named<QLabel>("catalogPageTitle")->text(), QString("Discounts"));
        QCOMPARE(app.searchField()->placeholderText(), QString("Search"));
    }

    // Typing waits 350 ms for the next key and sends the trimmed text; moving the cursor searches
    // again too.
    void searchFollowsTheTextAndTheCursor() {
        DiscountApp app;
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(2));
        QCOMPARE(app.searches().size(), 1);
        QCOMPARE(app.lastSearchText(), QString(""));
        DiscountApp::type(app.searchField(), "  giờ");
        QTest::keyClicks(app.searchField(), " ");
        QTRY_COMPARE(app.searches().size(), 2);
        QCOMPARE(app.lastSearchText(), QString("giờ"));
        QVERIFY(app.waitForRows(1));
        QCOMPARE(app.rowTexts(), QStringList({"Giảm 10% giờ vàng, %, 10%"}));
        QTest::keyClick(app.searchField(), Qt::Key_Home);
        QTRY_COMPARE(app.searches().size(), 3);
        QCOMPARE(app.lastSearchText(), QString("giờ"));
    }

    // The first load stalls; a later search answers first. When the first one's rows come at
    // last, they are dropped.
    void aStalledOlderSearchLoses() {
        DiscountApp app;
        app.start(1280);
        app.s.f.fake.failNext("POST", "/api/discount/search", FakeFault::stall());
        app.openList();
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QTRY_VERIFY(app.named("discountListLoading"));
        QSignalSpy ended(app.list(), &DiscountListScreen::loadEnded);
        app.searchField()->insert("5.000");
        QVERIFY(app.waitForRows(1));
        QCOMPARE(ended.count(), 1);
        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(app.rowTexts(), QStringList({"Giảm 5.000đ, VNĐ, 5.000đ"}));
        QVERIFY(!app.list()->isLoading());
    }

    // A first load that fails shows the failure's text in the error colour; that view cannot be
    // pulled to refresh, and a change of the search field loads again. An empty store shows the
    // empty state.
    void errorAndEmptyViews() {
        DiscountApp app;
        app.store().discounts.clear();
        app.start(1280);
        app.s.f.fake.failAlways("POST", "/api/discount/search",
                                FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        app.openList();
        QTRY_VERIFY(app.named("discountListError"));
        auto *text = app.named<QLabel>("catalogStateText");
        // What failed, then the back office's words.
        QCOMPARE(text->text(), QString("Không tải được danh sách giảm giá: Lỗi máy chủ"));
        QVERIFY(
            text->styleSheet().contains(AppThemeData(text).colors().error.name(QColor::HexRgb), Qt::CaseInsensitive));
        app.searchField()->setFocus();
        QTest::keyClick(app.searchField(), Qt::Key_F5);
        app.s.f.fake.clearFaults();
        app.searchField()->insert("x");
        QTRY_VERIFY(app.named("discountListEmpty"));
        QCOMPARE(app.named<QLabel>("catalogStateText")->text(), QString("Chưa có chương trình giảm giá"));
        // The first load and the search: F5 asked nothing.
        QCOMPARE(app.searches().size(), 2);
    }

    // Without a session or a store the list is empty and asks nothing.
    void noStoreNoRequest() {
        StorelessWindow w;
        auto *screen = w.show(new DiscountListScreen(false));
        QSignalSpy ended(screen, &DiscountListScreen::loadEnded);
        QTRY_COMPARE(ended.count(), 1);
        QWidget *empty = screen->findChild<QWidget *>("discountListEmpty");
        QVERIFY(empty->isVisible());
        w.signIn(); // a session, but no store chosen
        runTask(screen->load("x"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->findChild<QLabel *>("catalogStateText")->text(), QString("Chưa có chương trình giảm giá"));
        QVERIFY(w.s.f.fake.requestsTo("POST", "/api/discount/search").isEmpty());
    }

    // A row opens its edit page with the id as one path segment, whatever it holds; coming back
    // loads the list again with the search text, whatever the page did.
    void editAndBackReloads() {
        DiscountApp app;
        app.addDiscount("a/b c", "Mã lạ", 3, "PERCENT");
        app.start(900);
        app.openList();
        QVERIFY(app.waitForRows(3));
        app.searchField()->insert(" lạ ");
        QTRY_COMPARE(app.searches().size(), 2);
        QVERIFY(app.waitForRows(1));
        QTest::mouseClick(app.list()->rowCards().first(), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/discounts/a%2Fb%20c"));
        QTRY_VERIFY(app.editor() && !app.editor()->isLoading());
        QCOMPARE(app.editor()->discountId(), QString("a/b c"));
        QCOMPARE(app.reads().size(), 1);
        QCOMPARE(app.reads().first().rest, QStringList({"a/b c"}));
        QCOMPARE(app.nameField()->text(), QString("Mã lạ"));

        QTest::mouseClick(app.named("discountEditClose"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/discounts"));
        QTRY_COMPARE(app.searches().size(), 3);
        QCOMPARE(app.lastSearchText(), QString("lạ"));
        QVERIFY(app.waitForRows(1));
    }

    // Added through the sheet: the list loads again and shows it. Cancelled or dismissed: nothing
    // reloads.
    void createReloadsOnlyAfterAnAdd() {
        DiscountApp app;
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(2));

        QTest::mouseClick(app.named("catalogAddButton"), Qt::LeftButton);
        QTRY_VERIFY(app.sheet());
        QTest::mouseClick(app.named("discountCreateCancel"), Qt::LeftButton);
        QTRY_VERIFY(!app.sheet());
        QTest::mouseClick(app.named("catalogAddButton"), Qt::LeftButton);
        QTRY_VERIFY(app.sheet());
        QTest::keyClick(app.named("discountCreateName"), Qt::Key_Escape);
        QTRY_VERIFY(!app.sheet());
        // A search that must come: had either closing reloaded, it would be before it.
        app.searchField()->insert("giảm");
        QTRY_COMPARE(app.searches().size(), 2);
        QCOMPARE(app.lastSearchText(), QString("giảm"));
        QVERIFY(app.waitForRows(2));

        QTest::mouseClick(app.named("catalogAddButton"), Qt::LeftButton);
        QTRY_VERIFY(app.sheet());
        DiscountApp::type(app.named("discountCreateName"), "Giảm 20.000đ");
        DiscountApp::retype(app.named<QLineEdit>("discountCreateValue"), "20.000");
        QTest::mouseClick(app.named("discountTypeToggle"), Qt::LeftButton);
        QTest::mouseClick(app.named("discountCreateSave"), Qt::LeftButton);
        QCOMPARE(app.takeSnackBar(), QString("Đã thêm giảm giá"));
        QTRY_VERIFY(!app.sheet());
        QTRY_COMPARE(app.searches().size(), 3);
        QCOMPARE(app.lastSearchText(), QString("giảm"));
        QVERIFY(app.waitForRows(3));
        QCOMPARE(app.rowTexts().first(), QString("Giảm 20.000đ, VNĐ, 20.000đ"));
    }
};

QEV_TEST_CLASS(DiscountListTest)
#include "test_discount_list.moc"
