#pragma once

#include "core/account/account_storage.h"
#include "core/account/session_manager.h"
#include "core/account/user_account.h"
#include "core/providers/provider_container.h"

#include <QList>

#include <optional>

namespace qev {

// The session manager of this app instance, over the account storage. A rebuilt manager starts
// empty and fills itself from storage on its next initialize; whatever watches it is rebuilt too.
extern const Provider<AccountStorage> accountStorageProvider;
extern const Provider<SessionManager> sessionManagerProvider;
// The active account: loading until the manager is initialised, then the stored active record (or
// none). It changes only when rebuilt: callers invalidate it after changing accounts.
extern const FutureProvider<std::optional<UserAccount>> activeAccountProvider;
// The stored accounts, in stored order; invalidated by the same callers.
extern const FutureProvider<QList<UserAccount>> allAccountsProvider;

} // namespace qev
