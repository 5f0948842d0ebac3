#pragma once

#include "core/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace qev {

// A sale's invoice that the back office refused for good: it stays in the outbox, undelivered,
// until someone sends it again.
struct DeadInvoiceEvent {
    QString eventId;
    QString referenceCode;
    QString lastError; // the last failure as the shop reads it (failureReason); empty without one

    bool operator==(const DeadInvoiceEvent &) const = default;
};

// The dead invoices of the account in use, oldest first; empty without a session. Follows the
// account and store in use and loads again after each sync cycle of the account, so what a push
// delivered or gave up on shows at once.
extern const FutureProvider<QList<DeadInvoiceEvent>> deadInvoiceEventsProvider;

// Returns the dead invoices of the account in use to pending and starts a push; the entry above
// loads again at once and once more when the push has ended. Gives how many there were.
QCoro::Task<int> resendDeadInvoices(ProviderContainer &container);

} // namespace qev
