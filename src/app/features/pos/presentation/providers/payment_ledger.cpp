/*
 * Keeps orders being paid, orders paid and reference codes as text keys in memory, and merges the
 * paid ones with what the invoice outbox still holds. beginPayment and endPayment bracket a
 * payment, while markPaid is a separate step: ending a payment does not record it as paid. The
 * free function paidOrderIds joins ledger and outbox for one account and store.
 */
#include "features/pos/presentation/providers/payment_ledger.h"

#include "core/utils/async.h"
#include "features/pos/data/services/invoice_outbox_service.h"
#include "features/pos/presentation/providers/invoice_outbox_service_provider.h"

#include <QDebug>

namespace qev {

namespace {

// The line feed keeps the parts apart: store 1 with order "23" and store 12 with order "3" would
// both read "123" if simply joined.
QString orderKey(const QString &accountKey, qint64 locationId, const QString &orderId) {
    return accountKey + QLatin1Char('\n') + QString::number(locationId) + QLatin1Char('\n') + orderId;
}

} // namespace

bool PaymentLedger::beginPayment(const QString &accountKey, qint64 locationId, const QString &orderId) {
    const QString key = orderKey(accountKey, locationId, orderId);
    // A caller given false must not call endPayment: there is one key per order, so that would
    // drop the mark of the payment still running.
    if (m_paying.contains(key)) return false;
    m_paying.insert(key);
    return true;
}

void PaymentLedger::endPayment(const QString &accountKey, qint64 locationId, const QString &orderId) {
    m_paying.remove(orderKey(accountKey, locationId, orderId));
}

bool PaymentLedger::isPaying(const QString &accountKey, qint64 locationId, const QString &orderId) const {
    return m_paying.contains(orderKey(accountKey, locationId, orderId));
}

void PaymentLedger::markPaid(const QString &accountKey, qint64 locationId, const QString &orderId) {
    m_paid.insert(orderKey(accountKey, locationId, orderId));
}

QSet<QString> PaymentLedger::paidOrderIds(const QString &accountKey, qint64 locationId) const {
    // With an empty order id the key ends in its second line feed, so the prefix of store 1 does
    // not match keys of store 12.
    const QString prefix = orderKey(accountKey, locationId, QString());
    QSet<QString> ids;
    for (const QString &key : m_paid)
        if (key.startsWith(prefix)) ids.insert(key.mid(prefix.size()));
    return ids;
}

void PaymentLedger::noteReferenceCode(const QString &accountKey, const QString &code) {
    m_referenceCodes.insert(accountKey + QLatin1Char('\n') + code);
}

bool PaymentLedger::hasReferenceCode(const QString &accountKey, const QString &code) const {
    return m_referenceCodes.contains(accountKey + QLatin1Char('\n') + code);
}

const Provider<PaymentLedger> paymentLedgerProvider{"paymentLedgerProvider",
                                                    [](Ref &) { return std::make_shared<PaymentLedger>(); }};

QCoro::Task<QSet<QString>> paidOrderIds(ProviderContainer &container, QString accountKey, qint64 locationId) {
    const std::shared_ptr<PaymentLedger> ledger = container.read(paymentLedgerProvider);
    const std::shared_ptr<InvoiceOutboxService> service = container.read(invoiceOutboxServiceProvider);
    QSet<QString> ids;
    try {
        ids = co_await service->ordersAwaitingDeletion(accountKey, locationId);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("❌ Paid orders awaiting deletion unreadable: ") +
                                    describeException(std::current_exception());
    }
    // Read after the wait, so an order marked paid meanwhile is included. After a failed read
    // `ids` is empty and the ledger's set is the whole answer.
    co_return ids.unite(ledger->paidOrderIds(accountKey, locationId));
}

} // namespace qev
