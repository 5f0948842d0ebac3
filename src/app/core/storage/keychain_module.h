#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace qev {

// What the keychain module (qtkeychain) offers the application: one entry of `service` read,
// written or removed in the platform keychain. Failures are SecureStorageError; reading or
// removing an entry that is not there is not one. Loaded on first use (core/platform/lazy_module.h):
// the first window does not need the keychain.
struct KeychainModule {
    QCoro::Task<std::optional<QString>> (*read)(QString service, QString key);
    QCoro::Task<void> (*write)(QString service, QString key, QString value);
    QCoro::Task<void> (*remove)(QString service, QString key);
};

inline constexpr char keychainModuleFile[] = "libQevKeychain.so";
inline constexpr char keychainModuleEntry[] = "qevKeychainModule";

// The module's entry, with C linkage so that it is found by name.
extern "C" const KeychainModule *qevKeychainModule();

// The loaded module. Fails with LazyModuleError when it cannot be loaded.
const KeychainModule &keychainModule();

} // namespace qev
