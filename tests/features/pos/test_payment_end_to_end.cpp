#include "core/sync/sync_scheduler.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "payment_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

// One sale, rung up, paid, printed and recorded exactly once, also while the back office is
// down and across a restart of the app.
class PaymentEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PaymentFixture> f;

    // What the app does once signed in: the account's database opens and its sync starts, with a
    // first full cycle.
    void startSync() {
        runTask(startOfflineForAccount(*f->pos.container, f->pos.accountKey));
        QVERIFY(f->pos.syncSettled());
    }

private Q_SLOTS:
    void init() { f = std::make_unique<PaymentFixture>(); }
    void cleanup() { f.reset(); }

    void offlineSaleSurvivesARestart() {
        // Rung up and saved while the back office is up.
        f->ringUp185k();
        const qint64 orderId = f->orderOfTable(1);
        const QString code = f->store().orders.value(orderId).value("order_code").toString();
        QVERIFY(!code.isEmpty());
        QCOMPARE(f->total(), 185000.0);

        // The back office becomes unreachable; the cash sale is queued.
        f->fake().failAlways("*", "*", FakeFault::drop());
        f->messages.clear();
        QVERIFY(f->pay(OrderPaymentMethod::cash, 200000));
        QCOMPARE(f->messages.last(), QStringLiteral("outcome: Thanh toán tiền mặt thành công (đang chờ đồng bộ)"));
        QVERIFY(f->state().orderItems().isEmpty());
        QCOMPARE(f->printer->printed.size(), 1);
        QCOMPARE(f->printer->printed.first().paidInvoiceData,
                 (QJsonObject{{"ref_transaction_code", code}, {"payment_status", "1"}}));
        QVERIFY(f->pos.syncSettled());
        const QList<OutboxEvent> queued = f->outbox();
        QCOMPARE(queued.size(), 2);
        QCOMPARE(queued[0].entity, QStringLiteral("invoice"));
        QCOMPARE(queued[0].idempotencyKey, QStringLiteral("invoice|create|") + code);
        QCOMPARE(queued[1].entity, QStringLiteral("sales_order"));
        QCOMPARE(queued[1].entityId, QString::number(orderId));
        QCOMPARE(queued[1].payload->value("afterEventId").toString(), queued[0].id);
        QCOMPARE(f->invoices(), 0);

        // The app closes; a new instance opens on the same folders. Reads are answered again, but
        // the invoice endpoint answers 503.
        f->restartApp();
        f->fake().clearFaults();
        f->fake().failAlways("POST", "/api/invoice", FakeFault::status(503, "{\"message\":\"Đang bảo trì\"}"));
        const int triedBefore = int(f->fake().requestsTo("POST", "/api/invoice").size());
        startSync();
        QCOMPARE(f->fake().requestsTo("POST", "/api/invoice").size(), triedBefore + 1); // tried, refused for now
        const QList<OutboxEvent> waiting = f->outbox();
        QCOMPARE(waiting[0].status, OutboxStatus::failed);
        QCOMPARE(waiting[0].lastErrorMessage, std::optional<QString>("Đang bảo trì"));
        QCOMPARE(waiting[1].status, OutboxStatus::pending); // held behind the invoice
        QCOMPARE(f->invoices(), 0);
        QCOMPARE(f->deletesOf(orderId), 0);
        QVERIFY(f->store().orders.contains(orderId)); // still listed as pending by the back office

        // The table opens empty and is not in use.
        QVERIFY(!f->pos.load(posPendingTablesProvider).contains(f->tableId(1)));
        f->choose(1);
        QVERIFY(f->state().orderItems().isEmpty());
        QVERIFY(!f->state().currentOrderId());
        QVERIFY(f->c().localPendingTableIds().isEmpty());

        // The back office recovers: the next cycle delivers the invoice once, then deletes the
        // pending order, and nothing undelivered stays.
        f->fake().clearFaults();
        f->pos.storage.clock->advanceSeconds(600);
        runTask(readSyncModule(*f->pos.container)->syncNow(), 30000);
        const QList<FakeSyncInvoice> invoices = f->invoicesOf(code);
        QCOMPARE(invoices.size(), 1);
        QCOMPARE(f->invoices(), 1);
        QCOMPARE(invoices.first().row.value("amount").toDouble(), 185000.0);
        QCOMPARE(invoices.first().row.value("changeAmount").toDouble(), 15000.0);
        QCOMPARE(f->deletesOf(orderId), 1);
        QVERIFY(!f->store().orders.contains(orderId));
        const QList<FakeRequest> deletion = f->fake().requestsTo("DELETE", "/api/order/*");
        const QList<FakeRequest> accepted = f->fake().requestsTo("POST", "/api/invoice");
        QVERIFY(deletion.last().sequence > accepted.last().sequence);
        for (const OutboxEvent &event : f->outbox()) QCOMPARE(event.status, OutboxStatus::succeeded);

        // Another cycle sends nothing again.
        const int posts = int(f->fake().requestsTo("POST", "/api/invoice").size());
        runTask(readSyncModule(*f->pos.container)->syncNow(), 30000);
        QCOMPARE(f->fake().requestsTo("POST", "/api/invoice").size(), posts);
        QCOMPARE(f->deletesOf(orderId), 1);
        QVERIFY(!f->pos.load(posPendingTablesProvider).contains(f->tableId(1)));
    }
};

QEV_TEST_CLASS(PaymentEndToEndTest)
#include "test_payment_end_to_end.moc"
