#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/pos/data/models/pending_orders_search_result.h"

#include <optional>

namespace qev {

// The last search of the store's pending orders; written by the pending-tables entry and the
// unpaid-orders loader, cleared when the unpaid-orders hub refreshes.
class PendingOrdersStore : public Notifier<std::optional<PendingOrdersSearchResult>> {
    Q_OBJECT
public:
    PendingOrdersStore() = default;

    void set(PendingOrdersSearchResult result) { setState(std::move(result)); }
    void clear() { setState(std::nullopt); }
};

extern const NotifierProvider<PendingOrdersStore> pendingOrdersStoreProvider;

} // namespace qev
