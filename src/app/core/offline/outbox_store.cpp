/*
 * Keeps the outbox's events in a document database and moves them through their statuses. An event
 * is enqueued, claimed as inflight, and then acknowledged, failed with a retry time, or marked
 * dead; resetInflight and requeueDead bring events back to pending. Steps that pick several events
 * and change them run in one transaction, with a single clock reading for all of them. A record
 * that cannot be parsed is rewritten as dead by readOrSetAside, so the loop over the others goes
 * on. None of the coroutines awaits anything, so each does its work within the call itself.
 */
#include "core/offline/outbox_store.h"

#include "core/offline/database_error.h"
#include "core/offline/document_database.h"
#include "core/utils/clock.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QDebug>

namespace qev {

const QString OutboxStore::storeName = QStringLiteral("outbox");
const QString OutboxStore::afterEventMember = QStringLiteral("afterEventId");
const QString OutboxStore::unreadableCode = QStringLiteral("unreadable");

namespace {
const QString kAccountId = QStringLiteral("accountId");
const QString kStatus = QStringLiteral("status");
const QString kNextRetryAt = QStringLiteral("nextRetryAt");

QJsonValue statusValue(OutboxStatus status) { return outboxStatusName(status); }

// The members of an event in the order the file shows them.
const char16_t *const kMemberOrder[] = {u"id",
                                        u"accountId",
                                        u"entity",
                                        u"entityId",
                                        u"op",
                                        u"payload",
                                        u"createdAt",
                                        u"updatedAt",
                                        u"status",
                                        u"retryCount",
                                        u"nextRetryAt",
                                        u"idempotencyKey",
                                        u"baseServerUpdatedAt",
                                        u"lastErrorCode",
                                        u"lastErrorMessage",
                                        u"lastErrorKind",
                                        u"lastErrorStatus",
                                        u"lastErrorWords"};

// Whether the event waits for another one that is stored and not yet delivered.
bool isHeld(const DatabaseTransaction &txn, const QJsonObject &event) {
    // The member sits inside the payload, not beside the event's own members. An event with a null
    // payload, or one that names nothing, is free to go.
    const QJsonValue after = event.value(QStringLiteral("payload")).toObject().value(OutboxStore::afterEventMember);
    if (!after.isString()) return false;
    const std::optional<QJsonObject> other = txn.get(OutboxStore::storeName, after.toString());
    // A named event that is not stored does not hold this one back. One that is stored does in
    // every status but succeeded, dead included, whichever account it belongs to.
    return other && other->value(kStatus) != statusValue(OutboxStatus::succeeded);
}

// The account's events that may be sent now: pending, or failed and past their retry time. A
// retry time further ahead than any back-off reaches was stamped under a clock that has since been
// set back (a wrong clock corrected, a dead clock battery): it is due now rather than stranded.
DatabaseFilter dueFilter(const QString &accountId, qint64 now) {
    // With now = 1000, a retry time of 1000 or earlier is due, 1001 to 1390 waits, and 1391 or
    // later is due again as a stamp from a wrong clock. Pending events are held to the same times
    // as failed ones.
    return DatabaseFilter::all({
        DatabaseFilter::inList(kStatus, {statusValue(OutboxStatus::pending), statusValue(OutboxStatus::failed)}),
        DatabaseFilter::equals(kAccountId, accountId),
        DatabaseFilter::any({DatabaseFilter::lessOrEqual(kNextRetryAt, now),
                             DatabaseFilter::greaterThan(kNextRetryAt, now + OutboxStore::longestBackOffSeconds)}),
    });
}
} // namespace

QByteArray OutboxStore::unreadableValue(const QJsonObject &stored, qint64 now, const QString &reason) {
    // Works on the raw JSON, because the record could not be turned into an OutboxEvent. Only
    // these four members are replaced; whatever made it unreadable stays in place for someone to
    // look at.
    QJsonObject value = stored;
    value.insert(kStatus, statusValue(OutboxStatus::dead));
    value.insert(QStringLiteral("updatedAt"), now);
    value.insert(QStringLiteral("lastErrorCode"), unreadableCode);
    value.insert(QStringLiteral("lastErrorMessage"), reason);
    JsonWriter w;
    w.beginObject();
    // Known members come first, in the order toJsonBytes uses. take() removes each one as it is
    // written, so the loop after this finds only the unknown ones and no member appears twice.
    // Absent members stay absent instead of being filled in as null.
    for (const char16_t *name : kMemberOrder) {
        const QString key = QString::fromUtf16(name);
        if (value.contains(key)) w.member(key, value.take(key));
    }
    for (auto it = value.constBegin(); it != value.constEnd(); ++it) w.member(it.key(), it.value());
    w.endObject();
    return w.take();
}

std::optional<OutboxEvent> OutboxStore::readOrSetAside(DatabaseTransaction &txn, const DatabaseRecord &record,
                                                       qint64 now) const {
    QString error;
    // Everything derived from std::exception is caught as well, so one bad record cannot end the
    // caller's loop and keep the remaining events from being handled.
    try {
        return OutboxEvent::fromJson(record.value);
    } catch (const JsonReadError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    qWarning().noquote() << QStringLiteral(
                                "❌ Outbox event %1 in %2 cannot be read (%3): set aside as dead (unreadable)")
                                .arg(record.key, m_database->path(), error);
    // Stored under the record's own key, since the "id" inside may be the very member that cannot
    // be read. The write belongs to the caller's transaction. Being dead, the event is passed over
    // by later claims and resets.
    txn.putJson(storeName, record.key, unreadableValue(record.value, now, error));
    return std::nullopt;
}

OutboxStore::OutboxStore(std::shared_ptr<DocumentDatabase> database, std::shared_ptr<const Clock> clock)
    : m_database(std::move(database)), m_clock(std::move(clock)) {
    // Backs the promise that a write has reached the disk before its call completes. Both settings
    // are made in the constructor, ahead of the first write through this store.
    m_database->ensureDurable(storeName);
    // Delivered events pile up for ever; the status index keeps claims and resets to the few
    // events still waiting.
    m_database->ensureIndex(storeName, kStatus);
}

// Gives none for an unknown id but throws for a stored event that cannot be parsed. Unlike
// readOrSetAside, it changes nothing.
std::optional<OutboxEvent> OutboxStore::read(const QString &eventId) const {
    const auto value = m_database->get(storeName, eventId);
    if (!value) return std::nullopt;
    return OutboxEvent::fromJson(*value);
}

// Replaces the whole record, so the event passed in must be complete: either new, or a copy of the
// one just read.
void OutboxStore::write(const OutboxEvent &event) { m_database->putJson(storeName, event.id, event.toJsonBytes()); }

QCoro::Task<void> OutboxStore::enqueue(OutboxEvent event) {
    write(event);
    co_return;
}

QCoro::Task<void> OutboxStore::enqueueTogether(QList<OutboxEvent> events) {
    m_database->transaction([&](DatabaseTransaction &txn) {
        for (const OutboxEvent &event : std::as_const(events)) txn.putJson(storeName, event.id, event.toJsonBytes());
    });
    co_return;
}

QCoro::Task<QList<OutboxEvent>> OutboxStore::claimBatch(QString accountId) {
    // Read once, so the due check and the "updatedAt" of every event in the batch agree on the
    // time.
    const qint64 now = m_clock->nowSeconds();
    co_return m_database->transaction([&](DatabaseTransaction &txn) {
        DatabaseQuery query;
        query.filter = dueFilter(accountId, now);
        query.sort = {{kNextRetryAt, true}, {QStringLiteral("createdAt"), true}};
        QList<OutboxEvent> claimed;
        // The query sets no limit of its own. Held and unreadable events are skipped without
        // counting towards the 50, so a limit there could fill up with them and hide events that
        // are ready.
        for (const DatabaseRecord &record : txn.find(storeName, query)) {
            if (claimed.size() == claimBatchSize) break;
            // An event and the one it waits for never share a batch: the other must already be
            // succeeded, and being claimed just now only makes it inflight.
            if (isHeld(txn, record.value)) continue;
            const auto stored = readOrSetAside(txn, record, now);
            if (!stored) continue;
            // Once inflight, the event no longer matches dueFilter, so a second claim cannot hand
            // it out again. It stays that way until it is acknowledged, failed, marked dead or
            // reset.
            OutboxEvent event = stored->copyWithStatus(OutboxStatus::inflight, now);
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
        int reset = 0;
        for (const DatabaseRecord &record : txn.find(storeName, query)) {
            const auto stored = readOrSetAside(txn, record, now);
            if (!stored) continue;
            // Retry count and retry time are kept, so a send that was cut short does not count as
            // a failed attempt. The idempotency key stays the same too, and the repeated send can
            // be recognised by it.
            txn.putJson(storeName, record.key, stored->copyWithStatus(OutboxStatus::pending, now).toJsonBytes());
            ++reset;
        }
        return reset;
    });
}

QCoro::Task<void> OutboxStore::ackSuccess(QString eventId) {
    const auto event = read(eventId);
    // Applies from any status, so a late acknowledgement also turns a failed or dead event into a
    // delivered one. An unknown id is ignored. This is also what releases the events that name
    // this one under "afterEventId".
    if (event) write(event->copyWithStatus(OutboxStatus::succeeded, m_clock->nowSeconds()));
    co_return;
}

QCoro::Task<void> OutboxStore::failRetry(QString eventId, QString errorCode, QString errorMessage, qint64 nextRetryAt,
                                         OutboxFailure failure) {
    const auto event = read(eventId);
    // The caller chooses the retry time, and it must lie at most longestBackOffSeconds ahead:
    // dueFilter takes anything later for a wrong clock and makes it due at once. The count goes up
    // by one, so an event at 2 is stored with 3. The failure is passed on even when empty, so an
    // older kind or status does not linger beside the new code.
    if (event && event->status != OutboxStatus::succeeded)
        write(event->copyWithStatus(OutboxStatus::failed, m_clock->nowSeconds(), event->retryCount + 1, nextRetryAt,
                                    errorCode, errorMessage, std::move(failure)));
    co_return;
}

QCoro::Task<void> OutboxStore::markDead(QString eventId, QString errorCode, QString errorMessage,
                                        OutboxFailure failure) {
    const auto event = read(eventId);
    // The two nullopt arguments keep the retry count and retry time as they were. Only requeueDead
    // makes them fresh again.
    if (event && event->status != OutboxStatus::succeeded)
        write(event->copyWithStatus(OutboxStatus::dead, m_clock->nowSeconds(), std::nullopt, std::nullopt, errorCode,
                                    errorMessage, std::move(failure)));
    co_return;
}

QCoro::Task<QStringList> OutboxStore::setAsideUnreadable() {
    const qint64 now = m_clock->nowSeconds();
    // Declared outside the try so the error message can name the keys gathered before the database
    // failed.
    QStringList setAside;
    try {
        m_database->transaction([&](DatabaseTransaction &txn) {
            DatabaseQuery query;
            // Excludes the two final statuses instead of listing the open ones. A record whose
            // status is a name no OutboxStatus has is found this way, where a list of known names
            // would pass it over. No account is asked for, for the same reason.
            query.filter = DatabaseFilter::all(
                {DatabaseFilter::notEquals(kStatus, statusValue(OutboxStatus::succeeded)),
                 DatabaseFilter::notEquals(kStatus, statusValue(OutboxStatus::dead))});
            for (const DatabaseRecord &record : txn.find(storeName, query))
                if (!readOrSetAside(txn, record, now)) setAside.append(record.key);
        });
    } catch (const DatabaseError &e) {
        throw DatabaseError(QStringLiteral("Cannot set aside the unreadable outbox events %1 of %2: %3")
                                .arg(setAside.join(QStringLiteral(", ")), m_database->path(), e.message()));
    }
    co_return setAside;
}

QCoro::Task<int> OutboxStore::countPending(QString accountId) {
    // Counts by status alone, so events whose retry time has not come are included, and failed
    // ones are not, even when due. countDue answers the other question.
    co_return m_database->count(
        storeName, DatabaseFilter::all({DatabaseFilter::equals(kStatus, statusValue(OutboxStatus::pending)),
                                        DatabaseFilter::equals(kAccountId, accountId)}));
}

QCoro::Task<int> OutboxStore::countDue(QString accountId) {
    // Shares its filter with claimBatch, so the two agree on what is due. A claim may still return
    // fewer, because it leaves out held and unreadable events and stops at 50.
    co_return m_database->count(storeName, dueFilter(accountId, m_clock->nowSeconds()));
}

QCoro::Task<QList<OutboxEvent>> OutboxStore::findUndelivered(QString accountId, QString entity) {
    DatabaseQuery query;
    query.filter = DatabaseFilter::all({
        DatabaseFilter::inList(kStatus, {statusValue(OutboxStatus::pending), statusValue(OutboxStatus::inflight),
                                         statusValue(OutboxStatus::failed), statusValue(OutboxStatus::dead)}),
        DatabaseFilter::equals(kAccountId, accountId),
        DatabaseFilter::equals(QStringLiteral("entity"), entity),
    });
    query.sort = {{QStringLiteral("createdAt"), true}};
    QList<OutboxEvent> events;
    for (const DatabaseRecord &record : m_database->find(storeName, query)) {
        // One set aside as unreadable says nothing that could be acted on.
        if (record.value.value(QStringLiteral("lastErrorCode")) == unreadableCode) continue;
        // Nothing is set aside here: a record that cannot be read and does not carry the
        // unreadable code makes the whole call throw. Waiting events are covered when
        // setAsideUnreadable has run first.
        events.append(OutboxEvent::fromJson(record.value));
    }
    co_return events;
}

QCoro::Task<int> OutboxStore::countUndelivered(QString accountId) {
    // Counts without parsing, so an unreadable event cannot make it fail. The statuses are listed
    // by name, so a record with an unknown one is counted only after setAsideUnreadable has turned
    // it dead.
    co_return m_database->count(
        storeName,
        DatabaseFilter::all(
            {DatabaseFilter::inList(kStatus, {statusValue(OutboxStatus::pending), statusValue(OutboxStatus::inflight),
                                              statusValue(OutboxStatus::failed), statusValue(OutboxStatus::dead)}),
             DatabaseFilter::equals(kAccountId, accountId)}));
}

QCoro::Task<bool> OutboxStore::hasIdempotencyKey(QString accountId, QString idempotencyKey) {
    co_return m_database->count(
        storeName, DatabaseFilter::all({DatabaseFilter::equals(QStringLiteral("idempotencyKey"), idempotencyKey),
                                        DatabaseFilter::equals(kAccountId, accountId)})) > 0;
}

QCoro::Task<int> OutboxStore::requeueDead(QString accountId, QString entity) {
    const qint64 now = m_clock->nowSeconds();
    co_return m_database->transaction([&](DatabaseTransaction &txn) {
        DatabaseQuery query;
        // Unreadable events are dead as well, but parsing them would throw again, so they are left
        // out and stay set aside.
        query.filter = DatabaseFilter::all(
            {DatabaseFilter::equals(kStatus, statusValue(OutboxStatus::dead)),
             DatabaseFilter::equals(kAccountId, accountId), DatabaseFilter::equals(QStringLiteral("entity"), entity),
             DatabaseFilter::notEquals(QStringLiteral("lastErrorCode"), unreadableCode)});
        const QList<DatabaseRecord> found = txn.find(storeName, query);
        for (const DatabaseRecord &record : found) {
            // The retry time becomes now, which dueFilter accepts at once. All requeued events
            // share that time, so claimBatch's second sort key decides and the oldest goes first.
            const OutboxEvent event =
                OutboxEvent::fromJson(record.value).copyWithStatus(OutboxStatus::pending, now, 0, now);
            txn.putJson(storeName, record.key, event.toJsonBytes());
        }
        return int(found.size());
    });
}

} // namespace qev
