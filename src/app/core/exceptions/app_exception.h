#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace qev {

// What happened, in the terms a shop is told it (failure_text.h words each one). The class of an
// AppException says how a caller may react; the kind says what the shop reads.
enum class FailureKind {
    unknown,           // a failure of this app's own: nothing the shop can act on
    noConnection,      // no answer: the server could not be reached
    timeout,           // no answer in time
    cancelled,         // the request was given up
    badCertificate,    // the server's certificate was refused
    signedOut,         // the session was refused
    notFound,          // the back office has no such record
    localData,         // a read or write on this device failed
    invalidInput,      // the back office, or a check of ours, refused what was sent
    serverError,       // an answer with an error status
    refused,           // a 2xx answer saying `success` false
    unreadableReply,   // an answer that is not the JSON the reader expects
    unreadableInvoice, // one invoice of an answer that the readers refuse
    unreadableRecord,  // one record of an answer (not an invoice) that the readers refuse
    productCodeTaken,  // the back office's code for a product code already in use
    connectionLost,    // the connection closed before the answer: a write may have been made
};

// The failures of the data layer. A failure keeps three things apart: its kind (what happened),
// the back office's own words when it gave any, and `message()`, the detail for a developer (a
// reader's complaint, a source's prefix, a code), which callers may still match on and the log
// shows, but which is never put on a screen once a source has described the failure.
//
// Every kind has the same text form: "AppException: <message> (Code: <code>)", or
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

    // The kind the source gave, else the one the class stands for.
    FailureKind kind() const;
    // The back office's own words, trimmed; none when it gave none.
    const std::optional<QString> &words() const { return m_words; }
    // Whether the source said what happened (describe()). A failure nobody described is worded
    // from its class and message, as before the kinds existed.
    bool isDescribed() const { return m_kind.has_value(); }
    // Says what happened and what the back office said; blank words are none.
    void describe(FailureKind kind, std::optional<QString> words = std::nullopt);
    // Whether the request had left this till whole when it failed: always so for a failure with an
    // answer; for one without, as the transport saw it (a time-out while connecting, a refused
    // connection: no). False for a failure of this app's own.
    bool requestLeft() const { return m_requestLeft; }
    void setRequestLeft(bool left) { m_requestLeft = left; }

    [[noreturn]] virtual void raise() const { throw *this; }

private:
    QString m_message;
    std::optional<QString> m_code;
    QByteArray m_what;
    std::optional<FailureKind> m_kind;
    std::optional<QString> m_words;
    bool m_requestLeft = false;
};

// `error` described as `kind` with `words`, thrown as its own class.
template<typename E>
[[noreturn]] void throwDescribed(E error, FailureKind kind, std::optional<QString> words = std::nullopt) {
    error.describe(kind, std::move(words));
    throw error;
}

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
