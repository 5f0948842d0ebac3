/*
 * Builds the store setup data source from the session of the moment and invalidates the sale
 * screen's providers after a settings change.
 */
#include "features/settings/presentation/controllers/store_setup_session.h"

#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/network/api_client_registry.h"
#include "core/network/network_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"

namespace qev {

std::optional<StoreSetupRemoteDataSource> storeSetupSourceNow(ProviderContainer &container) {
    const std::optional<SettingsSessionPayload> payload = settingsSessionPayload(
        *container.read(sessionManagerProvider));
    // An empty optional tells the caller that there is no session to write for, so the result must
    // be tested before use.
    if (!payload) return std::nullopt;
    return StoreSetupRemoteDataSource(container.read(apiClientRegistryProvider)->clientFor(payload->accountKey),
                                      *payload);
}

void invalidatePosMenuProviders(ProviderContainer &container) {
    container.invalidate(posFavouritesProvider);
    container.invalidate(posFavouriteItemsProvider);
}

void invalidateTablePosProviders(ProviderContainer &container, const QStringList &areaIds, bool areas) {
    if (areas) container.invalidate(posAreasProvider);
    // Empty area ids are skipped: {"a1", ""} invalidates the tables of one area, then the flat
    // list.
    for (const QString &areaId : areaIds)
        if (!areaId.isEmpty()) container.invalidate(posTablesProvider(areaId));
    container.invalidate(posAllTablesFlatProvider);
}

} // namespace qev
