#include "features/pos/presentation/providers/pending_orders_store.h"

const NotifierProvider<PendingOrdersStore> pendingOrdersStoreProvider{
    "pendingOrdersStoreProvider", [](Ref &) { return std::make_shared<PendingOrdersStore>(); }};
