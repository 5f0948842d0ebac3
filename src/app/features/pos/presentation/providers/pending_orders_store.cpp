/*
 * Defines the provider through which screens share the last pending-orders search.
 */
#include "features/pos/presentation/providers/pending_orders_store.h"

namespace qev {

const NotifierProvider<PendingOrdersStore> pendingOrdersStoreProvider{
    "pendingOrdersStoreProvider", [](Ref &) { return std::make_shared<PendingOrdersStore>(); }};

} // namespace qev
