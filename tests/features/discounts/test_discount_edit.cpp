#include "discount_app_fixture.h"
#include "test_registry.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace qev;

using namespace testsupport;

namespace {

// The fake's answer to the read of one discount, for values the back office's own rows never
// hold (it keeps two decimals).
FakeFault detailReply(const QString &name, const QString &value, const QString &type) {
    return jsonBody(QStringLiteral("{\"success\":true,\"data\":{\"discount_name\":\"%1\",\"discount_value\":%2,"
                                   "\"discount_type\":\"%3\"}}")
                        .arg(name, value, type)
                        .toUtf8());
}

QJsonObject update(const QString &name, double value, const QString &type) {
    return QJsonObject{{"discount_name", name}, {"discount_value", value}, {"discount_type", type}};
}

} // namespace

// The discount edit page in the whole app: how a discount opens, what Save sends (a value the
// user did not touch as loaded), the type switch, the delete with its question, and the
// failures, each where the page puts it.
class DiscountEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An amount opens grouped with the switch off and, saved untouched, goes back unchanged;
    // "Saved", then the page shows what the back office holds. A type that is neither opens and
    // saves as an amount.
    void opensAndSavesUntouched_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("sentType");
        QTest::newRow("amount") << 15000.0 << "AMOUNT"
                                << "15.000" << false << "AMOUNT";
        QTest::newRow("percent") << 10.0 << "PERCENT"
                                 << "10" << true << "PERCENT";
        QTest::newRow("unknown type") << 10.0 << "FIXED"
                                      << "10" << false << "AMOUNT";
    }
    void opensAndSavesUntouched() {
        QFETCH(double, value);
        QFETCH(QString, type);
        QFETCH(QString, shown);
        QFETCH(bool, percent);
        QFETCH(QString, sentType);
        DiscountApp app;
        app.addDiscount("d1", "Giờ vàng", value, type);
        app.start(1280);
        QVERIFY(app.openEditor("d1"));
        QCOMPARE(app.nameField()->text(), QString("Giờ vàng"));
        QCOMPARE(app.valueField()->text(), shown);
        QCOMPARE(app.typeToggle()->isChecked(), percent);
        QVERIFY(app.saveEdits());
        QCOMPARE(app.lastUpdate(), update("Giờ vàng", value, sentType));
        QCOMPARE(app.updates().last().queryValue("locationId"), QString("101"));
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu"));
        QCOMPARE(app.reads().size(), 2);
        QCOMPARE(app.typeToggle()->isChecked(), sentType == "PERCENT");
    }

    // A value the field shows rounded is saved as loaded while untouched, after a type switch
    // too; once typed, even as the very text shown, it is saved as typed.
    void untouchedValueIsSavedAsLoaded_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("sent");
        QTest::addColumn<QString>("sentType");
        QTest::newRow("untouched") << ""
                                   << "12,346" << 12.3456 << "PERCENT";
        QTest::newRow("type switched") << "toggle"
                                       << "12,346" << 12.3456 << "AMOUNT";
        QTest::newRow("name changed") << "name"
                                      << "12,346" << 12.3456 << "PERCENT";
        QTest::newRow("retyped as shown") << "retype"
                                          << "12,346" << 12.346 << "PERCENT";
        QTest::newRow("retyped") << "retype 12,3"
                                 << "12,3" << 12.3 << "PERCENT";
    }
    void untouchedValueIsSavedAsLoaded() {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        QFETCH(double, sent);
        QFETCH(QString, sentType);
        DiscountApp app;
        app.addDiscount("d1", "Giờ vàng", 12.35, "PERCENT");
        app.start(1280);
        app.s.f.fake.failNext("GET", "/api/discount/d1", detailReply("Giờ vàng", "12.3456", "PERCENT"));
        QVERIFY(app.openEditor("d1"));
        QCOMPARE(app.valueField()->text(), QString("12,346"));
        if (action == "toggle") QTest::mouseClick(app.typeToggle(), Qt::LeftButton);
        if (action == "name") DiscountApp::type(app.nameField(), " mới");
        if (action.startsWith("retype")) DiscountApp::retype(app.valueField(), action == "retype" ? "12,346" : "12,3");
        QCOMPARE(app.valueField()->text(), shown);
        QVERIFY(app.saveEdits());
        QCOMPARE(app.lastUpdate().value("discount_value").toDouble(), sent);
        QCOMPARE(app.lastUpdate().value("discount_type").toString(), sentType);
    }

    // After a save the page shows what the back office returns on the new load, not what was
    // typed: here it trims the name and keeps two decimals.
    void afterASaveTheFieldsShowTheBackOffice() {
        DiscountApp app;
        app.addDiscount("d1", "Giờ vàng", 10, "PERCENT");
        app.start(1280);
        QVERIFY(app.openEditor("d1"));
        DiscountApp::retype(app.nameField(), "  Giờ vàng mới  ");
        DiscountApp::retype(app.valueField(), "12,3456");
        QVERIFY(app.saveEdits());
        QCOMPARE(app.lastUpdate(), update("Giờ vàng mới", 12.3456, "PERCENT"));
        QCOMPARE(app.nameField()->text(), QString("Giờ vàng mới"));
        QCOMPARE(app.valueField()->text(), QString("12,35"));
    }

    // Switching the type keeps the number and only rewrites it: 15.000 as an amount is 15000 as a
    // percentage, 12,5 stays 12,5, and text that is no number stays as typed.
    void typeSwitchKeepsTheNumber() {
        DiscountApp app;
        app.addDiscount("d1", "Khai trương", 15000, "AMOUNT");
        app.start(1280);
        QVERIFY(app.openEditor("d1"));
        QTest::mouseClick(app.typeToggle(), Qt::LeftButton);
        QVERIFY(app.typeToggle()->isChecked());
        QCOMPARE(app.valueField()->text(), QString("15000"));
        QTest::mouseClick(app.typeToggle(), Qt::LeftButton);
        QCOMPARE(app.valueField()->text(), QString("15.000"));
        DiscountApp::retype(app.valueField(), "12,5");
        QTest::mouseClick(app.typeToggle(), Qt::LeftButton);
        QCOMPARE(app.valueField()->text(), QString("12,5"));
        DiscountApp::retype(app.valueField(), "abc");
        QTest::mouseClick(app.typeToggle(), Qt::LeftButton);
        QCOMPARE(app.valueField()->text(), QString("abc"));
        // The group is announced by its name, in the current language.
        auto *group = app.named<DiscountTypeSwitch>("discountTypeSwitch");
        QCOMPARE(QAccessible::queryAccessibleInterface(group)->text(QAccessible::Name), QString("Kiểu giảm giá"));
        app.setEnglish(true);
        QTRY_COMPARE(QAccessible::queryAccessibleInterface(group)->text(QAccessible::Name), QString("Discount type"));
        QCOMPARE(app.named<QPushButton>("discountEditSave")->text(), QString("Save"));
    }

    // Refused before sending, with the message of the first check that fails; 100 % passes.
    void saveRefusals() {
        DiscountApp app;
        app.addDiscount("d1", "Giờ vàng", 10, "PERCENT");
        app.start(1280);
        QVERIFY(app.openEditor("d1"));
        DiscountApp::retype(app.valueField(), "100,5");
        QVERIFY(app.saveEdits());
        QCOMPARE(app.takeSnackBar(), QString("Giảm theo % không được quá 100"));
        DiscountApp::retype(app.nameField(), " ");
        QVERIFY(app.saveEdits());
        QCOMPARE(app.takeSnackBar(), QString("Vui lòng nhập tên giảm giá"));
        DiscountApp::retype(app.nameField(), "Giờ vàng");
        DiscountApp::retype(app.valueField(), "-5");
        QVERIFY(app.saveEdits());
        QCOMPARE(app.takeSnackBar(), QString("Giá trị không hợp lệ"));
        QVERIFY(app.updates().isEmpty());
        DiscountApp::retype(app.valueField(), "100");
        QVERIFY(app.saveEdits());
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu"));
        QCOMPARE(app.lastUpdate(), update("Giờ vàng", 100, "PERCENT"));
    }

    // Save is off only while it runs; the switch stays on. A failed save keeps what was typed.
    void failedSaveKeepsTheTyping() {
        DiscountApp app;
        app.addDiscount("d1", "Giờ vàng", 10, "PERCENT");
        app.start(1280);
        QVERIFY(app.openEditor("d1"));
        app.s.f.fake.failNext("PUT", "/api/discount/d1", FakeFault::stall());
        QSignalSpy ended(app.editor(), &DiscountEditScreen::saveEnded);
        QTest::mouseClick(app.named("discountEditSave"), Qt::LeftButton);
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QVERIFY(!app.named("discountEditSave")->isEnabled());
        QVERIFY(app.typeToggle()->isEnabled());
        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu"));
        QTRY_VERIFY(app.editor() && !app.editor()->isLoading());

        app.s.f.fake.failNext("PUT", "/api/discount/d1", FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        DiscountApp::retype(app.valueField(), "20");
        QVERIFY(app.saveEdits());
        QCOMPARE(app.takeSnackBar(), QString("Không thể lưu"));
        QCOMPARE(app.valueField()->text(), QString("20"));
        QVERIFY(app.named("discountEditSave")->isEnabled());
        // The load after the good save only.
        QCOMPARE(app.reads().size(), 2);
    }

    // Cancelling or dismissing the question sends nothing; a failed delete keeps the page; a
    // delete closes it with true and the list loads again without it.
    void deleteAsksFirst() {
        DiscountApp app;
        app.addDiscount("d1", "Giờ vàng", 10, "PERCENT");
        app.start(1280);
        QVERIFY(app.openEditorFromList(3));
        QSignalSpy ended(app.editor(), &DiscountEditScreen::deleteEnded);

        QTest::mouseClick(app.named("discountEditDelete"), Qt::LeftButton);
        QTRY_VERIFY(app.named("confirmDialog"));
        QCOMPARE(app.named<QLabel>("confirmTitle")->text(), QString("Xoá giảm giá?"));
        QCOMPARE(app.named<QLabel>("confirmMessage")->text(), QString("Chương trình giảm giá sẽ bị gỡ khỏi danh mục."));
        QTest::mouseClick(app.named("confirmCancel"), Qt::LeftButton);
        QTRY_COMPARE(ended.count(), 1);
        QTest::mouseClick(app.named("discountEditDelete"), Qt::LeftButton);
        QTRY_VERIFY(app.named("confirmDialog"));
        QTest::keyClick(app.named("confirmCancel"), Qt::Key_Escape);
        QTRY_COMPARE(ended.count(), 2);
        QVERIFY(app.deletes().isEmpty());

        app.s.f.fake.failNext("DELETE", "/api/discount/d1", FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        QTest::mouseClick(app.named("discountEditDelete"), Qt::LeftButton);
        QTRY_VERIFY(app.named("confirmAccept"));
        QTest::mouseClick(app.named("confirmAccept"), Qt::LeftButton);
        QTRY_COMPARE(ended.count(), 3);
        QCOMPARE(app.takeSnackBar(), QString("Không thể xoá giảm giá"));
        QVERIFY(app.editor());

        const int searches = int(app.searches().size());
        QTest::mouseClick(app.named("discountEditDelete"), Qt::LeftButton);
        QTRY_VERIFY(app.named("confirmAccept"));
        QTest::mouseClick(app.named("confirmAccept"), Qt::LeftButton);
        QCOMPARE(app.takeSnackBar(), QString("Đã xoá giảm giá"));
        QTRY_COMPARE(app.router().location(), QString("/products/discounts"));
        QCOMPARE(app.deletes().size(), 2);
        QTRY_COMPARE(app.searches().size(), searches + 1);
        QVERIFY(app.waitForRows(2));
        QCOMPARE(app.rowTexts(), DiscountApp::demoRows);
    }

    // A failed load leaves the close control and the failure's text, and nothing to retry with.
    void failedLoadShowsOnlyClose() {
        DiscountApp app;
        app.start(1280);
        app.s.f.fake.failAlways("GET", "/api/discount/*", FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        app.openList();
        QVERIFY(app.waitForRows(2));
        QTest::mouseClick(app.list()->rowCards().first(), Qt::LeftButton);
        QTRY_VERIFY(app.named("discountEditError"));
        QCOMPARE(app.named<QLabel>("discountEditErrorText")->text(), QString("Lỗi máy chủ"));
        QList<QAbstractButton *> buttons;
        for (QAbstractButton *button : app.named("discountEditError")->findChildren<QAbstractButton *>())
            if (button->isVisible()) buttons << button;
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->objectName(), QString("discountEditErrorClose"));
        QTest::mouseClick(buttons.first(), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/discounts"));
        QCOMPARE(app.reads().size(), 1);
    }

    // Without a store the page asks nothing and says what is missing.
    void withoutAStoreSaysSo() {
        StorelessWindow w;
        w.signIn(); // a session, but no store chosen
        auto *screen = new DiscountEditScreen("101011");
        QSignalSpy ended(screen, &DiscountEditScreen::loadEnded);
        w.show(screen);
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(screen->findChild<QWidget *>("discountEditError")->isVisible());
        QCOMPARE(screen->errorText(), std::optional<QString>(DiscountEditScreen::sessionMarker));
        QCOMPARE(screen->findChild<QLabel *>("discountEditErrorText")->text(),
                 QString("Cần đăng nhập và chọn cửa hàng."));
        QVERIFY(w.s.f.fake.requestsTo("GET", "/api/discount/*").isEmpty());
    }

    // Closed while its save runs: when the save ends, the gone page is left alone (it loads
    // nothing again) and the save's message shows over the list.
    void closedWhileSaving() {
        DiscountApp app;
        app.addDiscount("d1", "Giờ vàng", 10, "PERCENT");
        app.start(1280);
        QVERIFY(app.openEditorFromList(3));
        app.s.f.fake.failNext("PUT", "/api/discount/d1", FakeFault::stall());
        QTest::mouseClick(app.named("discountEditSave"), Qt::LeftButton);
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QPointer<DiscountEditScreen> page = app.editor();
        QTest::mouseClick(app.named("discountEditClose"), Qt::LeftButton);
        QTRY_COMPARE(app.router().location(), QString("/products/discounts"));
        QTRY_VERIFY(!page);
        app.s.f.fake.releaseStalled();
        // A search that must come after the save's reply.
        app.searchField()->insert("vàng");
        QTRY_COMPARE(app.lastSearchText(), QString("vàng"));
        QVERIFY(app.waitForRows(2));
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu"));
        QCOMPARE(app.reads().size(), 1);
    }
};

QEV_TEST_CLASS(DiscountEditTest)
#include "test_discount_edit.moc"
