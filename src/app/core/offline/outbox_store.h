#pragma once

#include "core/offline/outbox_event.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace qev {

class Clock;
class DocumentDatabase;

// The outbox of one database: events in the store "outbox" under their id. Every write reaches
// the disk before the call completes. Events are never removed.
class OutboxStore {
public:
    static const QString storeName;
    static constexpr int claimBatchSize = 50;

    OutboxStore(std::shared_ptr<DocumentDatabase> database, std::shared_ptr<const Clock> clock);

    // Stores the event under its id, replacing an event with the same id.
    QCoro::Task<void> enqueue(OutboxEvent event);
    // In one transaction: the account's pending or failed events that are due, earliest
    // "nextRetryAt" first (then oldest first), at most 50, each now `inflight`.
    QCoro::Task<QList<OutboxEvent>> claimBatch(QString accountId);
    // In one transaction: the account's `inflight` events become `pending`; gives how many.
    QCoro::Task<int> resetInflight(QString accountId);
    QCoro::Task<void> ackSuccess(QString eventId);
    // Neither of these touches an event that is already `succeeded`: an acknowledged write is
    // never sent again.
    QCoro::Task<void> failRetry(QString eventId, QString errorCode, QString errorMessage, qint64 nextRetryAt);
    QCoro::Task<void> markDead(QString eventId, QString errorCode, QString errorMessage);
    QCoro::Task<int> countPending(QString accountId);
    // The account's events that claimBatch would take now, however many.
    QCoro::Task<int> countDue(QString accountId);

private:
    std::optional<OutboxEvent> read(const QString &eventId) const;
    void write(const OutboxEvent &event);

    std::shared_ptr<DocumentDatabase> m_database;
    std::shared_ptr<const Clock> m_clock;
};

} // namespace qev
