/*
 * Turns the current session into the ids that catalog calls need, or nothing when a required one
 * is missing.
 */
#include "features/products/presentation/utils/catalog_session_scope.h"

#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/providers/provider_container.h"

namespace qev {

std::optional<CatalogScope> catalogScopeOf(const QObject *context, bool needsAccountId) {
    try {
        const std::optional<AccountSession> session =
            ProviderContainer::of(context).read(sessionManagerProvider)->currentSession();
        if (!session) return std::nullopt;
        const AccountConfig &config = session->config();
        if (config.accountKey.isEmpty() || !config.locationId) return std::nullopt;
        // The account id is only demanded on request: with `needsAccountId` false the returned
        // scope may hold an empty `accountId`, so such a caller must not dereference it unchecked.
        if (needsAccountId && !config.accountId) return std::nullopt;
        return CatalogScope{config.accountKey, config.accountId, *config.locationId};
    } catch (const ProviderStateError &) {
        // Not (or no longer) inside an app instance.
        return std::nullopt;
    }
}

} // namespace qev
