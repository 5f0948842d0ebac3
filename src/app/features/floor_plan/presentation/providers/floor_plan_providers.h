#pragma once

#include "core/providers/provider_container.h"
#include "features/floor_plan/domain/models/pos_area.h"
#include "features/floor_plan/domain/models/pos_table.h"
#include "features/floor_plan/domain/models/pos_table_with_area.h"

#include <QList>
#include <QString>

namespace qev {

// The store's dining areas and their tables, as the sale screen and the owner's screens (settings,
// reports, the dashboard's unpaid orders) read them. Entries of the store's records: they follow
// posStoreScopeProvider like the sale screen's own (see pos_providers.h), and keep their last good
// value beside a failed load.

// Dining areas shown at the till, by position.
extern const FutureProvider<QList<PosArea>> posAreasProvider;
// One area's tables, by position.
extern const FutureProviderFamily<QList<PosTable>, QString> posTablesProvider;
// Every table of the store with its area, by area position then table position. Rebuilds with
// the areas; the per-area table lists are read, not watched, so whoever changes one table list
// invalidates this entry too.
extern const FutureProvider<QList<PosTableWithArea>> posAllTablesFlatProvider;

} // namespace qev
