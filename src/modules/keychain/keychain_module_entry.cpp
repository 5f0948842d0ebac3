#include "core/storage/keychain_module.h"

#include "core/storage/secure_storage.h"

#include <QCoro/QCoroSignal>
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

QCoro::Task<std::optional<QString>> readEntry(QString service, QString key) {
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    co_await run(job);
    if (job.error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job.error() != QKeychain::NoError) fail("read", job);
    co_return job.textData();
}

QCoro::Task<void> writeEntry(QString service, QString key, QString value) {
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(value);
    co_await run(job);
    if (job.error() != QKeychain::NoError) fail("write", job);
}

QCoro::Task<void> removeEntry(QString service, QString key) {
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    co_await run(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) fail("delete", job);
}

} // namespace

extern "C" Q_DECL_EXPORT const KeychainModule *qevKeychainModule() {
    static const KeychainModule module{&readEntry, &writeEntry, &removeEntry};
    return &module;
}

} // namespace qev
