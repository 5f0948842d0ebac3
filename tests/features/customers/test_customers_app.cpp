/*
 * Drives the customers section as a user would, by opening locations, clicking and typing, and
 * checks both what the pages show and what requests reached the fake back office. Each test builds
 * its own CustomersApp, so seeded customers and injected faults don't carry over. Customers and
 * faults go in before the page that needs them is opened, because pages load when they are shown.
 * Loading is asynchronous: tests wait for a list, page or form to settle before they read it or
 * act on it. Saves are checked twice, through the message shown and through the recorded PUT body.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "core/account/account_storage.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "customer_app_fixture.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/screens/customer_edit_screen.h"
#include "features/customers/presentation/screens/customer_list_screen.h"
#include "features/customers/presentation/screens/customers_menu_screen.h"
#include "features/customers/presentation/shared/desktop_customers_split_layout.h"
#include "localization/app_locale.h"
#include "localization/localization_notifier.h"
#include "test_registry.h"

using namespace qev;
using namespace testsupport;

namespace {

// Adds the directory, detail and edit pages to the shared app fixture. The screen getters look the
// page up afresh at each call and give null while it is not shown, so tests put them in a wait
// condition and don't keep the pointer across navigation.
struct CustomersApp : CustomerApp {
    CustomerListScreen *directory() const { return shown<CustomerListScreen>(); }
    CustomerDetailScreen *detail() const { return shown<CustomerDetailScreen>(); }
    CustomerEditScreen *editor() const { return shown<CustomerEditScreen>(); }
    // The list covers everything sent since the app was built. Tests therefore take its size
    // before an action and compare it afterwards, instead of expecting a fixed number.
    QList<FakeRequest> directorySearches() const { return s.f.fake.requestsTo("POST", "/api/customer/search"); }
    // The shown directory's names, once it has loaded.
    QStringList names() const {
        // Without a directory on screen the result is empty, the same as for a search that finds
        // nobody. A test that expects no names must also wait for waitForDirectory(). The cast
        // relies on the list's row widgets being CustomerListRow objects.
        QStringList names;
        if (CustomerListScreen *list = directory())
            for (QWidget *row : list->rowWidgets()) names << static_cast<CustomerListRow *>(row)->content().title;
        return names;
    }
    // A timeout after 10 seconds comes back as false, so callers wrap the call in QVERIFY. The
    // null check comes first because the page may not have been built yet.
    [[nodiscard]] bool waitForDirectory() const {
        return QTest::qWaitFor([&] { return directory() && !directory()->isLoading(); }, 10000);
    }
    // Both endings count as settled: the tabs of a loaded customer, or the message of a failed or
    // unknown one. True therefore doesn't mean that the customer was found, and the test has to
    // check which of the two it got.
    [[nodiscard]] bool waitForDetail() const {
        return QTest::qWaitFor(
            [&] { return detail() && (named("customerDetailMessage") || named("customerDetailTabs")); }, 10000);
    }
    QString text(const QString &label) const {
        auto *l = named<QLabel>(label);
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Writes straight into the fake store's data, so it must run before the page that should show
    // the customer loads. The id is a JSON value because the back office may send it as a number
    // or as text, and both must work.
    void addCustomer(const QJsonValue &id, const QString &name, int locationId = democafe::firstStoreId) {
        s.f.fake.state()
            .feature<FakePosData>()
            .store(locationId)
            .customers.append(QJsonObject{{"customer_id", id},
                                          {"customer_full_name", name},
                                          {"phone", "0900000000"},
                                          {"disp_status", "1"},
                                          {"order_count", 3}});
    }
};

} // namespace

// The customers section in the running app over the fake back office: the directory, a
// customer's detail and edit pages, and the section's navigation.
class CustomersAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Covers the cost of searching: one request for a typed text, and none for a text whose rows
    // are already held.
    void directorySearchesOnceTheTypingPauses() {
        CustomersApp app;
        app.start(1280);
        app.go(customerroutes::all);
        QVERIFY(app.waitForDirectory());
        QTRY_COMPARE(app.names().size(), 10);
        QVERIFY(app.shown<DesktopCustomersSplitLayout>());
        // With nothing typed the request has no searchText key at all. It asks for customers with
        // disp_status "1", the first 100, sorted by name, in the account and store in force.
        const QJsonObject first = app.directorySearches().last().jsonObject();
        QCOMPARE(first.value("params").toObject(),
                 obj("{'filter':{'disp_status':{'equal':'1'}},'paging':{'pageNumber':1,'pageSize':100},"
                     "'sort':{'customer_full_name':'asc'}}"));
        QCOMPARE(first.value("accountId"), QJsonValue(democafe::accountId));
        QCOMPARE(first.value("locationId"), QJsonValue(democafe::firstStoreId));

        // Taken after the first load has finished, so the one extra request counted below can come
        // only from the typing.
        const int before = app.directorySearches().size();
        CatalogApp::type(app.searchField(), " hồng ");
        QTRY_COMPARE(app.names(), QStringList{"Nguyễn Thị Hồng"});
        QCOMPARE(app.directorySearches().size(), before + 1);
        // The spaces typed around the word are not sent.
        QCOMPARE(app.directorySearches().last().jsonObject().value("params").toObject().value("searchText"),
                 QJsonValue("hồng"));

        // Back to a text searched before: its rows at once, without asking again.
        app.searchField()->clear();
        QTRY_COMPARE(app.names().size(), 10);
        QCOMPARE(app.directorySearches().size(), before + 1);
    }

    // At this width the directory has the window to itself. The list has already loaded its 10
    // rows, so the new name can appear only if the save makes the list load again.
    void aCreatedCustomerShowsAtOnce() {
        CustomersApp app;
        app.start(900);
        app.go(customerroutes::all);
        QVERIFY(app.waitForDirectory());
        QTRY_COMPARE(app.names().size(), 10);
        QTest::mouseClick(app.named<QAbstractButton>("catalogAddButton"), Qt::LeftButton);
        // The form's group is an optional that is filled some time after the form opens. Waiting
        // for it keeps the test from saving a form that is still being prepared.
        QTRY_VERIFY(app.createForm() && app.createForm()->groupId().has_value());
        CatalogApp::type(app.named("customerCreateName"), "Cô Ba");
        CatalogApp::type(app.named("customerCreatePhone"), "0911222333");
        QVERIFY(app.save(app.createForm(), "customerCreateSave"));
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu thông tin khách hàng"));
        // No navigation or reload happens between the save and this check: the directory has to
        // refresh by itself.
        QTRY_VERIFY(app.names().contains("Cô Ba"));
    }

    // A create or an edit drops every search of the store, not only the one in force: a text
    // searched before the change finds the new or changed customer when typed again.
    void anOlderSearchFindsTheChangedCustomer_data() {
        // Both ways of changing a customer run through the same steps, since either could leave an
        // old result behind.
        QTest::addColumn<bool>("edit");
        QTest::newRow("create") << false;
        QTest::newRow("edit") << true;
    }
    // First the search "nhung" finds nobody and that empty result is held. Then a customer with
    // that name is created, or an existing one renamed. Typing "nhung" again must ask the back
    // office, whereas without a change a repeated text is answered from the rows already held.
    void anOlderSearchFindsTheChangedCustomer() {
        QFETCH(bool, edit);
        CustomersApp app;
        app.start(900);
        app.go(customerroutes::all);
        QVERIFY(app.waitForDirectory());
        QTRY_COMPARE(app.names().size(), 10);
        CatalogApp::type(app.searchField(), "nhung");
        // Both conditions stand in one wait because the name list is also empty while no directory
        // is shown; only a settled directory without names is a real empty result.
        QTRY_VERIFY(app.waitForDirectory() && app.names().isEmpty());
        app.searchField()->clear();
        QTRY_COMPARE(app.names().size(), 10);

        if (edit) {
            // The editor is opened by its location and not from the list, so this branch has to go
            // back to the directory itself after saving.
            app.go(customerroutes::edit("101801"));
            QTRY_VERIFY(app.editor() && app.editor()->isFilled());
            CatalogApp::retype(app.named<QLineEdit>("customerEditName"), "Nguyễn Thị Hồng Nhung");
            QVERIFY(app.save(app.editor(), "customerEditSave"));
            app.go(customerroutes::all);
            QVERIFY(app.waitForDirectory());
        } else {
            QTest::mouseClick(app.named<QAbstractButton>("catalogAddButton"), Qt::LeftButton);
            QTRY_VERIFY(app.createForm() && app.createForm()->groupId().has_value());
            CatalogApp::type(app.named("customerCreateName"), "Cô Nhung");
            CatalogApp::type(app.named("customerCreatePhone"), "0911222333");
            QVERIFY(app.save(app.createForm(), "customerCreateSave"));
        }
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu thông tin khách hàng"));
        // Either form must be gone before the search field is used again, so that the typing goes
        // to the directory.
        QTRY_VERIFY(!app.editor() && !app.createForm());
        const int before = app.directorySearches().size();
        CatalogApp::retype(app.searchField(), "nhung");
        QTRY_COMPARE(app.names(), QStringList{edit ? "Nguyễn Thị Hồng Nhung" : "Cô Nhung"});
        // Finding the name is not enough by itself: the count shows that the rows came from new
        // requests made after the change.
        QVERIFY(app.directorySearches().size() > before);
    }

    // Ids go into app locations and API paths as one segment, whatever they hold.
    void opensACustomerWhateverItsId_data() {
        // Left as it is, the slash in "a/b" would split the id into two path segments, and the
        // question mark in "?x" would start a query. Escaped as %2F and %3F they stay inside one
        // segment. The third row covers an id that arrives as a JSON number.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("location");
        QTest::newRow("slash") << "a/b"
                               << "/customers/all/a%2Fb";
        QTest::newRow("question mark") << "?x"
                                       << "/customers/all/%3Fx";
        QTest::newRow("number") << "42"
                                << "/customers/all/42";
    }
    void opensACustomerWhateverItsId() {
        QFETCH(QString, id);
        QFETCH(QString, location);
        CustomersApp app;
        // The seeded customers are removed so that the one added next is certain to be row 0,
        // which is clicked below.
        app.s.f.fake.state().feature<FakePosData>().store(democafe::firstStoreId).customers.clear();
        // Only "42" is sent as a number; the other ids can't be anything but text.
        app.addCustomer(id == "42" ? QJsonValue(42) : QJsonValue(id), "trần thị ễ");
        app.start(1280);
        app.go(customerroutes::all);
        QTRY_COMPARE(app.names(), QStringList{"trần thị ễ"});
        QTest::mouseClick(app.named("customerRow_0"), Qt::LeftButton);
        QVERIFY(app.waitForDetail());
        QCOMPARE(app.s.location(), location);
        // The title is the name in capitals, and the accented last letter checks that the
        // conversion reaches beyond plain ASCII: "ễ" becomes "Ễ".
        QTRY_COMPARE(app.text("customerDetailBackTitle"), QString("TRẦN THỊ Ễ"));
        QTRY_COMPARE(app.text("customerDetailCount"), QString("3"));
        QTest::mouseClick(app.named("customerDetailEdit"), Qt::LeftButton);
        QTRY_VERIFY(app.editor() && app.editor()->isFilled());
        // The id must stay escaped on the way from the detail page to the editor, so for "a/b" the
        // location is /customers/all/a%2Fb/edit.
        QCOMPARE(app.s.location(), location + "/edit");
    }

    // A customer without a name is "Khách lẻ" in the list and on its detail page alike.
    void aNamelessCustomerIsAWalkIn() {
        CustomersApp app;
        app.s.f.fake.state().feature<FakePosData>().store(democafe::firstStoreId).customers.clear();
        app.addCustomer("77", "");
        app.start(1280);
        app.go(customerroutes::all);
        QTRY_COMPARE(app.names(), QStringList{"Khách lẻ"});
        app.go(customerroutes::detail("77"));
        QVERIFY(app.waitForDetail());
        QTRY_COMPARE(app.text("customerDetailBackTitle"), QString("KHÁCH LẺ"));
    }

    // The editor is opened from the detail page, so closing it after the save uncovers that page
    // again. Its title must then show the new name without the test reloading anything.
    void anEditShowsOnTheDetailPage() {
        CustomersApp app;
        app.start(1280);
        const QString id = QStringLiteral("101801");
        app.go(customerroutes::detail(id));
        QVERIFY(app.waitForDetail());
        QTRY_COMPARE(app.text("customerDetailBackTitle"), QString("NGUYỄN THỊ HỒNG"));
        QTest::mouseClick(app.named("customerDetailEdit"), Qt::LeftButton);
        QTRY_VERIFY(app.editor() && app.editor()->isFilled());
        CatalogApp::retype(app.named<QLineEdit>("customerEditName"), "Nguyễn Thị Hồng Nhung");
        QVERIFY(app.save(app.editor(), "customerEditSave"));
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu thông tin khách hàng"));
        QTRY_VERIFY(!app.editor());
        QTRY_COMPARE(app.text("customerDetailBackTitle"), QString("NGUYỄN THỊ HỒNG NHUNG"));
        const QJsonObject sent = app.s.f.fake.requestsTo("PUT", "/api/customer/*").last().jsonObject();
        QCOMPARE(sent.value("customer_full_name"), QJsonValue("Nguyễn Thị Hồng Nhung"));
        // The group was not touched in the form, yet it must be in the body, and as a number. An
        // update that left it out or sent null would not carry the customer's group.
        QCOMPARE(sent.value("customer_category_id"), QJsonValue(10101));
    }

    // Goes through two refused saves and then one that is closed too early. Each refusal shows its
    // own message and leaves the editor open, so the next step builds on what was typed before.
    void editChecksInOrderAndKeepsWhatWasTyped() {
        CustomersApp app;
        app.start(1280);
        // Customer 3 has a blank contact_phone beside a phone: the phone is filled.
        app.go(customerroutes::edit("101803"));
        QTRY_VERIFY(app.editor() && app.editor()->isFilled());
        QCOMPARE(app.named<QLineEdit>("customerEditPhone")->text(), QString("0987654321"));
        // A single space counts as no code, so the check has to look at the trimmed text.
        CatalogApp::retype(app.named<QLineEdit>("customerEditCode"), " ");
        QVERIFY(app.save(app.editor(), "customerEditSave"));
        QCOMPARE(app.takeSnackBar(), QString("Vui lòng nhập mã khách hàng"));
        CatalogApp::retype(app.named<QLineEdit>("customerEditCode"), "KH3");
        // The number equals the phone apart from the leading space. It must still be caught as a
        // duplicate, which means that the two are compared after trimming.
        CatalogApp::retype(app.named<QLineEdit>("customerEditMobile"), " 0987654321");
        QVERIFY(app.save(app.editor(), "customerEditSave"));
        QCOMPARE(app.takeSnackBar(), QString("Số di động không được trùng số điện thoại chính"));
        // Both refusals must happen before anything is sent.
        QVERIFY(app.s.f.fake.requestsTo("PUT", "/api/customer/*").isEmpty());
        // The code typed before the second refusal is still in its field, so a refused save
        // doesn't fill the form again from the record.
        QCOMPARE(app.named<QLineEdit>("customerEditCode")->text(), QString("KH3"));

        // A page closed while its save stalls is not touched when the reply comes.
        app.named<QLineEdit>("customerEditMobile")->clear();
        app.s.f.fake.failNext("PUT", "/api/customer/*", FakeFault::stallAfterCommit());
        QTest::mouseClick(app.named<QPushButton>("customerEditSave"), Qt::LeftButton);
        // The page may be closed only once the request is held by the fake. Popping earlier could
        // close it before the save is under way, and the late reply would go untested.
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QVERIFY(app.router().pop());
        QTRY_VERIFY(!app.editor());
        app.s.f.fake.releaseStalled();
        // The reply arrives when the editor is gone, so the save's continuation must not use the
        // page. The count also shows that the save was sent once and not repeated.
        QTRY_COMPARE(app.s.f.fake.requestsTo("PUT", "/api/customer/*").size(), 1);
    }

    // Any refusal of the order count reads as unknown, never as 0.
    void refusedOrderCountIsUnknown_data() {
        // The number only selects the fault built in the test body.
        QTest::addColumn<int>("kind");
        QTest::newRow("success false") << 0;
        QTest::newRow("HTML page with 200") << 1;
        QTest::newRow("a list with 200") << 2;
    }
    // All three faults come with status 200, so the status alone can't reveal the refusal: the
    // body says success false, is not JSON, or is a list where an object is expected.
    void refusedOrderCountIsUnknown() {
        QFETCH(int, kind);
        CustomersApp app;
        const FakeFault fault = kind == 0 ? FakeFault::status(200, R"({"success":false,"message":"Không có quyền"})")
                                : kind == 1 ? FakeFault::htmlPage(200)
                                            : FakeFault::status(200, "[]");
        // Only the order request fails. The customer still loads, so the page shows its tabs with
        // a dash in place of the count.
        app.s.f.fake.failAlways("POST", "/api/customer/101801/orders", fault);
        app.start(1280);
        app.go(customerroutes::detail("101801"));
        QVERIFY(app.waitForDetail());
        QTRY_COMPARE(app.text("customerDetailCount"), QString("—"));
    }

    // A customer's numbers as the back office sends them → the edit form → "Lưu" unchanged → what
    // the back office gets. A mobile that only stands in for a missing phone (whichever key
    // carries it) or repeats it, as it does once saved here, is shown once, as the phone, and
    // kept; a second, different mobile is shown and kept as it is.
    void customerNumbersSaveUnchanged_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("numbers"); // the record's keys, or "" for a demo customer as seeded
        QTest::addColumn<QString>("form");    // phone|mobile
        QTest::addColumn<QString>("sent");    // contact_phone|phone|mobile ("null")
        QTest::newRow("phone only") << "5"
                                    << "{'contact_phone':'0912385273','phone':'0912385273','mobile':null}"
                                    << "0912385273|"
                                    << "0912385273|0912385273|null";
        // The same number stands under contact_phone and mobile while phone is null. The form
        // shows it once, as the phone, and the save fills all three keys with it.
        QTest::newRow("mobile only, under contact_phone")
            << "5"
            << "{'contact_phone':'0912385273','phone':null,'mobile':'0912385273'}"
            << "0912385273|"
            << "0912385273|0912385273|0912385273";
        // The stray spaces differ between the two keys, so the numbers match only after trimming.
        // Compared raw, the mobile would be taken for a second number.
        QTest::newRow("mobile only, under phone") << "5"
                                                  << "{'phone':' 0912385273','mobile':'0912385273 '}"
                                                  << "0912385273|"
                                                  << "0912385273|0912385273|0912385273";
        QTest::newRow("mobile only, under no phone key") << "5"
                                                         << "{'contact_phone':'','phone':null,'mobile':'0912385273'}"
                                                         << "0912385273|"
                                                         << "0912385273|0912385273|0912385273";
        // The empty numbers text means that no record is added; the test opens a customer the fake
        // is already seeded with.
        QTest::newRow("demo customer with only a mobile") << "101804"
                                                          << ""
                                                          << "0935111222|"
                                                          << "0935111222|0935111222|0935111222";
        QTest::newRow("phone and mobile equal")
            << "5"
            << "{'contact_phone':'0912385273','phone':'0912385273','mobile':'0912385273'}"
            << "0912385273|"
            << "0912385273|0912385273|0912385273";
        // Here the mobile is a number of its own, so it appears in its own field, and the phone
        // goes out under contact_phone and phone without overwriting it.
        QTest::newRow("phone and mobile different")
            << "5"
            << "{'contact_phone':'0901000001','phone':'0901000001','mobile':'0912385273'}"
            << "0901000001|0912385273"
            << "0901000001|0901000001|0912385273";
    }
    // Nothing is typed between opening the form and saving it. Any difference between the stored
    // numbers and the sent ones beyond those the rows describe would mean that merely pressing
    // save alters a customer.
    void customerNumbersSaveUnchanged() {
        QFETCH(QString, id);
        QFETCH(QString, numbers);
        QFETCH(QString, form);
        QFETCH(QString, sent);
        CustomersApp app;
        if (!numbers.isEmpty()) {
            // The row supplies just the phone keys, so a key it leaves out is really absent from
            // the record. The remaining fields are added here, among them the name and code that
            // the form needs.
            QJsonObject customer = obj(numbers.toUtf8().constData());
            customer.insert("customer_id", id.toInt());
            customer.insert("customer_full_name", "Chị Năm");
            customer.insert("customer_code", "KH0005");
            customer.insert("disp_status", "1");
            customer.insert("customer_type", "1");
            customer.insert("total_balance_amount", "250000");
            app.s.f.fake.state().feature<FakePosData>().store(democafe::firstStoreId).customers.append(customer);
        }
        app.start(1280);
        app.go(customerroutes::edit(id));
        QTRY_VERIFY(app.editor() && app.editor()->isFilled());
        // An empty mobile field leaves a trailing bar, as in "0912385273|", so a number that lands
        // in the wrong field can't go unnoticed.
        QCOMPARE(app.named<QLineEdit>("customerEditPhone")->text() + '|' +
                     app.named<QLineEdit>("customerEditMobile")->text(),
                 form);
        QVERIFY(app.save(app.editor(), "customerEditSave"));
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu thông tin khách hàng"));
        const QJsonObject body = app.s.f.fake.requestsTo("PUT", "/api/customer/*").last().jsonObject();
        QStringList got;
        // Null is spelled out because toString() would turn it into an empty string. A key missing
        // from the body is undefined and not null, so it shows up as an empty part and fails the
        // comparison.
        for (const char *key : {"contact_phone", "phone", "mobile"})
            got << (body.value(key).isNull() ? QStringLiteral("null") : body.value(key).toString());
        QCOMPARE(got.join('|'), sent);
    }

    // Failures are shown as failures, never as an empty store or a zero.
    void showsFailuresAsFailures() {
        // Runs through a failing directory, a failing order count, an unknown customer and an id
        // that can't be used, in one app.
        CustomersApp app;
        app.s.f.fake.failAlways("POST", "/api/customer/search", FakeFault::status(500));
        app.s.f.fake.failAlways("POST", "/api/customer/101801/orders", FakeFault::status(500));
        app.start(1280);
        app.go(customerroutes::all);
        QTRY_VERIFY(app.named("customerListRetry"));
        // This removes both faults, so the one for the orders is set again: the directory may now
        // load while the order count keeps failing.
        app.s.f.fake.clearFaults();
        app.s.f.fake.failAlways("POST", "/api/customer/101801/orders", FakeFault::status(500));
        QTest::mouseClick(app.named<QPushButton>("customerListRetry"), Qt::LeftButton);
        QTRY_COMPARE(app.names().size(), 10);

        app.go(customerroutes::detail("101801"));
        QVERIFY(app.waitForDetail());
        QTRY_COMPARE(app.text("customerDetailCount"), QString("—"));
        // The total is a known zero and is shown as 0, right beside the order count, which is
        // unknown and shown as a dash.
        QCOMPARE(app.text("customerDetailTotal"), QString("0"));

        app.go(customerroutes::detail("nobody"));
        QVERIFY(app.waitForDetail());
        QTRY_COMPARE(app.text("customerDetailMessage"), QString("Không tìm thấy khách hàng này."));
        // Dots are not changed by percent-encoding, so escaping can't turn ".." into an ordinary
        // path segment as it does for "a/b". It needs an answer of its own, which is a failure and
        // not "not found".
        app.go(customerroutes::detail(".."));
        QVERIFY(app.waitForDetail());
        // The id that cannot name one customer is told in the shop's words, not a developer's.
        QTRY_COMPARE(app.text("customerDetailMessage"),
                     QString("Không tải được thông tin khách hàng: Dữ liệu gửi đi không hợp lệ"));
    }

    // A customer the back office refuses to give (whatever its refusal carries), or answers with
    // what is no reply, is a failed load: the page says so with the back office's words and a
    // retry that loads it again. Only the back office's answer that it has no such customer reads
    // as not found, without a retry.
    void detailTellsAFailureFromNoSuchCustomer_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        const QString vi = QStringLiteral("Không tải được thông tin khách hàng: ");
        const QString words = QStringLiteral("Hệ thống đang bảo trì");
        // Shared by the Vietnamese and the English row: the back office's own words stay as they
        // are, and only the text in front of them is translated.
        const FakeFault refused = FakeFault::replyWith(reply("{'success':false,'message':'Hệ thống đang bảo trì'}"));
        QTest::newRow("refused with words") << "101801" << refused << false << vi + words;
        // The refusal carries a complete customer under data. The page must go by success being
        // false and not show the row just because it can be read.
        QTest::newRow("refused with a customer row")
            << "101801"
            << FakeFault::replyWith(reply("{'success':false,'message':'Hệ thống đang bảo trì',"
                                          "'data':{'customer_id':'101801','customer_full_name':'Nguyễn Văn A'}}"))
            << false << vi + words;
        QTest::newRow("web page with 200")
            << "101801" << FakeFault::htmlPage() << false << vi + "Máy chủ trả lời dữ liệu không đọc được";
        QTest::newRow("refused, in English") << "101801" << refused << true << "Could not load the customer: " + words;
        // The default-built fault is a filler for the column; the test installs none for "nobody",
        // so the fake gives its normal answer for an unknown id.
        QTest::newRow("no such customer") << "nobody" << FakeFault() << false << "Không tìm thấy khách hàng này.";
        QTest::newRow("no such customer, in English")
            << "nobody" << FakeFault() << true << "This customer was not found.";
    }
    // The customer's id decides which half applies: with "nobody" the message must come without a
    // retry, with the others the retry must be there and work.
    void detailTellsAFailureFromNoSuchCustomer() {
        QFETCH(QString, customer);
        QFETCH(FakeFault, fault);
        QFETCH(bool, english);
        QFETCH(QString, message);
        CustomersApp app;
        const bool failing = customer != QLatin1String("nobody");
        if (failing) app.s.f.fake.failAlways("GET", "/api/customer/" + customer, fault);
        app.start(1280);
        // The language is switched before the detail page is opened, so the message and the button
        // are built in English from the start.
        if (english)
            runTask(app.s.f.container->read(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        app.go(customerroutes::detail(customer));
        QVERIFY(app.waitForDetail());
        QTRY_COMPARE(app.text("customerDetailMessage"), message);
        // A message together with tabs would show a customer that was not loaded.
        QVERIFY(!app.named("customerDetailTabs"));
        auto *retry = app.named<QPushButton>("customerDetailRetry");
        QCOMPARE(bool(retry), failing);
        // For an unknown customer there is nothing to try again, so the test ends here.
        if (!failing) return;
        QCOMPARE(retry->text(), english ? QString("Retry") : QString("Thử lại"));
        QCOMPARE(retry->accessibleName(), retry->text());
        // Loaded again once the back office answers.
        app.s.f.fake.clearFaults();
        // The faults are cleared before the click, so this single retry has to bring the tabs
        // without leaving the page.
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(app.named("customerDetailTabs"));
        QVERIFY(!app.text("customerDetailBackTitle").isEmpty());
    }

    // Another store's customers are never shown for this one, nor this one's for another.
    void aStoreChangeNeverShowsTheOtherStoresCustomers() {
        // Each store gets a customer that the other lacks, which makes a mix-up visible by name.
        // The first store's list and detail page are both loaded before the change, so that
        // results exist which could wrongly be shown afterwards.
        CustomersApp app;
        app.addCustomer("only-101", "Khách cửa hàng một");
        app.addCustomer("only-102", "Khách cửa hàng hai", democafe::secondStoreId);
        app.start(1280);
        app.go(customerroutes::all);
        QTRY_VERIFY(app.names().contains("Khách cửa hàng một"));
        app.go(customerroutes::detail("only-101"));
        QVERIFY(app.waitForDetail());
        QTRY_COMPARE(app.text("customerDetailBackTitle"), QString("KHÁCH CỬA HÀNG MỘT"));

        // Saving the new store id changes the account's settings; the call after it brings the
        // store scope in line with them. Both must be done before the pages are opened again.
        runTask(app.s.f.sessions()->saveAccountConfig(app.s.f.sessions()->currentSession()->config().accountKey,
                                                      AccountConfigChanges{.locationId = democafe::secondStoreId}));
        // As the store choice does.
        syncPosStoreScope(*app.s.f.container);
        app.go(customerroutes::all);
        QTRY_VERIFY(app.names().contains("Khách cửa hàng hai"));
        QVERIFY(!app.names().contains("Khách cửa hàng một"));
        // This very id was loaded a moment ago in the first store. The second store doesn't have
        // it, so showing the earlier result here would be wrong.
        app.go(customerroutes::detail("only-101"));
        QVERIFY(app.waitForDetail());
        QTRY_COMPARE(app.text("customerDetailMessage"), QString("Không tìm thấy khách hàng này."));
    }

    // Checks both sides of the width border: 1200 has the menu and the content side by side, 1199
    // shows one page at a time. The same locations must work in both.
    void navigatesByWidth() {
        CustomersApp app;
        app.start(1200);
        app.go(customerroutes::customers);
        // On the wide layout the bare customers location shows the directory with its menu row
        // selected, since the menu alone would leave the other side empty. No back control is
        // needed because the menu stays in view.
        QVERIFY(app.waitForDirectory());
        QVERIFY(app.shown<DesktopCustomersSplitLayout>());
        QVERIFY(app.named<CatalogNavRow>("customersMenuAll")->isSelected());
        QVERIFY(!app.named("catalogBackButton"));
        QTest::mouseClick(app.named("customersMenuGroups"), Qt::LeftButton);
        QVERIFY(app.waitForGroupList());
        QCOMPARE(app.s.location(), QString("/customers/groups"));

        // Narrower than 1200: the group list on its own, with its back control.
        app.resize(1199);
        QTRY_VERIFY(!app.shown<DesktopCustomersSplitLayout>());
        // The location hasn't changed, so the group list must still be there after the layout
        // around it is replaced.
        QVERIFY(app.waitForGroupList());
        QVERIFY(app.named("catalogBackButton"));

        // The same location as at the start now leads to the menu as a page of its own, and its
        // entries have other names than those in the split layout.
        app.go(customerroutes::customers);
        QTRY_VERIFY(app.shown<CustomersMenuScreen>());
        QTest::mouseClick(app.named("customersHubGroups"), Qt::LeftButton);
        QVERIFY(app.waitForGroupList());
        QTest::mouseClick(app.named<QAbstractButton>("catalogAddButton"), Qt::LeftButton);
        QVERIFY(app.waitForGroupForm());
        QCOMPARE(app.s.location(), QString("/customers/groups/new"));
        // The parent group travels in the location's query and must reach the form, here as the
        // text "7".
        app.go("/customers/groups/new?parentId=7");
        QVERIFY(app.waitForGroupForm());
        QCOMPARE(app.groupForm()->parentId(), QString("7"));
    }
};

QEV_TEST_CLASS(CustomersAppTest)

#include "test_customers_app.moc"
