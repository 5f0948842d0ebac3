#pragma once

#include "backoffice/sync_fake_data.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/document_database.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_module.h"
#include "core/sync/sync_providers.h"
#include "features/pos/presentation/controllers/payment_controller.h"
#include "features/pos/presentation/controllers/payment_receipt_printer.h"
#include "features/printing/data/print_error.h"
#include "sale_order_fixture.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>

#include <stdexcept>

namespace qev {

namespace postest {

// Stands in for the printing: records each paid sale it is given. It can hold a print until
// released, and fail.
class FakeReceiptPrinter final : public QObject, public PaymentReceiptPrinter {
    Q_OBJECT
public:
    QList<PaidSale> printed;
    bool holdPrints = false;
    QString failure; // thrown when not empty
    int running = 0;

    QCoro::Task<void> printPaidReceipt(PaidSale sale) override {
        ++running;
        printed.append(sale);
        if (holdPrints) co_await qCoro(this, &FakeReceiptPrinter::released);
        --running;
        if (!failure.isEmpty()) throw PrintError(failure);
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

// The sale screen's order logic with its payment over the demo café's first store, the fake
// back office and the app's offline database; the payment's messages join the order's in
// `messages`.
struct PaymentFixture : SaleOrderFixture {
    std::shared_ptr<FakeReceiptPrinter> printer = std::make_shared<FakeReceiptPrinter>();
    std::unique_ptr<PaymentController> payment;
    int completed = 0;

    explicit PaymentFixture(bool withAccountId = true, std::optional<qint64> store = democafe::firstStoreId,
                            std::vector<Override> extra = {})
        : SaleOrderFixture(withAccountId, store, std::move(extra)) {
        makePayment();
    }

    void makePayment() {
        payment = std::make_unique<PaymentController>(*pos.container, *controller, clock);
        payment->setReceiptPrinter(printer);
        QObject::connect(payment.get(), &PaymentController::messageReported,
                         [this](const QString &text, SaleOrderController::MessageKind kind) {
                             static const char *names[] = {"plain", "red", "orange", "outcome"};
                             messages << QString::fromLatin1(names[int(kind)]) + QStringLiteral(": ") + text;
                         });
        QObject::connect(payment.get(), &PaymentController::paymentCompleted, [this] { ++completed; });
    }

    // The app closes and opens again on the same folders, the sale page with it.
    void restartApp() {
        payment.reset();
        controller.reset();
        pos.restart();
        makeController();
        makePayment();
    }

    // The table's order: 2 x 45 000 with 10 000 off, and 1 x 105 000; 185 000 to pay.
    void ringUp185k(int table = 1) {
        choose(table);
        add(line(QStringLiteral("Trà đào cam sả"), 45000, 2, 10000));
        add(line(QStringLiteral("Bánh mì chảo"), 105000));
    }

    Money total() { return controller->currentTotals().grandTotal; }
    // Pays the current order as the sheet does, showing its grand total of now.
    QCoro::Task<bool> startPaying(OrderPaymentMethod method, std::optional<Money> entered = std::nullopt) {
        const Money due = total();
        return payment->handlePayment(method, entered.value_or(due), due);
    }
    bool pay(OrderPaymentMethod method, std::optional<Money> entered = std::nullopt) {
        return testsupport::runTask(startPaying(method, entered));
    }

    FakeSyncData &sync() { return fake().state().feature<FakeSyncData>(); }
    int invoices() { return sync().invoiceCount(democafe::accountId); }
    QList<FakeSyncInvoice> invoicesOf(const QString &reference) {
        return sync().invoicesWithReference(democafe::accountId, reference);
    }
    int deletesOf(qint64 orderId) { return store().deleteRequests.value(orderId); }

    // Every event of the account's outbox as it is on disk, oldest first.
    QList<OutboxEvent> outbox() {
        const auto database = testsupport::runTask(pos.offline->databaseFileProvider().openDatabase(pos.accountKey));
        DatabaseQuery query;
        query.sort = {{QStringLiteral("createdAt"), true}};
        QList<OutboxEvent> events;
        for (const DatabaseRecord &record : database->find(OutboxStore::storeName, query))
            events << OutboxEvent::fromJson(record.value);
        return events;
    }
    QList<OutboxEvent> outbox(const QString &entity) {
        QList<OutboxEvent> events = outbox();
        events.removeIf([&](const OutboxEvent &e) { return e.entity != entity; });
        return events;
    }

    // One push-only cycle of the account, to its end.
    void push() {
        QVERIFY2(pos.syncSettled(), "a sync cycle is still running");
        testsupport::runTask(readSyncModule(*pos.container)->pushOnly(pos.accountKey), 30000);
    }
};

} // namespace postest

} // namespace qev
