#pragma once

#include <QJsonObject>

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

    static const InvoiceCreateOutcome queued;
};

inline const InvoiceCreateOutcome InvoiceCreateOutcome::queued{InvoiceCreateDispatchResult::queuedForSync, std::nullopt};

} // namespace qev
