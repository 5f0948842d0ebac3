/*
 * Drives the customer create form in a running app over a fake back office, apart from the body
 * test, which calls bodyFor directly with no app. CreateFormApp puts the form on top of the group
 * list, fills its fields by object name and turns a save into the message it ended with. The
 * groups arrive after the form is shown, so tests that save successfully first wait for groupId()
 * to have a value. Screen changes and replies come through the event loop, hence the QTRY macros.
 */
#include "core/account/pos_store_scope.h"
#include "customer_app_fixture.h"
#include "test_registry.h"

using namespace qev;
using namespace testsupport;

namespace {

struct CreateFormApp : CustomerApp {
    // Set by the callback handed to the form, which captures this fixture and not the form. It can
    // therefore still be set after the page has gone.
    bool created = false;

    // Starts the app and opens the create form on top of the group list.
    void open() {
        start(1280);
        go(customerroutes::groups);
        // The list has to be up first: the form is pushed on top of it, and leaving the form must
        // lead back to it.
        QVERIFY(waitForGroupList());
        pushPage(new CustomerCreateScreen([this] { created = true; }));
        QTRY_VERIFY(createForm());
    }
    // Takes the end of the object name: field("Phone") finds customerCreatePhone.
    QLineEdit *field(const char *name) const { return named<QLineEdit>(QStringLiteral("customerCreate") + name); }
    // Enough for a valid form once a group is chosen, because the code fills itself from the
    // phone.
    void fill(const QString &name, const QString &phone) {
        CatalogApp::type(field("Name"), name);
        CatalogApp::type(field("Phone"), phone);
    }
    QString saveAndTakeMessage() {
        // A save that does not end returns a text no message equals, so the caller's comparison
        // fails and shows why.
        if (!save(createForm(), "customerCreateSave")) return QStringLiteral("<no end>");
        return takeSnackBar();
    }
};

} // namespace

// The customer create form: its body, the order of its checks, the code that follows the phone,
// the group picker, and a save whose page has gone.
class CustomerCreateFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildsTheBody_data() {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("withAccountId");
        QTest::addColumn<QJsonValue>("sentMobile");
        QTest::addColumn<QJsonValue>("sentEmail");
        QTest::addColumn<QJsonValue>("sentAccount");
        // The email is a single space: it is trimmed before the test for empty, so it goes out as
        // null like the empty mobile. The account id 501 is sent as text.
        QTest::newRow("empty extras are null")
            << ""
            << " " << true << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Null) << QJsonValue("501");
        QTest::newRow("extras trimmed, account key without an id")
            << " 0902 "
            << " a@b.vn " << false << QJsonValue("0902") << QJsonValue("a@b.vn") << QJsonValue("owner");
    }
    void buildsTheBody() {
        QFETCH(QString, mobile);
        QFETCH(QString, email);
        QFETCH(bool, withAccountId);
        QFETCH(QJsonValue, sentMobile);
        QFETCH(QJsonValue, sentEmail);
        QFETCH(QJsonValue, sentAccount);
        PosStoreScope scope;
        scope.hasSession = true;
        scope.accountKey = QStringLiteral("owner");
        if (withAccountId) scope.accountId = 501;
        scope.locationId = 101;
        // Filled by position: name, phone, code, mobile, email, address, description, customer
        // type, group id. The blanks around the texts must be gone from the body.
        const CustomerCreateScreen::Values values{" An ", " 0901 ", " KH01 ", mobile, email, "", " ghi chú ", 2, "7"};
        // The whole object is compared, so a missing or extra key fails too. The location and the
        // phone each go out under two keys, and an empty address stays an empty text where an
        // empty mobile or email becomes null.
        const QJsonObject expected{{"locationId", 101},
                                   {"location_id", 101},
                                   {"account_id", sentAccount},
                                   {"customer_type", 2},
                                   {"customer_full_name", "An"},
                                   {"contact_phone", "0901"},
                                   {"phone", "0901"},
                                   {"customer_code", "KH01"},
                                   {"mobile", sentMobile},
                                   {"email", sentEmail},
                                   {"customer_category_id", "7"},
                                   {"address", ""},
                                   {"description", "ghi chú"},
                                   {"state_id", QJsonValue::Null},
                                   {"district_id", QJsonValue::Null},
                                   {"birthday", QJsonValue::Null},
                                   {"disp_status", "1"},
                                   {"is_default", "0"},
                                   {"loan_limit", 0},
                                   {"is_close_partner", "0"}};
        QCOMPARE(CustomerCreateScreen::bodyFor(values, scope), expected);
    }

    // The code takes the whole phone, typed or pasted, until the user edits the code.
    void codeFollowsThePhone() {
        CreateFormApp app;
        app.open();
        CatalogApp::type(app.field("Phone"), "0901");
        QCOMPARE(app.field("Code")->text(), QString("0901"));
        app.field("Phone")->clear();
        // Puts the text in as one change, as a paste does. The code loses the outer blanks but
        // keeps the inner one.
        app.field("Phone")->insert(" 0912 345 ");
        QCOMPARE(app.field("Code")->text(), QString("0912 345"));
        // From this edit on the code belongs to the user, so the 7 added to the phone below leaves
        // it alone.
        CatalogApp::retype(app.field("Code"), "KH-9");
        CatalogApp::type(app.field("Phone"), "7");
        QCOMPARE(app.field("Code")->text(), QString("KH-9"));
    }

    // The checks run in their order, and a refused save keeps everything typed.
    void checksInOrderAndKeepsWhatWasTyped() {
        CreateFormApp app;
        app.open();
        // Without a chosen group the later saves would be refused for that reason. Each step below
        // mends just what the last message named, so the next message shows which check follows.
        QTRY_VERIFY(app.createForm()->groupId().has_value());
        QCOMPARE(app.saveAndTakeMessage(), QString("Vui lòng nhập tên khách hàng"));
        CatalogApp::type(app.field("Name"), "Chị Lan");
        QCOMPARE(app.saveAndTakeMessage(), QString("Vui lòng nhập số điện thoại"));
        CatalogApp::type(app.field("Phone"), "0901");
        // A blank counts as a missing code, and as an edit by the user, so the phone does not fill
        // the code in again.
        CatalogApp::retype(app.field("Code"), " ");
        QCOMPARE(app.saveAndTakeMessage(), QString("Vui lòng nhập mã khách hàng"));
        CatalogApp::retype(app.field("Code"), "KH77");
        // Equal to the phone only after trimming, so the blanks prove that the check compares
        // trimmed values.
        CatalogApp::type(app.field("Mobile"), " 0901 ");
        QCOMPARE(app.saveAndTakeMessage(), QString("Số di động không được trùng số điện thoại chính"));
        // The four refusals above were made by the form itself; no create request went out.
        QVERIFY(app.customerCreates().isEmpty());
        QCOMPARE(app.field("Name")->text(), QString("Chị Lan"));
        QCOMPARE(app.field("Code")->text(), QString("KH77"));

        // The back office's refusal shows after "Không lưu được: ", with everything kept.
        app.field("Mobile")->clear();
        // Fails one request only, so the second save below gets through with nothing typed in
        // between.
        app.s.f.fake.failNext(
            "POST", "/api/customer",
            FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}, {"message", "Trùng mã"}})));
        QCOMPARE(app.saveAndTakeMessage().trimmed(), QString("Không lưu được: Trùng mã"));
        QCOMPARE(app.field("Phone")->text(), QString("0901"));
        QVERIFY(!app.created);

        QCOMPARE(app.saveAndTakeMessage(), QString("Đã lưu thông tin khách hàng"));
        QVERIFY(app.created);
        QTRY_VERIFY(!app.createForm());
        const QJsonObject body = app.customerCreates().last().jsonObject();
        // The group the form chose by itself, sent as text although its id is a number.
        QCOMPARE(body.value("customer_category_id"), QJsonValue("10101"));
        QCOMPARE(body.value("customer_code"), QJsonValue("KH77"));
    }

    // Every group of the store is offered, whatever the group page searched; the default one is
    // chosen even below a root, and a failed load refuses the save.
    void offersEveryGroupWithTheDefaultChosen() {
        CreateFormApp app;
        app.groups().clear();
        app.addGroup(1, "Bán lẻ", 0);
        app.addGroup(2, "Quen", 1, 1, "1", "1");
        app.start(1280);
        app.go(customerroutes::groups);
        QVERIFY(app.waitForGroupList());
        // Narrows the group page to one group. The picker must still offer two, which shows that
        // it does not reuse the searched list.
        CatalogApp::type(app.searchField(), "Quen");
        QTRY_COMPARE(app.groupRows(), QStringList{"16:Quen"});
        app.pushPage(new CustomerCreateScreen({}));
        // createForm() is tested first because groupId() is called through it, and this condition
        // is tried repeatedly while the page is still opening.
        QTRY_VERIFY(app.createForm() && app.createForm()->groupId().has_value());
        QCOMPARE(*app.createForm()->groupId(), QString("2"));
        QComboBox *picker = app.named<QComboBox>("customerCreateGroup");
        QCOMPARE(picker->count(), 2);
        // One level below a root is shown as four underscores before the name.
        QCOMPARE(picker->itemText(1), QString("____Quen"));
        QCOMPARE(picker->currentIndex(), 1);
        QTest::mouseClick(app.named<QPushButton>("customerCreateCancel"), Qt::LeftButton);
        QTRY_VERIFY(!app.createForm());

        // The groups read are kept for the store: a failure shows in an app that has none yet.
        CreateFormApp failing;
        // Set before the app starts, so no groups can be read earlier, and for each request, so a
        // repeated search fails as well.
        failing.s.f.fake.failAlways("POST", "/api/customer-category/search", FakeFault::status(503));
        failing.start(1280);
        failing.pushPage(new CustomerCreateScreen({}));
        QTRY_VERIFY(failing.named<QLabel>("customerCreateGroupFailed"));
        QCOMPARE(failing.named<QLabel>("customerCreateGroupFailed")->text(), QString("Không tải được nhóm khách hàng"));
        // With name and phone filled in and the code following the phone, the missing group is the
        // one thing left to refuse.
        failing.fill("An", "0901");
        QCOMPARE(failing.saveAndTakeMessage(), QString("Vui lòng chọn nhóm khách hàng"));
    }

    // A form closed while its create runs is not touched when the reply comes.
    void formLeftWhileSavingIsLeftAlone() {
        CreateFormApp app;
        app.open();
        QTRY_VERIFY(app.createForm()->groupId().has_value());
        app.fill("Anh Minh", "0988");
        app.s.f.fake.failNext("POST", "/api/customer", FakeFault::stallAfterCommit());
        // Clicked directly: saveAndTakeMessage() waits for the save to end, which it cannot do
        // while the reply is held back.
        QTest::mouseClick(app.named<QPushButton>("customerCreateSave"), Qt::LeftButton);
        // The request must have reached the back office before the page is left; otherwise the
        // test could pass without a reply arriving for a closed form.
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QVERIFY(app.router().pop());
        QTRY_VERIFY(!app.createForm());
        app.s.f.fake.releaseStalled();
        // The customer was created, so the callback still runs although its form is gone.
        QTRY_VERIFY(app.created);
        QVERIFY(app.groupList());
    }
};

QEV_TEST_CLASS(CustomerCreateFormTest)

#include "test_customer_create_form.moc"
