/*
 * Drives the staff, store-data, sign-in account and password pages through a running app against a
 * fake back office, then checks both what the page shows and what was sent. A test first calls
 * startAsOwner or startAsStaff, which builds the app that the helpers reach through. Faults and
 * changes to the fake's state go in before the navigation or click that causes the request,
 * because pages start loading as they open. A signal spy is likewise made before the click, so the
 * end of the action cannot be missed. Once the spy has counted that end, the snack bar, the route
 * and the recorded requests can be compared.
 */
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/account/account_storage.h"
#include "features/settings/presentation/screens/change_password_screen.h"
#include "features/settings/presentation/screens/login_account_screen.h"
#include "features/settings/presentation/screens/staff_edit_screen.h"
#include "features/settings/presentation/screens/staff_list_screen.h"
#include "features/settings/presentation/screens/staff_new_screen.h"
#include "features/settings/presentation/screens/store_data_screens.h"
#include "features/settings/presentation/widgets/staff_bo_role_checkboxes.h"
#include "live_theme_check.h"
#include "settings_app_fixture.h"
#include "test_registry.h"
#include "text_contrast.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace qev;
using namespace qev::testsupport;

namespace {

// Single quotes become double quotes, so {'a':1} is read as {"a":1} and the tests need no
// escaping. An apostrophe inside a value would therefore break the text, and text that does not
// parse gives an empty object rather than an error.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object(); }

// The status stays 200 unless given, so a body that stands for a refusal must name its own status,
// such as 500.
FakeFault replyWith(const char *text, int status = 200) {
    return FakeFault::replyWith(FakeReply::json(json(text), status));
}

} // namespace

// The staff list, the staff forms and the signed-in user's account over the demo café's back
// office, driven as a user does.
class StaffScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsApp> app;

    // Reaches through app, which is null until startAsOwner or startAsStaff has run. Set faults
    // after one of those calls.
    FakeBackOffice &fake() { return app->s.f.fake; }
    QList<FakeRequest> searches() { return fake().requestsTo("POST", QStringLiteral("/api/user/search")); }

    // The width picks the layout under test. Some tests pass 900 instead of 1280 to go through the
    // same steps in a narrower window.
    void startAsOwner(int width = 1280) {
        app = std::make_unique<SettingsApp>();
        app->start(width, 800);
    }
    void startAsStaff() {
        app = std::make_unique<SettingsApp>();
        app->s.start(1280, 800);
        // This only begins the sign-in. The session is waited for below before the route is asked
        // for, because the landing on /table-pos needs a session to exist.
        app->s.signIn(app->s.f.credentials.staffUserName, app->s.f.credentials.staffPassword);
        // Signed in without the sign-in page, which is what takes a new session to its home.
        QTRY_VERIFY_WITH_TIMEOUT(app->s.f.sessions()->currentSession() &&
                                     app->s.f.sessions()->currentSession()->config().isStaffUser(),
                                 20000);
        app->go(QStringLiteral("/login"));
        QTRY_COMPARE_WITH_TIMEOUT(app->s.location(), QStringLiteral("/table-pos"), 20000);
    }

    // Opens the list and waits for its first load to end, so a spy made on the returned page
    // counts only later loads. A fault meant for that first load must be queued before this call.
    StaffListScreen *openList() {
        app->go(QStringLiteral("/home/settings/staff"));
        StaffListScreen *list = nullptr;
        // On failure QTRY_VERIFY does a plain return, which does not compile in a function that
        // returns a pointer, so it sits in a lambda. A failed wait leaves only the lambda, and the
        // caller then gets the pointer as it stands, null when the page did not show.
        [&] { QTRY_VERIFY((list = app->shown<StaffListScreen>()) && !list->isLoading()); }();
        return list;
    }
    // Goes by the id alone, so the page has just the record it loads. A test that needs the list
    // row's data as well must pass it through the router itself, as
    // editSavesTheRecordWithoutSecrets does.
    StaffEditScreen *openEdit(const QString &userId) {
        app->go(QStringLiteral("/home/settings/staff/") + userId);
        StaffEditScreen *page = nullptr;
        [&] { QTRY_VERIFY((page = app->shown<StaffEditScreen>()) && !page->isLoading()); }();
        return page;
    }
    QStringList shownNames(StaffListScreen *list) {
        QStringList names;
        // Hidden buttons are skipped, so the names are the rows a user sees, in the order of
        // rowButtons. The text is the button's whole label, including the " (Chủ)" that marks an
        // owner.
        for (QPushButton *row : list->rowButtons())
            if (row->isVisible()) names << row->text();
        return names;
    }
    // Tests use a null result as the proof that something is not on show, so a misspelt name would
    // make such a check pass. The default type accepts any widget; name the type where its own
    // methods are needed.
    template<typename T = QWidget>
    T *named(const QString &name) {
        return app->shown<T>(name);
    }
    // Ticks or unticks a role as a user does, on the box's own square.
    void tick(qint64 roleId) {
        // The click toggles, so ticking the same id twice leaves the role as it was.
        auto *box = named<QCheckBox>(QStringLiteral("staffRole_%1").arg(roleId));
        QVERIFY(box);
        // Without a point QTest clicks the centre of the widget, which on a wide box may lie
        // beyond the part that reacts. Eight pixels from the left at mid-height, the click lands
        // on the square.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    // Replaces the whole text in one step, with no key events. QLineEdit::setText also works on a
    // read-only field, so a successful fill does not prove that a user could type there.
    void fill(const QString &field, const QString &text) {
        auto *edit = named<QLineEdit>(field);
        QVERIFY2(edit, qPrintable(field));
        edit->setText(text);
    }

private Q_SLOTS:
    // Qt Test runs this after each test and each data row, so the sessions, faults and requests of
    // one row do not reach the next.
    void cleanup() { app.reset(); }

    void listShowsTheStoreAndFollowsTheNewestSearch() {
        startAsOwner();
        StaffListScreen *list = openList();
        QCOMPARE(shownNames(list), QStringList({"Nguyễn Thị Lan (Chủ)", "Trần Văn Minh", "Phạm Thu Hà"}));
        QVERIFY(named(QStringLiteral("staffAddButton")));

        // Typing quickly makes one search, with the whole text trimmed.
        fake().clearRequests();
        // Made after openList has waited for the first load, so the counts of 1, 2 and 3 below are
        // the searches of this test alone.
        QSignalSpy ended(list, &StaffListScreen::loadEnded);
        CatalogApp::type(named(QStringLiteral("staffSearchField")), QStringLiteral("  Trần "));
        QTRY_COMPARE(ended.size(), 1);
        // One request for a text typed key by key shows that the page waits for the typing to
        // pause before it asks.
        QCOMPARE(searches().size(), 1);
        QCOMPARE(searches().first().jsonObject()["params"].toObject()["searchText"].toString(), QStringLiteral("Trần"));
        QCOMPARE(shownNames(list), QStringList({"Trần Văn Minh"}));

        // An older search that answers after a newer one changes nothing.
        fake().failNext("POST", QStringLiteral("/api/user/search"), FakeFault::stall());
        named<QLineEdit>(QStringLiteral("staffSearchField"))->setText(QStringLiteral("Nguyễn"));
        // The older search must be hanging at the back office before the next text is set.
        // Otherwise the two could merge into one request and nothing would arrive late.
        QTRY_COMPARE(fake().stalledCount(), 1);
        named<QLineEdit>(QStringLiteral("staffSearchField"))->setText(QStringLiteral("Phạm"));
        // The second end belongs to the newer search, since the older one is still held back.
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(shownNames(list), QStringList({"Phạm Thu Hà"}));
        fake().releaseStalled();
        // The outdated reply also ends with loadEnded, which is what lets the test know that it
        // has arrived. Without this wait the comparison below could run before the late reply had
        // any chance to change the rows.
        QTRY_COMPARE(ended.size(), 3);
        QCOMPARE(shownNames(list), QStringList({"Phạm Thu Hà"}));
        QVERIFY(!list->errorText());
    }

    // Not knowing who signed in: the list still loads, but nobody adds or edits.
    void listWithoutTheOwnRecordIsReadOnly() {
        startAsOwner(900);
        // Set after the sign-in, so it does not get in the way of the session itself, and lasting,
        // so that however often the page asks for the own record it gets no answer.
        fake().failAlways("GET", QStringLiteral("/api/auth/me"), replyWith("{'message':'Lỗi'}", 500));
        StaffListScreen *list = openList();
        QCOMPARE(list->rows().size(), 3);
        QVERIFY(!named(QStringLiteral("staffAddButton")));
        // Row 1 is a staff member, whom an owner may edit. The refusal therefore comes from the
        // unknown signed-in user and not from the row.
        QTest::mouseClick(list->rowButtons().at(1), Qt::LeftButton);
        QTRY_COMPARE(app->snackBar(), QStringLiteral("Chỉ chủ cửa hàng mới được sửa nhân viên."));
        QCOMPARE(app->router().location(), QStringLiteral("/home/settings/staff"));
    }

    // The message in the error body becomes the page's error text. Retry then loads two rows that
    // have no usable id, one without the field and one with it empty.
    void listFailureAndRowsWithoutId() {
        startAsOwner();
        fake().failNext("POST", QStringLiteral("/api/user/search"), replyWith("{'message':'Hết phiên'}", 500));
        StaffListScreen *list = openList();
        QCOMPARE(list->errorText(), std::optional<QString>(QStringLiteral("Hết phiên")));
        QVERIFY(named(QStringLiteral("staffListError")));
        fake().failNext(
            "POST", QStringLiteral("/api/user/search"),
            replyWith("{'success':true,'data':[{'user_full_name':'Không mã'},{'user_id':'','user_type':'1'}]}"));
        QTest::mouseClick(named<QPushButton>(QStringLiteral("staffListRetry")), Qt::LeftButton);
        // A missing name is not an error. The second row has only user_type '1', so its label is
        // an empty name followed by the owner's mark, which is where the leading blank comes from.
        QTRY_COMPARE(shownNames(list), QStringList({"Không mã", " (Chủ)"}));
        // With no id there is no edit route to build, so a click on either row must leave the
        // location as it is.
        for (QPushButton *row : list->rowButtons()) QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(app->router().location(), QStringLiteral("/home/settings/staff"));
    }

    // The texts also pin what passes the earlier checks. A lone "+" is a valid phone here, since
    // those rows get as far as the password, and an empty e-mail is accepted, since "no role" gets
    // as far as the roles.
    void newStaffChecksInOrder_data() {
        QTest::addColumn<QStringList>("fields"); // name, phone, e-mail, password
        QTest::addColumn<QList<qint64>>("roles");
        QTest::addColumn<QString>("message");
        const QList<qint64> cashier{8};
        QTest::newRow("blank name") << QStringList{"   ", "0911", "", "secret1"} << cashier << "Vui lòng nhập họ tên";
        QTest::newRow("double plus") << QStringList{"Hoa", "++1", "", "secret1"} << cashier
                                     << "Số điện thoại không hợp lệ (chỉ số, bắt đầu bằng số hoặc +)";
        QTest::newRow("inner blank") << QStringList{"Hoa", "09 11", "", "secret1"} << cashier
                                     << "Số điện thoại không hợp lệ (chỉ số, bắt đầu bằng số hoặc +)";
        // Five characters with the blanks counted, so the length check answers. The blanks are not
        // allowed either, which shows that the length is checked before the characters.
        QTest::newRow("five characters") << QStringList{"Hoa", "+", "", "ab c "} << cashier
                                         << "Mật khẩu phải có ít nhất 6 ký tự";
        // Blanks count towards the length, so six of them pass the minimum and are refused for
        // their characters instead.
        QTest::newRow("six blanks") << QStringList{"Hoa", "+", "", "      "} << cashier
                                    << "Mật khẩu chỉ dùng chữ không dấu, số và ký tự cho phép";
        QTest::newRow("diacritic") << QStringList{"Hoa", "0911", "", "mậtkhẩu"} << cashier
                                   << "Mật khẩu chỉ dùng chữ không dấu, số và ký tự cho phép";
        QTest::newRow("e-mail without @")
            << QStringList{"Hoa", "0911", "hoa.mail", "secret1"} << cashier << "Vui lòng nhập email hợp lệ";
        QTest::newRow("no role") << QStringList{"Hoa", "0911", "", "secret1"} << QList<qint64>{}
                                 << "Vui lòng chọn quyền";
    }
    // Fills the form from the row, presses Save once and expects that row's message with nothing
    // sent.
    void newStaffChecksInOrder() {
        QFETCH(QStringList, fields);
        QFETCH(QList<qint64>, roles);
        QFETCH(QString, message);
        startAsOwner(900);
        app->go(QStringLiteral("/home/settings/staff/new"));
        // isOwner is an optional, so comparing it with true waits while it is still unset as well
        // as when it is false. Saving earlier would test the owner check and not the fields.
        QTRY_VERIFY(app->shown<StaffNewScreen>() && app->shown<StaffNewScreen>()->isOwner() == true);
        const char *names[] = {"staffNewName", "staffNewPhone", "staffNewEmail", "staffNewPassword"};
        for (int i = 0; i < 4; ++i) fill(QLatin1String(names[i]), fields[i]);
        for (const qint64 id : roles) tick(id);
        QSignalSpy ended(app->shown<StaffNewScreen>(), &StaffNewScreen::saveEnded);
        QTest::mouseClick(named(QStringLiteral("staffNewSave")), Qt::LeftButton);
        // A refused save also ends with saveEnded, so the same wait serves for refusals and for
        // saves that reach the back office.
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(app->snackBar(), message);
        // The path is the plain /api/user, so the staff list's posts to /api/user/search do not
        // count here.
        QVERIFY(fake().requestsTo("POST", QStringLiteral("/api/user")).isEmpty());
    }

    // Goes in through the list's add button rather than the route, and follows the new member from
    // the form to the request and into the fake's own users.
    void newStaffIsCreatedWithSortedRoles() {
        startAsOwner();
        openList();
        QTest::mouseClick(named(QStringLiteral("staffAddButton")), Qt::LeftButton);
        QTRY_VERIFY(app->shown<StaffNewScreen>() && app->shown<StaffNewScreen>()->isOwner() == true);
        fill(QStringLiteral("staffNewName"), QStringLiteral("  Lý Thu Hoa "));
        fill(QStringLiteral("staffNewPhone"), QStringLiteral("+84911222333"));
        fill(QStringLiteral("staffNewPassword"), QStringLiteral("Hoa@2024"));
        // Role 8 is clicked twice and so ends up unticked, leaving 5 and 3 in the order they were
        // ticked. The page keeps that order, while the request further down carries them sorted as
        // [3,5].
        for (const qint64 id : {5, 3, 8, 8}) tick(id);
        QCOMPARE(app->shown<StaffNewScreen>()->selectedRoleIds(), QList<qint64>({5, 3}));
        QTest::mouseClick(named(QStringLiteral("staffNewSave")), Qt::LeftButton);
        QTRY_COMPARE(app->router().location(), QStringLiteral("/home/settings/staff"));
        QCOMPARE(app->snackBar(), QStringLiteral("Đã tạo nhân viên"));
        const QJsonObject body = fake().requestsTo("POST", QStringLiteral("/api/user")).first().jsonObject();
        // Comparing whole objects also catches an extra or missing field, and the order of the
        // keys does not matter. The name is sent trimmed, the phone doubles as the sign-in name,
        // and fields the form left empty go as empty strings.
        QCOMPARE(body, json("{'locationId':101,'accountId':501,'user_type':'2','user_full_name':'Lý Thu Hoa',"
                            "'contact_phone':'+84911222333','user_name':'+84911222333','user_password':'Hoa@2024',"
                            "'email':'','disp_status':'1','roles':[3,5],'address':'','description':'','idCard':''}"));
        // The new member signs in with that password.
        QVERIFY(fake().state().userByLogin(QStringLiteral("+84911222333"), QStringLiteral("app")));
    }

    // A staff member who opens an owner-only page by its route gets no working action there: even
    // the page's own action, pressed where it is hidden, sends nothing.
    void ownerOnlyRoutesSendNothingForStaff_data() {
        // Record 13 is a colleague's, since the staff member signed in here is 12. This way the
        // edit rows do not depend on the rules for the own record.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("action");
        QTest::newRow("new staff") << "/home/settings/staff/new"
                                   << "staffNewSave";
        QTest::newRow("a colleague's save") << "/home/settings/staff/13"
                                            << "staffEditSave";
        QTest::newRow("a colleague's delete") << "/home/settings/staff/13"
                                              << "staffEditDelete";
        QTest::newRow("delete all products") << "/home/settings/store-data/products"
                                             << "storeDataDelete";
        QTest::newRow("delete all customers") << "/home/settings/store-data/customers"
                                              << "storeDataDelete";
        QTest::newRow("delete everything") << "/home/settings/store-data/all"
                                           << "storeDataDelete";
    }
    void ownerOnlyRoutesSendNothingForStaff() {
        QFETCH(QString, location);
        QFETCH(QString, action);
        startAsStaff();
        app->go(location);
        QPushButton *button = nullptr;
        // Looks through the whole widget tree, because the button is expected to be hidden and
        // named() serves for what is on show.
        QTRY_VERIFY((button = app->s.app->findChild<QPushButton *>(action)));
        // Only the branch for the page that the row opened does anything. Each one waits until the
        // page knows that the user is not an owner, so that the button is not found hidden merely
        // because the page is still loading.
        if (auto *page = app->shown<StaffNewScreen>()) {
            QTRY_COMPARE(page->isOwner(), std::optional<bool>(false));
            QVERIFY(named(QStringLiteral("staffNewOwnerOnly")));
            fill(QStringLiteral("staffNewName"), QStringLiteral("Kẻ Lạ"));
            fill(QStringLiteral("staffNewPhone"), QStringLiteral("0911000111"));
            fill(QStringLiteral("staffNewPassword"), QStringLiteral("secret1"));
        }
        if (auto *page = app->shown<StoreDataPage>()) QTRY_COMPARE(page->isOwner(), std::optional<bool>(false));
        if (auto *page = app->shown<StaffEditScreen>()) QTRY_VERIFY(!page->isLoading() && !page->canEdit());
        QVERIFY(!button->isVisible());
        // QAbstractButton::click does nothing on a disabled button but does work on a hidden one.
        // Enabling it first makes the click reach the page's handler, so the handler's own check
        // is what gets tested.
        button->setEnabled(true);
        button->click();
        // Lets work that the click put in the event queue run before the test looks for a dialog
        // or a request.
        QCoreApplication::processEvents();
        QVERIFY(!app->shown<QWidget>(QStringLiteral("storeDataConfirm")));
        // Each row is checked against all six writing requests, not just the one its button stands
        // for. The star covers the id or the query that follows the path.
        for (const auto &[method, path] :
             std::initializer_list<std::pair<QByteArray, QString>>{{"POST", "/api/user"},
                                                                   {"PUT", "/api/user/*"},
                                                                   {"DELETE", "/api/user/*"},
                                                                   {"POST", "/api/product/delete-all"},
                                                                   {"POST", "/api/customer/delete-all*"},
                                                                   {"POST", "/api/invoice/delete-all*"}})
            QVERIFY2(fake().requestsTo(method, path).isEmpty(), qPrintable(method + ' ' + path));
    }

    // Who sees Save, the role list and Delete.
    void editIsTheOwnersAlone_data() {
        // The expected parts are listed in the order in which the test looks for them: save,
        // roles, delete. Being an owner is not enough: the own record and an unknown signed-in
        // user both give a read-only page, and a member of another store can be saved but not
        // deleted.
        QTest::addColumn<bool>("asStaff");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("meFails");
        QTest::addColumn<QString>("shown");
        QTest::newRow("owner, own record") << false << democafe::ownerId << false << "read-only";
        QTest::newRow("owner, a staff member") << false << democafe::staffId << false << "save roles delete";
        QTest::newRow("owner, another store's member") << false << "30" << false << "save roles";
        QTest::newRow("owner, own record unknown") << false << democafe::staffId << true << "read-only";
        QTest::newRow("staff, own record") << true << democafe::staffId << false << "read-only";
        QTest::newRow("staff, a colleague") << true << "13" << false << "read-only";
    }
    void editIsTheOwnersAlone() {
        QFETCH(bool, asStaff);
        QFETCH(QString, userId);
        QFETCH(bool, meFails);
        QFETCH(QString, shown);
        if (asStaff) startAsStaff();
        else startAsOwner();
        // A copy of the staff member with its own id and sign-in name, moved to the second store.
        // It is added in every row but opened only by the one that asks for user 30.
        FakeUser other = *fake().state().user(democafe::staffId);
        other.userId = QStringLiteral("30");
        other.userName = QStringLiteral("0900000030");
        other.locationId = democafe::secondStoreId;
        fake().state().users.append(other);
        // Placed between the sign-in and the opening of the page, so the session stands but the
        // page cannot learn whose it is.
        if (meFails) fake().failAlways("GET", QStringLiteral("/api/auth/me"), FakeFault::status(500));
        StaffEditScreen *page = openEdit(userId);
        // The record itself loads in all rows, even when the signed-in user is unknown. Read-only
        // is thus a decision of the page and not a failed load.
        QVERIFY(!page->errorText());
        QStringList parts;
        if (named(QStringLiteral("staffEditSave"))) parts << "save";
        if (named(QStringLiteral("staffRoleList"))) parts << "roles";
        if (named(QStringLiteral("staffEditDelete"))) parts << "delete";
        QCOMPARE(parts.isEmpty() ? QStringLiteral("read-only") : parts.join(' '), shown);
        // The name can be edited exactly when the page offers anything at all, while the phone
        // below stays read-only in every row.
        QCOMPARE(named<QLineEdit>(QStringLiteral("staffEditName"))->isReadOnly(), shown == "read-only");
        QVERIFY(named<QLineEdit>(QStringLiteral("staffEditPhone"))->isReadOnly());
    }

    // The update sends the loaded record back, without the secrets it came with, roles from the
    // list row when the record has none; then the page shows what the back office now has.
    void editSavesTheRecordWithoutSecrets() {
        startAsOwner();
        // A record with awkward parts: a phone with blanks around it, a null e-mail, no roles, a
        // password hash and a token, and the field zone, which the form has no place for.
        fake().failNext(
            "GET", QStringLiteral("/api/user/12"),
            replyWith("{'success':true,'data':{'user_id':12,'user_type':'2','user_full_name':'Trần Văn Minh',"
                      "'contact_phone':' 0912654321 ','user_name':'minh.tran','email':null,"
                      "'location_id':101,'user_password':'$2y$hash','api_token':'tok','roles':[],"
                      "'zone':'A'}}"));
        // The second argument plays the list row that the user would have clicked. Its role 8 is
        // the only source for the ticked box, as the record's own roles are empty.
        app->router().go(QStringLiteral("/home/settings/staff/12"),
                         QVariantMap{{"user_id", 12}, {"roles", QVariantList{QVariantMap{{"role_id", 8}}}}});
        StaffEditScreen *page = nullptr;
        QTRY_VERIFY((page = app->shown<StaffEditScreen>()) && !page->isLoading());
        QCOMPARE(page->selectedRoleIds(), QList<qint64>({8}));
        QVERIFY(app->shown<QCheckBox>(QStringLiteral("staffRole_8"))->isChecked());
        fill(QStringLiteral("staffEditName"), QStringLiteral(" Trần Minh "));
        QSignalSpy ended(page, &StaffEditScreen::saveEnded);
        QTest::mouseClick(named(QStringLiteral("staffEditSave")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
        const QJsonObject body = fake().requestsTo("PUT", QStringLiteral("/api/user/12")).first().jsonObject();
        // What the form does not show survives the round trip, as zone does, while user_password
        // and api_token are gone. The phone goes out trimmed and replaces the sign-in name
        // minh.tran, the null e-mail becomes an empty string, and locationId and accountId are
        // added beside the record's own location_id.
        QCOMPARE(body, json("{'user_id':12,'user_type':'2','user_full_name':'Trần Minh','contact_phone':'0912654321',"
                            "'user_name':'0912654321','email':'','location_id':101,'roles':[8],'zone':'A',"
                            "'locationId':101,'accountId':501}"));
        // The prepared record was for one read only, so the name shown here does not come from it.
        // The text also lost the blanks that were typed around it.
        QCOMPARE(named<QLineEdit>(QStringLiteral("staffEditName"))->text(), QStringLiteral("Trần Minh"));
        QCOMPARE(app->snackBar(), QStringLiteral("Đã lưu nhân viên"));
    }

    void editDeleteAsksFirst() {
        startAsOwner();
        StaffEditScreen *page = openEdit(democafe::staffId);
        // deleteEnded is also sent when the question is answered with no, so the test can wait for
        // the refusal instead of for a fixed time.
        QSignalSpy ended(page, &StaffEditScreen::deleteEnded);
        QTest::mouseClick(named(QStringLiteral("staffEditDelete")), Qt::LeftButton);
        // Tapping outside the dialog answers no.
        QTRY_VERIFY(named(QStringLiteral("confirmDialog")));
        // The point (4, 4) is in the corner of the overlay, clear of the dialog. A click at the
        // default centre would fall on the dialog itself.
        QTest::mouseClick(named(QStringLiteral("dialogOverlay")), Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(fake().requestsTo("DELETE", QStringLiteral("/api/user/12")).isEmpty());
        QCOMPARE(app->router().location(), QStringLiteral("/home/settings/staff/12"));
    }

    // A page closed while its save waits is left alone by the reply.
    void editClosedMidSaveIsLeftAlone() {
        startAsOwner();
        openEdit(democafe::staffId);
        // The reply is held back, which leaves time to close the page while its save is still
        // under way.
        fake().failNext("PUT", QStringLiteral("/api/user/12"), FakeFault::stallAfterCommit());
        QTest::mouseClick(named(QStringLiteral("staffEditSave")), Qt::LeftButton);
        // The request must have reached the back office before the page is left, or there would be
        // no late reply to test.
        QTRY_COMPARE(fake().stalledCount(), 1);
        app->go(QStringLiteral("/home/settings/staff"));
        QTRY_VERIFY(!app->shown<StaffEditScreen>());
        fake().releaseStalled();
        // The reply has arrived once the API log holds its record beside the request's.
        const auto logged = [this] {
            // A log that cannot be opened yet counts as 0, so the wait below simply tries again.
            // The read and the save share this address, and each is logged once as a request and
            // once as a reply, so the late reply brings the count from 3 to 4.
            QFile log(app->s.f.log->jsonFilePath());
            return log.open(QIODevice::ReadOnly) ? log.readAll().count("/api/user/12?locationId=101") : 0;
        };
        // The edit page's read and the save's request came before.
        QTRY_VERIFY(logged() >= 4);
        // The count shows that the reply did come, so the missing message means the closed page
        // ignored it.
        QVERIFY(app->snackBar() != QStringLiteral("Đã lưu nhân viên"));
    }

    void passwordChecks_data() {
        // A default FakeFault stands for a back office that answers normally. The last column
        // tells whether the request should go out at all, which separates the page's own refusals
        // from those that come with the reply.
        QTest::addColumn<QStringList>("texts"); // current, new, confirmation
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        QTest::newRow("five characters") << QStringList{"owner-secret", "abcde", "abcde"} << FakeFault()
                                         << "Mật khẩu mới cần ít nhất 6 ký tự" << false;
        // The two texts are compared as typed. Trimming them first would make "abcdef" and "abcdef
        // " equal and let this row through.
        QTest::newRow("trailing blank") << QStringList{"owner-secret", "abcdef", "abcdef "} << FakeFault()
                                        << "Mật khẩu mới không khớp" << false;
        // The fake refuses this one by itself, with no fault set, and its reason is put after the
        // page's own prefix.
        QTest::newRow("wrong current") << QStringList{"nope", "abcdef", "abcdef"} << FakeFault()
                                       << "Không đổi được mật khẩu: Mật khẩu hiện tại không đúng" << true;
        QTest::newRow("html page") << QStringList{"owner-secret", "abcdef", "abcdef"} << FakeFault::htmlPage()
                                   << "Không đổi được mật khẩu: Máy chủ trả lời dữ liệu không đọc được" << true;
        // Blanks count here and are allowed, unlike in the form for new staff, where six blanks
        // are refused.
        QTest::newRow("six blanks") << QStringList{"owner-secret", "      ", "      "} << FakeFault()
                                    << "Đã đổi mật khẩu" << true;
    }
    void passwordChecks() {
        QFETCH(QStringList, texts);
        QFETCH(FakeFault, fault);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        startAsOwner(900);
        app->go(QStringLiteral("/home/settings/login-account/change-password"));
        QTRY_VERIFY(app->shown<ChangePasswordScreen>());
        // An empty body marks the default fault, which must not be queued, since those rows need
        // the fake's normal answer.
        if (!fault.reply.body.isEmpty()) fake().failNext("POST", QStringLiteral("/api/auth/update-password"), fault);
        const char *names[] = {"changePasswordCurrent", "changePasswordNew", "changePasswordConfirm"};
        for (int i = 0; i < 3; ++i) fill(QLatin1String(names[i]), texts[i]);
        QSignalSpy ended(app->shown<ChangePasswordScreen>(), &ChangePasswordScreen::submitEnded);
        QTest::mouseClick(named(QStringLiteral("changePasswordSave")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(app->snackBar(), message);
        // The number is exact, so a second request from the same click would fail the row as well.
        QCOMPARE(fake().requestsTo("POST", QStringLiteral("/api/auth/update-password")).size(), sent ? 1 : 0);
    }

    // After a change the sign-in page offers the new password, never the old one. A reply that is
    // not JSON (a portal's page, a reply cut off) says nothing of a change: the page says it was
    // not changed, stays, and the remembered sign-in keeps the password it had.
    void passwordChangeFollowsTheRememberedSignIn_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<bool>("changed");
        QTest::newRow("changed") << FakeFault() << true;
        QTest::newRow("web page with 200") << FakeFault::htmlPage() << false;
        QTest::newRow("broken JSON with 200") << FakeFault::invalidJson() << false;
    }
    void passwordChangeFollowsTheRememberedSignIn() {
        QFETCH(FakeFault, fault);
        QFETCH(bool, changed);
        startAsOwner();
        const auto storage = app->s.f.container->read(accountStorageProvider);
        const QString oldPassword = app->s.f.credentials.ownerPassword;
        // Stored before the pages open, so there is a remembered sign-in for the change to update.
        // The stored name is the user name with ".test" added, and the changed row still expects
        // its password to be replaced.
        runTask(storage->saveRememberedLoginCredentials(app->s.f.credentials.ownerUserName + ".test", oldPassword));
        app->go(QStringLiteral("/home/settings/login-account"));
        QTRY_VERIFY(app->shown<LoginAccountScreen>() && !app->shown<LoginAccountScreen>()->isLoading());
        // Going through the account page gives the password page something to return to, which the
        // changed row checks at the end.
        QTest::mouseClick(named(QStringLiteral("loginAccountChangePassword")), Qt::LeftButton);
        QTRY_VERIFY(app->shown<ChangePasswordScreen>());
        auto *screen = app->shown<ChangePasswordScreen>();
        // The eye shows and hides the text.
        auto *field = named<QLineEdit>(QStringLiteral("changePasswordNew"));
        // Index 1 is the eye of the new password's field, the one whose echo mode is read here. It
        // is pressed twice, so the field is hidden again before the form is filled.
        screen->eyeActions().at(1)->trigger();
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        screen->eyeActions().at(1)->trigger();
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        if (!fault.reply.body.isEmpty()) fake().failNext("POST", QStringLiteral("/api/auth/update-password"), fault);
        fill(QStringLiteral("changePasswordCurrent"), oldPassword);
        fill(QStringLiteral("changePasswordNew"), QStringLiteral("moi-123456"));
        fill(QStringLiteral("changePasswordConfirm"), QStringLiteral("moi-123456"));
        QSignalSpy ended(screen, &ChangePasswordScreen::submitEnded);
        QTest::mouseClick(named(QStringLiteral("changePasswordSave")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
        // Read once, straight after submitEnded and without retrying, so the page has to store the
        // new password before it sends that signal.
        const auto remembered = runTask(storage->getRememberedLoginCredentials());
        QVERIFY(remembered);
        if (changed) {
            QTRY_COMPARE(app->router().location(), QStringLiteral("/home/settings/login-account"));
            QCOMPARE(remembered->password, QStringLiteral("moi-123456"));
            // The new password must be in both places, the fake's user and the remembered sign-in,
            // or the next sign-in offered would fail.
            QCOMPARE(fake().state().user(democafe::ownerId)->password, QStringLiteral("moi-123456"));
            return;
        }
        QCOMPARE(app->snackBar(), QStringLiteral("Không đổi được mật khẩu: Máy chủ trả lời dữ liệu không đọc được"));
        QCOMPARE(app->router().location(), QStringLiteral("/home/settings/login-account/change-password"));
        QCOMPARE(remembered->password, oldPassword);
    }

    // A list or a record that did not load says so in one language: heading, reason and button in
    // Vietnamese, or all in English.
    void loadFailuresSpeakOneLanguage_data() {
        // The page column is also the start of the widget names: "staffList" leads to
        // staffListError, staffListErrorText, staffListErrorTitle and staffListRetry. A new row
        // needs a page that follows the same naming.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("retry");
        const QString unreadableVi = QStringLiteral("Máy chủ trả lời dữ liệu không đọc được");
        const QString unreadableEn = QStringLiteral("The server's reply could not be read");
        QTest::newRow("staff list, Vietnamese")
            << "staffList" << false << "Không tải được danh sách nhân viên" << unreadableVi << "Thử lại";
        QTest::newRow("staff list, English")
            << "staffList" << true << "Could not load staff list" << unreadableEn << "Retry";
        QTest::newRow("store information, Vietnamese")
            << "storeInfo" << false << "Không tải được thông tin cửa hàng" << unreadableVi << "Thử lại";
        QTest::newRow("store information, English")
            << "storeInfo" << true << "Could not load store information" << unreadableEn << "Retry";
    }
    void loadFailuresSpeakOneLanguage() {
        QFETCH(QString, page);
        QFETCH(bool, english);
        QFETCH(QString, heading);
        QFETCH(QString, reason);
        QFETCH(QString, retry);
        startAsOwner();
        // The language is set before the page opens, so the first failure is already worded in it.
        app->setEnglish(english);
        const bool staff = page == QLatin1String("staffList");
        // The fault lasts until it is cleared, so the error stays up through both changes of
        // language, even if a change makes the page load again.
        if (staff) fake().failAlways("POST", QStringLiteral("/api/user/search"), FakeFault::htmlPage());
        else fake().failAlways("GET", QStringLiteral("/api/location/101"), FakeFault::htmlPage());
        app->go(staff ? QStringLiteral("/home/settings/staff") : QStringLiteral("/home/settings/store-info"));
        QTRY_VERIFY(named(page + QStringLiteral("Error")));
        QTRY_COMPARE(named<QLabel>(page + QStringLiteral("ErrorText"))->text(), reason);
        QCOMPARE(named<QLabel>(page + QStringLiteral("ErrorTitle"))->text(), heading);
        QCOMPARE(named<QPushButton>(page + QStringLiteral("Retry"))->text(), retry);
        // A change of language while it shows says it again in the other language.
        app->setEnglish(!english);
        QTRY_VERIFY(named<QLabel>(page + QStringLiteral("ErrorText"))->text() != reason);
        // Going back to the first language must bring back the very same reason, so the page has
        // to word it anew each time and cannot keep a finished text.
        app->setEnglish(english);
        QTRY_COMPARE(named<QLabel>(page + QStringLiteral("ErrorText"))->text(), reason);
        // Retry loads again; the page then shows what it loads.
        fake().clearFaults();
        QTest::mouseClick(named<QPushButton>(page + QStringLiteral("Retry")), Qt::LeftButton);
        QTRY_VERIFY(!named(page + QStringLiteral("Error")));
    }

    // Saves the own account twice, first with a phone that is refused and then with one that is
    // accepted, and follows both messages.
    void ownAccountSaves() {
        startAsOwner();
        app->go(QStringLiteral("/home/settings/login-account"));
        QTRY_VERIFY(app->shown<LoginAccountScreen>() && !app->shown<LoginAccountScreen>()->isLoading());
        QCOMPARE(named<QLineEdit>(QStringLiteral("loginAccountName"))->text(), QStringLiteral("Nguyễn Thị Lan"));
        auto *screen = app->shown<LoginAccountScreen>();
        QSignalSpy ended(screen, &LoginAccountScreen::saveEnded);
        // A blank inside the number is refused, while the blanks around the next one are only
        // trimmed away.
        fill(QStringLiteral("loginAccountPhone"), QStringLiteral("0903 123"));
        QTest::mouseClick(named(QStringLiteral("loginAccountSave")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(app->snackBar(), QStringLiteral("Số điện thoại không hợp lệ (chỉ số, bắt đầu bằng số hoặc +)"));
        fill(QStringLiteral("loginAccountPhone"), QStringLiteral(" 0903123999 "));
        fill(QStringLiteral("loginAccountEmail"), QStringLiteral("   "));
        QTest::mouseClick(named(QStringLiteral("loginAccountSave")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 2);
        // first() is the request of the second click, as long as the refused save sent nothing.
        // Had it been sent, its phone 0903 123 would be found here and the comparison would fail.
        const QJsonObject body = fake().requestsTo("PUT", QStringLiteral("/api/user/7")).first().jsonObject();
        QCOMPARE(body.value("user_name").toString(), QStringLiteral("0903123999"));
        QCOMPARE(body.value("email").toString(), QString());
        // The page has no role boxes to fill, yet the role must go along with the save. Losing it
        // here would be a change to the account that nobody asked for.
        QCOMPARE(body.value("roles").toArray(), QJsonArray({1}));
        QCOMPARE(body.value("locationId").toInteger(), 101);
        // Shown once the refusal's message has had its time, which the test lets run out at once.
        const QString saved = QStringLiteral("Đã lưu thông tin tài khoản");
        auto *timer = SnackBarHost::of(app->s.app.get())->findChild<QTimer *>(QStringLiteral("snackBarTimer"));
        QVERIFY(timer);
        // Either the saved message is already up, or the timer of the refusal is still running.
        // Waiting for one of the two avoids starting the timer at a moment when neither holds.
        QTRY_VERIFY(app->snackBar() == saved || timer->isActive());
        // Restarting the timer with 0 lets the refusal expire on the next pass of the event loop,
        // and the waiting message then takes its place.
        if (app->snackBar() != saved) timer->start(0);
        QTRY_COMPARE(app->snackBar(), saved);
    }

    // Roles that come as {id} maps (a shape the staff reader accepts) go back with the save.
    void ownAccountKeepsRolesSentAsIdMaps() {
        startAsOwner();
        // Changed in the fake's state before the page opens, so the page loads the roles in this
        // shape. Only the ids go back: the maps with 1 and 3 become [1,3], and role_name is
        // dropped.
        fake().state().user(democafe::ownerId)->roles = QJsonArray{QJsonObject{{"id", 1}, {"role_name", "Chủ"}},
                                                                   QJsonObject{{"id", 3}}};
        app->go(QStringLiteral("/home/settings/login-account"));
        QTRY_VERIFY(app->shown<LoginAccountScreen>() && !app->shown<LoginAccountScreen>()->isLoading());
        QSignalSpy ended(app->shown<LoginAccountScreen>(), &LoginAccountScreen::saveEnded);
        QTest::mouseClick(named(QStringLiteral("loginAccountSave")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
        const QJsonObject body = fake().requestsTo("PUT", QStringLiteral("/api/user/7")).first().jsonObject();
        QCOMPARE(body.value("roles").toArray(), QJsonArray({1, 3}));
    }

    // The five pages in two themes give ten rows. The other four themes are tried on the edit page
    // alone, which makes fourteen and keeps the run shorter than the full grid would.
    void layoutAtEverySize_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("theme");
        for (const char *theme : {"light", "dark"}) {
            for (const char *location :
                 {"/home/settings/staff", "/home/settings/staff/new", "/home/settings/staff/12",
                  "/home/settings/login-account", "/home/settings/login-account/change-password"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(location, theme))) << location << theme;
        }
        for (const char *theme : {"blue", "high_contrast", "brand_a", "brand_b"})
            QTest::newRow(theme) << "/home/settings/staff/12" << theme;
    }
    void layoutAtEverySize() {
        QFETCH(QString, location);
        QFETCH(QString, theme);
        startAsOwner();
        QVERIFY(app->chooseTheme(theme));
        app->go(location);
        QTRY_VERIFY(app->wrapper());
        // None of the three loading marks may be up, or the sizes and colours measured would be
        // those of a page still waiting for its data.
        QTRY_VERIFY(!app->shown<QWidget>(QStringLiteral("staffListLoading")) &&
                    !app->shown<QWidget>(QStringLiteral("staffEditLoading")) &&
                    !app->shown<QWidget>(QStringLiteral("loginAccountLoading")));
        // Works on a copy, because remove() and replace() change the string they are called on.
        // For /home/settings/staff/12 in blue this gives staff_staff_12_blue, and the window size
        // is added for each picture.
        const QString shot = QStringLiteral("staff") + QString(location).remove("/home/settings").replace('/', '_') +
                             QLatin1Char('_') + theme;
        QStringList contrast;
        // Gathers what it finds instead of checking on the spot. A QVERIFY in here would leave
        // only the lambda, and one run should report the problems of every size together.
        const auto atSize = [&](QSize size) {
            app->s.screenshot(QStringLiteral("%1_%2x%3").arg(shot).arg(size.width()).arg(size.height()));
            for (const QString &text : lowContrastTexts(app->s.app.get(), app->wrapper()))
                contrast << QStringLiteral("%1: %2").arg(size.width()).arg(text);
            // The list's rows keep the height the page asks for.
            for (QPushButton *row : app->wrapper()->findChildren<QPushButton *>())
                if (row->isVisible() && row->objectName().startsWith("staffRow_") && row->height() < 48)
                    contrast << QStringLiteral("%1: %2 is %3 px high")
                                    .arg(size.width())
                                    .arg(row->objectName())
                                    .arg(row->height());
        };
        // Calls atSize for the sizes that go with the theme, so contrast is complete only after
        // this line and must be checked below it.
        const QStringList problems = layoutProblemsAtEachSizeOfThemeRow(app->s.app.get(), theme, atSize);
        QVERIFY2(contrast.isEmpty(), qPrintable(contrast.join('\n')));
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(StaffScreensTest)

#include "test_staff_screens.moc"
