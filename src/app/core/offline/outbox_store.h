#pragma once

#include "core/offline/outbox_event.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace qev {

class Clock;
class DatabaseTransaction;
class DocumentDatabase;
struct DatabaseRecord;

// The outbox of one database: events in the store "outbox" under their id. Every write reaches
// the disk before the call completes. Events are never removed.
//
// An event whose payload names another event under "afterEventId" is held until that event has
// been delivered: a write that only makes sense once another has reached the back office (a paid
// order's deletion after its invoice) is never claimed before it, also while that one is dead.
//
// A stored event that cannot be read never holds up the others: claims and resets set it aside
// as `dead` with the error code "unreadable" (its stored members kept as they were) and go on.
class OutboxStore {
public:
    static const QString storeName;
    static const QString afterEventMember; // "afterEventId"
    static constexpr int claimBatchSize = 50;
    // No retry back-off reaches further ahead than this; an event due later than now plus this
    // is due now (its time was stamped under a clock since set back).
    static constexpr qint64 longestBackOffSeconds = 390;
    static const QString unreadableCode;

    // The stored value of an event set aside as unreadable: its members as stored, with status
    // "dead", the given "updatedAt", "lastErrorCode" "unreadable" and `reason` as the message.
    static QByteArray unreadableValue(const QJsonObject &stored, qint64 now, const QString &reason);

    OutboxStore(std::shared_ptr<DocumentDatabase> database, std::shared_ptr<const Clock> clock);

    // Stores the event under its id, replacing an event with the same id.
    QCoro::Task<void> enqueue(OutboxEvent event);
    // Stores the events in one commit: after a crash or a failed write either all of them are in
    // the outbox or none is (writes that only make sense together, such as a sale's invoice and
    // the deletion of its pending order).
    QCoro::Task<void> enqueueTogether(QList<OutboxEvent> events);
    // In one transaction: the account's pending or failed events that are due and not held,
    // earliest "nextRetryAt" first (then oldest first), at most 50, each now `inflight`.
    QCoro::Task<QList<OutboxEvent>> claimBatch(QString accountId);
    // In one transaction: the account's `inflight` events become `pending`; gives how many.
    QCoro::Task<int> resetInflight(QString accountId);
    QCoro::Task<void> ackSuccess(QString eventId);
    // Neither of these touches an event that is already `succeeded`: an acknowledged write is
    // never sent again. Each replaces the event's last failure, `failure` included.
    QCoro::Task<void> failRetry(QString eventId, QString errorCode, QString errorMessage, qint64 nextRetryAt,
                                OutboxFailure failure = {});
    QCoro::Task<void> markDead(QString eventId, QString errorCode, QString errorMessage, OutboxFailure failure = {});
    QCoro::Task<int> countPending(QString accountId);
    // In one transaction: every event of the file that is not final yet and cannot be read (of
    // any account: one whose account cannot be read belongs to none) is set aside as unreadable.
    // Gives their record keys. Run when the database is opened, so that no such event waits
    // unseen.
    QCoro::Task<QStringList> setAsideUnreadable();
    // The account's pending or failed events past their retry time, however many, held ones
    // included (a push round that delivers what held them leaves them due).
    QCoro::Task<int> countDue(QString accountId);

    // The account's events of the entity that are not delivered (every status but `succeeded`).
    QCoro::Task<QList<OutboxEvent>> findUndelivered(QString accountId, QString entity);
    // The account's events of any entity that are not delivered, those set aside as unreadable
    // included: what a file must keep before it may be deleted.
    QCoro::Task<int> countUndelivered(QString accountId);
    // Whether the account has an event with this idempotency key, delivered or not.
    QCoro::Task<bool> hasIdempotencyKey(QString accountId, QString idempotencyKey);
    // In one transaction: the account's dead events of the entity become `pending`, due now, with
    // their retry count back at 0 (their last error stays); gives how many there were.
    QCoro::Task<int> requeueDead(QString accountId, QString entity);

private:
    // Reads a found event; one that cannot be read is set aside in `txn` and gives none.
    std::optional<OutboxEvent> readOrSetAside(DatabaseTransaction &txn, const DatabaseRecord &record, qint64 now) const;

    std::optional<OutboxEvent> read(const QString &eventId) const;
    void write(const OutboxEvent &event);

    std::shared_ptr<DocumentDatabase> m_database;
    std::shared_ptr<const Clock> m_clock;
};

} // namespace qev
