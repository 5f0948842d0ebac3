/*
 * Defines the providers of the preferences store, its narrow wrapper and the secret storage. The
 * wrapper is built on whatever store the first provider gives, so that one has to be overridden
 * before either of the two is read.
 */
#include "core/storage/storage_providers.h"

#include "core/storage/keychain_secure_storage.h"

namespace qev {

const Provider<PreferencesStore> sharedPreferencesProvider{
    "sharedPreferencesProvider", [](Ref &) -> std::shared_ptr<PreferencesStore> {
        throw UnimplementedError(QStringLiteral("SharedPreferences must be initialized in main()"));
    }};

const Provider<SharedPreferencesStorage> sharedPreferencesStorageProvider{
    "sharedPreferencesStorageProvider",
    [](Ref &ref) { return std::make_shared<SharedPreferencesStorage>(ref.watch(sharedPreferencesProvider)); }};

const Provider<SecureStorage> secureStorageProvider{"secureStorageProvider",
                                                    [](Ref &) { return std::make_shared<KeychainSecureStorage>(); }};

} // namespace qev
