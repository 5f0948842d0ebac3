#pragma once

#include "core/storage/secure_storage.h"

#include <QHash>

namespace qev {

// Secrets held in this object only: for tests, and for a run on a platform without a keychain.
class InMemorySecureStorage final : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(const QString &key) override;
    QCoro::Task<void> write(const QString &key, const QString &value) override;
    QCoro::Task<void> remove(const QString &key) override;

    // Makes every later call fail with `message`, as a locked or broken keychain would; an empty
    // message makes the store answer again.
    void setFailure(const QString &message) { m_failure = message; }
    // The same for reads only: writes and removals still go through.
    void setReadFailure(const QString &message) { m_readFailure = message; }
    const QHash<QString, QString> &entries() const { return m_entries; }

private:
    void throwIfFailing() const;

    QHash<QString, QString> m_entries;
    QString m_failure;
    QString m_readFailure;
};

} // namespace qev
