#pragma once

#include "features/pos/data/services/invoice_create_outcome.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

namespace qev {

class Clock;
class OfflineModule;
class SyncApi;
class SyncModule;
class UlidGenerator;
struct OutboxEvent;
struct SyncApiResponse;

// Records a paid sale as an invoice on the back office at once or, when the back office cannot be
// reached or its reply does not tell whether the invoice was made, keeps it in the account's
// outbox for the sync engine to deliver.
//
// The sync facade is looked up when a push is started rather than held: it can only be built
// while a database is open, and a payment must not fail because none was open yet.
class InvoiceOutboxService {
public:
    using SyncModuleSource = std::function<std::shared_ptr<SyncModule>()>;

    InvoiceOutboxService(std::shared_ptr<OfflineModule> offline, SyncModuleSource syncModule,
                         std::shared_ptr<SyncApi> syncApi, std::shared_ptr<const Clock> clock = nullptr);
    ~InvoiceOutboxService();

    // Sends the payload (unchanged) as the invoice of the sale `referenceCode` for the account.
    // Created: the outcome holds what the back office returned. Unreachable back office, or a
    // reply of unknown outcome (see SyncApiResponse::outcomeUnknown): the invoice is on disk in
    // the outbox before this completes, a push is started without waiting and the outcome is
    // "queued". Refused, or any other failure of the send: ServerException, and
    // nothing is stored. A failure to store the event passes through unchanged.
    QCoro::Task<InvoiceCreateOutcome> createInvoiceNowOrEnqueue(QString accountKey, QJsonObject payload,
                                                                QString referenceCode);

private:
    OutboxEvent buildCreateEvent(const QString &accountKey, const QJsonObject &payload,
                                 const QString &referenceCode);
    static bool isLikelyNetworkIssue(const SyncApiResponse &result);

    std::shared_ptr<OfflineModule> m_offline;
    SyncModuleSource m_syncModule;
    std::shared_ptr<SyncApi> m_syncApi;
    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<UlidGenerator> m_ids;
};

} // namespace qev
