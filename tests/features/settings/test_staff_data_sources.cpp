/*
 * Drives the staff and signed-in account sources against a fake back office, then checks the pure
 * helpers that read roles and the owner flag. For the request tests, run turns an operation name
 * into one call and its outcome into a short text, so one table can cover every route. routeOf
 * names the method and path where a fault is planted before that call. The fixture and both
 * sources are rebuilt for each row, which keeps planted faults, recorded requests and logs from
 * leaking into the next. The last test reads the log files back to see that passwords stay out of
 * them.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "features/settings/data/datasources/login_account_remote_data_source.h"
#include "features/settings/data/datasources/staff_users_remote_data_source.h"
#include "features/settings/domain/staff_roles.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "test_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QTest>

using namespace qev;

using testsupport::CatalogFixture;
using testsupport::obj;
using testsupport::reply;
using testsupport::runTask;
using testsupport::val;

namespace {

// Puts the reported count beside the names, so a table row can show the two disagreeing, as in "12
// [A, B, C]".
QString namesOf(const StaffSearchResult &result) {
    QStringList names;
    for (const QJsonObject &user : result.items) names << user.value("user_full_name").toString();
    return QStringLiteral("%1 [%2]").arg(result.count).arg(names.join(", "));
}

QString idsText(const QList<qint64> &ids) {
    QStringList parts;
    for (const qint64 id : ids) parts << QString::number(id);
    return parts.join(',');
}

} // namespace

// The staff users and signed-in account sources against the demo café's back office: what each
// sends, how it reads every reply shape the back office has, and what reaches the caller when it
// fails.
class StaffDataSourcesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> f;
    // Both sources are built on the fixture's registry, so they are declared after it and are
    // destroyed before it.
    std::unique_ptr<StaffUsersRemoteDataSource> users;
    std::unique_ptr<LoginAccountRemoteDataSource> account;
    const QString key = CatalogFixture::accountKey;

    // Runs `op` with fixed arguments on user `id`: "ok", "ok:<result>" or "fail:<text shown>".
    QString run(const QString &op, const QString &id = QStringLiteral("12")) {
        // Stays empty for operations that return nothing. An empty name from a get would therefore
        // also read as plain "ok".
        QString result;
        try {
            if (op == "search") {
                result = namesOf(
                    runTask(users->searchUsers(key, CatalogFixture::accountId, CatalogFixture::storeId, "")));
            } else if (op == "get") {
                result = runTask(users->getUser(key, id, CatalogFixture::storeId)).value("user_full_name").toString();
            } else if (op == "update") {
                runTask(users->updateUser(key, id, obj("{'user_full_name':'Trần Minh'}"), CatalogFixture::storeId));
            } else if (op == "create") {
                // theLogMasksPasswords searches the logs for this password and for those of the
                // "password" operation, so the literals must be changed together.
                runTask(users->createUser(key, obj("{'user_name':'0911000111','contact_phone':'0911000111',"
                                                   "'user_password':'abc123','user_full_name':'Lý Hoa'}")));
            } else if (op == "delete") {
                runTask(users->deleteUser(key, id, CatalogFixture::storeId));
            } else if (op == "me") {
                result = runTask(account->getMe(key)).value("user_full_name").toString();
            } else if (op == "password") {
                runTask(account->updatePassword(key, "owner-pw", "newpass1", "newpass1"));
            } else {
                // Ends the process rather than throwing, so a mistyped operation in a table cannot
                // pass for an expected "fail:".
                qFatal("unknown operation");
            }
        } catch (...) {
            // Whatever was thrown is turned into the text the user would see, so the tables check
            // the source and the wording of the failure together.
            return QStringLiteral("fail:") + settingsFailureText(std::current_exception());
        }
        return result.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok:") + result;
    }

    // The 12 in these paths is the default id of run; a fault planted here would miss a call made
    // with another id. An unknown operation gives an empty pair.
    static QPair<QByteArray, QString> routeOf(const QString &op) {
        static const QHash<QString, QPair<QByteArray, QString>> routes{
            {"search", {"POST", "/api/user/search"}},
            {"get", {"GET", "/api/user/12"}},
            {"update", {"PUT", "/api/user/12"}},
            {"create", {"POST", "/api/user"}},
            {"delete", {"DELETE", "/api/user/12"}},
            {"me", {"GET", "/api/auth/me"}},
            {"password", {"POST", "/api/auth/update-password"}}};
        return routes.value(op);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row.
    void init() {
        f = std::make_unique<CatalogFixture>();
        users = std::make_unique<StaffUsersRemoteDataSource>(f->registry);
        account = std::make_unique<LoginAccountRemoteDataSource>(f->registry);
    }
    void cleanup() {
        // The sources go first, while the registry they were built on still exists.
        users.reset();
        account.reset();
        f.reset();
    }

    // Each operation against its route's own reply shapes, refusals and transport failures.
    void repliesReachTheCaller_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("expected");
        // The row name is also a switch: a name containing "as sent" gets no planted fault, so
        // that phrase must stay out of the names of the other rows.
        const auto row = [](const char *name, const char *op, const FakeFault &fault, const char *expected) {
            QTest::newRow(name) << QString(op) << fault << QString(expected);
        };
        const auto with = [](const char *json) { return FakeFault::replyWith(reply(json)); };
        // The fake's own answer, as the back office sends it.
        row("search as sent", "search", FakeFault(), "ok:3 [Nguyễn Thị Lan, Trần Văn Minh, Phạm Thu Hà]");
        // A count sent as text is read as a number and wins over the length of the list: three
        // names, but 12 in total.
        row("search nested count text", "search",
            with("{'success':true,'data':{'data':[{'user_full_name':'A'},{'user_full_name':'B'},"
                 "{'user_full_name':'C'}],'count':'12'}}"),
            "ok:12 [A, B, C]");
        // Without a count the total is the length of the list.
        row("search nested no count", "search",
            with(
                "{'success':true,'data':{'data':[{'user_full_name':'A'},{'user_full_name':'B'},{'user_full_name':'C'}]}}"),
            "ok:3 [A, B, C]");
        // The 7 is not an object and is left out of the items, yet the total still counts it: 3
        // with two names. A list directly under data is accepted, and so is a reply without a
        // success flag.
        row("search list with a number", "search", with("{'data':[{'user_full_name':'A'},{'user_full_name':'B'},7]}"),
            "ok:3 [A, B]");
        // The refusal wins over the data that came with it. With no message in the reply, the
        // general server error text is shown.
        row("search success false", "search", with("{'success':false,'data':[{'user_full_name':'A'}]}"),
            "fail:Máy chủ báo lỗi");
        row("search text body", "search", with("'nothing'"), "fail:Máy chủ trả lời dữ liệu không đọc được");
        row("search html", "search", FakeFault::htmlPage(), "fail:Máy chủ trả lời dữ liệu không đọc được");
        row("search 500", "search", FakeFault::replyWith(reply("{'success':false,'message':'Lỗi máy chủ'}", 500)),
            "fail:Lỗi máy chủ");
        row("get as sent", "get", FakeFault(), "ok:Trần Văn Minh");
        // A get needs a real boolean true; the text "true" counts as a refusal.
        row("get success as text", "get", with("{'success':'true','data':{'user_full_name':'A'}}"),
            "fail:Máy chủ báo lỗi");
        row("get refused", "get", with("{'success':false,'message':'Không tìm thấy'}"), "fail:Không tìm thấy");
        row("get data list", "get", with("{'success':true,'data':[]}"), "fail:Máy chủ trả lời dữ liệu không đọc được");
        row("get html", "get", FakeFault::htmlPage(), "fail:Máy chủ trả lời dữ liệu không đọc được");
        // The 401 gets the session-expired text.
        row("get 401", "get", FakeFault::unauthorizedStatus(),
            "fail:Phiên đăng nhập đã hết hạn, vui lòng đăng nhập lại");
        row("update as sent", "update", FakeFault(), "ok");
        // An update also looks inside data: a false there refuses the save although the outer flag
        // says true, and its message is the one shown.
        row("update nested false", "update", with("{'success':true,'data':{'success':false,'message':'Trùng số'}}"),
            "fail:Trùng số");
        row("update nested false no message", "update", with("{'success':true,'data':{'success':false}}"),
            "fail:Máy chủ báo lỗi");
        // A list under data carries no inner flag, so the outer true decides. In the next row the
        // whole body is a list, and that is unreadable.
        row("update data list", "update", with("{'success':true,'data':[]}"), "ok");
        row("update list body", "update", with("[]"), "fail:Máy chủ trả lời dữ liệu không đọc được");
        row("update html", "update", FakeFault::htmlPage(), "fail:Máy chủ trả lời dữ liệu không đọc được");
        row("create as sent", "create", FakeFault(), "ok");
        // A create is refused only by a boolean false, so the text "false" passes, unlike the
        // stricter reading of a get or a password change.
        row("create false as text", "create", with("{'success':'false'}"), "ok");
        row("create false", "create", with("{'success':false}"), "fail:Máy chủ báo lỗi");
        row("create false message", "create", with("{'success':false,'message':'Trùng số'}"), "fail:Trùng số");
        row("create html", "create", FakeFault::htmlPage(), "fail:Máy chủ trả lời dữ liệu không đọc được");
        row("create 500", "create", FakeFault::replyWith(reply("{'message':'Lỗi máy chủ'}", 500)), "fail:Lỗi máy chủ");
        // An empty body is a success for a delete.
        row("delete as sent (empty body)", "delete", FakeFault(), "ok");
        row("delete false", "delete", with("{'success':false}"), "fail:Máy chủ báo lỗi");
        row("delete time-out", "delete", FakeFault::stall(), "fail:");
        row("me as sent", "me", FakeFault(), "ok:Nguyễn Thị Lan");
        // The record may come without the success and data wrapper.
        row("me bare", "me", with("{'user_full_name':'Bare','user_type':'1'}"), "ok:Bare");
        row("me list", "me", with("[]"), "fail:Máy chủ trả lời dữ liệu không đọc được");
        row("password as sent", "password", FakeFault(), "ok");
        row("password refused", "password", with("{'success':false,'message':'Sai mật khẩu'}"), "fail:Sai mật khẩu");
        row("password success as text", "password", with("{'success':'true'}"), "fail:Máy chủ báo lỗi");
        // A JSON text in place of an object is accepted here, while a search refuses one. An HTML
        // page is still unreadable.
        row("password text body", "password", with("'ok'"), "ok");
        row("password html", "password", FakeFault::htmlPage(), "fail:Máy chủ trả lời dữ liệu không đọc được");
    }
    void repliesReachTheCaller() {
        QFETCH(QString, op);
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        // The path must be the one the operation really calls; otherwise the planted fault is not
        // met and the request count at the end is wrong.
        const auto [method, path] = routeOf(op);
        // A row "as sent" takes the fake's own answer.
        if (!QByteArray(QTest::currentDataTag()).contains("as sent")) f->fake.failNext(method, path, fault);
        const QString outcome = run(op);
        if (fault.kind == FakeFault::Kind::Stall) {
            // A time-out's text is the client's own; what matters is that it failed.
            QVERIFY2(outcome.startsWith(expected), qPrintable(outcome));
            // The held request is let go once the outcome is known, before cleanup takes the
            // fixture down.
            f->fake.releaseStalled();
        } else {
            QCOMPARE(outcome, expected);
        }
        // Exactly one request, also after a 500 or a time-out: a failed call is not repeated on
        // its own.
        QCOMPARE(f->fake.requestsTo(method, path).size(), 1);
    }

    void searchBodyAsksForTheFirstPage() {
        run("search");
        const QJsonObject body = f->fake.lastRequest().jsonObject();
        // The account and location ids are sent twice, inside params and at the top level, and the
        // whole body is compared, so an added or dropped field fails too.
        QCOMPARE(body, obj("{'params':{'filter':{},'paging':{'pageNumber':1,'pageSize':200},'searchText':'',"
                           "'accountId':501,'locationId':101},'accountId':501,'locationId':101}"));
    }

    // An id goes into the path as one segment; one that could climb is refused before sending.
    void userIdsStayOneSegment() {
        // Emptying the record first leaves just the requests made by the calls below.
        f->fake.clearRequests();
        QVERIFY(run("get", "a/b").startsWith("fail:"));
        // The slash is escaped to %2F, so the id stays one segment and the request does go out; it
        // fails only afterwards.
        QCOMPARE(f->fake.lastRequest().path, QStringLiteral("/api/user/a%2Fb"));
        f->fake.clearRequests();
        for (const char *id : {"5/../7", "..", ""}) {
            QVERIFY(run("delete", id).startsWith("fail:"));
            QVERIFY(run("update", id).startsWith("fail:"));
        }
        // The "fail:" alone could have come from the server. Zero recorded requests prove that the
        // ids were refused before sending.
        QCOMPARE(f->fake.requests().size(), 0);
    }

    void rolesParseInTheirOrder_data() {
        QTest::addColumn<QJsonValue>("roles");
        QTest::addColumn<QString>("ids");
        // Ids keep the order of first appearance. The text '8' becomes a number, the objects give
        // 1, 4 and 5 through role_id, pivot and id, 'x' and true are skipped, and the second 3 is
        // dropped as a duplicate.
        QTest::newRow("mixed list") << val("[3,'8',{'role_id':'1'},{'pivot':{'roleId':4}},{'id':5},'x',true,3]")
                                    << "3,8,1,4,5";
        QTest::newRow("null role_id falls to roleId") << val("[{'role_id':null,'roleId':7}]") << "7";
        // Integers and reals stay apart as the JSON text wrote them.
        QTest::newRow("object real skipped, bare real kept") << val("[{'role_id':3.0},3.0]") << "3";
        // Cut towards zero, not rounded down: 2.9 gives 2 and -1.5 gives -1. A negative id is not
        // filtered out.
        QTest::newRow("bare real truncated") << val("[2.9,-1.5]") << "2,-1";
        // A single role object is not taken as a list of one; the result is empty.
        QTest::newRow("not a list") << val("{'role_id':3}") << "";
        QTest::newRow("none") << QJsonValue() << "";
    }
    void rolesParseInTheirOrder() {
        QFETCH(QJsonValue, roles);
        QFETCH(QString, ids);
        QCOMPARE(idsText(parseStaffBoRoleIdsFromApi(roles)), ids);
    }

    // The own account's save sends back every role the record holds, as it holds it.
    void ownRolesGoBackAsHeld_data() {
        QTest::addColumn<QJsonValue>("roles");
        QTest::addColumn<QJsonValue>("sent");
        // Unlike the parsing above, nothing is converted: '1' goes back as text and 3 as a number.
        QTest::newRow("role_id") << val("[{'role_id':'1'},{'role_id':3}]") << val("['1',3]");
        QTest::newRow("id") << val("[{'id':1,'name':'Quản lý'},{'id':3}]") << val("[1,3]");
        QTest::newRow("roleId") << val("[{'roleId':5}]") << val("[5]");
        // A null id does not count as held, so the search goes on to the pivot.
        QTest::newRow("pivot") << val("[{'id':null,'pivot':{'role_id':8}}]") << val("[8]");
        QTest::newRow("bare numbers and texts") << val("[4,'5']") << val("[4,'5']");
        // The result is an empty list, not null, when no entry holds an id.
        QTest::newRow("no id at all left out") << val("[{'name':'x'},true,null]") << val("[]");
        QTest::newRow("not a list") << val("{'role_id':3}") << val("[]");
    }
    void ownRolesGoBackAsHeld() {
        QFETCH(QJsonValue, roles);
        QFETCH(QJsonValue, sent);
        QCOMPARE(QJsonValue(ownRoleIdsFromRaw(roles)), sent);
    }

    void ownerIsUserTypeOneAsText_data() {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("owner");
        QTest::newRow("text 1") << obj("{'user_type':'1'}") << true;
        QTest::newRow("number 1") << obj("{'user_type':1}") << true;
        // The JSON reader keeps a whole real as an integer, so 1.0 reads as the number 1.
        QTest::newRow("real 1.0") << obj("{'user_type':1.0}") << true;
        QTest::newRow("staff") << obj("{'user_type':'2'}") << false;
        // A record without user_type is not an owner.
        QTest::newRow("missing") << obj("{}") << false;
    }
    void ownerIsUserTypeOneAsText() {
        QFETCH(QJsonObject, record);
        QFETCH(bool, owner);
        QCOMPARE(isOwnerRecord(record), owner);
    }

    // The first password travels in the create request only, and the log never shows it.
    void theLogMasksPasswords() {
        // Both operations must succeed first; if nothing had been sent, the searches for passwords
        // in the log would pass without proving anything.
        QCOMPARE(run("create"), QStringLiteral("ok"));
        QCOMPARE(run("password"), QStringLiteral("ok"));
        // The password did leave in the request, so its absence from the log comes from the
        // logging and not from an empty field.
        QCOMPARE(f->fake.requestsTo("POST", "/api/user").first().jsonObject().value("user_password").toString(),
                 QStringLiteral("abc123"));
        for (const QString &path : {f->settings.log->textFilePath(), f->settings.log->jsonFilePath()}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray log = file.readAll();
            // Shows that the JSON log really recorded the password call, so the checks below are
            // not run on a log that missed it.
            if (path == f->settings.log->jsonFilePath()) QVERIFY(log.contains("/api/auth/update-password"));
            QVERIFY(!log.contains("abc123"));
            QVERIFY(!log.contains("owner-pw"));
            QVERIFY(!log.contains("newpass1"));
        }
    }
};

// The moc file has to be included at the end because the Q_OBJECT class is defined in a .cpp file.
QEV_TEST_CLASS(StaffDataSourcesTest)
#include "test_staff_data_sources.moc"
