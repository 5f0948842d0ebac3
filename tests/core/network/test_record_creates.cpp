#include "../../features/pos_catalog/catalog_fixture.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "backoffice/sync_fake_data.h"
#include "core/exceptions/failure_text.h"
#include "core/network/api_failure.h"
#include "core/network/http_client.h"
#include "core/offline/outbox_event.h"
#include "core/sync/error_classifier.h"
#include "core/sync/havero_sync_api.h"
#include "features/pos/data/datasources/customer_remote_data_source.h"
#include "features/pos/data/datasources/order_remote_data_source.h"
#include "features/pos/data/datasources/store_location_remote_data_source.h"
#include "run_task.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

using namespace qev;

using testsupport::CatalogFixture;
using testsupport::obj;
using testsupport::runTask;

namespace {

const QString kOwner = CatalogFixture::accountKey;
constexpr qint64 kOwnerStore = CatalogFixture::storeId;

// How a call ended: "ok" or the kind of its failure, whether the request had left whole, and
// whether a write may have been carried out.
struct Ending {
    QString kind = QStringLiteral("ok");
    bool left = false;
    bool landed = false;
};

QString kindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::connectionLost: return QStringLiteral("connectionLost");
    case FailureKind::noConnection: return QStringLiteral("noConnection");
    default: return QStringLiteral("other (%1)").arg(int(kind));
    }
}

Ending endingOf(const std::function<void()> &call) {
    try {
        call();
        return {};
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        bool left = false;
        try {
            throw;
        } catch (const AppException &e) {
            left = e.requestLeft();
        } catch (const ApiFailure &failure) {
            left = failure.requestSent();
        }
        return {kindName(failureKind(error)), left, writeMayHaveLanded(error)};
    }
}

// One call through the source the app sends it with, and the route it reaches.
struct Call {
    const char *name;
    QByteArray method;
    QString path;
    std::function<void(CatalogFixture &)> run;
};

const QList<Call> &calls() {
    static const QList<Call> list{
        {"order create", "POST", "/api/order",
         [](CatalogFixture &f) {
             runTask(OrderRemoteDataSource(f.registry)
                         .createOrder(kOwner, obj("{'accountId':501,'locationId':101,'tableId':'101101','details':"
                                                  "[{'productId':'1','productName':'A','quantity':1,'price':1000}]}")));
         }},
        {"customer create", "POST", "/api/customer",
         [](CatalogFixture &f) {
             runTask(CustomerRemoteDataSource(f.registry)
                         .createCustomer(kOwner, obj("{'customer_full_name':'Lê Hoàng Anh','phone':'0911222333'}"),
                                         kOwnerStore));
         }},
        {"order search", "POST", "/api/order/search-pending",
         [](CatalogFixture &f) {
             runTask(OrderRemoteDataSource(f.registry).searchPendingOrdersFull(kOwner, kOwnerStore));
         }},
        {"store read", "GET", "/api/location/101",
         [](CatalogFixture &f) {
             runTask(StoreLocationRemoteDataSource(f.registry).getLocation(kOwner, kOwnerStore));
         }},
    };
    return list;
}

const Call &callNamed(const QString &name) {
    for (const Call &call : calls())
        if (name == QLatin1String(call.name)) return call;
    qFatal("no call %s", qPrintable(name));
}

// An invoice of the outbox, as the payment queues it.
OutboxEvent invoiceEvent(const QString &ref) {
    OutboxEvent e;
    e.id = e.entityId = QStringLiteral("EV-") + ref;
    e.accountId = kOwner;
    e.entity = QStringLiteral("invoice");
    e.op = OutboxOp::create;
    e.payload = QJsonObject{{"locationId", kOwnerStore}, {"refTransactionCode", ref}, {"totalAmount", 45000}};
    e.idempotencyKey = QStringLiteral("invoice|create|") + ref;
    return e;
}

} // namespace

// A request that makes a record reaches the back office once at most: when its connection closes
// before the answer, the network layer does not send it again, and the failure says the record may
// have been made. Reads keep the network layer's own second attempt.
class RecordCreateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // The body of a create cannot be rewound; asked to, it says no without a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("seek|sequential")));
    }

    void closedConnections_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("afterCommit"); // else closed once before the route ran
        QTest::addColumn<int>("reached");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("landed");
        QTest::newRow("order create, closed after commit")
            << "order create" << true << 1 << "connectionLost" << true << true;
        QTest::newRow("customer create, closed after commit")
            << "customer create" << true << 1 << "connectionLost" << true << true;
        QTest::newRow("search sent as POST, closed once") << "order search" << false << 2 << "ok" << false << false;
        QTest::newRow("GET, closed once") << "store read" << false << 2 << "ok" << false << false;
    }
    void closedConnections() {
        QFETCH(QString, call);
        QFETCH(bool, afterCommit);
        QFETCH(int, reached);
        QFETCH(QString, kind);
        QFETCH(bool, left);
        QFETCH(bool, landed);
        CatalogFixture f;
        const Call &c = callNamed(call);
        // A create's fault stays armed, so that a second attempt would be seen.
        if (afterCommit) f.fake.failAlways(c.method, c.path, FakeFault::dropAfterCommit());
        else f.fake.failNext(c.method, c.path, FakeFault::drop());
        const qsizetype orders = f.store().orders.size();
        const qsizetype customers = f.store().customers.size();

        const Ending ending = endingOf([&] { c.run(f); });
        QCOMPARE(ending.kind, kind);
        QCOMPARE(ending.left, left);
        QCOMPARE(ending.landed, landed);
        QCOMPARE(f.fake.requestsTo(c.method, c.path).size(), reached);
        // What the back office made: once, for the create only.
        const bool order = c.path == QLatin1String("/api/order");
        const bool customer = c.path == QLatin1String("/api/customer");
        QCOMPARE(f.store().orders.size(), orders + (order ? 1 : 0));
        QCOMPARE(f.store().customers.size(), customers + (customer ? 1 : 0));
    }

    // The outbox's send of an invoice: made once, and kept as a network failure to send again
    // under its key rather than given up.
    void invoiceSendClosedAfterCommit() {
        CatalogFixture f;
        f.fake.failAlways("POST", "/api/invoice", FakeFault::dropAfterCommit());
        const OutboxEvent event = invoiceEvent(QStringLiteral("R1"));
        const SyncApiResponse result = runTask(HaveroSyncApi(f.registry).sendOutbox(kOwner, event));

        QVERIFY(!result.success);
        QVERIFY(!result.statusCode);
        QCOMPARE(result.errorCode, QStringLiteral("CONNECTIONCLOSED"));
        QCOMPARE(result.failure().kind, FailureKind::connectionLost);
        QCOMPARE(ErrorClassifier::classify(result), ErrorClass::retryable);
        QCOMPARE(f.fake.requestsTo("POST", "/api/invoice").size(), 1);
        FakeSyncAccount &account = f.fake.state().feature<FakeSyncData>().account(int(CatalogFixture::accountId));
        QCOMPARE(account.createRequests.value(event.idempotencyKey), 1);
        QCOMPARE(account.invoices.size(), 1);
    }

    // Nothing listening: the create never left, so it cannot have been made.
    void createToNothingListening() {
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost));
        const quint16 port = gone.serverPort();
        gone.close();
        HttpClientOptions options;
        options.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
        options.headers = HttpHeaders{{"Content-Type", "application/json"}};
        const auto client = HttpClient::create(options);
        ApiRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/api/order");
        request.json = QJsonObject{{"details", QJsonArray{}}};
        request.createsRecord = true;

        const Ending ending = endingOf([&] { runTask(client->send(request)); });
        QCOMPARE(ending.kind, QStringLiteral("noConnection"));
        QVERIFY(!ending.left);
        QVERIFY(!ending.landed);
    }
};

QEV_TEST_CLASS(RecordCreateTest)
#include "test_record_creates.moc"
