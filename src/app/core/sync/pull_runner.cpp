/*
 * Reads the pages of one entity in order and passes each row to the merger and, if accepted, to
 * the index, while a cursor follows the newest server time seen. The cursor is stored only after
 * the last page, so a failed page, a lost lease or an exception leaves the old one and the next
 * pull covers the same span again. Pages merged before such a failure stay in the store.
 * Exceptions raised on the way end in pullEntity, which turns them into failed results.
 */
#include "core/sync/pull_runner.h"

#include "core/offline/database_error.h"
#include "core/offline/index_store.h"
#include "core/offline/sync_state_store.h"
#include "core/sync/pull_merger.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_lock.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/json_readers.h"

#include <QDebug>

#include <algorithm>

namespace qev {

namespace {

// The failure being handled, described: an AppException keeps its kind, a row the readers refuse
// is an unreadable record, a failure of the local database is one of this device's data, and
// anything else is this app's own.
std::exception_ptr describedPullFailure() {
    // Must be called from within a catch block: both this line and the bare `throw` below need an
    // exception that is being handled.
    const std::exception_ptr error = std::current_exception();
    try {
        throw;
    } catch (const AppException &e) {
        // Passed on as it is, because wrapping it again would lose the back office's words it may
        // already carry.
        if (e.isDescribed()) return error;
        return PullPageResponse::describedFailure(e.message(), e.kind());
    } catch (const JsonReadError &e) {
        return PullPageResponse::describedFailure(e.message(), FailureKind::unreadableRecord);
    } catch (const DatabaseError &) {
        return PullPageResponse::describedFailure(describeException(error), FailureKind::localData);
    } catch (...) {
        return PullPageResponse::describedFailure(describeException(error), FailureKind::unknown);
    }
}

} // namespace

// `success` and the counts keep their defaults, so rows merged before the failure are not
// reported.
PullResult PullResult::failure(const QString &message, std::exception_ptr fault) {
    PullResult result;
    result.errorMessage = message;
    result.fault = fault ? std::move(fault) : PullPageResponse::describedFailure(message, FailureKind::unknown);
    return result;
}

// The fault itself is left out; a reader of this JSON has just the text, which is null when there
// was no error.
QJsonObject PullResult::toJson() const {
    return QJsonObject{{QStringLiteral("success"), success},
                       {QStringLiteral("recordCount"), recordCount},
                       {QStringLiteral("mergedCount"), mergedCount},
                       {QStringLiteral("skippedCount"), skippedCount},
                       {QStringLiteral("conflictCount"), conflictCount},
                       {QStringLiteral("errorMessage"), errorMessage ? QJsonValue(*errorMessage) : QJsonValue()}};
}

PullRunner::PullRunner(std::shared_ptr<SyncApi> api, std::shared_ptr<SyncStateStore> syncState,
                       std::shared_ptr<IndexStore> indexes, std::shared_ptr<PullMerger> merger,
                       std::shared_ptr<const Clock> clock)
    : m_api(std::move(api)), m_syncState(std::move(syncState)), m_indexes(std::move(indexes)),
      m_merger(std::move(merger)), m_clock(std::move(clock)) {}

QCoro::Task<PullResult> PullRunner::pullEntity(QString accountId, bool skipUpdatedSinceFilter, SyncSpec entitySpec,
                                               SyncLease *lease) {
    try {
        co_return co_await pull(accountId, skipUpdatedSinceFilter, entitySpec, lease);
    } catch (...) {
        co_return PullResult::failure(describeException(std::current_exception()), describedPullFailure());
    }
}

QCoro::Task<PullResult> PullRunner::pull(const QString &accountId, bool skipUpdatedSinceFilter,
                                         const SyncSpec &entitySpec, SyncLease *lease) {
    if (!entitySpec.supportsPull()) co_return PullResult::failure(QStringLiteral("Entity does not support pull"));
    const Reachability reachability = co_await m_api->checkReachable(accountId);
    if (!reachability.reachable()) co_return PullResult::failure(QStringLiteral("Offline"), reachability.failure);

    // Rows stamped later than this (a back-office clock ahead of ours, or a zone read wrongly)
    // must not push the cursor past now, or changes made until then would never be pulled.
    const qint64 startedAt = m_clock->nowSeconds();
    qint64 cursor = 0;
    qint64 since = 0;
    // Without the filter, both values stay 0: everything is read from the beginning and the cursor
    // is rebuilt from the rows alone.
    if (!skipUpdatedSinceFilter) {
        cursor = co_await m_syncState->getLastPulledAt(accountId, entitySpec.entity);
        // The overlap moves only the request, not the cursor: with a cursor of 1000 and an overlap
        // of 60, rows since 940 are asked for, and an empty answer still leaves the cursor at
        // 1000.
        since = cursor < 1 ? 0 : cursor - entitySpec.overlapSeconds;
    }

    PullResult result;
    for (int page = 1;; ++page) {
        const PullPageResponse response = co_await m_api->pullUpdatedSince(accountId, entitySpec.entity, since, page,
                                                                           pageSize);
        // The lease may have been lost while the request was waiting, so it is checked before any
        // row of this page is written.
        if (lease && !lease->isValid()) co_return PullResult::failure(QStringLiteral("Sync lock lost"));
        if (!response.success) {
            // The cursor stays where it was: rows of this pull that were not read yet may be older
            // than the newest one read so far.
            co_return PullResult::failure(response.errorMessage.value_or(QStringLiteral("Pull failed")),
                                          response.fault);
        }

        // The page's documents and index entries go to the file in one write.
        DocumentDatabase::WriteBatch batch = m_merger->batchWrites();
        const qint64 now = m_clock->nowSeconds();
        for (const QJsonObject &pulled : response.items) {
            // The merger, the index and the cursor must all see the transformed row, or they could
            // disagree on its id or time.
            const QJsonObject row = entitySpec.transform ? entitySpec.transform(pulled) : pulled;
            const MergeResult merged = co_await m_merger->mergeRecord(accountId, entitySpec.entity, row, now);
            const QJsonValue id = row.value(QStringLiteral("id"));
            // A skipped or conflicting row did not replace the local document, so indexing it
            // would make the index describe data that is not stored.
            if (id.isString() && merged.decision == MergeDecision::accept)
                co_await m_indexes->indexDocument(row, entitySpec.entity, id.toString());
            switch (merged.decision) {
            case MergeDecision::accept: ++result.mergedCount; break;
            case MergeDecision::skip: ++result.skippedCount; break;
            case MergeDecision::conflict: ++result.conflictCount; break;
            }
            const QJsonValue updatedAt = row.value(QStringLiteral("updatedAt"));
            // Skipped and conflicting rows move the cursor too. Taking the maximum means the rows
            // need not arrive in order of time.
            if (const auto time = updatedAt.isDouble() ? json::checkedInteger(updatedAt) : std::nullopt) {
                if (*time > 0 && *time > cursor) cursor = *time;
            }
        }
        // Finished before the next page is requested, so the batch is not held open during a
        // network wait.
        batch.finish();
        result.recordCount += int(response.items.size());
        if (lease) lease->touch();

        // Both signs are needed to go on: 500 rows with `hasMore` set lead to the next page, 499
        // end the pull whatever the flag says. An empty page that claims more therefore cannot
        // keep the loop running.
        if (!response.hasMore || response.items.size() < pageSize) break;
    }

    // No usable time was read and none was stored, so the next pull starts from the moment this
    // one began. The start is used rather than the end because records may change while pages are
    // being read.
    if (cursor < 1) cursor = startedAt;
    // With a start at 1000 and a row stamped 1300, 1000 is stored. A stored cursor that lay in the
    // future is pulled back in the same way.
    cursor = std::min(cursor, startedAt);
    co_await m_syncState->setLastPulledAt(accountId, entitySpec.entity, cursor);
    result.success = true;
    co_return result;
}

} // namespace qev
