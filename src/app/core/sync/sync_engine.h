#pragma once

#include "core/exceptions/app_exception.h"
#include "core/sync/retry_policy.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

namespace qev {

class Clock;
class OfflineModule;
class SyncApi;
class SyncLease;
class SyncLock;
class SyncRegistry;

enum class SyncOperation { full, push };

// How a run ended.
enum class SyncOutcome {
    succeeded,
    busy,        // another cycle of the account held its lock: this one did nothing
    unreachable, // the back office could not be reached (the failure's kind says how)
    pullFailed,  // an entity's pull failed (the first failed one's kind and words)
    failed,      // anything else: this device's data, the account's database not open…
    salesUnsent, // everything ran, but sales still wait in the outbox
};

// The record of one run of the engine. It keeps what happened (the outcome, the failure's kind
// and the back office's words), never a sentence: whoever shows it words it in its own language.
struct SyncContext {
    QString accountId;
    SyncOperation operation = SyncOperation::full;
    qint64 startedAtMs = 0;
    qint64 endedAtMs = 0;
    bool success = false;
    std::optional<QString> error; // the developer's detail, for the log
    SyncOutcome outcome = SyncOutcome::failed;
    FailureKind failureKind = FailureKind::unknown;
    std::optional<QString> failureWords;
    // The account's sales still waiting in the outbox when the run ended: pending, in flight or
    // failed, and those given up during this run.
    int unsentSales = 0;
    QJsonObject stats; // "push" and "pull" statistics

    // Takes the failure's kind and the back office's words.
    void failWith(SyncOutcome why, std::exception_ptr failure);
    // The failure rebuilt from its kind and words, for failureReason; null when the run did not
    // fail with one (succeeded, busy, sales unsent).
    std::exception_ptr failure() const;
};

// What a run gives its caller: its record.
struct SyncResult {
    SyncContext context;
};

// Runs one sync cycle of an account under the account's lock: a full cycle (reachability check,
// in-flight events back to pending, push phase, pull phase) or a push-only cycle. A cycle writes
// only into the database of its own account: when the offline module holds another account's
// database (or none), the cycle fails.
class SyncEngine : public QObject, public std::enable_shared_from_this<SyncEngine> {
    Q_OBJECT
public:
    static std::shared_ptr<SyncEngine> create(std::shared_ptr<OfflineModule> offline, std::shared_ptr<SyncApi> api,
                                              std::shared_ptr<const SyncRegistry> registry,
                                              std::shared_ptr<SyncLock> lock, RetryPolicy retryPolicy,
                                              std::shared_ptr<const Clock> clock);

    // Both take the lock before their first suspension, and never fail: a failure, a held lock
    // ("Sync already in progress"), an unreachable back office ("Offline") or sales left unsent
    // end up in the run record.
    QCoro::Task<SyncResult> syncNow(QString accountId, bool skipUpdatedSinceFilter = false);
    QCoro::Task<SyncResult> pushOnly(QString accountId);
    // A full cycle under a lease the caller already holds.
    QCoro::Task<SyncResult> syncHolding(SyncLease &lease, bool skipUpdatedSinceFilter);

    const std::shared_ptr<SyncLock> &lock() const { return m_lock; }
    const std::shared_ptr<const SyncRegistry> &registry() const { return m_registry; }
    const std::optional<SyncContext> &lastContext() const { return m_lastContext; }

Q_SIGNALS:
    void cycleFinished(const SyncContext &context);

private:
    struct Stores;

    SyncEngine(std::shared_ptr<OfflineModule> offline, std::shared_ptr<SyncApi> api,
               std::shared_ptr<const SyncRegistry> registry, std::shared_ptr<SyncLock> lock, RetryPolicy retryPolicy,
               std::shared_ptr<const Clock> clock);

    QCoro::Task<SyncResult> run(QString accountId, SyncOperation operation, bool skipUpdatedSinceFilter);
    QCoro::Task<void> runLocked(SyncLease &lease, SyncContext &context, bool skipUpdatedSinceFilter);
    QCoro::Task<QJsonObject> pushPhase(const Stores &stores, SyncLease &lease);
    // Every entity is pulled even when one fails; `failures` gets "entity: message" for each that
    // did, `firstFailure` the first one's failure.
    QCoro::Task<QJsonObject> pullPhase(const Stores &stores, SyncLease &lease, bool skipUpdatedSinceFilter,
                                       QStringList &failures, std::exception_ptr &firstFailure);
    Stores storesFor(const QString &accountId) const;
    // The record's unsent sales, and a run that left some is no success.
    QCoro::Task<void> countUnsentSales(SyncContext &context);
    SyncResult finish(SyncContext context);

    std::shared_ptr<OfflineModule> m_offline;
    std::shared_ptr<SyncApi> m_api;
    std::shared_ptr<const SyncRegistry> m_registry;
    std::shared_ptr<SyncLock> m_lock;
    RetryPolicy m_retryPolicy;
    std::shared_ptr<const Clock> m_clock;
    std::optional<SyncContext> m_lastContext;
};

} // namespace qev

Q_DECLARE_METATYPE(qev::SyncContext)
