#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/data/store_sales_interface_storage.h"

namespace qev {

// The sales interface of the store in use: StoreSalesInterfaceStorage::load with the current
// session's account key and store parameters, once the session manager has loaded the signed-in
// accounts (without a session: the "default" choice). Kept for the app's life and rebuilt with the
// sale screen's store scope, so a new sign-in, a switch of account or a change of store each give
// the new store's interface; the sales interface page also rebuilds it after a save.
extern const FutureProvider<StoreSalesInterfaceType> storeSalesInterfaceProvider;

// The interface to work with now: while the value loads, and when the load failed, the till runs
// as a restaurant or café.
StoreSalesInterfaceType storeSalesInterfaceOf(const AsyncValue<StoreSalesInterfaceType> &value);
StoreSalesInterfaceType readStoreSalesInterface(ProviderContainer &container);

} // namespace qev
