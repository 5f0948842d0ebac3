#pragma once

#include "core/providers/provider_container.h"
#include "features/floor_plan/presentation/providers/floor_plan_providers.h"
#include "features/pos/domain/models/pos_customer.h"
#include "features/pos/domain/models/pos_discount.h"
#include "features/pos/domain/models/pos_favourite.h"
#include "features/pos/domain/models/pos_favourite_item.h"
#include "features/pos/domain/models/pos_product.h"

#include <QList>
#include <QSet>
#include <QString>

namespace qev {

// The records the sale screen loads for the account and store in use (posStoreScopeProvider):
// each entry rebuilds when the account or store changes. Without a session, account key or store
// an entry gives an empty value without asking the back office. A failed load is the entry's
// error, never an empty value: the entry keeps its last good value beside the failure (see
// AsyncValue), and the screens tell "failed" from "empty". A failure on the way to the back office,
// or a reply that is not the list asked for (a refusal, a portal's page), is also tried again at
// the store scope's next sync(); a malformed row or an account without a session is not. The
// areas and tables are the floor plan's entries (floor_plan_providers.h), read the same way.

// The whole sellable catalog, fetched in pages of 1000 (at most 50), one product per id, sorted by
// name in plain code-unit order.
extern const FutureProvider<QList<PosProduct>> posProductsProvider;
extern const FutureProvider<QList<PosFavourite>> posFavouritesProvider;
extern const FutureProviderFamily<QList<PosFavouriteItem>, QString> posFavouriteItemsProvider;
extern const FutureProvider<QList<PosDiscount>> posDiscountsProvider;
// Customers by keyword (20 at most); dropped when no screen listens.
extern const FutureProviderFamily<QList<PosCustomer>, QString> posCustomersProvider;
// Ids of the tables that have a pending sales order; also stores the search in
// pendingOrdersStoreProvider.
extern const FutureProvider<QSet<QString>> posPendingTablesProvider;

} // namespace qev
