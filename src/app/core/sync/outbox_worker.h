#pragma once

#include "core/offline/outbox_event.h"
#include "core/sync/retry_policy.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

class DocumentStore;
class OutboxStore;
class SyncApi;
class SyncLease;
struct SyncApiResponse;

// The counts of one push round; `due`: how many of the account's events are due after it
// (pending, or failed and past their retry time); `hasMore`: some are.
struct OutboxProcessResult {
    int successes = 0;
    int failures = 0;
    int dead = 0;
    int conflicts = 0;
    int due = 0;
    bool hasMore = false;

    int total() const { return successes + failures + dead + conflicts; }
};

enum class EventResult { success, failed, dead, conflict };

// One push round: claims the account's due outbox events and sends them one after the other,
// recording each outcome (acknowledged, retried later, dead, or in conflict).
class OutboxWorker {
public:
    OutboxWorker(std::shared_ptr<SyncApi> api, std::shared_ptr<OutboxStore> outbox,
                 std::shared_ptr<DocumentStore> documents, RetryPolicy retryPolicy);

    // With a lease, no further event is sent once the lease is lost: events already claimed are
    // left in flight for the next holder to return to pending.
    QCoro::Task<OutboxProcessResult> runOnce(QString accountId, SyncLease *lease = nullptr);

private:
    QCoro::Task<EventResult> processEvent(const QString &accountId, const OutboxEvent &event);
    QCoro::Task<EventResult> handleSuccess(const OutboxEvent &event, const SyncApiResponse &reply);
    QCoro::Task<EventResult> handleError(const OutboxEvent &event, const SyncApiResponse &reply);
    QCoro::Task<EventResult> handleDeadError(const OutboxEvent &event, const QString &code, const QString &message,
                                             OutboxFailure failure);
    QCoro::Task<EventResult> handleRetryableError(const OutboxEvent &event, QString code, QString message,
                                                  OutboxFailure failure);

    std::shared_ptr<SyncApi> m_api;
    std::shared_ptr<OutboxStore> m_outbox;
    std::shared_ptr<DocumentStore> m_documents;
    RetryPolicy m_retryPolicy;
};

} // namespace qev
