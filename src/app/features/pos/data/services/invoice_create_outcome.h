#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

enum class InvoiceCreateDispatchResult {
    createdImmediately, // the back office created the invoice during the payment
    queuedForSync,      // the invoice waits in the account's outbox
};

// What became of a paid sale's invoice.
struct InvoiceCreateOutcome {
    InvoiceCreateDispatchResult dispatchResult = InvoiceCreateDispatchResult::queuedForSync;
    std::optional<QJsonObject> invoice; // the created invoice, when the back office returned it
    std::optional<QString> eventId;     // the queued invoice's outbox event
    bool orderDeletionQueued = false;   // the paid order's deletion was queued with the invoice

    static InvoiceCreateOutcome queued(QString eventId) {
        return InvoiceCreateOutcome{InvoiceCreateDispatchResult::queuedForSync, std::nullopt, std::move(eventId),
                                    false};
    }
};

} // namespace qev
