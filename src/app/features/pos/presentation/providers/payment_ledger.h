#pragma once

#include "core/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

namespace qev {

// What this app instance knows of its payments: the orders being paid now, the orders paid in
// this run and the reference codes this run gave out. Orders are named by account key, store id
// and back-office order id (order ids are only unique within a store). It lives as long as the
// instance's container, so a sale page opened again still knows them.
class PaymentLedger {
public:
    // False when a payment of the order is running already.
    bool beginPayment(const QString &accountKey, qint64 locationId, const QString &orderId);
    void endPayment(const QString &accountKey, qint64 locationId, const QString &orderId);
    bool isPaying(const QString &accountKey, qint64 locationId, const QString &orderId) const;

    void markPaid(const QString &accountKey, qint64 locationId, const QString &orderId);
    QSet<QString> paidOrderIds(const QString &accountKey, qint64 locationId) const;

    void noteReferenceCode(const QString &accountKey, const QString &code);
    bool hasReferenceCode(const QString &accountKey, const QString &code) const;

private:
    QSet<QString> m_paying;
    QSet<QString> m_paid;
    QSet<QString> m_referenceCodes;
};

extern const Provider<PaymentLedger> paymentLedgerProvider;

// The store's pending sales orders that were paid: in this run, or with their deletion still
// waiting in the account's outbox (so also after a restart, until the back office has deleted
// them). Such an order is never loaded into a table, taken over, counted as a table in use or
// paid again. When the outbox cannot be read, those of this run. Touches nothing of `container`
// after its first wait.
QCoro::Task<QSet<QString>> paidOrderIds(ProviderContainer &container, QString accountKey, qint64 locationId);

} // namespace qev
