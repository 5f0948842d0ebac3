#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace qev {

// The failures of the data layer. Screens show `message()` unchanged and, where they care, react
// to the kind. Every kind has the same text form: "AppException: <message> (Code: <code>)", or
// "AppException: <message> " without a code.
//
// raise() rethrows the object as its own kind, so a kind chosen at run time (see the transport
// failure mapping) can be thrown without slicing.
class AppException : public std::exception {
public:
    explicit AppException(QString message, std::optional<QString> code = std::nullopt);

    const QString &message() const { return m_message; }
    const std::optional<QString> &code() const { return m_code; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

    [[noreturn]] virtual void raise() const { throw *this; }

private:
    QString m_message;
    std::optional<QString> m_code;
    QByteArray m_what;
};

#define QEV_APP_EXCEPTION_RAISE                                                                                        \
    [[noreturn]] void raise() const override { throw *this; }

// A transport failure without an answer from the back office.
class NetworkException : public AppException {
public:
    explicit NetworkException(QString message) : AppException(std::move(message)) {}
    QEV_APP_EXCEPTION_RAISE
};

// The back office did not answer in time. Not the platform's time-out type.
class TimeoutException : public AppException {
public:
    explicit TimeoutException(QString message) : AppException(std::move(message), QStringLiteral("TIMEOUT")) {}
    QEV_APP_EXCEPTION_RAISE
};

class UnauthorizedException : public AppException {
public:
    explicit UnauthorizedException(QString message)
        : AppException(std::move(message), QStringLiteral("UNAUTHORIZED")) {}
    QEV_APP_EXCEPTION_RAISE
};

class ValidationException : public AppException {
public:
    explicit ValidationException(QString message)
        : AppException(std::move(message), QStringLiteral("VALIDATION_ERROR")) {}
    QEV_APP_EXCEPTION_RAISE
};

// The back office answered with a failure; the code is the HTTP status when one is known.
class ServerException : public AppException {
public:
    explicit ServerException(QString message, std::optional<int> statusCode = std::nullopt)
        : AppException(std::move(message),
                       statusCode ? std::optional<QString>(QString::number(*statusCode)) : std::nullopt) {}
    QEV_APP_EXCEPTION_RAISE
};

class NotFoundException : public AppException {
public:
    explicit NotFoundException(QString message) : AppException(std::move(message), QStringLiteral("NOT_FOUND")) {}
    QEV_APP_EXCEPTION_RAISE
};

// A local read or write failed (preferences, secure store).
class CacheException : public AppException {
public:
    explicit CacheException(QString message) : AppException(std::move(message), QStringLiteral("CACHE_ERROR")) {}
    QEV_APP_EXCEPTION_RAISE
};

// Base of the account failures; not raised itself.
class AccountException : public AppException {
public:
    QEV_APP_EXCEPTION_RAISE

protected:
    using AppException::AppException;
};

class AccountNotFoundException : public AccountException {
public:
    // Raised with "Account not found: " followed by the account key.
    explicit AccountNotFoundException(QString message)
        : AccountException(std::move(message), QStringLiteral("ACCOUNT_NOT_FOUND")) {}
    QEV_APP_EXCEPTION_RAISE
};

#undef QEV_APP_EXCEPTION_RAISE

} // namespace qev
