#pragma once

#include "core/exceptions/state_error.h"
#include "core/providers/provider_container.h"
#include "core/storage/preferences_store.h"
#include "core/storage/secure_storage.h"
#include "core/storage/shared_preferences_storage.h"

namespace qev {

// An entry that must be given its value at start-up was read without it.
class UnimplementedError : public StateError {
public:
    using StateError::StateError;
};

// The opened preferences store. Start-up opens it before anything runs and overrides this entry
// with it; reading it without that override fails with UnimplementedError.
extern const Provider<PreferencesStore> sharedPreferencesProvider;
extern const Provider<SharedPreferencesStorage> sharedPreferencesStorageProvider;
// The platform keychain (secrets in memory for the run where there is none); tests override it.
extern const Provider<SecureStorage> secureStorageProvider;

} // namespace qev
