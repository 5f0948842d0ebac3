#include "discount_app_fixture.h"
#include "test_registry.h"

#include <QSignalSpy>

using namespace qev;

using namespace testsupport;

namespace {

// The demo café's owner on the discount list at 1280 px, with the create sheet open.
struct SheetApp : DiscountApp {
    [[nodiscard]] bool openSheet() {
        start(1280);
        openList();
        if (!waitForRows(2)) return false;
        QTest::mouseClick(named("catalogAddButton"), Qt::LeftButton);
        return QTest::qWaitFor([&] { return sheet() != nullptr; }, 10000);
    }
    QLineEdit *name() const { return named<QLineEdit>("discountCreateName"); }
    QLineEdit *value() const { return named<QLineEdit>("discountCreateValue"); }
    void fill(const QString &nameText, const QString &valueText) {
        name()->setFocus();
        type(name(), nameText);
        retype(value(), valueText);
    }
    // Fills the sheet and clicks Save, with the create held by the back office until released.
    [[nodiscard]] bool startStalledSave() {
        s.f.fake.failNext("POST", "/api/discount", FakeFault::stall());
        fill("Giờ vàng", "15");
        QTest::mouseClick(named("discountCreateSave"), Qt::LeftButton);
        return QTest::qWaitFor([&] { return s.f.fake.stalledCount() == 1; }, 10000);
    }
    // Clicks Save and waits for that save to have ended.
    [[nodiscard]] bool submit() {
        QSignalSpy ended(sheet(), &DiscountCreateSheetBody::submitEnded);
        QTest::mouseClick(named("discountCreateSave"), Qt::LeftButton);
        return QTest::qWaitFor([&] { return ended.count() == 1; }, 10000);
    }
};

} // namespace

// The sheet for a new discount: how it starts, what it refuses, what it sends, and how it
// behaves while saving and after a failure.
class DiscountCreateSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new discount is a percentage of 0 until the user says otherwise; "%" is in the accent
    // colour, "VNĐ" in the secondary text colour (the hint's hue at full strength: the faded hint
    // does not read as a label).
    void startsAsAPercentageOfZero() {
        SheetApp app;
        QVERIFY(app.openSheet());
        QCOMPARE(app.value()->text(), QString("0"));
        QVERIFY(app.typeToggle()->isChecked());
        const AppColors colors = AppThemeData(app.sheet()).colors();
        QVERIFY(app.named<QLabel>("discountTypePercentLabel")
                    ->styleSheet()
                    .contains(colors.primary.name(), Qt::CaseInsensitive));
        QVERIFY(app.named<QLabel>("discountTypeAmountLabel")
                    ->styleSheet()
                    .contains(colors.textSecondary.name(), Qt::CaseInsensitive));
        QCOMPARE(app.named<QLabel>("discountCreateTitle")->text(), QString("Thêm giảm giá"));
    }

    // What Save sends: the name trimmed, the value as a JSON number, the type by the switch, and
    // the account and store.
    void sends_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("amount");
        QTest::addColumn<QString>("body");
        QTest::newRow("percentage") << "  Sinh nhật "
                                    << "12,5" << false
                                    << "{'discount_name':'Sinh nhật','discount_value':12.5,'discount_type':'PERCENT',"
                                       "'accountId':501,'locationId':101}";
        QTest::newRow("percent 100") << "Tất cả"
                                     << "100" << false
                                     << "{'discount_name':'Tất cả','discount_value':100,'discount_type':'PERCENT',"
                                        "'accountId':501,'locationId':101}";
        QTest::newRow("amount") << "Giảm 15.000đ"
                                << "15.000" << true
                                << "{'discount_name':'Giảm 15.000đ','discount_value':15000,'discount_type':'AMOUNT',"
                                   "'accountId':501,'locationId':101}";
        QTest::newRow("large amount") << "Khai trương"
                                      << "2.000.000.000" << true
                                      << "{'discount_name':'Khai trương','discount_value':2000000000,"
                                         "'discount_type':'AMOUNT','accountId':501,'locationId':101}";
    }
    void sends() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, amount);
        QFETCH(QString, body);
        SheetApp app;
        QVERIFY(app.openSheet());
        app.fill(name, value);
        if (amount) QTest::mouseClick(app.typeToggle(), Qt::LeftButton);
        QVERIFY(app.submit());
        QCOMPARE(app.creates().size(), 1);
        const QJsonObject sent = app.creates().first().jsonObject();
        QCOMPARE(sent, QJsonDocument::fromJson(QString(body).replace('\'', '"').toUtf8()).object());
        QVERIFY(sent.value("discount_value").isDouble());
        QCOMPARE(app.takeSnackBar(), QString("Đã thêm giảm giá"));
        QTRY_VERIFY(!app.sheet());
    }

    // Refused before anything is sent, with the first failing check's message; the sheet stays.
    void refuses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name, bad value") << "   "
                                               << "abc"
                                               << "Vui lòng nhập tên giảm giá";
        QTest::newRow("percent 100,5") << "A"
                                       << "100,5"
                                       << "Giảm theo % không được quá 100";
        QTest::newRow("negative") << "A"
                                  << "-1"
                                  << "Giá trị không hợp lệ";
        QTest::newRow("empty value") << "A"
                                     << ""
                                     << "Giá trị không hợp lệ";
    }
    void refuses() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, message);
        SheetApp app;
        QVERIFY(app.openSheet());
        app.fill(name, value);
        QVERIFY(app.submit());
        QCOMPARE(app.takeSnackBar(), message);
        QVERIFY(app.sheet());
        QVERIFY(app.creates().isEmpty());
    }

    // Every failure of the create says the same; the sheet stays open with what was typed, and
    // its controls work again.
    void failures_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::newRow("refused") << jsonBody(
            "{\"success\":false,\"message\":\"Tên giảm giá đã tồn tại\",\"data\":null}");
        QTest::newRow("server error") << FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}");
        QTest::newRow("not JSON") << FakeFault::htmlPage(502);
        QTest::newRow("dropped") << FakeFault::drop();
    }
    void failures() {
        QFETCH(FakeFault, fault);
        SheetApp app;
        QVERIFY(app.openSheet());
        app.s.f.fake.failAlways("POST", "/api/discount", fault);
        app.fill("Giờ vàng", "15");
        QVERIFY(app.submit());
        QCOMPARE(app.takeSnackBar(), QString("Không thể thêm giảm giá"));
        QVERIFY(app.sheet());
        QCOMPARE(app.name()->text(), QString("Giờ vàng"));
        QCOMPARE(app.value()->text(), QString("15"));
        QVERIFY(app.named<QPushButton>("discountCreateSave")->isEnabled());
        QVERIFY(app.typeToggle()->isEnabled());
    }

    // While saving, Cancel, Save and the switch are off.
    void savingDisablesTheControls() {
        SheetApp app;
        QVERIFY(app.openSheet());
        QVERIFY(app.startStalledSave());
        QVERIFY(app.sheet()->isSaving());
        for (const char *control : {"discountCreateCancel", "discountCreateSave", "discountTypeToggle"})
            QVERIFY2(!app.named(control)->isEnabled(), control);
        app.s.f.fake.releaseStalled();
        QCOMPARE(app.takeSnackBar(), QString("Đã thêm giảm giá"));
        QTRY_VERIFY(!app.sheet());
    }

    // Dismissed while the create runs: when it ends, the gone sheet is left alone and says nothing;
    // the list does not reload.
    void dismissedWhileSaving() {
        SheetApp app;
        QVERIFY(app.openSheet());
        QVERIFY(app.startStalledSave());
        QTest::keyClick(app.name(), Qt::Key_Escape);
        QTRY_VERIFY(!app.sheet());
        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(app.store().discounts.size(), 4); // the create went through on the back office
        // A search that must come after the create's reply.
        app.searchField()->insert("vàng");
        QTRY_COMPARE(app.searches().size(), 2);
        QVERIFY(app.waitForRows(2));
        QCOMPARE(app.s.snackBarText(), QString());
    }

    // Without a session and a store the sheet refuses, after the checks of what was typed.
    void refusesWithoutAStore() {
        StorelessWindow w;
        w.signIn(); // a session, but no store chosen
        w.show(new QWidget);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto shown = showDiscountCreateBottomSheet(&w.window);
        auto *sheet = w.window.findChild<DiscountCreateSheetBody *>();
        QVERIFY(sheet);
        QSignalSpy ended(sheet, &DiscountCreateSheetBody::submitEnded);
        DiscountApp::type(sheet->findChild<QLineEdit *>("discountCreateName"), "Giờ vàng");
        QTest::mouseClick(sheet->findChild<QPushButton *>("discountCreateSave"), Qt::LeftButton);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(SnackBarHost::of(&w.window)->currentText(), QString("Cần đăng nhập và chọn cửa hàng."));
        QVERIFY(w.s.f.fake.requestsTo("POST", "/api/discount").isEmpty());
        QTest::mouseClick(sheet->findChild<QPushButton *>("discountCreateCancel"), Qt::LeftButton);
        QCOMPARE(runTask(std::move(shown)), std::optional<bool>());
    }
};

QEV_TEST_CLASS(DiscountCreateSheetTest)
#include "test_discount_create_sheet.moc"
