#include "features/pos/presentation/controllers/payment_controller.h"

#include "core/account/account_providers.h"
#include "core/account/account_session.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "features/pos/data/services/invoice_outbox_service.h"
#include "features/pos/presentation/controllers/invoice_payload.h"
#include "features/pos/presentation/controllers/payment_receipt_printer.h"
#include "features/pos/presentation/controllers/pos_print_actions.h"
#include "features/pos/presentation/providers/invoice_outbox_service_provider.h"
#include "features/pos/presentation/providers/payment_ledger.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include <QDebug>
#include <QScopeGuard>

namespace qev {

namespace {

const QString kChooseStore = QStringLiteral("Vui lòng chọn account và location trước khi thanh toán.");
const QString kMissingAccount = QStringLiteral("Thiếu thông tin cửa hàng. Vui lòng đăng xuất và đăng nhập lại.");
const QString kPaying = QStringLiteral("Đơn hàng đang được thanh toán.");
const QString kAlreadyPaid = QStringLiteral("Đơn hàng này đã được thanh toán.");
const QString kNotSaved = QStringLiteral("Không lưu được đơn hàng. Vui lòng thử lại trước khi thanh toán.");
const QString kAmountTooLow = QStringLiteral("Số tiền thanh toán phải lớn hơn hoặc bằng thành tiền.");
const QString kInvoiceFailed = QStringLiteral("Không lưu được hoá đơn: ");
const QString kDeletionNotQueued = QStringLiteral(
    "Hoá đơn đã được ghi nhận nhưng không lưu được lệnh xoá đơn hàng chờ: ");
const QString kPrintFailed = QStringLiteral("Không in được hoá đơn: ");

QString totalChanged(Money grandTotal) {
    return QStringLiteral("Thành tiền đã thay đổi: ") + formatVnd(grandTotal) +
           QStringLiteral(". Vui lòng kiểm tra lại.");
}

// A reference code no invoice of the account has had: the epoch milliseconds move on while this
// run or the account's outbox already used the code (two sales in one millisecond, or a clock
// set back). Holds only what it was given.
QCoro::Task<QString> newReferenceCode(std::shared_ptr<InvoiceOutboxService> service,
                                      std::shared_ptr<PaymentLedger> ledger, QString accountKey, qint64 accountId,
                                      QDateTime at) {
    for (qint64 ms = at.toMSecsSinceEpoch();; ++ms) {
        const QString code = freshReferenceCode(at, accountId, ms);
        if (ledger->hasReferenceCode(accountKey, code)) continue;
        bool inOutbox = false;
        try {
            inOutbox = co_await service->isReferenceCodeInOutbox(accountKey, code);
        } catch (...) {
            // Without the outbox only this run's codes are known; the milliseconds make a clash
            // with an older sale unlikely.
            qWarning().noquote() << QStringLiteral("❌ Reference codes in the outbox unreadable: ") +
                                        describeException(std::current_exception());
        }
        if (!inOutbox) co_return code;
    }
}

// Whether the order was paid here or its deletion still waits in the outbox.
QCoro::Task<bool> isPaid(ProviderContainer &container, QString accountKey, qint64 locationId, QString orderId) {
    const QSet<QString> paid = co_await paidOrderIds(container, std::move(accountKey), locationId);
    co_return paid.contains(orderId);
}

} // namespace

PaymentController::PaymentController(ProviderContainer &container, SaleOrderController &sale,
                                     std::shared_ptr<const Clock> clock, QObject *parent)
    : QObject(parent), m_container(&container), m_sale(&sale),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      m_printer(container.read(paymentReceiptPrinterProvider)) {}

PaymentController::~PaymentController() = default;

PaymentController &PaymentController::forSale(ProviderContainer &container, SaleOrderController &sale) {
    if (auto *existing = sale.findChild<PaymentController *>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    return *new PaymentController(container, sale, nullptr, &sale);
}

QCoro::Task<bool> PaymentController::handlePayment(OrderPaymentMethod method, Money enteredAmount,
                                                   Money shownAmountDue) {
    QPointer<PaymentController> self(this);
    // Held apart from `this`: after the hand-over the order is cleared even when this controller
    // has gone.
    const QPointer<SaleOrderController> sale = m_sale;
    const QPointer<ProviderContainer> container = m_container;
    const std::shared_ptr<const Clock> clock = m_clock;
    const std::shared_ptr<PaymentReceiptPrinter> printer = m_printer;
    if (!sale || !container) co_return false;

    const SaleOrder &current = sale->state().current;
    if (current.items.isEmpty()) co_return false;
    if (sale->tableManagementEnabled() && (!current.table || !current.areaId)) co_return false;
    const std::optional<AccountSession> session = container->read(sessionManagerProvider)->currentSession();
    if (!session || !session->config().locationId) {
        report(kChooseStore, MessageKind::plain);
        co_return false;
    }
    const AccountConfig config = session->config();
    // The invoice and its reference code name the account; a store id in its place would file
    // the sale under another account's number.
    if (!config.accountId) {
        report(kMissingAccount, MessageKind::plain);
        co_return false;
    }
    const QString accountKey = config.accountKey;
    const qint64 locationId = *config.locationId;
    const quint64 localId = current.localId;
    const std::optional<QString> idBefore = current.orderId;
    const std::shared_ptr<PaymentLedger> ledger = container->read(paymentLedgerProvider);
    const std::shared_ptr<InvoiceOutboxService> service = container->read(invoiceOutboxServiceProvider);

    if (m_paying.contains(localId) || (idBefore && ledger->isPaying(accountKey, locationId, *idBefore))) {
        report(kPaying, MessageKind::plain);
        co_return false;
    }
    m_paying.insert(localId);
    Q_EMIT payingChanged();
    const auto release = qScopeGuard([self, localId] {
        if (self && self->m_paying.remove(localId)) Q_EMIT self->payingChanged();
    });

    // An order paid already is not saved again.
    if (idBefore) {
        const bool paid = co_await isPaid(*container, accountKey, locationId, *idBefore);
        if (!self || !sale || !container) co_return false;
        if (paid) {
            report(kAlreadyPaid, MessageKind::plain);
            co_return false;
        }
    }

    const SavedOrderRef saved = co_await sale->ensurePendingOrderSaved();
    if (!self || !sale || !container) co_return false;
    const SaleOrder *held = sale->state().findOrder(localId);
    if (!held) co_return false; // cleared meanwhile: nothing left to pay
    const SaleOrder order = *held;
    const QString orderId = saved.orderId.value_or(order.orderId.value_or(QString()));
    if (orderId.isEmpty()) {
        report(kNotSaved, MessageKind::warning);
        co_return false;
    }
    if (orderId != idBefore) {
        if (ledger->isPaying(accountKey, locationId, orderId)) {
            report(kPaying, MessageKind::plain);
            co_return false;
        }
        const bool paid = co_await isPaid(*container, accountKey, locationId, orderId);
        if (!self || !sale || !container) co_return false;
        if (paid) {
            report(kAlreadyPaid, MessageKind::plain);
            co_return false;
        }
    }

    // The sheet showed an amount due; the cashier agreed to that one.
    const OrderTotals totals = sale->totalsOf(order);
    if (totals.grandTotal != shownAmountDue) {
        report(totalChanged(totals.grandTotal), MessageKind::plain);
        co_return false;
    }
    const Money payAmount = amountPaid(method, enteredAmount, totals.grandTotal);
    if (method != OrderPaymentMethod::card && payAmount < totals.grandTotal) {
        report(kAmountTooLow, MessageKind::plain);
        co_return false;
    }

    const QDateTime paidAt = clock->now();
    QString referenceCode;
    if (const std::optional<QString> code = orderReferenceCode(order.orderCode)) {
        referenceCode = *code;
    } else {
        referenceCode = co_await newReferenceCode(service, ledger, accountKey, *config.accountId, paidAt);
        if (!self || !sale || !container) co_return false;
    }
    ledger->noteReferenceCode(accountKey, referenceCode);

    const PendingOrderAccount account{accountKey, *config.accountId,   config.accountNo,
                                      locationId, config.locationName, config.orderFullname};
    const QJsonObject payload = buildInvoicePayload(
        InvoiceSale{account, order, totals, method, payAmount, referenceCode, paidAt});
    if (!ledger->beginPayment(accountKey, locationId, orderId)) {
        report(kPaying, MessageKind::plain);
        co_return false;
    }

    InvoiceCreateOutcome outcome;
    std::optional<QString> refused;
    // Built outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    const std::optional<InvoiceOutboxService::PaidOrder> paidOrder =
        InvoiceOutboxService::PaidOrder{locationId, orderId};
    try {
        outcome = co_await service->createInvoiceNowOrEnqueue(accountKey, payload, referenceCode, paidOrder);
    } catch (...) {
        refused = saleFailureText(std::current_exception());
    }
    if (refused) {
        ledger->endPayment(accountKey, locationId, orderId);
        if (self) report(kInvoiceFailed + *refused, MessageKind::plain);
        co_return false;
    }

    // The invoice exists or waits in the outbox: the sale is paid, whatever follows. The pending
    // order's deletion goes to the outbox behind the invoice (a queued invoice took it along in
    // its own commit), so it survives a restart and never frees the table on the back office
    // before the invoice is there.
    ledger->markPaid(accountKey, locationId, orderId);
    ledger->endPayment(accountKey, locationId, orderId);
    std::optional<QString> deletionFailure;
    try {
        if (!outcome.orderDeletionQueued)
            co_await service->enqueueOrderDeletion(accountKey, locationId, orderId, outcome.eventId, referenceCode);
    } catch (...) {
        deletionFailure = saleFailureText(std::current_exception());
        qWarning().noquote()
            << QStringLiteral("❌ Deletion of the paid order %1 not queued: %2").arg(orderId, *deletionFailure);
    }
    if (sale) sale->clearPaidOrder(localId, orderId);
    if (container) container->invalidate(posPendingTablesProvider);
    if (self) {
        Q_EMIT paymentCompleted();
        const bool queued = outcome.dispatchResult == InvoiceCreateDispatchResult::queuedForSync;
        report(paymentMethodLabel(method) +
                   (queued ? QStringLiteral(" thành công (đang chờ đồng bộ)") : QStringLiteral(" thành công")),
               MessageKind::outcome);
        if (deletionFailure) report(kDeletionNotQueued + *deletionFailure, MessageKind::failure);
    }

    // The customer paid: the receipt is printed even when the sale page has closed meanwhile.
    if (printer) {
        PaidSale paid;
        paid.accountKey = accountKey;
        paid.referenceCode = referenceCode;
        paid.method = method;
        paid.payAmount = payAmount;
        paid.changeAmount = changeAmount(method, payAmount, totals.grandTotal);
        paid.paidInvoiceData = outcome.invoice ? *outcome.invoice
                                               : QJsonObject{{QStringLiteral("ref_transaction_code"), referenceCode},
                                                             {QStringLiteral("payment_status"), QStringLiteral("1")}};
        paid.receipt = ReceiptRequest{order, totals, referenceCode, paid.paidInvoiceData, payAmount, paid.changeAmount};
        startDetached(printReceipt(self, printer, std::move(paid)), QStringLiteral("Printing the paid receipt"));
    }
    co_return true;
}

QCoro::Task<void> PaymentController::printReceipt(QPointer<PaymentController> self,
                                                  std::shared_ptr<PaymentReceiptPrinter> printer, PaidSale sale) {
    std::optional<QString> failure;
    try {
        co_await printer->printPaidReceipt(std::move(sale));
    } catch (const ReceiptPrintNotice &notice) {
        failure = notice.message();
    } catch (...) {
        failure = kPrintFailed + saleFailureText(std::current_exception());
    }
    if (failure && self) self->report(*failure, MessageKind::plain);
}

} // namespace qev
