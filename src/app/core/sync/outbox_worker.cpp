/*
 * Drains one account's outbox: claims a batch of queued writes, sends them one after another
 * through the sync API and records in the outbox and document stores how each ended. Control runs
 * from runOnce to processEvent, which sends, then to handleSuccess or handleError; the latter uses
 * the error classifier to pick the dead, conflict or retry path. The outbox store holds the fate
 * of the write, the document store the state of the record it changes. An optional lease bounds
 * the run, which stops between events once it is no longer valid.
 */
#include "core/sync/outbox_worker.h"

#include "core/offline/document_store.h"
#include "core/offline/outbox_store.h"
#include "core/sync/error_classifier.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_lock.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/json_readers.h"

#include <QDebug>

namespace qev {

namespace {

QString describe(const OutboxEvent &event) {
    // The four-argument arg() fills all places in one pass, so a percent sign inside an id is not
    // taken for a placeholder.
    return QStringLiteral("%1 (%2 %3/%4)").arg(event.id, outboxOpName(event.op), event.entity, event.entityId);
}

} // namespace

OutboxWorker::OutboxWorker(std::shared_ptr<SyncApi> api, std::shared_ptr<OutboxStore> outbox,
                           std::shared_ptr<DocumentStore> documents, RetryPolicy retryPolicy)
    : m_api(std::move(api)), m_outbox(std::move(outbox)), m_documents(std::move(documents)),
      m_retryPolicy(std::move(retryPolicy)) {}

QCoro::Task<OutboxProcessResult> OutboxWorker::runOnce(QString accountId, SyncLease *lease) {
    OutboxProcessResult result;
    // Checked before claiming, so an unreachable back office leaves the events unclaimed and costs
    // them no retry.
    if (!co_await m_api->isOnline(accountId)) co_return result;
    if (lease && !lease->isValid()) co_return result;

    const QList<OutboxEvent> events = co_await m_outbox->claimBatch(accountId);
    if (events.isEmpty()) co_return result;

    for (const OutboxEvent &event : events) {
        // Checked again before every event, because the lease can lapse while the coroutine is
        // suspended in a claim or a send. The counts so far are returned, without the due count
        // being read.
        if (lease && !lease->isValid()) co_return result;
        EventResult outcome = EventResult::failed;
        // C++ forbids co_await inside a catch handler, so the exception is kept here and the retry
        // is recorded after the block. One event's exception thus does not stop the rest of the
        // batch.
        std::exception_ptr failure;
        try {
            outcome = co_await processEvent(accountId, event);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            co_await handleRetryableError(event, QStringLiteral("UNEXPECTED_ERROR"), describeException(failure),
                                          OutboxFailure{FailureKind::unknown, std::nullopt, std::nullopt});
            outcome = EventResult::failed;
        }
        switch (outcome) {
        case EventResult::success: ++result.successes; break;
        case EventResult::failed: ++result.failures; break;
        case EventResult::dead: ++result.dead; break;
        case EventResult::conflict: ++result.conflicts; break;
        }
        if (lease) lease->touch();
    }

    // Counted after the batch, so it reflects what is due now: 3 events still due give hasMore
    // true, 0 gives false.
    result.due = co_await m_outbox->countDue(accountId);
    result.hasMore = result.due > 0;
    co_return result;
}

// The reference parameters must outlive every suspension here; they do because runOnce awaits the
// call at once and holds the account id and the event list in its own frame.
QCoro::Task<EventResult> OutboxWorker::processEvent(const QString &accountId, const OutboxEvent &event) {
    QString failure;
    try {
        const SyncApiResponse reply = co_await m_api->sendOutbox(accountId, event);
        if (reply.success) co_return co_await handleSuccess(event, reply);
        co_return co_await handleError(event, reply);
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    // A send that throws gives no reply to classify, so it skips handleError and is retried with
    // an unknown failure kind and no further details.
    co_return co_await handleRetryableError(event, QStringLiteral("NETWORK_ERROR"), failure,
                                            OutboxFailure{FailureKind::unknown, std::nullopt, std::nullopt});
}

QCoro::Task<EventResult> OutboxWorker::handleSuccess(const OutboxEvent &event, const SyncApiResponse &reply) {
    co_await m_outbox->ackSuccess(event.id);

    // The local clock is only the fallback. An updatedAt of 1700000000 replaces it, while a text
    // value or a number checkedInteger turns down leaves it in place.
    qint64 serverTime = m_retryPolicy.clock()->nowSeconds();
    if (reply.data) {
        const QJsonValue updatedAt = reply.data->value(QStringLiteral("updatedAt"));
        if (const auto time = updatedAt.isDouble() ? json::checkedInteger(updatedAt) : std::nullopt) serverTime = *time;
    }
    if (event.op == OutboxOp::delete_) {
        // The local document is hard-deleted only here, once the back office has accepted the
        // deletion; other operations keep it and mark it synced.
        co_await m_documents->hardDelete(event.entity, event.entityId);
    } else {
        co_await m_documents->markSynced(event.entity, event.entityId, serverTime);
    }
    co_return EventResult::success;
}

QCoro::Task<EventResult> OutboxWorker::handleError(const OutboxEvent &event, const SyncApiResponse &reply) {
    switch (ErrorClassifier::classify(reply)) {
    case ErrorClass::dead:
        co_return co_await handleDeadError(event, reply.errorCode.value_or(QStringLiteral("ERROR")),
                                           reply.errorMessage.value_or(QStringLiteral("Non-retryable error")),
                                           reply.failure());
    // A conflict marks the document and also kills the event, so it is not sent again. The dead
    // result of handleDeadError is dropped on purpose: runOnce counts the event once, as a
    // conflict.
    case ErrorClass::conflict: {
        const QString message = reply.errorMessage.value_or(QStringLiteral("Conflict detected"));
        co_await m_documents->markConflict(event.entity, event.entityId, message);
        co_await handleDeadError(event, reply.errorCode.value_or(QStringLiteral("CONFLICT")), message, reply.failure());
        co_return EventResult::conflict;
    }
    case ErrorClass::retryable: break;
    }
    co_return co_await handleRetryableError(event, reply.errorCode.value_or(QStringLiteral("UNKNOWN")),
                                            reply.errorMessage.value_or(QStringLiteral("Unknown error")),
                                            reply.failure());
}

QCoro::Task<EventResult> OutboxWorker::handleDeadError(const OutboxEvent &event, const QString &code,
                                                       const QString &message, OutboxFailure failure) {
    co_await m_outbox->markDead(event.id, code, message, std::move(failure));
    // A dead event is never sent again; it stays in the outbox for someone to look at.
    qWarning().noquote() << QStringLiteral("❌ Outbox event %1 is dead: %2 - %3").arg(describe(event), code, message);
    co_return EventResult::dead;
}

QCoro::Task<EventResult> OutboxWorker::handleRetryableError(const OutboxEvent &event, QString code, QString message,
                                                            OutboxFailure failure) {
    // A write is never given up for failures that may pass (no reply, time-outs, 5xx): past the
    // tenth it keeps being tried at the longest delay, so an outage of any length loses nothing.
    const qint64 nextRetryAt = m_retryPolicy.calculateNextRetryAt(event.retryCount);
    co_await m_outbox->failRetry(event.id, code, message, nextRetryAt, std::move(failure));
    // retryCount excludes the failure being handled, hence the + 1. Equality makes the warning
    // appear once: with a limit of 10, a count of 9 logs it, and 10 or more stays quiet while
    // retries go on.
    if (event.retryCount + 1 == RetryPolicy::maxRetries) {
        qWarning().noquote() << QStringLiteral("❌ Outbox event %1 failed %2 times, still retrying: %3 - %4")
                                    .arg(describe(event))
                                    .arg(event.retryCount + 1)
                                    .arg(code, message);
    }
    co_return EventResult::failed;
}

} // namespace qev
