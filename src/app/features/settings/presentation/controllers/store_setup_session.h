#pragma once

#include "features/settings/data/store_setup_remote_data_source.h"

#include <QStringList>

#include <optional>

namespace qev {

class ProviderContainer;

// The store setup writes for the session in use now (read at the moment of acting), or none
// without a session, an account key or a chosen store.
std::optional<StoreSetupRemoteDataSource> storeSetupSourceNow(ProviderContainer &container);

// Makes the sale screen load its favourite menus and every menu's items again on next use.
void invalidatePosMenuProviders(ProviderContainer &container);

// After a change of areas or tables: the tables of each area in `areaIds` and the flat table
// list load again, and the areas too when `areas` (the sale screen and every table screen follow).
void invalidateTablePosProviders(ProviderContainer &container, const QStringList &areaIds, bool areas);

} // namespace qev
