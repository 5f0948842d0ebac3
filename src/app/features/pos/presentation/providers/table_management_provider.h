#pragma once

#include "core/providers/provider_container.h"

namespace qev {

// Whether the store in use manages tables (TableManagementStorage::enabledFromConfig of the
// current session's store parameters; on without a session). It is rebuilt with the sale
// screen's store scope, so a change of account or store is followed, not only a new sign-in.
extern const Provider<bool> tableManagementEnabledProvider;

// The switch's value now, read without depending on it.
bool readTableManagementEnabled(ProviderContainer &container);

} // namespace qev
