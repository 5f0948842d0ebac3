/*
 * Keeps secrets in a hash and answers without suspending; a failure message, once set, makes the
 * calls throw instead.
 */
#include "core/storage/in_memory_secure_storage.h"

namespace qev {

void InMemorySecureStorage::throwIfFailing() const {
    if (!m_failure.isEmpty()) throw SecureStorageError(m_failure);
}

QCoro::Task<std::optional<QString>> InMemorySecureStorage::read(const QString &key) {
    throwIfFailing();
    // Checked second, so the general failure's message wins when both are set.
    if (!m_readFailure.isEmpty()) throw SecureStorageError(m_readFailure);
    const auto it = m_entries.constFind(key);
    co_return it == m_entries.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> InMemorySecureStorage::write(const QString &key, const QString &value) {
    throwIfFailing();
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemorySecureStorage::remove(const QString &key) {
    throwIfFailing();
    // Removing a key that is not there is no error.
    m_entries.remove(key);
    co_return;
}

} // namespace qev
