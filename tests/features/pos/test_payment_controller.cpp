#include "features/pos/presentation/providers/payment_ledger.h"
#include "features/pos/presentation/providers/pending_open_order_notifier.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "payment_fixture.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

namespace {

const OrderPaymentMethod cash = OrderPaymentMethod::cash;
const OrderPaymentMethod card = OrderPaymentMethod::card;

} // namespace

class PaymentControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PaymentFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<PaymentFixture>(); }
    void cleanup() { f.reset(); }

    // Back office up: the invoice is created at once, the pending order deleted through the
    // outbox, the table free and the order cleared; the receipt gets the created invoice.
    void cashPaymentCreatedAtOnce() {
        f->ringUp185k();
        const qint64 orderId = f->orderOfTable(1);
        const QString code = QStringLiteral("DH.%1").arg(orderId, 6, 10, QLatin1Char('0'));
        f->messages.clear();

        QVERIFY(f->pay(cash, 200000));
        QCOMPARE(f->messages, QStringList{"outcome: Thanh toán tiền mặt thành công"});
        QCOMPARE(f->completed, 1);
        QVERIFY(f->state().orderItems().isEmpty());
        QVERIFY(!f->state().currentOrderId());
        QCOMPARE(f->state().selectedTable()->tableId, f->tableId(1));

        const QList<FakeSyncInvoice> invoices = f->invoicesOf(code);
        QCOMPARE(invoices.size(), 1);
        QCOMPARE(invoices.first().idempotencyKey, QStringLiteral("invoice|create|") + code);
        QCOMPARE(invoices.first().row.value("payAmount").toDouble(), 200000.0);
        QCOMPARE(invoices.first().row.value("changeAmount").toDouble(), 15000.0);
        QCOMPARE(invoices.first().row.value("tableId").toString(), f->tableId(1));

        QTRY_VERIFY(!f->store().orders.contains(orderId));
        QCOMPARE(f->deletesOf(orderId), 1);
        QVERIFY(f->pos.syncSettled());
        const QList<OutboxEvent> events = f->outbox();
        QCOMPARE(events.size(), 1); // the invoice itself never was queued
        QCOMPARE(events.first().entity, QStringLiteral("sales_order"));
        QCOMPARE(events.first().entityId, QString::number(orderId));
        QCOMPARE(events.first().op, OutboxOp::delete_);
        QCOMPARE(events.first().idempotencyKey, QStringLiteral("sales_order|delete|%1").arg(orderId));
        QCOMPARE(events.first().status, OutboxStatus::succeeded);
        QVERIFY(!f->pos.load(posPendingTablesProvider).contains(f->tableId(1)));

        QCOMPARE(f->printer->printed.size(), 1);
        const PaidSale printed = f->printer->printed.first();
        QCOMPARE(printed.paidInvoiceData.value("invoice_code").toString(), QStringLiteral("HD000001"));
        QCOMPARE(printed.receipt.paidInvoice, std::optional<QJsonObject>(printed.paidInvoiceData));
        QCOMPARE(printed.receipt.order.items.size(), 2);
        QCOMPARE(printed.receipt.totals.grandTotal, Money(185000));
        QCOMPARE(printed.referenceCode, code);
        QCOMPARE(printed.changeAmount, Money(15000));
    }

    // Refusals before anything is recorded: the order and its pending order stay, and nothing
    // reaches /api/invoice.
    void refusedBeforeRecording_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no lines") << "no lines" << QStringList{};
        QTest::newRow("table management without a table") << "no table" << QStringList{};
        QTest::newRow("cash below the grand total")
            << "cash below" << QStringList{"plain: Số tiền thanh toán phải lớn hơn hoặc bằng thành tiền."};
        QTest::newRow("the order cannot be saved")
            << "unsaved"
            << QStringList{"red: Không tạo được đơn hàng trên hệ thống.",
                           "orange: Không lưu được đơn hàng. Vui lòng thử lại trước khi thanh toán."};
        // Another till added a line to the order while the sheet showed 185 000.
        QTest::newRow("the grand total changed under the sheet")
            << "total changed" << QStringList{"plain: Thành tiền đã thay đổi: 200.000đ. Vui lòng kiểm tra lại."};
    }
    void refusedBeforeRecording() {
        QFETCH(QString, situation);
        QFETCH(QStringList, messages);
        std::optional<Money> shown;
        Money entered = 185000;
        if (situation == "no lines") {
            f->choose(1);
        } else if (situation == "no table") {
            // Rung up without tables; the store turns them on before the payment.
            f->setTableManagement("0");
            f->add(SaleOrderFixture::line(QStringLiteral("Bạc xỉu"), 30000));
            f->setTableManagement("1");
            f->pos.container->invalidate(tableManagementEnabledProvider); // as the settings screen does
            QVERIFY(f->c().tableManagementEnabled());
            QCOMPARE(f->state().orderItems().size(), 1);
        } else if (situation == "cash below") {
            f->ringUp185k();
            entered = 184999;
        } else if (situation == "unsaved") {
            f->fake().state().feature<FakePosData>().createAnswersWithoutOrderId = true;
            f->ringUp185k();
        } else if (situation == "total changed") {
            f->ringUp185k();
            shown = f->total();
            f->choose(2);
            // Table 1's order gains a line on the back office; back at table 1 its load brings it.
            const qint64 table1 = f->orderOfTable(1);
            QJsonObject stored = f->store().orders.value(table1);
            QJsonArray details = stored.value("details").toArray();
            details.append(
                QJsonObject{{"product_name", "Bánh flan"}, {"quantity", 1}, {"price", 15000}, {"amount", 15000}});
            stored.insert("details", details);
            f->store().orders.insert(table1, stored);
            f->fake().failNext("POST", "/api/order/search-pending", FakeFault::stall());
            QCoro::Task<void> back = f->startChoosing(1);
            QTRY_COMPARE(f->fake().stalledCount(), 1);
            QCOMPARE(f->total(), *shown); // the draft shows what the sheet shows
            f->messages.clear();
            QCoro::Task<bool> paying = f->payment->handlePayment(cash, entered, *shown);
            f->fake().releaseStalled();
            runTask(std::move(back));
            QVERIFY(!runTask(std::move(paying)));
        }
        if (situation != "total changed") {
            f->messages.clear();
            const Money due = shown.value_or(f->total());
            QVERIFY(!runTask(f->payment->handlePayment(cash, situation == "cash below" ? entered : due, due)));
        }
        QCOMPARE(f->messages, messages);
        QVERIFY(f->fake().requestsTo("POST", "/api/invoice").isEmpty());
        QCOMPARE(f->invoices(), 0);
        QVERIFY(f->printer->printed.isEmpty());
        QCOMPARE(f->completed, 0);
        if (situation != "no lines" && situation != "no table") QVERIFY(!f->state().orderItems().isEmpty());
        if (situation == "cash below" || situation == "total changed") {
            QCOMPARE(f->pendingOrders(1), 1);
            QVERIFY(f->deletes().isEmpty());
        }
    }

    // Without a store, or without the account id (never replaced by the store id), the payment
    // is refused before the order is saved again.
    void refusedWithoutAccountOrStore_data() {
        QTest::addColumn<bool>("withAccountId");
        QTest::addColumn<bool>("withStore");
        QTest::addColumn<QString>("message");
        QTest::newRow("no store") << true << false << "plain: Vui lòng chọn account và location trước khi thanh toán.";
        QTest::newRow("no account id") << false << true
                                       << "plain: Thiếu thông tin cửa hàng. Vui lòng đăng xuất và đăng nhập lại.";
    }
    void refusedWithoutAccountOrStore() {
        QFETCH(bool, withAccountId);
        QFETCH(bool, withStore);
        QFETCH(QString, message);
        f.reset();
        f = std::make_unique<PaymentFixture>(withAccountId,
                                             withStore ? std::optional<qint64>(democafe::firstStoreId) : std::nullopt);
        f->setTableManagement("0");
        f->add(SaleOrderFixture::line(QStringLiteral("Bạc xỉu"), 30000));
        QCOMPARE(f->state().orderItems().size(), 1);
        f->messages.clear();
        const int requests = f->fake().requests().size();
        QVERIFY(!f->pay(card));
        QCOMPARE(f->messages, QStringList{message});
        QCOMPARE(f->fake().requests().size(), requests);
    }

    // A refusal or an error status: nothing is recorded or queued, the order and its pending
    // order stay, and the sheet says why in the shop's words: the back office's own message
    // when it gave one that reads as words, else what happened, never a developer's text.
    void refusedInvoiceKeepsTheOrder_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("message");
        auto json = [](int status, const char *body) {
            return FakeFault::status(status, QByteArray(body).replace('\'', '"'));
        };
        QTest::newRow("refused with words") << json(200, "{'success':false,'message':'Ca làm việc đã đóng'}")
                                            << "plain: Không lưu được hoá đơn: Ca làm việc đã đóng";
        QTest::newRow("refused without words")
            << json(200, "{'success':false}") << "plain: Không lưu được hoá đơn: Máy chủ báo lỗi";
        QTest::newRow("500 with a web server's page")
            << FakeFault::htmlPage(500) << "plain: Không lưu được hoá đơn: Máy chủ báo lỗi (mã 500)";
        QTest::newRow("422 with an error member and no message")
            << json(422, "{'success':false,'error':'SQLSTATE[23000]: Integrity constraint violation: 1062'}")
            << "plain: Không lưu được hoá đơn: Máy chủ báo lỗi (mã 422)";
        QTest::newRow("400 with a message object")
            << json(400, "{'success':false,'message':{'paymentType':['The payment type is invalid.']}}")
            << "plain: Không lưu được hoá đơn: Máy chủ báo lỗi (mã 400)";
        QTest::newRow("500 with a page wrapped in its message")
            << json(500, "{'message':'<html><body><center><h1>500 Internal Server Error</h1></center></body></html>'}")
            << "plain: Không lưu được hoá đơn: Máy chủ báo lỗi (mã 500)";
    }
    void refusedInvoiceKeepsTheOrder() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, message);
        f->ringUp185k();
        const qint64 orderId = f->orderOfTable(1);
        f->fake().failAlways("POST", "/api/invoice", fault);
        f->messages.clear();
        QVERIFY(!f->pay(card));
        QCOMPARE(f->messages, QStringList{message});
        QCOMPARE(f->invoices(), 0);
        QCOMPARE(f->state().orderItems().size(), 2);
        QCOMPARE(f->state().currentOrderId(), std::optional<QString>(QString::number(orderId)));
        QVERIFY(f->store().orders.contains(orderId));
        QVERIFY(f->outbox().isEmpty());
        QVERIFY(f->printer->printed.isEmpty());
        QVERIFY(f->deletes().isEmpty());

        // The same order can be paid once the back office accepts it.
        f->fake().clearFaults();
        QVERIFY(f->pay(card));
        QCOMPARE(f->invoices(), 1);
    }

    // The back office made the invoice but the reply was lost: the sale is queued under its key
    // and, once the push gets through, stays one invoice; only then is the order deleted.
    void invoiceCommittedThenConnectionDropped() {
        f->ringUp185k();
        const qint64 orderId = f->orderOfTable(1);
        f->fake().failAlways("POST", "/api/invoice", FakeFault::dropAfterCommit());
        f->messages.clear();
        QVERIFY(f->pay(cash));
        QCOMPARE(f->messages, QStringList{"outcome: Thanh toán tiền mặt thành công (đang chờ đồng bộ)"});
        QCOMPARE(f->invoices(), 1); // made by the back office, not known to the till
        QVERIFY(f->pos.syncSettled());
        QCOMPARE(f->deletesOf(orderId), 0); // held behind the undelivered invoice

        f->fake().clearFaults();
        f->pos.storage.clock->advanceSeconds(600);
        f->push();
        QCOMPARE(f->invoices(), 1);
        QCOMPARE(f->deletesOf(orderId), 1);
        QVERIFY(!f->store().orders.contains(orderId));
        for (const OutboxEvent &event : f->outbox()) QCOMPARE(event.status, OutboxStatus::succeeded);
        QCOMPARE(f->printer->printed.first().paidInvoiceData,
                 (QJsonObject{{"ref_transaction_code", QStringLiteral("DH.%1").arg(orderId, 6, 10, QLatin1Char('0'))},
                              {"payment_status", "1"}}));
    }

    // While a payment's send hangs, paying the order again is refused, also from a sale page
    // opened anew; the first payment then records one invoice.
    void secondPaymentDuringStalledSendRefused() {
        f->ringUp185k();
        f->fake().failNext("POST", "/api/invoice", FakeFault::stall());
        QCoro::Task<bool> first = f->startPaying(card);
        QTRY_COMPARE(f->fake().stalledCount(), 1);
        f->messages.clear();
        QVERIFY(!f->pay(cash));

        // The page is opened again (a new controller of the same app) on the same order.
        SaleOrderController other(*f->pos.container, f->clock);
        PaymentController otherPayment(*f->pos.container, other, f->clock);
        QStringList otherMessages;
        connect(&otherPayment, &PaymentController::messageReported,
                [&](const QString &text, SaleOrderController::MessageKind) { otherMessages << text; });
        runTask(
            other.handleTableSelected(SaleOrderFixture::area, SaleOrderFixture::areaName, SaleOrderFixture::table(1)));
        QCOMPARE(other.state().orderItems().size(), 2);
        const Money due = other.currentTotals().grandTotal;
        QVERIFY(!runTask(otherPayment.handlePayment(card, due, due)));

        f->fake().releaseStalled();
        QVERIFY(runTask(std::move(first)));
        QCOMPARE(f->messages,
                 (QStringList{"plain: Đơn hàng đang được thanh toán.", "outcome: Thanh toán bằng thẻ thành công"}));
        QCOMPARE(otherMessages, QStringList{"Đơn hàng đang được thanh toán."});
        QCOMPARE(f->invoices(), 1);
        QCOMPARE(f->fake().requestsTo("POST", "/api/invoice").size(), 1);

        // Paid now: the other page still holds the order, and is told so.
        QVERIFY(!runTask(otherPayment.handlePayment(card, due, due)));
        QCOMPARE(otherMessages.last(), QStringLiteral("Đơn hàng này đã được thanh toán."));
        QCOMPARE(f->invoices(), 1);
    }

    // The sale page closes while the invoice is on its way: the sale is still recorded once, its
    // pending order's deletion queued and its receipt printed, with nothing touching the page.
    void pageClosedDuringPayment() {
        f->ringUp185k();
        const qint64 orderId = f->orderOfTable(1);
        f->fake().failNext("POST", "/api/invoice", FakeFault::stall());
        QCoro::Task<bool> paying = f->startPaying(card);
        QTRY_COMPARE(f->fake().stalledCount(), 1);
        f->payment.reset();
        f->controller.reset();
        f->fake().releaseStalled();
        QVERIFY(runTask(std::move(paying)));
        QCOMPARE(f->invoices(), 1);
        QTRY_COMPARE(f->deletesOf(orderId), 1);
        QVERIFY(f->pos.syncSettled());
        QVERIFY(!f->store().orders.contains(orderId));
        QCOMPARE(f->printer->printed.size(), 1); // the customer still gets the receipt
        QVERIFY(f->messages.isEmpty());
    }

    // The receipt is printed after the payment has answered; its failure is reported on its own.
    void printFailureNeverFailsThePayment() {
        f->ringUp185k();
        f->printer->holdPrints = true;
        f->printer->failure = QStringLiteral("Máy in hết giấy");
        f->messages.clear();
        QVERIFY(f->pay(card)); // answered while the print still runs
        QCOMPARE(f->printer->running, 1);
        QCOMPARE(f->messages, QStringList{"outcome: Thanh toán bằng thẻ thành công"});
        f->printer->release();
        QTRY_COMPARE(f->messages.size(), 2);
        QCOMPARE(f->messages.last(), QStringLiteral("plain: Không in được hoá đơn: Máy in hết giấy"));
        QCOMPARE(f->invoices(), 1);
        QVERIFY(f->state().orderItems().isEmpty());
    }

    // The paid order goes by its id and table, whatever table the cashier has moved to while
    // the payment ran.
    void paidOrderClearedWhereverItIs() {
        f->ringUp185k();
        f->fake().failNext("POST", "/api/invoice", FakeFault::stall());
        QCoro::Task<bool> paying = f->startPaying(card);
        QTRY_COMPARE(f->fake().stalledCount(), 1);
        f->choose(2);
        f->add(SaleOrderFixture::line(QStringLiteral("Bạc xỉu"), 30000));
        QVERIFY(f->state().tableDrafts.contains(f->tableId(1)));
        f->fake().releaseStalled();
        QVERIFY(runTask(std::move(paying)));
        QVERIFY(!f->state().tableDrafts.contains(f->tableId(1)));
        QCOMPARE(f->state().selectedTable()->tableId, f->tableId(2));
        QCOMPARE(f->lineNames(), QStringList{"Bạc xỉu"});
        f->choose(1);
        QVERIFY(f->state().orderItems().isEmpty());
    }

    // Until its deletion is through, a paid order the back office still lists is not loaded
    // into its table, not taken over and not counted as a table in use.
    void paidOrderAwaitingDeletionStaysClosed() {
        f->ringUp185k();
        const qint64 orderId = f->orderOfTable(1);
        f->fake().failAlways("DELETE", "/api/order/*", FakeFault::status(503, "{}"));
        QVERIFY(f->pay(card));
        QVERIFY(f->pos.syncSettled());
        QVERIFY(f->store().orders.contains(orderId));
        QCOMPARE(f->outbox("sales_order").first().status, OutboxStatus::failed);

        f->pos.container->invalidate(posPendingTablesProvider);
        QVERIFY(!f->pos.load(posPendingTablesProvider).contains(f->tableId(1)));
        f->choose(2);
        f->choose(1);
        QVERIFY(f->state().orderItems().isEmpty());
        QVERIFY(!f->state().currentOrderId());

        f->messages.clear();
        f->pos.container->read(pendingOpenOrderProvider)
            ->set(PendingOpenOrder{QString::number(orderId), f->tableId(1), SaleOrderFixture::area, "DH.000001",
                                   std::nullopt});
        runTask(f->c().consumePendingOpenOrder());
        QCOMPARE(f->messages, QStringList{"plain: Đơn hàng này đã được thanh toán."});
        QVERIFY(f->state().orderItems().isEmpty());
    }

    // A sale without an order code gets a fresh code; one the outbox or this run has used
    // already moves on by a millisecond.
    void freshReferenceCodesNeverRepeat() {
        f->seedOrder(f->tableId(1).toLongLong(), QJsonObject{{"order_code", ""}});
        f->seedOrder(f->tableId(2).toLongLong(), QJsonObject{{"order_code", "  "}});
        const QDateTime now = f->clock->now();
        const qint64 ms = now.toMSecsSinceEpoch();
        const QString prefix = QStringLiteral("DH.%1%2%3.501.")
                                   .arg(now.date().year() % 100)
                                   .arg(now.date().month(), 2, 10, QLatin1Char('0'))
                                   .arg(now.date().day(), 2, 10, QLatin1Char('0'));
        // An earlier sale of the same millisecond waits in the outbox.
        OutboxEvent earlier;
        earlier.id = "EARLIER";
        earlier.accountId = f->pos.accountKey;
        earlier.entity = "invoice";
        earlier.entityId = earlier.id;
        earlier.payload = QJsonObject{{QStringLiteral("refTransactionCode"), QJsonValue(prefix + QString::number(ms))}};
        earlier.status = OutboxStatus::succeeded;
        earlier.idempotencyKey = QStringLiteral("invoice|create|") + prefix + QString::number(ms);
        runTask(f->pos.offline->openForAccount(f->pos.accountKey));
        runTask(f->pos.offline->outboxStore()->enqueue(earlier));

        f->choose(1);
        QVERIFY(f->pay(card));
        f->choose(2);
        QVERIFY(f->pay(card));
        QCOMPARE(f->invoicesOf(prefix + QString::number(ms + 1)).size(), 1);
        QCOMPARE(f->invoicesOf(prefix + QString::number(ms + 2)).size(), 1);
        QCOMPARE(f->invoices(), 2);
    }
};

QEV_TEST_CLASS(PaymentControllerTest)
#include "test_payment_controller.moc"
