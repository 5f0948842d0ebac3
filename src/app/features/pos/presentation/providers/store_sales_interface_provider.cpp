#include "features/pos/presentation/providers/store_sales_interface_provider.h"

#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/storage/storage_providers.h"

namespace qev {

const FutureProvider<StoreSalesInterfaceType> storeSalesInterfaceProvider{
    "storeSalesInterfaceProvider", [](Ref &ref) -> QCoro::Task<StoreSalesInterfaceType> {
        // The scope changes with the account or store in use; the parameters are read from the
        // session of the moment the value is computed.
        ref.watch(posStoreScopeProvider);
        const std::shared_ptr<SessionManager> manager = ref.watch(sessionManagerProvider);
        const std::shared_ptr<PreferencesStore> store = ref.watch(sharedPreferencesProvider);
        // A manager built anew holds no session until it has loaded them: without this wait the
        // value would be the "default" account's.
        QCoro::Task<void> loading = manager->initialize();
        co_await std::move(loading);
        const std::optional<AccountSession> session = manager->currentSession();
        if (!session) co_return StoreSalesInterfaceStorage::load(*store, std::nullopt, std::nullopt);
        co_return StoreSalesInterfaceStorage::load(*store, session->config().accountKey,
                                                   session->config().systemParameters);
    }};

StoreSalesInterfaceType storeSalesInterfaceOf(const AsyncValue<StoreSalesInterfaceType> &value) {
    return value.hasData() ? value.value() : StoreSalesInterfaceType::restaurantCafe;
}

StoreSalesInterfaceType readStoreSalesInterface(ProviderContainer &container) {
    return storeSalesInterfaceOf(container.read(storeSalesInterfaceProvider));
}

} // namespace qev
