#include "test_registry.h"
#include "topping_app_fixture.h"

#include "backoffice/fake_reply.h"
#include "common_widgets/catalog_state_view.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace qev;

using namespace testsupport;

namespace {
QJsonDocument json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)); }
} // namespace

// The topping edit page in the whole app: what it loads, what Save sends and what it leaves
// after each failure, and the delete.
class ToppingEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The demo café's extras: their options with prices as the fields write them, and the five
    // products that offer them; the count follows the language.
    void loadShowsTheTopping() {
        ToppingApp app;
        app.start(1280);
        QVERIFY(app.openEditor("3"));
        QCOMPARE(app.named<QLineEdit>("toppingEditName")->text(), QString("Topping"));
        QCOMPARE(app.optionTexts(), QStringList({"Trân châu đen=5.000", "Thạch dừa=5.000", "Kem cheese=10.000",
                                                 "Thêm shot espresso=12.000"}));
        QCOMPARE(app.editor()->idsBefore(), QStringList({"101505", "101506", "101510", "101511", "101512"}));
        auto *applied = app.named<ToppingAppliedProductsRow>("toppingAppliedProducts");
        QCOMPARE(applied->countText(), QString("5 Sản phẩm"));
        QCOMPARE(app.named<ElidedLabel>("toppingEditTitle")->text(), QString("Topping"));
        app.setEnglish(true);
        QTRY_COMPARE(applied->countText(), QString("5 products"));
        QCOMPARE(app.named<QPushButton>("toppingEditSave")->text(), QString("Save"));
    }

    // Save sends the name, the hidden description trimmed, the lines with the stored options'
    // ids and the prices as numbers ("12.000" as 12000); the products did not change, so only the
    // update goes out. Then the page loads again.
    void saveSendsTheToppingOnly() {
        ToppingApp app;
        app.start(1280);
        app.store().toppings[2].insert("description", "  Thêm vào trà sữa  ");
        QVERIFY(app.openEditor("3"));
        auto messages = app.watchMessages();
        ToppingApp::retype(app.named<QLineEdit>("toppingEditName"), " Topping thêm ");
        QTest::mouseClick(app.named("toppingOptionRemove_1"), Qt::LeftButton);
        QTRY_COMPARE(app.optionTexts().size(), 3);
        QTest::mouseClick(app.named("toppingOptionAdd"), Qt::LeftButton);
        QTRY_VERIFY(app.optionName(3));
        ToppingApp::type(app.optionName(3), "Pudding");
        ToppingApp::retype(app.optionPrice(3), "7,5");
        ToppingApp::retype(app.optionPrice(0), "6.000");
        app.fake().clearRequests();
        QVERIFY(app.saveEdits());
        QCOMPARE(app.updates().size(), 1);
        QCOMPARE(app.updates().first().rest, QStringList({"3"}));
        QCOMPARE(QJsonDocument(app.updates().first().jsonObject()), json(R"({
            "topping_name": "Topping thêm", "description": "Thêm vào trà sữa",
            "options": [
                {"topping_option_name": "Trân châu đen", "price": 6000, "topping_option_id": "301"},
                {"topping_option_name": "Kem cheese", "price": 10000, "topping_option_id": "303"},
                {"topping_option_name": "Thêm shot espresso", "price": 12000, "topping_option_id": "304"},
                {"topping_option_name": "Pudding", "price": 7.5}],
            "accountId": 501, "locationId": 101})"));
        QCOMPARE(app.linkRequests(), QStringList());
        QCOMPARE(ToppingApp::texts(*messages), QStringList({"Đã lưu"}));
        // Loaded again: what the back office now holds.
        QCOMPARE(app.fake().requestsTo("GET", "/api/topping/3").size(), 1);
        QCOMPARE(app.optionTexts(),
                 QStringList({"Trân châu đen=6.000", "Kem cheese=10.000", "Thêm shot espresso=12.000", "Pudding=7,5"}));
    }

    // A topping without options and without products: one line for the default at 0, which is
    // sent without an option id; the description goes back empty; the last line cannot go.
    void noOptionsNoLinks() {
        ToppingApp app;
        app.store().toppings.append(
            QJsonObject{{"topping_id", "9"}, {"topping_name", "Sốt"}, {"options", QJsonArray()}});
        app.start(1280);
        QVERIFY(app.openEditor("9"));
        QCOMPARE(app.optionTexts(), QStringList({"mặc định=0"}));
        QVERIFY(!app.named<QToolButton>("toppingOptionRemove_0")->isEnabled());
        // No product offers it: the back office answers the read with 404.
        QCOMPARE(app.fake().requestsTo("GET", "/api/topping/9/linked-products").size(), 1);
        QCOMPARE(app.named<ToppingAppliedProductsRow>("toppingAppliedProducts")->countText(), QString("0 Sản phẩm"));
        QVERIFY(app.saveEdits());
        QCOMPARE(QJsonDocument(app.updates().first().jsonObject().value("options").toArray()),
                 json(R"([{"topping_option_name": "mặc định", "price": 0}])"));
        QCOMPARE(app.updates().first().jsonObject().value("description"), QJsonValue(""));
    }

    // The linked products could not be read (404 for a topping no product offers): none are
    // linked as far as the page knows, so choosing products and saving only adds links.
    void unreadLinksOnlyAdd() {
        ToppingApp app;
        app.start(1280);
        app.fake().failNext("GET", "/api/topping/3/linked-products", FakeFault::status(404));
        QVERIFY(app.openEditor("3"));
        auto *applied = app.named<ToppingAppliedProductsRow>("toppingAppliedProducts");
        QCOMPARE(applied->countText(), QString("0 Sản phẩm"));
        applied->setIds({ToppingApp::coffee});
        QVERIFY(app.saveEdits());
        QCOMPARE(app.updates().size(), 1);
        QCOMPARE(app.linkRequests(), QStringList({"GET 101501", "POST 101501 [1,2,3]"}));
        QCOMPARE(app.toppingsOf(ToppingApp::cappuccino), QString("3"));
        // Loaded again: now the six products that offer it.
        QCOMPARE(applied->countText(), QString("6 Sản phẩm"));
    }

    // A link change that fails half way: "Không thể lưu"; the products as loaded stay the ones to
    // compare with, so the next Save sends the update again and repeats every read and write.
    void aFailedLinkChangeIsRepeatedWhole() {
        ToppingApp app;
        app.start(1280);
        QVERIFY(app.openEditor("3"));
        auto messages = app.watchMessages();
        auto *applied = app.named<ToppingAppliedProductsRow>("toppingAppliedProducts");
        QStringList chosen = applied->ids();
        chosen.removeAll(ToppingApp::cappuccino);
        chosen.prepend(ToppingApp::coffee);
        applied->setIds(chosen);
        app.fake().failNext("GET", "/api/product/101505/toppings", FakeFault::status(500, "{\"message\":\"Lỗi\"}"));
        QVERIFY(app.saveEdits());
        QCOMPARE(app.takeMessages(*messages, 1), QStringList({"Không thể lưu"}));
        QCOMPARE(app.linkRequests(), QStringList({"GET 101501", "POST 101501 [1,2,3]", "GET 101505"}));
        QCOMPARE(app.editor()->idsBefore().size(), 5);
        QVERIFY(app.editor()->idsBefore().contains(ToppingApp::cappuccino));
        QCOMPARE(app.editor()->idsAfter(), chosen);
        QCOMPARE(app.toppingsOf(ToppingApp::cappuccino), QString("3"));

        app.fake().clearRequests();
        QVERIFY(app.saveEdits());
        QCOMPARE(app.takeMessages(*messages, 2), QStringList({"Không thể lưu", "Đã lưu"}));
        QCOMPARE(app.updates().size(), 1);
        QCOMPARE(app.linkRequests(),
                 QStringList({"GET 101501", "POST 101501 [1,2,3]", "GET 101505", "POST 101505 []"}));
        QCOMPARE(app.toppingsOf(ToppingApp::coffee), QString("1,2,3"));
        QCOMPARE(app.toppingsOf(ToppingApp::cappuccino), QString(""));
        QVERIFY(!app.editor()->idsBefore().contains(ToppingApp::cappuccino));
        QVERIFY(app.editor()->idsBefore().contains(ToppingApp::coffee));
    }

    // The checks before sending, in their order, and the session.
    void saveRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price0");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << "  "
                                    << "abc"
                                    << "Vui lòng nhập tên topping";
        QTest::newRow("a named line's bad price") << "Topping"
                                                  << "nan"
                                                  << "Giá không hợp lệ";
    }
    void saveRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, price0);
        QFETCH(QString, message);
        ToppingApp app;
        app.start(1280);
        QVERIFY(app.openEditor("3"));
        auto messages = app.watchMessages();
        ToppingApp::retype(app.named<QLineEdit>("toppingEditName"), name);
        ToppingApp::retype(app.optionPrice(0), price0);
        QVERIFY(app.saveEdits());
        QCOMPARE(ToppingApp::texts(*messages), QStringList({message}));
        QVERIFY(app.updates().isEmpty());
    }

    // Without a named line nothing is sent.
    void noNamedLine() {
        ToppingApp app;
        app.start(1280);
        QVERIFY(app.openEditor("1"));
        auto messages = app.watchMessages();
        for (int i = 0; i < 3; ++i) ToppingApp::retype(app.optionName(i), " ");
        QVERIFY(app.saveEdits());
        QCOMPARE(ToppingApp::texts(*messages), QStringList({"Cần ít nhất một tuỳ chọn có tên"}));
        QVERIFY(app.updates().isEmpty());
    }

    // An update the back office refuses: "Không thể lưu", nothing linked, the input stays.
    void updateFailureKeepsTheInput() {
        ToppingApp app;
        app.start(1280);
        QVERIFY(app.openEditor("3"));
        auto messages = app.watchMessages();
        app.fake().failNext("PUT", "/api/topping/3", FakeFault::status(500, "{\"message\":\"Lỗi\"}"));
        ToppingApp::retype(app.named<QLineEdit>("toppingEditName"), "Topping mới");
        QVERIFY(app.saveEdits());
        QCOMPARE(ToppingApp::texts(*messages), QStringList({"Không thể lưu"}));
        QCOMPARE(app.named<QLineEdit>("toppingEditName")->text(), QString("Topping mới"));
        QCOMPARE(app.fake().requestsTo("GET", "/api/topping/3").size(), 1);
        QVERIFY(app.linkRequests().isEmpty());
        QVERIFY(app.named<QPushButton>("toppingEditSave")->isEnabled());
    }

    // Loads that fail: the back control over the failure's sentence and "Thử lại"; without a
    // store only the back control and the reason.
    void loadFailures() {
        ToppingApp app;
        app.start(1280);
        app.fake().failNext("GET", "/api/topping/3", FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        app.go(catalogroutes::toppingEdit("3"));
        QTRY_VERIFY(app.named("toppingEditLoadRetry"));
        QCOMPARE(app.named<CatalogStateView>("toppingEditLoadError")->text(),
                 QString("Không tải được topping: Lỗi máy chủ"));
        QVERIFY(app.fake().requestsTo("GET", "/api/topping/3/linked-products").isEmpty());
        QTest::mouseClick(app.named("toppingEditErrorBack"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/toppings"));
        // The topping reads but its products do not (only 404 says none offers it): the page does
        // not show it on no product, which a save would then write back.
        app.fake().failNext("GET", "/api/topping/3/linked-products", FakeFault::htmlPage());
        app.go(catalogroutes::toppingEdit("3"));
        QTRY_VERIFY(app.named("toppingEditLoadRetry"));
        QCOMPARE(app.named<CatalogStateView>("toppingEditLoadError")->text(),
                 QString("Không tải được topping: Máy chủ trả lời dữ liệu không đọc được"));
        app.setEnglish(true);
        QTRY_COMPARE(app.named<CatalogStateView>("toppingEditLoadError")->text(),
                     QString("Could not load the topping: The server's reply could not be read"));
        QCOMPARE(app.named<QPushButton>("toppingEditLoadRetry")->text(), QString("Retry"));

        StorelessWindow w;
        auto *screen = w.show(new ToppingEditScreen("3"));
        QSignalSpy ended(screen, &ToppingEditScreen::loadEnded);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(screen->findChild<QLabel *>("toppingEditErrorText")->text(),
                 QString("Cần đăng nhập và chọn cửa hàng."));
        QVERIFY(!screen->findChild<QWidget *>("toppingEditLoadRetry")->isVisible());
        QVERIFY(w.s.f.fake.requestsTo("GET", "/api/topping/*").isEmpty());
    }

    // A topping whose options do not all read never opens for saving: the page shows why with
    // "Thử lại" in the form's place, so no Save can write back fewer options or a price of 0;
    // once the back office answers well, Retry opens the real options.
    void unreadableOptionsDoNotOpen_data() {
        QTest::addColumn<QByteArray>("options");
        QTest::newRow("options an object") << QByteArray(R"({"301": {"topping_option_name": "Trân châu đen"}})");
        QTest::newRow("options a text") << QByteArray(R"("Trân châu đen, Thạch dừa")");
        QTest::newRow("a price that is no number")
            << QByteArray(R"([{"topping_option_id": "301", "topping_option_name": "Trân châu đen", "price": "5k"}])");
        QTest::newRow("a price that is null")
            << QByteArray(R"([{"topping_option_id": "301", "topping_option_name": "Trân châu đen", "price": null}])");
        QTest::newRow("a price missing") << QByteArray(
            R"([{"topping_option_id": "301", "topping_option_name": "Đen"}])");
        QTest::newRow("an option that is no object")
            << QByteArray(R"([{"topping_option_id": "301", "topping_option_name": "Đen", "price": "5000.00"}, "302"])");
    }
    void unreadableOptionsDoNotOpen() {
        QFETCH(QByteArray, options);
        ToppingApp app;
        app.start(1280);
        const QByteArray body = R"({"success": true, "data": {"topping_id": "3", "topping_name": "Topping",
            "description": null, "options": )" +
                                options + "}}";
        app.fake().failAlways("GET", "/api/topping/3",
                              FakeFault::replyWith(FakeReply::raw(200, body, "application/json")));
        app.go(catalogroutes::toppingEdit("3"));
        QTRY_VERIFY(app.named("toppingEditLoadRetry"));
        QCOMPARE(app.named<CatalogStateView>("toppingEditLoadError")->text(),
                 QString("Không tải được topping: Máy chủ gửi một dòng dữ liệu không đọc được"));
        QVERIFY(!app.named("toppingEditForm"));
        QVERIFY(!app.named("toppingEditSave"));
        QVERIFY(!app.optionName(0));

        // Tried again while the back office still answers so: the same failure, nothing written.
        QTest::mouseClick(app.named("toppingEditLoadRetry"), Qt::LeftButton);
        QTRY_COMPARE(app.fake().faultHits("GET", "/api/topping/3"), 2);
        QTRY_VERIFY(app.named("toppingEditLoadRetry"));
        QVERIFY(app.updates().isEmpty());

        app.fake().clearFaults();
        QTest::mouseClick(app.named("toppingEditLoadRetry"), Qt::LeftButton);
        QTRY_VERIFY(app.named("toppingEditSave"));
        QCOMPARE(app.optionTexts(), QStringList({"Trân châu đen=5.000", "Thạch dừa=5.000", "Kem cheese=10.000",
                                                 "Thêm shot espresso=12.000"}));
        QVERIFY(app.updates().isEmpty());
    }

    // Delete asks first; a refusal says so and stays; a delete goes back to the list, which loads
    // again. The products' topping lists are the back office's business: nothing is sent for them.
    void deleteAsksAndLeavesProductsAlone() {
        ToppingApp app;
        app.start(1280);
        QVERIFY(app.openEditorFromList(2));
        auto messages = app.watchMessages();
        QSignalSpy deleted(app.editor(), &ToppingEditScreen::deleteEnded);

        QTest::mouseClick(app.named("toppingEditDelete"), Qt::LeftButton);
        QTRY_VERIFY(app.named("confirmDialog"));
        QCOMPARE(app.named<QLabel>("confirmTitle")->text(), QString("Xoá topping?"));
        QCOMPARE(app.named<QLabel>("confirmMessage")->text(), QString("Topping sẽ bị gỡ khỏi danh mục."));
        QTest::mouseClick(app.named("confirmCancel"), Qt::LeftButton);
        QTRY_COMPARE(deleted.count(), 1);
        QVERIFY(app.fake().requestsTo("DELETE", "/api/topping/*").isEmpty());

        app.fake().failNext("DELETE", "/api/topping/3",
                            FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}})));
        QTest::mouseClick(app.named("toppingEditDelete"), Qt::LeftButton);
        QTRY_VERIFY(app.named("confirmAccept"));
        QTest::mouseClick(app.named("confirmAccept"), Qt::LeftButton);
        QTRY_COMPARE(deleted.count(), 2);
        QCOMPARE(app.takeMessages(*messages, 1), QStringList({"Không thể xoá topping"}));
        QVERIFY(app.editor());

        QTest::mouseClick(app.named("toppingEditDelete"), Qt::LeftButton);
        QTRY_VERIFY(app.named("confirmAccept"));
        QTest::mouseClick(app.named("confirmAccept"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/toppings"));
        QCOMPARE(app.takeMessages(*messages, 2), QStringList({"Không thể xoá topping", "Đã xoá topping"}));
        QVERIFY(app.waitForRows(2));
        QCOMPARE(app.rowNames(), QStringList({"Đường", "Đá"}));
        QVERIFY(app.linkRequests().isEmpty());
    }
};

QEV_TEST_CLASS(ToppingEditTest)
#include "test_topping_edit.moc"
