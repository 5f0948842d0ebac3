/*
 * Runs a sync cycle for one account under that account's lease: queued events are pushed, a full
 * sync then pulls the registered entities, and the invoices still unsent are counted. Pushing
 * first lets local edits be acknowledged before server rows are compared with them; a document
 * still dirty by then would be skipped or marked as in conflict. A SyncContext travels through the
 * steps and collects statistics and outcome, with failures in the phases recorded there instead of
 * thrown. The cycle ends in finish, which logs, keeps and announces that context.
 */
#include "core/sync/sync_engine.h"

#include "core/exceptions/failure_text.h"
#include "core/exceptions/state_error.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "core/sync/outbox_worker.h"
#include "core/sync/pull_merger.h"
#include "core/sync/pull_runner.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_registry.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/console_line.h"

#include <QDebug>

namespace qev {

// The stores of one account, fetched once per cycle. Holding shared pointers keeps them alive
// while a phase is suspended, even if the module lets go of them.
struct SyncEngine::Stores {
    QString accountId;
    std::shared_ptr<DocumentStore> documents;
    std::shared_ptr<OutboxStore> outbox;
    std::shared_ptr<SyncStateStore> syncState;
    std::shared_ptr<IndexStore> indexes;
};

namespace {

QString operationName(SyncOperation operation) {
    return operation == SyncOperation::full ? QStringLiteral("full") : QStringLiteral("push");
}

const QString kBusy = QStringLiteral("Sync already in progress");
const QString kInvoice = QStringLiteral("invoice");

} // namespace

void SyncContext::failWith(SyncOutcome why, std::exception_ptr failure) {
    success = false;
    outcome = why;
    failureKind = qev::failureKind(failure);
    failureWords = backOfficeWords(failure);
    // A text set beforehand wins, so a caller with a better description than the exception's own
    // must assign `error` before calling this.
    if (!error) error = describeException(failure);
}

// Busy and salesUnsent give null as well: the cycle did not succeed, but no exception stands
// behind it. For the other outcomes a new exception is built from the stored text, kind and words
// on each call.
std::exception_ptr SyncContext::failure() const {
    if (outcome == SyncOutcome::succeeded || outcome == SyncOutcome::busy || outcome == SyncOutcome::salesUnsent)
        return nullptr;
    AppException failure(error.value_or(QString()));
    failure.describe(failureKind, failureWords);
    return std::make_exception_ptr(failure);
}

SyncEngine::SyncEngine(std::shared_ptr<OfflineModule> offline, std::shared_ptr<SyncApi> api,
                       std::shared_ptr<const SyncRegistry> registry, std::shared_ptr<SyncLock> lock,
                       RetryPolicy retryPolicy, std::shared_ptr<const Clock> clock)
    : m_offline(std::move(offline)), m_api(std::move(api)), m_registry(std::move(registry)), m_lock(std::move(lock)),
      m_retryPolicy(std::move(retryPolicy)), m_clock(std::move(clock)) {}

// The cycles call shared_from_this, which works only on an object already owned by a shared_ptr,
// so an engine has to be created through here.
std::shared_ptr<SyncEngine> SyncEngine::create(std::shared_ptr<OfflineModule> offline, std::shared_ptr<SyncApi> api,
                                               std::shared_ptr<const SyncRegistry> registry,
                                               std::shared_ptr<SyncLock> lock, RetryPolicy retryPolicy,
                                               std::shared_ptr<const Clock> clock) {
    return std::shared_ptr<SyncEngine>(new SyncEngine(std::move(offline), std::move(api), std::move(registry),
                                                      std::move(lock), std::move(retryPolicy), std::move(clock)));
}

QCoro::Task<SyncResult> SyncEngine::syncNow(QString accountId, bool skipUpdatedSinceFilter) {
    return run(std::move(accountId), SyncOperation::full, skipUpdatedSinceFilter);
}

QCoro::Task<SyncResult> SyncEngine::pushOnly(QString accountId) {
    // The filter flag has no effect on a push, which never reaches the pull phase.
    return run(std::move(accountId), SyncOperation::push, false);
}

QCoro::Task<SyncResult> SyncEngine::run(QString accountId, SyncOperation operation, bool skipUpdatedSinceFilter) {
    const auto self = shared_from_this(); // a dropped facade's cycle still runs to its end
    SyncContext context;
    context.accountId = accountId;
    context.operation = operation;
    context.startedAtMs = m_clock->nowMs();

    // There is no waiting for the lock: if no lease is given, the request ends at once as busy.
    std::unique_ptr<SyncLease> lease = m_lock->tryAcquire(accountId);
    if (!lease) {
        context.error = kBusy;
        context.outcome = SyncOutcome::busy;
        // Even a busy request reports the number of unsent sales. Its outcome stays busy, since
        // the count changes only a succeeded one.
        co_await countUnsentSales(context);
        co_return finish(std::move(context));
    }
    co_await runLocked(*lease, context, skipUpdatedSinceFilter);
    // Counted while the lease is still held, so that another cycle cannot take the lock and start
    // sending in the middle of the count.
    co_await countUnsentSales(context);
    // Released before finish emits its signal, so a listener that starts another sync right away
    // does not find this cycle still holding the lock.
    lease->release();
    co_return finish(std::move(context));
}

// Runs a full cycle under a lease the caller already has. The lease is not released here and must
// outlive the awaited task, which keeps a reference to it.
QCoro::Task<SyncResult> SyncEngine::syncHolding(SyncLease &lease, bool skipUpdatedSinceFilter) {
    const auto self = shared_from_this();
    SyncContext context;
    context.accountId = lease.accountId();
    context.operation = SyncOperation::full;
    context.startedAtMs = m_clock->nowMs();
    co_await runLocked(lease, context, skipUpdatedSinceFilter);
    co_await countUnsentSales(context);
    co_return finish(std::move(context));
}

// Reports through `context` alone: whatever is thrown inside becomes the outcome `failed`, so the
// callers can go on to count and finish.
QCoro::Task<void> SyncEngine::runLocked(SyncLease &lease, SyncContext &context, bool skipUpdatedSinceFilter) {
    try {
        const Stores stores = storesFor(context.accountId);
        // A plain push skips this check and goes straight to sending, where each event records its
        // own failure.
        if (context.operation == SyncOperation::full) {
            const Reachability reachability = co_await m_api->checkReachable(context.accountId);
            if (!reachability.reachable()) {
                context.error = QStringLiteral("Offline");
                context.failWith(SyncOutcome::unreachable, reachability.failure);
                co_return;
            }
        }
        // The lease can be lost during the reachability check. Resetting events after that could
        // return to pending what a new holder is just sending, and they would go out twice.
        if (!lease.isValid()) throw StateError(QStringLiteral("Sync lock lost"));
        // Under a valid lease no other cycle is sending for this account, so events still in
        // flight are leftovers of an interrupted one. They must be pending again before the push
        // phase counts and claims what is due.
        co_await stores.outbox->resetInflight(context.accountId);
        // Stored before the pull starts, so the push figures survive a pull that fails and are
        // there for countUnsentSales.
        context.stats.insert(QStringLiteral("push"), co_await pushPhase(stores, lease));
        if (context.operation == SyncOperation::full) {
            QStringList failedPulls;
            std::exception_ptr firstFailure;
            context.stats.insert(QStringLiteral("pull"),
                                 co_await pullPhase(stores, lease, skipUpdatedSinceFilter, failedPulls, firstFailure));
            // Entities whose pull failed keep stale data; the record must not call that a success.
            if (!failedPulls.isEmpty()) {
                // Set before failWith, which would otherwise use the text of the first failure
                // alone instead of the whole list.
                context.error = QStringLiteral("Pull failed - ") + failedPulls.join(QStringLiteral("; "));
                context.failWith(SyncOutcome::pullFailed, firstFailure);
                co_return;
            }
        }
        context.success = true;
        context.outcome = SyncOutcome::succeeded;
    } catch (...) {
        context.error = describeException(std::current_exception());
        context.failWith(SyncOutcome::failed, std::current_exception());
    }
}

QCoro::Task<void> SyncEngine::countUnsentSales(SyncContext &context) {
    // If the cycle ended before its push phase finished, the entry is absent and both counts read
    // as 0.
    const QJsonObject push = context.stats.value(QStringLiteral("push")).toObject();
    const int givenUp = push.value(QStringLiteral("failedCount")).toInt() +
                        push.value(QStringLiteral("deadCount")).toInt();
    try {
        // When the module is not open for this account, `unsentSales` keeps the value it had, and
        // the outbox of another account is never counted.
        if (m_offline->isOpenFor(context.accountId)) {
            const std::shared_ptr<OutboxStore> outbox = m_offline->outboxStore();
            // Event times are compared in seconds, the context's in milliseconds. For a run
            // started at 1000 s, a dead event last updated at 990 is left out and one updated at
            // 1005 is counted; events in other states count whatever their time.
            const qint64 startedAt = context.startedAtMs / 1000;
            int unsent = 0;
            // A sale is its invoice: a paid order's deletion queued with it is part of the same sale.
            const QList<OutboxEvent> waiting = co_await outbox->findUndelivered(context.accountId, kInvoice);
            for (const OutboxEvent &event : waiting) {
                // One given up before this run is told by the unsent-invoice banner, not by each sync.
                if (event.status != OutboxStatus::dead || event.updatedAt >= startedAt) ++unsent;
            }
            context.unsentSales = unsent;
        }
    } catch (...) {
        // A failed count is only logged, so it cannot turn a cycle that pushed and pulled
        // correctly into a failed one.
        qInfo().noquote() << QStringLiteral("Sync: the outbox could not be counted - ") +
                                 describeException(std::current_exception());
    }
    // Only a success is downgraded; a cycle that was busy, unreachable or failed keeps its own
    // reason. `givenUp` covers the events of every entity, not just invoices.
    if (context.outcome == SyncOutcome::succeeded && (context.unsentSales > 0 || givenUp > 0)) {
        context.success = false;
        context.outcome = SyncOutcome::salesUnsent;
        context.error = QStringLiteral("Sales left unsent: %1").arg(context.unsentSales);
    }
}

// Throws rather than hand out the stores of another account; runLocked turns this into a failed
// outcome.
SyncEngine::Stores SyncEngine::storesFor(const QString &accountId) const {
    if (!m_offline->isOpenFor(accountId))
        throw StateError(QStringLiteral("Offline module must be open for account: ") + accountId);
    return Stores{accountId, m_offline->documentStore(), m_offline->outboxStore(), m_offline->syncStateStore(),
                  m_offline->indexStore()};
}

QCoro::Task<QJsonObject> SyncEngine::pushPhase(const Stores &stores, SyncLease &lease) {
    OutboxWorker worker(m_api, stores.outbox, stores.documents, m_retryPolicy);
    // These are sums of send attempts, not of distinct events: one that fails and falls due again
    // within the cycle is counted in each round that sends it.
    int successes = 0, failures = 0, dead = 0, conflicts = 0, rounds = 0;
    // Rounds go on while events are due, so a backlog left by an outage drains in this cycle
    // rather than one round per timer tick. A round must leave fewer due than it found: when
    // writes fail slowly enough for their retry times to pass within the round, the same events
    // would otherwise be sent again and again while the cycle holds the account's lock.
    int due = co_await stores.outbox->countDue(stores.accountId);
    for (;;) {
        const OutboxProcessResult round = co_await worker.runOnce(stores.accountId, &lease);
        ++rounds;
        successes += round.successes;
        failures += round.failures;
        dead += round.dead;
        conflicts += round.conflicts;
        // With 120 events due, a round that leaves 70 is followed by another; if that one leaves
        // 70 again, the loop ends. A total of 0 means the round sent nothing, for instance because
        // the lease was lost, and repeating it would gain nothing.
        if (!round.hasMore || round.total() == 0 || round.due >= due) break;
        due = round.due;
    }
    co_return QJsonObject{{QStringLiteral("successCount"), successes},
                          {QStringLiteral("failedCount"), failures},
                          {QStringLiteral("deadCount"), dead},
                          {QStringLiteral("conflictCount"), conflicts},
                          {QStringLiteral("rounds"), rounds}};
}

// `failures` and `firstFailure` are filled for the caller. They are references into its coroutine
// frame, so this task has to be awaited while those variables exist.
QCoro::Task<QJsonObject> SyncEngine::pullPhase(const Stores &stores, SyncLease &lease, bool skipUpdatedSinceFilter,
                                               QStringList &failures, std::exception_ptr &firstFailure) {
    PullRunner runner(m_api, stores.syncState, stores.indexes, std::make_shared<PullMerger>(stores.documents, m_clock),
                      m_clock);
    QJsonObject stats;
    int records = 0, merged = 0, skipped = 0, conflicts = 0;
    for (const SyncSpec &entitySpec : m_registry->pullableSpecs()) {
        // pullEntity gives a failed result instead of throwing, so one entity's failure does not
        // keep the following ones from being pulled.
        const PullResult result = co_await runner.pullEntity(stores.accountId, skipUpdatedSinceFilter, entitySpec,
                                                             &lease);
        // Failed entities get an entry too, which carries their error text. They add nothing to
        // the totals below.
        stats.insert(entitySpec.entity, result.toJson());
        if (result.success) {
            records += result.recordCount;
            merged += result.mergedCount;
            skipped += result.skippedCount;
            conflicts += result.conflictCount;
        } else {
            failures << entitySpec.entity + QStringLiteral(": ") +
                            result.errorMessage.value_or(QStringLiteral("Pull failed"));
            // Only the first fault is kept, as the context has room for one kind and one set of
            // words; the texts of all failures are in the list.
            if (!firstFailure) firstFailure = result.fault;
        }
    }
    // Shares the object with the entity names and is inserted last, so an entity called "total"
    // would have its entry replaced.
    stats.insert(QStringLiteral("total"), QJsonObject{{QStringLiteral("recordCount"), records},
                                                      {QStringLiteral("mergedCount"), merged},
                                                      {QStringLiteral("skippedCount"), skipped},
                                                      {QStringLiteral("conflictCount"), conflicts}});
    co_return stats;
}

// Busy attempts pass through here as well, so they also replace the last context and emit the
// signal.
SyncResult SyncEngine::finish(SyncContext context) {
    context.endedAtMs = m_clock->nowMs();
    const QString what = QStringLiteral("Sync (%1) of %2").arg(operationName(context.operation), context.accountId);
    if (context.success) {
        qInfo().noquote()
            << QStringLiteral("✅ %1 done in %2 ms").arg(what).arg(context.endedAtMs - context.startedAtMs);
    } else if (context.outcome == SyncOutcome::busy) {
        qInfo().noquote() << QStringLiteral("%1 skipped: Sync already in progress").arg(what);
    } else {
        // Both values go into a single `arg` call, so a "%1" or "%2" inside the error text is not
        // taken for a placeholder.
        qInfo().noquote()
            << QStringLiteral("❌ %1 failed: %2").arg(what, replyExcerpt(context.error.value_or(QString())));
    }
    // Assigned before the signal, so a directly connected slot that reads the last context finds
    // this cycle's. The context is moved away only after both uses.
    m_lastContext = context;
    Q_EMIT cycleFinished(context);
    return SyncResult{std::move(context)};
}

} // namespace qev
