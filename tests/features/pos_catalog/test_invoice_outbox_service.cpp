/*
 * Follows one sale from the payment to the back office through InvoiceOutboxService.
 * createInvoiceNowOrEnqueue first sends the invoice; the answer makes it created, refused with an
 * exception, or stored in the account's outbox as queued, after which a background push starts.
 * The tests read each stage from outside: the outbox through the database file provider, the push
 * through the shared SyncLock, and the result through the fake's invoice count and request list.
 * One idempotency key per sale ties the first send to later ones, so a repeat is not recorded
 * twice.
 */
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/sync_fake_data.h"
#include "catalog_fixture.h"
#include "core/account/account_providers.h"
#include "core/network/network_providers.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/document_database.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_module_provider.h"
#include "core/offline/outbox_store.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "core/sync/sync_providers.h"
#include "features/pos/data/services/invoice_api_payload_helper.h"
#include "features/pos/data/services/invoice_outbox_service.h"
#include "features/pos/presentation/providers/invoice_outbox_service_provider.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace qev;

using testsupport::CatalogFixture;
using testsupport::outcomeOf;
using testsupport::runTask;
using testsupport::shopOutcomeOf;

namespace {

// A two-line sale as the payment builds it: 2 x 45000 with a 10000 discount, and 1 x 18000.
QJsonObject invoicePayload(const QString &ref) {
    // amount is net of the line's discount: 2 x 45000 = 90000, less 10000, gives 80000.
    QJsonObject first{{"product_id", "301"}, {"product_name", "Trà đào cam sả"},
                      {"unit_name", "Lớn"},  {"quantity", 2},
                      {"price", 45000},      {"amount", 80000}};
    // The helper gets the discount, the gross 90000 and the quantity, and its fields are merged
    // in. This has to happen before the details array is built, since QJsonArray takes its
    // elements by value.
    const QJsonObject reductions = InvoiceApiPayloadHelper::detailReductionFields(10000, 90000, 2);
    for (auto it = reductions.begin(); it != reductions.end(); ++it) first.insert(it.key(), it.value());
    QJsonObject second{{"product_id", "302"}, {"product_name", "Bánh flan"},
                       {"unit_name", "Cái"},  {"quantity", 1},
                       {"price", 18000},      {"amount", 18000}};
    const QJsonObject none = InvoiceApiPayloadHelper::detailReductionFields(0, 18000, 1);
    for (auto it = none.begin(); it != none.end(); ++it) second.insert(it.key(), it.value());

    QJsonObject payload{{"locationId", CatalogFixture::storeId},
                        {"accountId", CatalogFixture::accountId},
                        {"refTransactionCode", ref},
                        {"paymentType", 1},
                        {"paidAmount", 100000},
                        {"details", QJsonArray{first, second}}};
    // 108000 is the gross of both lines, 90000 + 18000. With the 10000 discount the lines come to
    // 98000, so the paid 100000 covers the sale with 2000 over.
    const QJsonObject header = InvoiceApiPayloadHelper::headerReductionFields(0, 0, 10000, 108000);
    for (auto it = header.begin(); it != header.end(); ++it) payload.insert(it.key(), it.value());
    return payload;
}

} // namespace

class InvoiceOutboxServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> f;
    // Holds the offline databases. cleanup leaves it in place, so the folder lasts until the next
    // init replaces it, by which time the module that wrote to it has been disposed of.
    std::unique_ptr<QTemporaryDir> dataDir;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<SyncLock> lock;
    std::unique_ptr<ProviderContainer> container;
    const QString key = CatalogFixture::accountKey;

    std::shared_ptr<InvoiceOutboxService> service() { return container->read(invoiceOutboxServiceProvider); }
    FakeSyncData &backOffice() { return f->fake.state().feature<FakeSyncData>(); }
    int invoices() { return backOffice().invoiceCount(int(CatalogFixture::accountId)); }

    // Opens the account's database by name through the file provider, so it can read an outbox
    // other than that of the current account, as done for cashier-2. The records become events in
    // the order find returns them.
    QList<OutboxEvent> outbox(const QString &account) {
        const auto database = runTask(offline->databaseFileProvider().openDatabase(account));
        QList<OutboxEvent> events;
        for (const DatabaseRecord &record : database->find(OutboxStore::storeName))
            events << OutboxEvent::fromJson(record.value);
        return events;
    }
    // Reads the raw file, past any database object in memory, to show what is really on disk. A
    // file that cannot be opened gives an empty array, so a contains check fails instead of
    // passing by accident.
    QByteArray databaseFileBytes(const QString &account) {
        QFile file(
            QDir(offline->databaseFileProvider().folderPath()).filePath(DatabaseFileProvider::fileNameFor(account)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Waits until the push started for the account has let go of the account's lock.
    bool pushSettled() {
        // qWaitFor keeps the event loop running, which lets the push proceed, and gives false
        // after 5 seconds. A lock that is already free gives true at once, so the result says that
        // no push is running, not that one has run.
        return QTest::qWaitFor([&] { return !lock->isHeld(key); }, 5000);
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<CatalogFixture>();
        dataDir = std::make_unique<QTemporaryDir>();
        offline = std::make_shared<OfflineModule>(
            std::make_shared<DatabaseFileProvider>(dataDir->filePath("support"), dataDir->filePath("documents")),
            f->storage.clock);
        lock = SyncLock::create(f->storage.clock);
        // The fixture's clock goes into the offline module, the lock and the sync configuration
        // alike, so advancing it moves them together. The constant 0.5 takes chance out of
        // whatever draws on random.
        SyncModuleConfig config;
        config.clock = f->storage.clock;
        config.lock = lock;
        config.random = [] { return 0.5; };
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            sessionManagerProvider.overrideWithValue(f->sessions),
            apiClientRegistryProvider.overrideWithValue(f->registry),
            offlineModuleProvider.overrideWithValue(offline),
            syncModuleConfigProvider.overrideWithValue(std::make_shared<SyncModuleConfig>(config)),
        });
    }
    void cleanup() {
        // The container goes first because it holds services working on the offline module. The
        // module is disposed of before its pointer is dropped, and the fixture, which owns the
        // fake server and the clock, goes last.
        container.reset();
        runTask(offline->dispose());
        offline.reset();
        f.reset();
    }

    // Back office up: one invoice, nothing queued, no database needed.
    void createdAtOnce() {
        const InvoiceCreateOutcome outcome = runTask(
            service()->createInvoiceNowOrEnqueue(key, invoicePayload("DH.0001"), "DH.0001"));
        QCOMPARE(outcome.dispatchResult, InvoiceCreateDispatchResult::createdImmediately);
        QVERIFY(outcome.invoice);
        QCOMPARE(outcome.invoice->value("invoice_code").toString(), QString("HD000001"));
        QCOMPARE(invoices(), 1);

        const FakeRequest request = f->fake.lastRequest();
        QCOMPARE(request.path, QString("/api/invoice"));
        QCOMPARE(request.queryValue("locationId"), QString("101"));
        QCOMPARE(request.header("Idempotency-Key"), QByteArray("invoice|create|DH.0001"));
        QCOMPARE(request.jsonObject(), invoicePayload("DH.0001"));
        QVERIFY(!offline->currentAccountId());
        QVERIFY(f->fake.requestsTo("GET", "/api/auth/me").isEmpty()); // no push was started
    }

    // What each answer to the send makes of the payment.
    void outcomes_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("expected"); // "created", "queued" or "kind|the shop's reason"
        auto json = [](int status, const char *body) {
            return FakeFault::status(status, QByteArray(body).replace('\'', '"'));
        };
        QTest::newRow("refusal with a message")
            << json(200, "{'success':false,'message':'Ca làm việc đã đóng'}") << "Server|Ca làm việc đã đóng";
        QTest::newRow("refusal without a message") << json(200, "{'success':false}") << "Server|Máy chủ báo lỗi";
        // The word connection in a refusal must not turn it into a network failure: the back
        // office has answered, so the sale is refused rather than queued.
        QTest::newRow("refusal whose message sounds like the network")
            << json(200, "{'success':false,'message':'Máy in mất connection'}") << "Server|Máy in mất connection";
        // A 500 counts as the back office's own answer and is not queued, while 502, 503 and 504
        // further down are. The reason shown is the generic text with the status, not the English
        // message.
        QTest::newRow("500 Server error")
            << json(500, "{'message':'Server error'}") << "Server|Máy chủ báo lỗi (mã 500)";
        QTest::newRow("422 validation") << json(422, "{'code':'VALIDATION_ERROR','message':'Thiếu chi tiết'}")
                                        << "Server|Thiếu chi tiết";
        // A developer's text is never the back office's words.
        QTest::newRow("422 with an error member")
            << json(422, "{'success':false,'error':'SQLSTATE[23000]: Integrity constraint violation'}")
            << "Server|Máy chủ báo lỗi (mã 422)";
        QTest::newRow("400 with a message object")
            << json(400, "{'success':false,'message':{'details':['required']}}") << "Server|Máy chủ báo lỗi (mã 400)";
        QTest::newRow("500 with a page as the message")
            << json(500, "{'message':'<html><body><h1>500 Internal Server Error</h1></body></html>'}")
            << "Server|Máy chủ báo lỗi (mã 500)";
        QTest::newRow("504 gateway timeout") << json(504, "{'message':'Gateway Timeout'}") << "queued";
        QTest::newRow("502 socket hang up") << json(502, "{'error':'socket hang up'}") << "queued";
        // A gateway's answer queues by its status, whatever its body says.
        QTest::newRow("502 with a JSON body") << json(502, "{'success':false,'message':'Bad Gateway'}") << "queued";
        QTest::newRow("502 page") << FakeFault::htmlPage(502) << "queued";
        QTest::newRow("503 with a JSON body")
            << json(503, "{'code':'MAINTENANCE','message':'Đang bảo trì'}") << "queued";
        QTest::newRow("503 page") << FakeFault::htmlPage(503) << "queued";
        QTest::newRow("504 with a JSON body") << json(504, "{'message':'Upstream silent'}") << "queued";
        QTest::newRow("504 page") << FakeFault::htmlPage(504) << "queued";
        QTest::newRow("500 page") << FakeFault::htmlPage(500) << "Server|Máy chủ báo lỗi (mã 500)";
        // A success status over a body that is not the back office's answer: the invoice may or
        // may not exist, so it is queued under its key rather than reported as made.
        QTest::newRow("200 login page") << FakeFault::htmlPage() << "queued";
        QTest::newRow("200 cut-off JSON") << FakeFault::invalidJson() << "queued";
        QTest::newRow("200 cut off mid-body") << FakeFault::truncatedJson() << "queued";
        QTest::newRow("200 empty body") << json(200, "") << "queued";
        QTest::newRow("200 JSON array") << json(200, "[{'success':true}]") << "queued";
        QTest::newRow("no connection") << FakeFault::drop() << "queued";
        // The answer confirms success but its data holds an id and no invoice, so outcomes()
        // expects createdImmediately with an empty invoice.
        QTest::newRow("2xx without data") << json(201, "{'success':true,'data':{'id':9}}") << "created";
    }
    void outcomes() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        // Both faults stay in force because a queued sale sets off a push after the call. The push
        // asks /api/auth/me first, and failing there keeps it from sending the event, which is why
        // retryCount is still 0 below.
        f->fake.failAlways("POST", "/api/invoice", fault);
        f->fake.failAlways("GET", "/api/auth/me", fault); // the back office is in that state throughout
        // Declared outside the lambda so that three endings can be told apart: a thrown failure
        // leaves it empty, otherwise dispatchResult says created or queued.
        std::optional<InvoiceCreateOutcome> outcome;
        const QString failure = shopOutcomeOf([&] {
            outcome = runTask(service()->createInvoiceNowOrEnqueue(key, invoicePayload("DH.0002"), "DH.0002"));
        });
        if (outcome && outcome->dispatchResult == InvoiceCreateDispatchResult::createdImmediately) {
            QCOMPARE(QString("created"), expected);
            QVERIFY(!outcome->invoice);
            QVERIFY(!offline->currentAccountId());
        } else if (outcome) {
            QCOMPARE(QString("queued"), expected);
            QVERIFY(!outcome->invoice);
            QVERIFY(pushSettled());
            const QList<OutboxEvent> events = outbox(key);
            QCOMPARE(events.size(), 1);
            QCOMPARE(events.first().entity, QString("invoice"));
            QCOMPARE(events.first().idempotencyKey, QString("invoice|create|DH.0002"));
            QCOMPARE(events.first().payload, std::optional<QJsonObject>(invoicePayload("DH.0002")));
            QCOMPARE(events.first().status, OutboxStatus::pending); // the push found the back office down
            QCOMPARE(events.first().retryCount, 0);
        } else {
            QCOMPARE(failure, expected);
            QVERIFY(!offline->currentAccountId()); // nothing stored
        }
        QCOMPARE(invoices(), 0);
    }

    // Back office down: the sale is on disk before the call says "queued"; a push starts at once,
    // and once the back office is back a push-only cycle delivers it exactly once.
    void queuedWhileDownThenDeliveredOnce() {
        // The call must move the module from this account to the selling one; the checks on
        // currentAccountId and on the empty outbox of cashier-2 depend on it.
        runTask(offline->openForAccount("cashier-2")); // another account's database was open
        f->fake.failAlways("*", "*", FakeFault::drop());
        const InvoiceCreateOutcome outcome = runTask(
            service()->createInvoiceNowOrEnqueue(key, invoicePayload("DH.0003"), "DH.0003"));
        QCOMPARE(outcome.dispatchResult, InvoiceCreateDispatchResult::queuedForSync);
        QVERIFY(databaseFileBytes(key).contains("invoice|create|DH.0003"));
        QCOMPARE(offline->currentAccountId(), std::optional<QString>(key));
        // The push runs in the background, so at this point it may still hold the lock or may
        // already be done; in the second case its request to /api/auth/me is the trace it left.
        QVERIFY(lock->isHeld(key) || !f->fake.requestsTo("GET", "/api/auth/me").isEmpty()); // the push started
        QVERIFY(pushSettled());

        QList<OutboxEvent> events = outbox(key);
        QCOMPARE(events.size(), 1);
        const OutboxEvent queued = events.first();
        QCOMPARE(queued.accountId, key);
        QCOMPARE(queued.entity, QString("invoice"));
        QCOMPARE(queued.entityId, queued.id);
        QCOMPARE(queued.op, OutboxOp::create);
        QCOMPARE(queued.idempotencyKey, QString("invoice|create|DH.0003"));
        QCOMPARE(queued.payload, std::optional<QJsonObject>(invoicePayload("DH.0003")));
        QCOMPARE(queued.createdAt, f->storage.clock->nowSeconds());
        QCOMPARE(queued.nextRetryAt, queued.createdAt);
        QCOMPARE(queued.status, OutboxStatus::pending);
        QVERIFY(outbox("cashier-2").isEmpty());

        f->fake.clearFaults();
        const auto sync = container->read(syncModuleProvider);
        // The clock has not been advanced, so this delivery also shows that the push during the
        // outage imposed no waiting time.
        runTask(sync->pushOnly(key));
        QCOMPARE(invoices(), 1);
        events = outbox(key);
        QCOMPARE(events.first().status, OutboxStatus::succeeded);
        runTask(sync->pushOnly(key));
        QCOMPARE(invoices(), 1);
        // Once into the drop (a create is never sent again by the network layer), once delivered.
        QCOMPARE(f->fake.requestsTo("POST", "/api/invoice").size(), 2);
    }

    // Behind a captive portal every path answers 200 with its login page: the sale is queued, no
    // cycle takes the portal for the back office, and once the portal is gone one cycle delivers
    // the invoice exactly once.
    void portalKeepsTheSaleQueued() {
        f->fake.failAlways("*", "*", FakeFault::htmlPage());
        const InvoiceCreateOutcome outcome = runTask(
            service()->createInvoiceNowOrEnqueue(key, invoicePayload("DH.0006"), "DH.0006"));
        QCOMPARE(outcome.dispatchResult, InvoiceCreateDispatchResult::queuedForSync);
        QVERIFY(pushSettled());

        const auto sync = container->read(syncModuleProvider);
        const auto engine = sync->engine();
        for (int cycle = 0; cycle < 3; ++cycle) {
            runTask(engine->syncNow(key));
            QCOMPARE(engine->lastContext()->error, std::optional<QString>("Offline"));
            runTask(sync->pushOnly(key));
            // Three steps of 120 seconds move the clock 360 seconds on, so the sale stays queued
            // because the portal is noticed and not because it is not yet due.
            f->storage.clock->advanceSeconds(120);
        }
        QList<OutboxEvent> events = outbox(key);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().status, OutboxStatus::pending);
        QCOMPARE(events.first().retryCount, 0);
        QCOMPARE(f->fake.requestsTo("POST", "/api/invoice").size(), 1); // the payment's own send only

        f->fake.clearFaults();
        runTask(engine->syncNow(key));
        runTask(engine->syncNow(key));
        events = outbox(key);
        QCOMPARE(events.first().status, OutboxStatus::succeeded);
        QCOMPARE(invoices(), 1);
        // createRequests counts by idempotency key at the back office. The payment's own send was
        // answered by the portal and is not in it, so 1 stands for the single delivery.
        const QHash<QString, int> creates = backOffice().account(int(CatalogFixture::accountId)).createRequests;
        QCOMPARE(creates, (QHash<QString, int>{{"invoice|create|DH.0006", 1}}));
    }

    // The back office records the invoice but its answer never arrives: the payment queues the sale,
    // the push sends it again, and the back office recognises it.
    void timeOutAfterTheInvoiceWasRecorded() {
        // failNext hits one request, so the payment's send stalls after the invoice is recorded
        // and runs into the fixture's receive time-out of 2500 ms, while the push's send gets a
        // normal answer.
        f->fake.failNext("POST", "/api/invoice", FakeFault::stallAfterCommit());
        const InvoiceCreateOutcome outcome = runTask(
            service()->createInvoiceNowOrEnqueue(key, invoicePayload("DH.0004"), "DH.0004"));
        QCOMPARE(outcome.dispatchResult, InvoiceCreateDispatchResult::queuedForSync);
        QCOMPARE(invoices(), 1);
        // Reads the outbox anew on each poll. isEmpty is tested first because first() on an empty
        // list is not allowed, and the wait keeps the event loop turning for the push.
        QVERIFY(QTest::qWaitFor(
            [&] { return !outbox(key).isEmpty() && outbox(key).first().status == OutboxStatus::succeeded; }, 5000));
        QVERIFY(pushSettled());
        QCOMPARE(invoices(), 1);
        const QList<FakeRequest> sends = f->fake.requestsTo("POST", "/api/invoice");
        QCOMPARE(sends.size(), 2);
        QCOMPARE(sends[1].jsonObject(), sends[0].jsonObject());
        QCOMPARE(sends[1].header("Idempotency-Key"), sends[0].header("Idempotency-Key"));
    }

    // A sale that cannot be stored is not reported as queued.
    void storeFailurePassesThrough() {
        // support is the folder path given to DatabaseFileProvider in init. Nothing has opened a
        // database yet, so the folder is still to be created and the file in its place makes that
        // fail.
        QFile blocker(dataDir->filePath("support"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the data folder must go
        blocker.close();
        f->fake.failAlways("*", "*", FakeFault::drop());
        const QString failure = outcomeOf([&] {
            // outcomeOf catches AppException and nothing else. A storage error of another type is
            // given the prefix foreign and rethrown as a ServerException so it can be compared; an
            // AppException passes unchanged, which would leave the prefix out and fail the test.
            try {
                runTask(service()->createInvoiceNowOrEnqueue(key, invoicePayload("DH.0005"), "DH.0005"));
            } catch (const AppException &) {
                throw;
            } catch (const std::exception &e) {
                throw ServerException(QStringLiteral("foreign: ") + QString::fromUtf8(e.what()));
            }
        });
        QVERIFY2(failure.startsWith("Server|foreign: Cannot create the folder"), qPrintable(failure));
        QVERIFY(!offline->currentAccountId());
        QVERIFY(f->fake.requestsTo("GET", "/api/auth/me").isEmpty());
    }
};

QEV_TEST_CLASS(InvoiceOutboxServiceTest)
#include "test_invoice_outbox_service.moc"
