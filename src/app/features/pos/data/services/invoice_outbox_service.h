#pragma once

#include "core/offline/outbox_event.h"
#include "features/pos/data/services/invoice_create_outcome.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qev {

class Clock;
class OfflineModule;
class SyncApi;
class SyncModule;
class UlidGenerator;
struct SyncApiResponse;

// Records a paid sale as an invoice on the back office at once or, when the back office cannot be
// reached or its reply does not tell whether the invoice was made, keeps it in the account's
// outbox for the sync engine to deliver.
//
// The sync facade is looked up when a push is started rather than held: it can only be built
// while a database is open, and a payment must not fail because none was open yet.
class InvoiceOutboxService {
public:
    using SyncModuleSource = std::function<std::shared_ptr<SyncModule>()>;

    InvoiceOutboxService(std::shared_ptr<OfflineModule> offline, SyncModuleSource syncModule,
                         std::shared_ptr<SyncApi> syncApi, std::shared_ptr<const Clock> clock = nullptr);
    ~InvoiceOutboxService();

    // The pending sales order a sale was paid from.
    struct PaidOrder {
        qint64 locationId = 0;
        QString orderId;
    };

    // Sends the payload (unchanged) as the invoice of the sale `referenceCode` for the account.
    // Created: the outcome holds what the back office returned; the caller queues the deletion of
    // `paidOrder` (enqueueOrderDeletion). Unreachable back office, or a reply of unknown outcome
    // (see SyncApiResponse::outcomeUnknown): the invoice, and the deletion of `paidOrder` held
    // behind it, are on disk in the outbox in one commit before this completes (both or neither,
    // so a paid order can never come back after a restart with its invoice queued), a push is
    // started without waiting and the outcome is "queued" with `orderDeletionQueued` set.
    // Refused, or any other failure of the send: ServerException, and nothing is stored. A
    // failure to store the events passes through unchanged.
    QCoro::Task<InvoiceCreateOutcome> createInvoiceNowOrEnqueue(QString accountKey, QJsonObject payload,
                                                                QString referenceCode,
                                                                std::optional<PaidOrder> paidOrder = std::nullopt);

    // The paid sale's pending sales order is deleted through the outbox, so that the deletion
    // survives a restart and never reaches the back office before the invoice: stores the event
    // (entity "sales_order", key "sales_order|delete|" + order id), held until the invoice event
    // `invoiceEventId` has been delivered when one is given, and starts a push without waiting.
    // Fails when the account's database cannot be opened or written.
    QCoro::Task<void> enqueueOrderDeletion(QString accountKey, qint64 locationId, QString orderId,
                                           std::optional<QString> invoiceEventId, QString referenceCode);
    // The store's pending sales orders that were paid and whose deletion has not been delivered.
    QCoro::Task<QSet<QString>> ordersAwaitingDeletion(QString accountKey, qint64 locationId);
    // Whether the account's outbox holds an invoice of this reference code, delivered or not.
    QCoro::Task<bool> isReferenceCodeInOutbox(QString accountKey, QString referenceCode);
    // The account's invoices the back office refused for good, oldest first.
    QCoro::Task<QList<OutboxEvent>> deadInvoices(QString accountKey);
    // Returns the account's dead invoices to pending and starts a push without waiting; gives how
    // many there were.
    QCoro::Task<int> resendDeadInvoices(QString accountKey);

    static QString invoiceKey(const QString &referenceCode) {
        return QStringLiteral("invoice|create|") + referenceCode;
    }

private:
    OutboxEvent deletionEvent(const QString &accountKey, qint64 locationId, const QString &orderId,
                              std::optional<QString> invoiceEventId, const QString &referenceCode);
    OutboxEvent buildEvent(const QString &accountKey, const QString &entity, std::optional<QString> entityId,
                           OutboxOp op, const QJsonObject &payload, const QString &idempotencyKey);
    static bool isLikelyNetworkIssue(const SyncApiResponse &result);

    std::shared_ptr<OfflineModule> m_offline;
    SyncModuleSource m_syncModule;
    std::shared_ptr<SyncApi> m_syncApi;
    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<UlidGenerator> m_ids;
};

} // namespace qev
