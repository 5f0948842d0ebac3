/*
 * Runs the customer group source against an in-process fake back office and checks both ends: the
 * requests the fake recorded and the rows or errors the caller gets. Faults queued on the fake
 * stand in for odd replies and failures, and outcomeOf turns each result into one line of text to
 * compare. Writes made through the source are checked directly in the fake's own group table.
 * Every test gets a new fixture and source, so changes to that table don't carry over.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "backoffice/customer_category_fake_data.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "features/customers/data/datasources/customer_category_remote_data_source.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using testsupport::CatalogFixture;
using testsupport::obj;
using testsupport::outcomeOf;
using testsupport::reply;
using testsupport::runTask;


// The group source against the fake back office: what it sends, how it reads replies, how each
// failure reaches the caller, and that the fake keeps its groups a tree whatever it is sent.
class CustomerCategorySourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> f;
    // Declared after the fixture whose registry it is built on, so it is also destroyed first.
    std::unique_ptr<CustomerCategoryRemoteDataSource> source;
    static constexpr qint64 storeId = CatalogFixture::storeId;

    // Returns a reference to the fake's live table, so a write made through the source shows in
    // the next call.
    QList<CustomerCategoryRow> &groups() {
        return f->fake.state().feature<FakeCustomerCategoryData>().groups(int(storeId));
    }
    // Passing std::nullopt for the account id makes the source send the account key in its place;
    // the default sends the numeric id.
    CustomerCategorySearchReply search(const QString &text,
                                       std::optional<qint64> accountId = CatalogFixture::accountId) {
        return runTask(source->search(CatalogFixture::accountKey, accountId, storeId, text));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row.
    void init() {
        f = std::make_unique<CatalogFixture>();
        source = std::make_unique<CustomerCategoryRemoteDataSource>(f->registry);
    }
    // The source goes first because it was built on the fixture's registry.
    void cleanup() {
        source.reset();
        f.reset();
    }

    void searchSendsTheBodyKeyForKey() {
        const CustomerCategorySearchReply all = search(QString());
        QCOMPARE(all.rows.size(), groups().size());
        QCOMPARE(all.count, qint64(groups().size()));
        const FakeRequest sent = f->fake.requestsTo("POST", "/api/customer-category/search").last();
        QCOMPARE(sent.queryValue("locationId"), QString::number(storeId));
        // The whole params object is compared, so an extra, missing or renamed key fails as well
        // as a wrong value.
        QCOMPARE(sent.jsonObject().value("params").toObject(),
                 obj("{'filter':{},'paging':{'pageNumber':1,'pageSize':1000},'sort':{'category_name':'asc'},"
                     "'searchText':''}"));
        QCOMPARE(sent.jsonObject().value("accountId"), QJsonValue(CatalogFixture::accountId));
        QCOMPARE(sent.jsonObject().value("locationId"), QJsonValue(storeId));

        // Without an account id the account key stands in for it; the text goes as given.
        const CustomerCategorySearchReply found = search(QStringLiteral(" vàng"), std::nullopt);
        const QJsonObject body = f->fake.requestsTo("POST", "/api/customer-category/search").last().jsonObject();
        QCOMPARE(body.value("accountId"), QJsonValue(CatalogFixture::accountKey));
        QCOMPARE(body.value("params").toObject().value("searchText"), QJsonValue(" vàng"));
        QCOMPARE(found.rows.size(), 1);
    }

    // A successful row expects "<count> rows <number of rows>"; a failing one expects kind,
    // message and code joined by bars, with a dash where there is no code.
    void readsEveryReplyShape_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("outcome");
        // The count is read from text and kept apart from the rows received: '12' with two rows
        // gives "12 rows 2".
        QTest::newRow("count as text") << FakeFault::replyWith(reply("{'success':true,'count':'12','data':[{},{}]}"))
                                       << "12 rows 2";
        // The entry 'x' is not an object and is dropped, leaving two of three. The unreadable
        // count then falls back to those two rows, not to the list's length of three. The absent
        // success key does not count as a failure.
        QTest::newRow("count unreadable")
            << FakeFault::replyWith(reply("{'data':[{'customer_category_id':1},'x',{}],'count':'many'}")) << "2 rows 2";
        // The HTTP status alone does not decide: success false becomes an error carrying the
        // reply's own message.
        QTest::newRow("success false with 200")
            << FakeFault::replyWith(reply("{'success':false,'message':'Không có quyền','data':[]}"))
            << "Server|Không có quyền|-";
        // A list nested one level deeper is refused, not unwrapped.
        QTest::newRow("data not a list") << FakeFault::replyWith(reply("{'success':true,'data':{'data':[]}}"))
                                         << "Server|Group search reply (data is not a list)|-";
        QTest::newRow("not an object") << FakeFault::replyWith(reply("[]"))
                                       << "Server|Group search reply (not a JSON object)|-";
        QTest::newRow("404 with a message")
            << FakeFault::replyWith(reply("{'success':false,'message':'Không tìm thấy'}", 404))
            << "NotFound|Không tìm thấy|NOT_FOUND";
        // With no JSON to take a message from, a general one is used and the status becomes the
        // code.
        QTest::newRow("500 without JSON") << FakeFault::plainText(500, "oops") << "Server|Server error|500";
        // The fake holds its reply back, so this row ends through the request's time limit.
        QTest::newRow("time-out") << FakeFault::stall() << "Timeout|Request timeout|TIMEOUT";
    }
    void readsEveryReplyShape() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, outcome);
        f->fake.failNext("POST", "/api/customer-category/search", fault);
        CustomerCategorySearchReply result;
        QString got = outcomeOf([&] { result = search(QString()); });
        // Only a success is rewritten into counts; an error text is compared as it came, and the
        // result then still holds its defaults.
        if (got == QLatin1String("ok")) got = QStringLiteral("%1 rows %2").arg(result.count).arg(result.rows.size());
        QCOMPARE(got, outcome);
    }

    void readsAndWritesOneGroup() {
        // A copy, not a reference, so the later create and update cannot alter the expected row.
        const CustomerCategoryRow chosen = groups().at(2);
        const QString id = lenientIdOf(chosen);
        QCOMPARE(runTask(source->getById(CatalogFixture::accountKey, id, storeId)), chosen);

        // No group has this id, so the fake's own not-found reply is what reaches the caller.
        QString outcome = outcomeOf([&] { runTask(source->getById(CatalogFixture::accountKey, "4040", storeId)); });
        QCOMPARE(outcome, QString("NotFound|Không tìm thấy nhóm khách hàng|NOT_FOUND"));

        runTask(source->create(CatalogFixture::accountKey,
                               obj("{'parent_id':0,'category_name':'Mới','description':null,'level_depth':0,"
                                   "'tree_path':'','location_id':101,'account_id':'1'}"),
                               storeId));
        QCOMPARE(groups().last().value("category_name"), QJsonValue("Mới"));
        runTask(source->update(CatalogFixture::accountKey, obj("{'category_name':'Đổi tên'}"), id, storeId));
        // Index 2 still means the same group, because the create above added its row at the end.
        QCOMPARE(groups().at(2).value("category_name"), QJsonValue("Đổi tên"));

        outcome = outcomeOf(
            [&] { runTask(source->create(CatalogFixture::accountKey, obj("{'category_name':''}"), storeId)); });
        QCOMPARE(outcome, QString("Server|Tên nhóm không được để trống|-"));
    }

    // An id goes into the path as one segment, or not at all.
    void keepsIdsToOnePathSegment() {
        // No group has the id "a/b", so a reply is queued to let the call succeed and leave its
        // path to inspect.
        f->fake.failNext("GET", "/api/customer-category/*", FakeFault::replyWith(reply("{'data':{'a':1}}")));
        runTask(source->getById(CatalogFixture::accountKey, "a/b", storeId));
        QCOMPARE(f->fake.requestsTo("GET", "/api/customer-category/*").last().path,
                 QString("/api/customer-category/a%2Fb"));
        // Taken before the call, so that an unchanged number shows the id was refused before
        // anything was sent. As a path segment, ".." would mean the level above.
        const int before = f->fake.requests().size();
        const QString outcome = outcomeOf(
            [&] { runTask(source->update(CatalogFixture::accountKey, obj("{'category_name':'x'}"), "..", storeId)); });
        // Only kind and message are compared; the code is left open.
        QCOMPARE(outcome.section('|', 0, 1), QString("Validation|Invalid id"));
        QCOMPARE(f->fake.requests().size(), before);
    }

    // The fake refuses a parent inside the group's own subtree, so its table stays a tree.
    void fakeKeepsItsGroupsATree() {
        // The test relies on these three positions forming a chain, each group the parent of the
        // next.
        const QString top = lenientIdOf(groups().at(1));    // Khách thân thiết
        const QString middle = lenientIdOf(groups().at(2)); // Thành viên Bạc, below it
        const QString leaf = lenientIdOf(groups().at(3));   // Thành viên Vàng, below that
        // Both parents would close a loop: the group under itself, and the group under its own
        // grandchild.
        for (const QString &parent : {top, leaf}) {
            const QString outcome = outcomeOf([&] {
                runTask(source->update(CatalogFixture::accountKey,
                                       QJsonObject{{"parent_id", parent}, {"category_name", "x"}}, top, storeId));
            });
            QCOMPARE(outcome, QString("Server|Không thể chọn nhóm con làm nhóm cha|-"));
        }
        // Moving the middle group to the root is fine; every chain still ends at the root.
        runTask(
            source->update(CatalogFixture::accountKey, obj("{'parent_id':0,'category_name':'Bạc'}"), middle, storeId));
        // Climbs from each group by parent id until it reaches the root, looking up every parent
        // in the table on the way.
        for (const CustomerCategoryRow &group : groups()) {
            QSet<QString> seen;
            QJsonObject at = group;
            while (true) {
                QString parent = lenientIdOf(at, "parent_id");
                // A missing or JSON null parent reads as empty text and a numeric zero as "0";
                // each of these ends the climb at the root.
                if (parent.isEmpty() || parent == "0" || parent == "null") break;
                // The set starts empty for each group, since groups may share ancestors. Without
                // it, a loop would keep the climb going forever.
                QVERIFY2(!seen.contains(parent), "a loop among the groups");
                seen.insert(parent);
                const auto next = std::find_if(groups().begin(), groups().end(),
                                               [&](const QJsonObject &g) { return lenientIdOf(g) == parent; });
                // A parent id that matches no group fails here, before the iterator is
                // dereferenced.
                QVERIFY(next != groups().end());
                at = *next;
            }
        }
    }

private:
    // Ids may be stored as numbers or as text, and both must compare equal: 12 and "12" each give
    // "12". The cast to qint64 keeps large ids in plain digits, where formatting the double
    // directly would turn 1000000 into "1e+06". Null or a missing key gives an empty string.
    static QString lenientIdOf(const QJsonObject &row, const char *key = "customer_category_id") {
        const QJsonValue v = row.value(QLatin1String(key));
        return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
    }
};

QEV_TEST_CLASS(CustomerCategorySourceTest)

#include "test_customer_category_source.moc"
