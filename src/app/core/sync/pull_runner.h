#pragma once

#include "core/sync/sync_registry.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace qev {

class Clock;
class IndexStore;
class PullMerger;
class SyncApi;
class SyncLease;
class SyncStateStore;

// The outcome of pulling one entity. A failed pull has all counts 0, a text for the log and the
// failure, described with its kind and the back office's words (what the shop is told).
struct PullResult {
    int recordCount = 0;
    int mergedCount = 0;
    int skippedCount = 0;
    int conflictCount = 0;
    bool success = false;
    std::optional<QString> errorMessage;
    std::exception_ptr fault;

    // Without a fault, the failure is one of this app's own (kind `unknown`).
    static PullResult failure(const QString &message, std::exception_ptr fault = nullptr);
    // {"success", "recordCount", "mergedCount", "skippedCount", "conflictCount", "errorMessage"}
    QJsonObject toJson() const;
};

// Pulls one entity page by page from its cursor, merges and indexes each row, and moves the
// cursor on once the whole pull has succeeded.
class PullRunner {
public:
    static constexpr int pageSize = 500;

    PullRunner(std::shared_ptr<SyncApi> api, std::shared_ptr<SyncStateStore> syncState,
               std::shared_ptr<IndexStore> indexes, std::shared_ptr<PullMerger> merger,
               std::shared_ptr<const Clock> clock);

    // Never fails: every failure gives a failed result. With a lease, the pull stops as failed
    // once the lease is lost.
    QCoro::Task<PullResult> pullEntity(QString accountId, bool skipUpdatedSinceFilter, SyncSpec entitySpec,
                                       SyncLease *lease = nullptr);

private:
    QCoro::Task<PullResult> pull(const QString &accountId, bool skipUpdatedSinceFilter, const SyncSpec &entitySpec,
                                 SyncLease *lease);

    std::shared_ptr<SyncApi> m_api;
    std::shared_ptr<SyncStateStore> m_syncState;
    std::shared_ptr<IndexStore> m_indexes;
    std::shared_ptr<PullMerger> m_merger;
    std::shared_ptr<const Clock> m_clock;
};

} // namespace qev
