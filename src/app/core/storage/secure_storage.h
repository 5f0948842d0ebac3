#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace qev {

// The secure credential store failed to answer (locked, refused, gone). Its text never holds a
// secret.
class SecureStorageError : public std::runtime_error {
public:
    explicit SecureStorageError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Where secrets live: account tokens and the remembered sign-in. Each call completes when the
// store has answered; a failure is a SecureStorageError.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    // The entry's text, or nothing when there is no such entry.
    virtual QCoro::Task<std::optional<QString>> read(const QString &key) = 0;
    virtual QCoro::Task<void> write(const QString &key, const QString &value) = 0;
    // Deleting an entry that does not exist succeeds.
    virtual QCoro::Task<void> remove(const QString &key) = 0;
};

} // namespace qev
