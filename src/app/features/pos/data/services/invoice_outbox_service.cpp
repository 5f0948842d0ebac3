#include "features/pos/data/services/invoice_outbox_service.h"

#include "core/exceptions/app_exception.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_event.h"
#include "core/offline/outbox_store.h"
#include "core/offline/ulid_generator.h"
#include "core/sync/havero_sync_api.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_module.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/json_readers.h"
#include "features/pos/invoice_print/extract_invoice_from_api_response.h"

#include <QDebug>

namespace qev {

namespace {

const QString kCreateFailed = QStringLiteral("Failed to create invoice");
const QString kInvoiceEntity = QStringLiteral("invoice");

// Runs a push-only cycle for the account; whatever goes wrong stays here, the invoice waits in
// the outbox for the next cycle.
QCoro::Task<void> pushOnlyKick(InvoiceOutboxService::SyncModuleSource syncModule, QString accountKey) {
    try {
        const std::shared_ptr<SyncModule> sync = syncModule();
        co_await sync->pushOnly(accountKey);
    } catch (...) {
        qInfo().noquote() << QStringLiteral("InvoiceOutboxService: pushOnly kick failed - ") +
                                 describeException(std::current_exception());
    }
}

// The account's outbox, opening the account's database when another account's, or none, is open.
QCoro::Task<std::shared_ptr<OutboxStore>> outboxOf(std::shared_ptr<OfflineModule> offline, QString accountKey) {
    if (!offline->isOpenFor(accountKey)) co_await offline->openForAccount(accountKey);
    co_return offline->outboxStore(); // fails when nothing is open
}

QCoro::Task<void> storeEvents(std::shared_ptr<OfflineModule> offline, QString accountKey, QList<OutboxEvent> events) {
    const std::shared_ptr<OutboxStore> outbox = co_await outboxOf(offline, accountKey);
    co_await outbox->enqueueTogether(std::move(events));
}

} // namespace

InvoiceOutboxService::InvoiceOutboxService(std::shared_ptr<OfflineModule> offline, SyncModuleSource syncModule,
                                           std::shared_ptr<SyncApi> syncApi, std::shared_ptr<const Clock> clock)
    : m_offline(std::move(offline)), m_syncModule(std::move(syncModule)), m_syncApi(std::move(syncApi)),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      m_ids(std::make_unique<UlidGenerator>(m_clock)) {}

InvoiceOutboxService::~InvoiceOutboxService() = default;

OutboxEvent InvoiceOutboxService::buildEvent(const QString &accountKey, const QString &entity,
                                             std::optional<QString> entityId, OutboxOp op, const QJsonObject &payload,
                                             const QString &idempotencyKey) {
    OutboxEvent event;
    event.id = m_ids->generate();
    event.accountId = accountKey;
    event.entity = entity;
    event.entityId = entityId.value_or(event.id);
    event.op = op;
    event.payload = payload;
    const qint64 now = m_clock->nowSeconds();
    event.createdAt = now;
    event.updatedAt = now;
    event.nextRetryAt = now;
    event.status = OutboxStatus::pending;
    event.retryCount = 0;
    event.idempotencyKey = idempotencyKey;
    return event;
}

bool InvoiceOutboxService::isLikelyNetworkIssue(const SyncApiResponse &result) {
    // No status: no reply reached us (no connection, time-out, cancelled) or nothing was sent.
    if (!result.statusCode) return true;
    // A reply that does not say whether the invoice was made (a portal's page, a body cut short,
    // a gateway's 502/503/504): queueing is safe, as the later send under the same key cannot
    // double it, whereas failing the payment might leave an invoice for a sale still open.
    if (result.outcomeUnknown) return true;
    const QString text =
        (result.errorCode.value_or(QString()) + QLatin1Char(' ') + result.errorMessage.value_or(QString())).toLower();
    for (const char *word : {"network", "connection", "timeout", "socket"})
        if (text.contains(QLatin1String(word))) return true;
    return false;
}

QCoro::Task<InvoiceCreateOutcome> InvoiceOutboxService::createInvoiceNowOrEnqueue(QString accountKey,
                                                                                  QJsonObject payload,
                                                                                  QString referenceCode,
                                                                                  std::optional<PaidOrder> paidOrder) {
    OutboxEvent event = buildEvent(accountKey, kInvoiceEntity, std::nullopt, OutboxOp::create, payload,
                                   invoiceKey(referenceCode));
    std::optional<OutboxEvent> deletion;
    if (paidOrder)
        deletion = deletionEvent(accountKey, paidOrder->locationId, paidOrder->orderId, event.id, referenceCode);
    // Held across the send: the provider entry may build a new service meanwhile.
    const std::shared_ptr<OfflineModule> offline = m_offline;
    const SyncModuleSource syncModule = m_syncModule;
    const std::shared_ptr<SyncApi> api = m_syncApi;

    const SyncApiResponse result = co_await api->sendOutbox(accountKey, event);

    const QJsonValue accepted = result.data ? result.data->value(QStringLiteral("success")) : QJsonValue();
    const bool refused = accepted.isBool() && !accepted.toBool();
    if (result.success && !refused) {
        co_return InvoiceCreateOutcome{InvoiceCreateDispatchResult::createdImmediately,
                                       extractInvoiceFromApiResponse(result.data), std::nullopt, false};
    }
    // A refusal is the back office's answer, whatever its words say.
    if (!refused && isLikelyNetworkIssue(result)) {
        // On disk before the caller hears "queued": a crash from here on cannot lose the sale.
        // The order's deletion goes in the same commit, so no restart finds the invoice queued
        // and the order still open for payment.
        const QString eventId = event.id;
        QList<OutboxEvent> events;
        events.append(std::move(event));
        if (deletion) events.append(std::move(*deletion));
        co_await storeEvents(offline, accountKey, std::move(events));
        startDetached(pushOnlyKick(syncModule, accountKey), QStringLiteral("Invoice push"));
        InvoiceCreateOutcome outcome = InvoiceCreateOutcome::queued(eventId);
        outcome.orderDeletionQueued = deletion.has_value();
        co_return outcome;
    }
    // Refused by the back office (the sync API read the refusal) or an error status: worded from
    // what happened and the back office's own words, never from the status line or the body's
    // `error` the sync API keeps as the detail.
    const OutboxFailure failure = result.failure();
    throwDescribed(ServerException(result.errorMessage.value_or(kCreateFailed), failure.status), *failure.kind,
                   failure.words);
}

OutboxEvent InvoiceOutboxService::deletionEvent(const QString &accountKey, qint64 locationId, const QString &orderId,
                                                std::optional<QString> invoiceEventId, const QString &referenceCode) {
    const QJsonObject payload{
        {QStringLiteral("accountId"), accountKey},
        {QStringLiteral("locationId"), locationId},
        {OutboxStore::afterEventMember, invoiceEventId ? QJsonValue(*invoiceEventId) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("refTransactionCode"), referenceCode},
    };
    return buildEvent(accountKey, HaveroSyncApi::salesOrderEntity, orderId, OutboxOp::delete_, payload,
                      QStringLiteral("sales_order|delete|") + orderId);
}

QCoro::Task<void> InvoiceOutboxService::enqueueOrderDeletion(QString accountKey, qint64 locationId, QString orderId,
                                                             std::optional<QString> invoiceEventId,
                                                             QString referenceCode) {
    QList<OutboxEvent> events;
    events.append(deletionEvent(accountKey, locationId, orderId, std::move(invoiceEventId), referenceCode));
    const SyncModuleSource syncModule = m_syncModule;
    co_await storeEvents(m_offline, accountKey, std::move(events));
    startDetached(pushOnlyKick(syncModule, accountKey), QStringLiteral("Order deletion push"));
}

QCoro::Task<QSet<QString>> InvoiceOutboxService::ordersAwaitingDeletion(QString accountKey, qint64 locationId) {
    const std::shared_ptr<OutboxStore> outbox = co_await outboxOf(m_offline, accountKey);
    const QList<OutboxEvent> events = co_await outbox->findUndelivered(accountKey, HaveroSyncApi::salesOrderEntity);
    QSet<QString> ids;
    for (const OutboxEvent &event : events) {
        if (event.op != OutboxOp::delete_ || !event.payload) continue;
        if (json::lenientText(event.payload->value(QStringLiteral("locationId"))) == QString::number(locationId))
            ids.insert(event.entityId);
    }
    co_return ids;
}

QCoro::Task<bool> InvoiceOutboxService::isReferenceCodeInOutbox(QString accountKey, QString referenceCode) {
    const std::shared_ptr<OutboxStore> outbox = co_await outboxOf(m_offline, accountKey);
    co_return co_await outbox->hasIdempotencyKey(accountKey, invoiceKey(referenceCode));
}

QCoro::Task<QList<OutboxEvent>> InvoiceOutboxService::deadInvoices(QString accountKey) {
    const std::shared_ptr<OutboxStore> outbox = co_await outboxOf(m_offline, accountKey);
    QList<OutboxEvent> dead = co_await outbox->findUndelivered(accountKey, kInvoiceEntity);
    dead.removeIf([](const OutboxEvent &event) { return event.status != OutboxStatus::dead; });
    co_return dead;
}

QCoro::Task<int> InvoiceOutboxService::resendDeadInvoices(QString accountKey) {
    const SyncModuleSource syncModule = m_syncModule;
    const std::shared_ptr<OutboxStore> outbox = co_await outboxOf(m_offline, accountKey);
    const int count = co_await outbox->requeueDead(accountKey, kInvoiceEntity);
    if (count > 0) startDetached(pushOnlyKick(syncModule, accountKey), QStringLiteral("Invoice push"));
    co_return count;
}

} // namespace qev
