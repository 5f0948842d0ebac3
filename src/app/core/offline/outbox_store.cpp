#include "core/offline/outbox_store.h"

#include "core/offline/document_database.h"
#include "core/utils/clock.h"

namespace qev {

const QString OutboxStore::storeName = QStringLiteral("outbox");

namespace {
const QString kAccountId = QStringLiteral("accountId");
const QString kStatus = QStringLiteral("status");
const QString kNextRetryAt = QStringLiteral("nextRetryAt");

QJsonValue statusValue(OutboxStatus status) { return outboxStatusName(status); }

// The account's events that may be sent now: pending, or failed and past their retry time.
DatabaseFilter dueFilter(const QString &accountId, qint64 now) {
    return DatabaseFilter::all({
        DatabaseFilter::inList(kStatus, {statusValue(OutboxStatus::pending), statusValue(OutboxStatus::failed)}),
        DatabaseFilter::equals(kAccountId, accountId),
        DatabaseFilter::lessOrEqual(kNextRetryAt, now),
    });
}
} // namespace

OutboxStore::OutboxStore(std::shared_ptr<DocumentDatabase> database, std::shared_ptr<const Clock> clock)
    : m_database(std::move(database)), m_clock(std::move(clock)) {
    m_database->ensureDurable(storeName);
    // Delivered events pile up for ever; the status index keeps claims and resets to the few
    // events still waiting.
    m_database->ensureIndex(storeName, kStatus);
}

std::optional<OutboxEvent> OutboxStore::read(const QString &eventId) const {
    const auto value = m_database->get(storeName, eventId);
    if (!value) return std::nullopt;
    return OutboxEvent::fromJson(*value);
}

void OutboxStore::write(const OutboxEvent &event) { m_database->putJson(storeName, event.id, event.toJsonBytes()); }

QCoro::Task<void> OutboxStore::enqueue(OutboxEvent event) {
    write(event);
    co_return;
}

QCoro::Task<QList<OutboxEvent>> OutboxStore::claimBatch(QString accountId) {
    const qint64 now = m_clock->nowSeconds();
    co_return m_database->transaction([&](DatabaseTransaction &txn) {
        DatabaseQuery query;
        query.filter = dueFilter(accountId, now);
        query.sort = {{kNextRetryAt, true}, {QStringLiteral("createdAt"), true}};
        query.limit = claimBatchSize;
        QList<OutboxEvent> claimed;
        for (const DatabaseRecord &record : txn.find(storeName, query)) {
            OutboxEvent event = OutboxEvent::fromJson(record.value).copyWithStatus(OutboxStatus::inflight, now);
            txn.putJson(storeName, record.key, event.toJsonBytes());
            claimed.append(std::move(event));
        }
        return claimed;
    });
}

QCoro::Task<int> OutboxStore::resetInflight(QString accountId) {
    const qint64 now = m_clock->nowSeconds();
    co_return m_database->transaction([&](DatabaseTransaction &txn) {
        DatabaseQuery query;
        query.filter = DatabaseFilter::all({DatabaseFilter::equals(kStatus, statusValue(OutboxStatus::inflight)),
                                            DatabaseFilter::equals(kAccountId, accountId)});
        const QList<DatabaseRecord> found = txn.find(storeName, query);
        for (const DatabaseRecord &record : found) {
            const OutboxEvent event = OutboxEvent::fromJson(record.value).copyWithStatus(OutboxStatus::pending, now);
            txn.putJson(storeName, record.key, event.toJsonBytes());
        }
        return int(found.size());
    });
}

QCoro::Task<void> OutboxStore::ackSuccess(QString eventId) {
    const auto event = read(eventId);
    if (event) write(event->copyWithStatus(OutboxStatus::succeeded, m_clock->nowSeconds()));
    co_return;
}

QCoro::Task<void> OutboxStore::failRetry(QString eventId, QString errorCode, QString errorMessage, qint64 nextRetryAt) {
    const auto event = read(eventId);
    if (event && event->status != OutboxStatus::succeeded)
        write(event->copyWithStatus(OutboxStatus::failed, m_clock->nowSeconds(), event->retryCount + 1, nextRetryAt,
                                    errorCode, errorMessage));
    co_return;
}

QCoro::Task<void> OutboxStore::markDead(QString eventId, QString errorCode, QString errorMessage) {
    const auto event = read(eventId);
    if (event && event->status != OutboxStatus::succeeded)
        write(event->copyWithStatus(OutboxStatus::dead, m_clock->nowSeconds(), std::nullopt, std::nullopt, errorCode,
                                    errorMessage));
    co_return;
}

QCoro::Task<int> OutboxStore::countPending(QString accountId) {
    co_return m_database->count(storeName, DatabaseFilter::all({DatabaseFilter::equals(kStatus, statusValue(OutboxStatus::pending)),
                                                                DatabaseFilter::equals(kAccountId, accountId)}));
}

QCoro::Task<int> OutboxStore::countDue(QString accountId) {
    co_return m_database->count(storeName, dueFilter(accountId, m_clock->nowSeconds()));
}

} // namespace qev
