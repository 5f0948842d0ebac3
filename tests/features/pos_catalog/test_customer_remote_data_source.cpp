/*
 * Runs the customer data source against the fake back office over a real port and checks both
 * directions: the method, path, query and JSON body that go out, and the exception kind, message
 * and code that come back. Each test gets a fresh CatalogFixture and a data source built on its
 * client registry. Replies are shaped by faults set on the fake before the call, and outcomeOf
 * turns the ending into one string to compare. The last test leaves the requests aside and checks
 * the caching of the provider entries.
 */
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "catalog_fixture.h"
#include "core/account/account_providers.h"
#include "core/network/network_providers.h"
#include "core/providers/provider_container.h"
#include "features/pos/data/datasources/customer_remote_data_source.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/presentation/providers/data_source_providers.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace qev;

Q_DECLARE_METATYPE(FakeReply)

using testsupport::CatalogFixture;
using testsupport::outcomeOf;
using testsupport::runTask;

namespace {
// Takes JSON written with single quotes. Unlike obj in the fixture's testsupport namespace, which
// aborts on bad JSON, this one yields an empty object when the text does not parse.
QJsonObject obj(const char *text) { return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object(); }

// The body the customer screens build for a new or edited customer.
QJsonObject customerBody(const QString &name, const QString &phone) {
    QJsonObject body = obj("{'account_id':'501','location_id':101,'customer_code':'','contact_phone':'','mobile':null,"
                           "'email':null,'address':'','description':'','customer_type':1,'customer_category_id':null,"
                           "'disp_status':'1','is_default':'0','loan_limit':0,'birthday':null}");
    // insert replaces the value of a key already present, so the phone ends up under both phone
    // and contact_phone in place of the placeholder above.
    body.insert("customer_full_name", name);
    body.insert("phone", phone);
    body.insert("contact_phone", phone);
    return body;
}
} // namespace

class CustomerRemoteDataSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> f;
    std::unique_ptr<CustomerRemoteDataSource> source;
    const QString key = CatalogFixture::accountKey;
    static constexpr qint64 storeId = CatalogFixture::storeId;

private Q_SLOTS:
    void init() {
        f = std::make_unique<CatalogFixture>();
        // Starts from an empty customer list so that createThenUpdate can expect a size of 1 and
        // take first() as the customer it has just made.
        f->store().customers.clear();
        source = std::make_unique<CustomerRemoteDataSource>(f->registry);
    }
    void cleanup() {
        // The data source goes first because it was built on the fixture's registry, and the fake
        // server and sessions go with the fixture.
        source.reset();
        f.reset();
    }

    // Create, then edit: the body goes out exactly as built, the store id as the query.
    void createThenUpdate() {
        const QJsonObject created = customerBody("Nguyễn Thị Hồng", "0912345678");
        runTask(source->createCustomer(key, created, storeId));
        FakeRequest request = f->fake.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QString("/api/customer"));
        QCOMPARE(request.query, (QList<QPair<QString, QString>>{{"locationId", "101"}}));
        QCOMPARE(request.jsonObject(), created);
        QCOMPARE(f->store().customers.size(), 1);
        const QString id = QString::number(f->store().customers.first().value("customer_id").toInteger());

        // The second customer has another name but the phone number of the first, which the back
        // office refuses; its own message reaches the caller with no code, shown as "-".
        QCOMPARE(outcomeOf([&] {
                     runTask(source->createCustomer(key, customerBody("Trần Văn Minh", "0912345678"), storeId));
                 }),
                 "Server|Số điện thoại đã được sử dụng|-");

        const QJsonObject edited = customerBody("Nguyễn Thị Hồng Nhung", "0912345678");
        runTask(source->updateCustomer(key, edited, id, storeId));
        request = f->fake.lastRequest();
        QCOMPARE(request.method, QByteArray("PUT"));
        QCOMPARE(request.path, "/api/customer/" + id);
        QCOMPARE(request.queryValue("locationId"), QString("101"));
        QCOMPARE(request.jsonObject(), edited);
        QCOMPARE(f->store().customers.first().value("customer_full_name").toString(), QString("Nguyễn Thị Hồng Nhung"));

        QCOMPARE(outcomeOf([&] { runTask(source->updateCustomer(key, edited, "9999", storeId)); }),
                 "NotFound|Customer not found|NOT_FOUND");
    }

    void replies_data() {
        QTest::addColumn<bool>("update");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("expected");
        auto body = [](int status, const char *json) {
            return FakeFault::status(status, QByteArray(json).replace('\'', '"'));
        };
        // With no message in the refusal, the failure is described by method and path instead; 7
        // is the id that replies() passes to updateCustomer.
        QTest::newRow("create: refusal without message")
            << false << body(200, "{'success':false}") << "Server|POST /api/customer|-";
        QTest::newRow("update: refusal without message")
            << true << body(200, "{'success':false}") << "Server|PUT /api/customer/7|-";
        QTest::newRow("create: refusal with message")
            << false << body(200, "{'success':false,'message':'Tên khách hàng không được để trống'}")
            << "Server|Tên khách hàng không được để trống|-";
        // The refusal check looks for the boolean false; the text 'false' is a different JSON
        // type, so the call ends as done.
        QTest::newRow("create: success other than false is done") << false << body(200, "{'success':'false'}") << "ok";
        QTest::newRow("update: body not an object")
            << true << FakeFault::plainText(200, "OK") << "Server|PUT /api/customer/7 (not a JSON object)|-";
        QTest::newRow("create: list body")
            << false << body(200, "[]") << "Server|POST /api/customer (not a JSON object)|-";
        // The message x from the reply is not used: a 404 gets a fixed text and the code
        // NOT_FOUND.
        QTest::newRow("update: 404") << true << body(404, "{'message':'x'}") << "NotFound|Customer not found|NOT_FOUND";
        QTest::newRow("create: 401 with message") << false << body(401, "{'message':'Phiên đăng nhập hết hạn'}")
                                                  << "Unauthorized|Phiên đăng nhập hết hạn|UNAUTHORIZED";
        QTest::newRow("update: 401 without message")
            << true << FakeFault::plainText(401, "no") << "Unauthorized|Server error|UNAUTHORIZED";
        QTest::newRow("create: 422") << false << body(422, "{'message':'Email không hợp lệ'}")
                                     << "Server|Email không hợp lệ|422";
        QTest::newRow("update: connection dropped") << true << FakeFault::drop() << "Network|No internet connection|-";
    }
    void replies() {
        QFETCH(bool, update);
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        // The fault is bound to the path of the operation under test and stays for every request,
        // so a repeated send would meet the same answer.
        f->fake.failAlways("*", update ? "/api/customer/*" : "/api/customer", fault);
        const QJsonObject body = customerBody("Lê Hoàng Anh", "0987654321");
        QCOMPARE(outcomeOf([&] {
                     if (update) runTask(source->updateCustomer(key, body, "7", storeId));
                     else runTask(source->createCustomer(key, body, storeId));
                 }),
                 expected);
    }

    void accountWithoutSession() {
        // The fixture signs in owner alone, so ghost has no session; the lookup failure comes out
        // wrapped in a text that names the operation.
        QCOMPARE(outcomeOf([&] { runTask(source->createCustomer("ghost", {}, storeId)); }),
                 "Server|Failed to create customer: No active session for account ghost|-");
        QCOMPARE(outcomeOf([&] { runTask(source->updateCustomer("ghost", {}, "7", storeId)); }),
                 "Server|Failed to update customer: No active session for account ghost|-");
    }

    // The data-source entries keep their object until the client registry is rebuilt.
    void providersFollowTheRegistry() {
        // Just the session manager is overridden, so the container builds its own client registry,
        // the one invalidated below, rather than using the fixture's.
        ProviderContainer container({sessionManagerProvider.overrideWithValue(f->sessions)});
        const auto products = container.read(productRemoteDataSourceProvider);
        QCOMPARE(container.read(productRemoteDataSourceProvider), products);
        const auto customers = container.read(customerRemoteDataSourceProvider);
        const auto discounts = container.read(discountRemoteDataSourceProvider);
        const auto toppings = container.read(toppingRemoteDataSourceProvider);
        container.invalidate(apiClientRegistryProvider);
        // The earlier results are still held in the locals above, so a difference means a new
        // object was built.
        QVERIFY(container.read(productRemoteDataSourceProvider) != products);
        QVERIFY(container.read(customerRemoteDataSourceProvider) != customers);
        QVERIFY(container.read(discountRemoteDataSourceProvider) != discounts);
        QVERIFY(container.read(toppingRemoteDataSourceProvider) != toppings);
    }
};

QEV_TEST_CLASS(CustomerRemoteDataSourceTest)
#include "test_customer_remote_data_source.moc"
