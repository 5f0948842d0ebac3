/*
 * Lists the account's dead invoices in an entry that keeps itself current, and has the outbox
 * service send them again. A load takes the account from the store scope, fetches its events and
 * then listens to the sync engine; the end of a sync cycle of that account invalidates the entry,
 * and so does a resend. Without a session or an account key the list is empty and the resend count
 * is 0.
 */
#include "features/pos/presentation/providers/dead_invoice_events_provider.h"

#include "core/account/pos_store_scope.h"
#include "core/exceptions/failure_text.h"
#include "core/offline/outbox_event.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_module.h"
#include "core/sync/sync_providers.h"
#include "features/pos/data/services/invoice_outbox_service.h"
#include "features/pos/presentation/providers/invoice_outbox_service_provider.h"

#include <QPointer>

namespace qev {

namespace {

DeadInvoiceEvent deadInvoiceOf(const OutboxEvent &event) {
    DeadInvoiceEvent dead;
    dead.eventId = event.id;
    // The key built for an empty code serves as the bare prefix that is cut off below.
    const QString prefix = InvoiceOutboxService::invoiceKey(QString());
    dead.referenceCode = event.payload ? event.payload->value(QStringLiteral("refTransactionCode")).toString()
                                       : QString();
    // The payload's code comes first; the key is the fallback. If the prefix were "p:", the key
    // "p:HD7" would give "HD7". A key without the prefix leaves the code empty.
    if (dead.referenceCode.isEmpty() && event.idempotencyKey.startsWith(prefix))
        dead.referenceCode = event.idempotencyKey.mid(prefix.size());
    // Worded like any other failure from the kind and words the record keeps; its code and
    // message are a developer's detail.
    if (const std::exception_ptr failure = event.lastFailureError()) dead.lastError = failureReason(failure);
    return dead;
}

// Loads the entry again whenever a sync cycle of the account ends.
void reloadAfterCycles(const Ref &ref, const QString &accountKey) {
    std::shared_ptr<SyncEngine> engine;
    try {
        engine = readSyncModule(ref.container())->engine();
    } catch (...) {
        return; // no facade yet: the next read of the entry tries again
    }
    // No receiver object is given, so Qt does not end this connection when the entry goes; the
    // handle is kept for that.
    const QMetaObject::Connection connection = QObject::connect(
        engine.get(), &SyncEngine::cycleFinished, [ref, accountKey](const SyncContext &context) {
            if (context.accountId == accountKey && ref.isActive()) ref.invalidateSelf();
        });
    // Each load makes a connection of its own. Without this they would pile up, one for every
    // reload.
    ref.onDispose([connection] { QObject::disconnect(connection); });
}

QCoro::Task<QList<DeadInvoiceEvent>> loadDeadInvoices(Ref &ref) {
    // Both entries are watched before the early return, so that a load without a session still
    // runs again once the scope changes.
    const PosStoreScope scope = ref.watch(posStoreScopeProvider)->state();
    const std::shared_ptr<InvoiceOutboxService> service = ref.watch(invoiceOutboxServiceProvider);
    if (!scope.hasSession || scope.accountKey.isEmpty()) co_return {};
    const QList<OutboxEvent> events = co_await service->deadInvoices(scope.accountKey);
    // The database is open now, so the sync facade can be reached.
    reloadAfterCycles(ref, scope.accountKey);
    QList<DeadInvoiceEvent> dead;
    for (const OutboxEvent &event : events) dead.append(deadInvoiceOf(event));
    co_return dead;
}

} // namespace

const FutureProvider<QList<DeadInvoiceEvent>> deadInvoiceEventsProvider{"deadInvoiceEventsProvider",
                                                                        [](Ref &ref) { return loadDeadInvoices(ref); }};

QCoro::Task<int> resendDeadInvoices(ProviderContainer &container) {
    const PosStoreScope scope = container.read(posStoreScopeProvider)->state();
    if (!scope.hasSession || scope.accountKey.isEmpty()) co_return 0;
    const std::shared_ptr<InvoiceOutboxService> service = container.read(invoiceOutboxServiceProvider);
    // The container may be destroyed while the resend runs; the count is returned either way.
    QPointer<ProviderContainer> guard(&container);
    const int count = co_await service->resendDeadInvoices(scope.accountKey);
    if (guard) guard->invalidate(deadInvoiceEventsProvider);
    co_return count;
}

} // namespace qev
