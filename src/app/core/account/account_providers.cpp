/*
 * Wires the account objects together: storage over the secure store and the preferences, a session
 * manager over that storage, and two asynchronous reads over the manager. Each step watches the
 * one below it, so a rebuild at the bottom reaches the account values.
 */
#include "core/account/account_providers.h"

#include "core/constants/api_constants_provider.h"
#include "core/storage/storage_providers.h"

namespace qev {

const Provider<AccountStorage> accountStorageProvider{"accountStorageProvider", [](Ref &ref) {
                                                          return std::make_shared<AccountStorage>(
                                                              ref.watch(secureStorageProvider),
                                                              ref.watch(sharedPreferencesStorageProvider));
                                                      }};

const Provider<SessionManager> sessionManagerProvider{
    "sessionManagerProvider", [](Ref &ref) {
        return std::make_shared<SessionManager>(ref.watch(accountStorageProvider), *ref.watch(apiConstantsProvider));
    }};

const FutureProvider<std::optional<UserAccount>> activeAccountProvider{
    "activeAccountProvider", [](Ref &ref) -> QCoro::Task<std::optional<UserAccount>> {
        // The shared pointer keeps this manager alive across both waits, even if its provider is
        // rebuilt meanwhile. `initialize` has to finish first, or the accounts would be asked of a
        // manager not yet filled from storage.
        const std::shared_ptr<SessionManager> manager = ref.watch(sessionManagerProvider);
        co_await manager->initialize();
        co_return co_await manager->getActiveAccount();
    }};

const FutureProvider<QList<UserAccount>> allAccountsProvider{
    "allAccountsProvider", [](Ref &ref) -> QCoro::Task<QList<UserAccount>> {
        const std::shared_ptr<SessionManager> manager = ref.watch(sessionManagerProvider);
        co_await manager->initialize();
        co_return co_await manager->getAccounts();
    }};

} // namespace qev
