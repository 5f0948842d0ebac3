#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// Failures of the data layer. Screens show `message()` as it is; a few react to the kind.
// The text form is the same for every kind: "AppException: <message> " followed by
// "(Code: <code>)" when the kind has a code.
class AppException : public std::exception {
public:
    explicit AppException(QString message, std::optional<QString> code = std::nullopt);

    const QString &message() const { return m_message; }
    const std::optional<QString> &code() const { return m_code; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    std::optional<QString> m_code;
    QByteArray m_what;
};

// A local read or write failed (preferences, stored accounts, their configuration).
class CacheException : public AppException {
public:
    explicit CacheException(const QString &message) : AppException(message, QStringLiteral("CACHE_ERROR")) {}
};

// Base of the account failures; not raised itself.
class AccountException : public AppException {
protected:
    explicit AccountException(const QString &message, std::optional<QString> code = std::nullopt)
        : AppException(message, std::move(code)) {}
};

class AccountNotFoundException : public AccountException {
public:
    explicit AccountNotFoundException(const QString &message)
        : AccountException(message, QStringLiteral("ACCOUNT_NOT_FOUND")) {}
};
