/*
 * Gathers what the product forms need before they send a request: the ids a request names and the
 * services behind it. The ids are taken from a session handed in, while the services are read from
 * the provider container of the given context.
 */
#include "features/products/presentation/controllers/product_form_values.h"

#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/constants/api_constants_provider.h"
#include "core/providers/provider_container.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"

namespace qev {

// Tests the two ids for presence only, so an id that is set to 0 still passes, while an empty
// accountKey gives none.
std::optional<ProductFormScope> ProductFormScope::of(const std::optional<AccountSession> &session) {
    if (!session) return std::nullopt;
    const AccountConfig &config = session->config();
    if (config.accountKey.isEmpty() || !config.accountId || !config.locationId) return std::nullopt;
    return ProductFormScope{config.accountKey, *config.accountId, *config.locationId};
}

ProductFormServices ProductFormServices::of(const QObject *context) {
    ProviderContainer &container = ProviderContainer::of(context);
    ProductFormServices services;
    services.products = container.read(productRemoteDataSourceProvider);
    services.toppings = container.read(toppingRemoteDataSourceProvider);
    services.constants = container.read(apiConstantsProvider);
    std::shared_ptr<SessionManager> sessions = container.read(sessionManagerProvider);
    // Holds the session manager itself rather than the context, and asks it at the moment of each
    // call.
    services.session = [sessions]() -> std::optional<AccountSession> { return sessions->currentSession(); };
    return services;
}

} // namespace qev
