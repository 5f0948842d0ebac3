#include "core/storage/keychain_secure_storage.h"

#include "core/platform/lazy_module.h"
#include "core/storage/keychain_module.h"
#include "core/utils/thread_pool_work.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDebug>

namespace qev {

bool KeychainSecureStorage::platformKeychainAvailable() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusConnectionInterface *busInterface = bus.interface();
    if (!busInterface) return false;
    const QStringList services = {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                                  QStringLiteral("org.kde.kwalletd6")};
    for (const QString &name : services) {
        if (busInterface->isServiceRegistered(name).value()) return true;
    }
    const QDBusReply<QStringList> startable = busInterface->call(QStringLiteral("ListActivatableNames"));
    return startable.isValid() && startable.value().contains(services.first());
}

KeychainSecureStorage::KeychainSecureStorage(QString service, Probe probe)
    : m_service(std::move(service)), m_probe(std::move(probe)) {}

QCoro::Task<bool> KeychainSecureStorage::keychainAvailable() {
    if (m_available) co_return *m_available;
    if (!m_probing) {
        // Connecting to the session bus and asking it for the services are blocking calls, which
        // would hold the window still (right after its first frame, when the sign-in page looks
        // for remembered credentials); they run on the pool while the window goes on.
        // Loading the keychain library (on first use) is blocking work of the same kind.
        m_probing = startOnThreadPool([probe = m_probe] {
            if (probe && !probe()) return false;
            // A keychain without the library that talks to it is no keychain for this run.
            try {
                keychainModule();
                return true;
            } catch (const LazyModuleError &e) {
                qWarning().noquote() << e.message();
                return false;
            }
        });
    }
    const bool available = co_await *m_probing;
    if (!m_available) {
        m_available = available;
        m_probing.reset();
        if (!*m_available) {
            qWarning().noquote() << QStringLiteral(
                "⚠️ No secure credential store is available: sign-in tokens and the remembered password "
                "are kept in memory for this run only.");
        }
    }
    co_return *m_available;
}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(const QString &key) {
    if (!co_await keychainAvailable()) co_return co_await m_memory.read(key);
    // Awaited tasks are named first: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<std::optional<QString>> reading = keychainModule().read(m_service, key);
    co_return co_await std::move(reading);
}

QCoro::Task<void> KeychainSecureStorage::write(const QString &key, const QString &value) {
    if (!co_await keychainAvailable()) co_return co_await m_memory.write(key, value);
    QCoro::Task<void> writing = keychainModule().write(m_service, key, value);
    co_await std::move(writing);
}

QCoro::Task<void> KeychainSecureStorage::remove(const QString &key) {
    if (!co_await keychainAvailable()) co_return co_await m_memory.remove(key);
    QCoro::Task<void> removing = keychainModule().remove(m_service, key);
    co_await std::move(removing);
}

const KeychainModule &keychainModule() {
    return *lazyModuleFunction<decltype(qevKeychainModule)>(QString::fromLatin1(keychainModuleFile),
                                                            keychainModuleEntry)();
}

} // namespace qev
