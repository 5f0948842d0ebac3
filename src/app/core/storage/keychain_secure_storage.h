#pragma once

#include "core/storage/in_memory_secure_storage.h"

#include <QFuture>

#include <functional>

namespace qev {

// Secrets in the platform keychain through qtkeychain (the Secret Service on Linux, the Keychain
// on macOS), never in a plain file: qtkeychain's insecure fallback stays off. Where the platform
// has no keychain at all (or the keychain library cannot be loaded), secrets are kept in memory
// for this run only and one warning line says so. A keychain that exists but fails (locked,
// access refused) is reported as a failure.
class KeychainSecureStorage final : public SecureStorage {
public:
    using Probe = std::function<bool()>;

    static QString defaultService() { return QStringLiteral("Qev"); }
    // Whether the platform offers a keychain: on Linux, a Secret Service or KWallet on the
    // session bus (running or startable); elsewhere always.
    static bool platformKeychainAvailable();

    // `service` names this application's entries in the keychain; `probe` decides once, on first
    // use, whether there is a keychain. It runs on Qt's global thread pool (the bus calls block),
    // once however many calls wait for it.
    explicit KeychainSecureStorage(QString service = defaultService(), Probe probe = &platformKeychainAvailable);

    QCoro::Task<std::optional<QString>> read(const QString &key) override;
    QCoro::Task<void> write(const QString &key, const QString &value) override;
    QCoro::Task<void> remove(const QString &key) override;

    // True once the first call found no keychain.
    bool keepsSecretsInMemory() const { return m_available.has_value() && !*m_available; }

private:
    QCoro::Task<bool> keychainAvailable();

    QString m_service;
    Probe m_probe;
    std::optional<bool> m_available;
    std::optional<QFuture<bool>> m_probing;
    InMemorySecureStorage m_memory;
};

} // namespace qev
