#include "features/pos/presentation/providers/table_management_provider.h"

#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "features/pos/data/table_management_storage.h"

namespace qev {

const Provider<bool> tableManagementEnabledProvider{
    "tableManagementEnabledProvider", [](Ref &ref) {
        // The scope changes with the account or store in use; the parameters are read from the
        // session of that moment.
        ref.watch(posStoreScopeProvider);
        const std::optional<AccountSession> session = ref.watch(sessionManagerProvider)->currentSession();
        return TableManagementStorage::enabledFromConfig(session ? session->config().systemParameters : std::nullopt);
    }};

bool readTableManagementEnabled(ProviderContainer &container) {
    return *container.read(tableManagementEnabledProvider);
}

} // namespace qev
