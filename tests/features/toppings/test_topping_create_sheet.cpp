#include "test_registry.h"
#include "topping_app_fixture.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace qev;

using namespace testsupport;

namespace {
QJsonDocument json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)); }
} // namespace

// The sheet that creates a topping, opened from the topping list in the whole app.
class ToppingCreateSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One line named for the default in the sheet's language, priced 0, which cannot be removed
    // while it is the only one.
    void startsWithTheDefaultLine() {
        ToppingApp app;
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(3));
        QVERIFY(app.openSheet());
        QCOMPARE(app.optionTexts(), QStringList({"mặc định=0"}));
        QVERIFY(!app.named<QToolButton>("toppingOptionRemove_0")->isEnabled());
        QCOMPARE(app.named<ToppingAppliedProductsRow>("toppingAppliedProducts")->countText(), QString("0 Sản phẩm"));
        QTest::mouseClick(app.named("toppingOptionAdd"), Qt::LeftButton);
        QTRY_COMPARE(app.optionTexts(), QStringList({"mặc định=0", "=0"}));
        QVERIFY(app.named<QToolButton>("toppingOptionRemove_0")->isEnabled());
        QTest::mouseClick(app.named("toppingOptionRemove_0"), Qt::LeftButton);
        QTRY_COMPARE(app.optionTexts(), QStringList({"=0"}));
        QVERIFY(!app.named<QToolButton>("toppingOptionRemove_0")->isEnabled());
        QTest::mouseClick(app.named("toppingCreateClose"), Qt::LeftButton);
        QTRY_VERIFY(!app.sheet());

        app.setEnglish(true);
        QVERIFY(app.openSheet());
        QCOMPARE(app.optionTexts(), QStringList({"Default=0"}));
        QCOMPARE(app.named<ElidedLabel>("toppingCreateTitle")->text(), QString("Add topping"));
        // A change of language leaves what the lines hold.
        app.setEnglish(false);
        QTRY_COMPARE(app.named<ElidedLabel>("toppingCreateTitle")->text(), QString("Thêm topping"));
        QCOMPARE(app.optionTexts(), QStringList({"Default=0"}));
    }

    // The checks before sending, in their order; nothing is sent.
    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines"); // "<name>=<price>"
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << " " << QStringList{"Nhỏ=abc"} << "Vui lòng nhập tên topping";
        QTest::newRow("a named line's bad price, after a good one")
            << "Thạch" << QStringList{"Nhỏ=5.000", "Lớn=inf"} << "Giá không hợp lệ";
        QTest::newRow("no named line") << "Thạch" << QStringList{" =5.000", "=1"} << "Cần ít nhất một tuỳ chọn có tên";
    }
    void refusals() {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        ToppingApp app;
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(3));
        QVERIFY(app.openSheet());
        ToppingApp::type(app.named("toppingCreateName"), name);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::mouseClick(app.named("toppingOptionAdd"), Qt::LeftButton);
            QTRY_VERIFY(app.optionName(i));
            ToppingApp::retype(app.optionName(i), lines[i].section('=', 0, 0));
            ToppingApp::retype(app.optionPrice(i), lines[i].section('=', 1));
        }
        auto messages = app.watchMessages();
        QVERIFY(app.submitSheet());
        QCOMPARE(ToppingApp::texts(*messages), QStringList({message}));
        QVERIFY(app.creates().isEmpty());
        QVERIFY(app.sheet());
    }

    // What the sheet sends: the trimmed name, the description only when not blank, the named
    // lines with their prices as numbers. Without chosen products nothing is looked up or linked.
    void createSendsWhatWasTyped_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("body");
        QTest::newRow("with a description") << "  Dai, giòn  "
                                            << R"({"topping_name": "Trân châu", "description": "Dai, giòn",
                   "options": [{"topping_option_name": "mặc định", "price": 0},
                               {"topping_option_name": "Lớn", "price": 1234.5}],
                   "accountId": 501, "locationId": 101})";
        QTest::newRow("a blank description is not sent") << "   "
                                                         << R"({"topping_name": "Trân châu",
                   "options": [{"topping_option_name": "mặc định", "price": 0},
                               {"topping_option_name": "Lớn", "price": 1234.5}],
                   "accountId": 501, "locationId": 101})";
    }
    void createSendsWhatWasTyped() {
        QFETCH(QString, description);
        QFETCH(QString, body);
        ToppingApp app;
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(3));
        QVERIFY(app.openSheet());
        ToppingApp::type(app.named("toppingCreateName"), " Trân châu ");
        app.named<QPlainTextEdit>("toppingCreateDescription")->setPlainText(description);
        QTest::mouseClick(app.named("toppingOptionAdd"), Qt::LeftButton);
        QTest::mouseClick(app.named("toppingOptionAdd"), Qt::LeftButton);
        QTRY_VERIFY(app.optionName(2));
        // A line with a price but no name is dropped, whatever the price holds.
        ToppingApp::retype(app.optionPrice(1), "abc");
        ToppingApp::type(app.optionName(2), "Lớn");
        ToppingApp::retype(app.optionPrice(2), "1.234,5");
        auto messages = app.watchMessages();
        const int searchesBefore = int(app.searches().size());
        QVERIFY(app.submitSheet());
        QCOMPARE(app.creates().size(), 1);
        QCOMPARE(QJsonDocument(app.creates().first().jsonObject()), json(body.toUtf8().constData()));
        QCOMPARE(ToppingApp::texts(*messages), QStringList({"Đã thêm topping"}));
        QTRY_VERIFY(!app.sheet());
        // The list's reload is the only search: no look-up of the new topping.
        QTRY_COMPARE(int(app.searches().size()), searchesBefore + 1);
        QVERIFY(app.waitForRows(4));
        QVERIFY(app.linkRequests().isEmpty());
    }

    // Chosen products are linked to the new topping: by the id the back office names, else by the
    // listed topping of exactly that name. Without one nothing is linked: the products would get
    // another topping. The topping is added either way and the list loads again.
    void chosenProductsAreLinked_data() {
        QTest::addColumn<int>("idShape"); // FakeNewIdShape
        QTest::addColumn<bool>("searchFindsIt");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("messages");
        const QStringList linked{"GET 101501", "POST 101501 [1,2,5]", "GET 101516", "POST 101516 [5]"};
        QTest::newRow("id in data") << int(FakeNewIdShape::InData) << true << linked << QStringList{"Đã thêm topping"};
        QTest::newRow("id at the top") << int(FakeNewIdShape::TopLevel) << true << linked
                                       << QStringList{"Đã thêm topping"};
        QTest::newRow("no id: the exact name, second in the search")
            << int(FakeNewIdShape::Absent) << true << linked << QStringList{"Đã thêm topping"};
        QTest::newRow("no id and no exact name: nothing linked")
            << int(FakeNewIdShape::Absent) << false << QStringList{} << QStringList{"Không thể lưu", "Đã thêm topping"};
    }
    void chosenProductsAreLinked() {
        QFETCH(int, idShape);
        QFETCH(bool, searchFindsIt);
        QFETCH(QStringList, links);
        QFETCH(QStringList, messages);
        ToppingApp app;
        // A topping whose name starts the same, listed before the new one.
        app.store().toppings.append(QJsonObject{{"topping_id", "4"}, {"topping_name", "Trân châu trắng"}});
        app.fake().state().variants.newToppingId = FakeNewIdShape(idShape);
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(4));
        QVERIFY(app.openSheet());
        ToppingApp::type(app.named("toppingCreateName"), " trân châu ");
        app.named<ToppingAppliedProductsRow>("toppingAppliedProducts")
            ->setIds({ToppingApp::coffee, " ", ToppingApp::banhMi});
        if (!searchFindsIt)
            app.fake().failNext(
                "POST", "/api/topping/search",
                FakeFault::replyWith(FakeReply::success(QJsonObject{
                    {"data", QJsonArray{QJsonObject{{"topping_id", "4"}, {"topping_name", "Trân châu trắng"}}}}})));
        auto shown = app.watchMessages();
        const int searchesBefore = int(app.searches().size());
        QVERIFY(app.submitSheet());
        QCOMPARE(app.takeMessages(*shown, messages.size()), messages);
        QCOMPARE(app.linkRequests(), links);
        QTRY_VERIFY(!app.sheet());
        // A look-up by name only when no id came back; then the list's reload.
        const bool lookedUp = idShape == int(FakeNewIdShape::Absent);
        QTRY_COMPARE(int(app.searches().size()), searchesBefore + (lookedUp ? 2 : 1));
        if (lookedUp) {
            const QJsonObject params = app.searches()[searchesBefore].jsonObject().value("params").toObject();
            QCOMPARE(params.value("items_per_page").toInt(), 50);
            QCOMPARE(params.value("filter").toObject().value("topping_name").toObject().value("like").toString(),
                     QString("trân châu"));
        }
        QVERIFY(app.waitForRows(5));
    }

    // Without a chosen store nothing is sent.
    void noStoreNothingSent() {
        StorelessWindow w;
        w.signIn();
        auto *host = w.show(new QWidget);
        startDetached(
            [](QWidget *context) -> QCoro::Task<void> { co_await showToppingCreateBottomSheet(context); }(host),
            "sheet");
        ToppingCreateSheetBody *sheet = nullptr;
        QTRY_VERIFY((sheet = w.window.findChild<ToppingCreateSheetBody *>()));
        ToppingApp::type(sheet->findChild<QLineEdit *>("toppingCreateName"), "Thạch");
        QSignalSpy ended(sheet, &ToppingCreateSheetBody::submitEnded);
        QTest::mouseClick(sheet->findChild<QPushButton *>("toppingCreateSave"), Qt::LeftButton);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(w.window.findChild<SnackBarHost *>()->currentText(), QString("Cần đăng nhập và chọn cửa hàng."));
        QVERIFY(w.s.f.fake.requestsTo("POST", "/api/topping").isEmpty());
    }

    // A create that fails: "Không thể thêm topping"; the sheet stays open with all its input.
    void createFailureKeepsTheSheet() {
        ToppingApp app;
        app.start(1280);
        app.openList();
        QVERIFY(app.waitForRows(3));
        QVERIFY(app.openSheet());
        ToppingApp::type(app.named("toppingCreateName"), "Thạch");
        app.fake().failNext("POST", "/api/topping", FakeFault::status(500, "{\"message\":\"Lỗi\"}"));
        auto messages = app.watchMessages();
        QVERIFY(app.submitSheet());
        QCOMPARE(ToppingApp::texts(*messages), QStringList({"Không thể thêm topping"}));
        QVERIFY(app.sheet());
        QCOMPARE(app.named<QLineEdit>("toppingCreateName")->text(), QString("Thạch"));
        QCOMPARE(app.optionTexts(), QStringList({"mặc định=0"}));
        QVERIFY(app.named<QPushButton>("toppingCreateSave")->isEnabled());
        QVERIFY(!app.sheet()->isSaving());
    }
};

QEV_TEST_CLASS(ToppingCreateSheetTest)
#include "test_topping_create_sheet.moc"
