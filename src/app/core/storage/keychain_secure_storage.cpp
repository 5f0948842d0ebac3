#include "core/storage/keychain_secure_storage.h"

#include "core/utils/thread_pool_work.h"

#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDebug>
#include <qt6keychain/keychain.h>

namespace qev {

namespace {

// Runs one keychain job to its end. The job object lives in the caller's frame.
QCoro::Task<void> run(QKeychain::Job &job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start(); // queued: the job starts on the event loop, after we wait for it below
    co_await qCoro(&job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const char *what, const QKeychain::Job &job) {
    throw SecureStorageError(QStringLiteral("Secure store %1 failed: %2").arg(QLatin1String(what), job.errorString()));
}

} // namespace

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
        m_probing = startOnThreadPool([probe = m_probe] { return probe ? probe() : true; });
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
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    co_await run(job);
    if (job.error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job.error() != QKeychain::NoError) fail("read", job);
    co_return job.textData();
}

QCoro::Task<void> KeychainSecureStorage::write(const QString &key, const QString &value) {
    if (!co_await keychainAvailable()) co_return co_await m_memory.write(key, value);
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    co_await run(job);
    if (job.error() != QKeychain::NoError) fail("write", job);
}

QCoro::Task<void> KeychainSecureStorage::remove(const QString &key) {
    if (!co_await keychainAvailable()) co_return co_await m_memory.remove(key);
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    co_await run(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) fail("delete", job);
}

} // namespace qev
