/*
 * Builds a failure's text once and works out its kind on request. A kind set through describe()
 * takes precedence over the one its class implies.
 */
#include "core/exceptions/app_exception.h"

namespace qev {

// `m_what` is declared after the message and code that toString() reads, so they are ready by
// then. Keeping the bytes in the object keeps the pointer from what() valid.
AppException::AppException(QString message, std::optional<QString> code)
    : m_message(std::move(message)), m_code(std::move(code)), m_what(toString().toUtf8()) {}

QString AppException::toString() const {
    QString text = QStringLiteral("AppException: ") + m_message + QLatin1Char(' ');
    if (m_code) text += QStringLiteral("(Code: ") + *m_code + QLatin1Char(')');
    return text;
}

// Without a description the runtime class decides; one not tested here, such as
// AccountNotFoundException, gives `unknown`.
FailureKind AppException::kind() const {
    if (m_kind) return *m_kind;
    if (dynamic_cast<const TimeoutException *>(this)) return FailureKind::timeout;
    if (dynamic_cast<const NetworkException *>(this)) return FailureKind::noConnection;
    if (dynamic_cast<const UnauthorizedException *>(this)) return FailureKind::signedOut;
    if (dynamic_cast<const NotFoundException *>(this)) return FailureKind::notFound;
    if (dynamic_cast<const CacheException *>(this)) return FailureKind::localData;
    if (dynamic_cast<const ValidationException *>(this)) return FailureKind::invalidInput;
    if (dynamic_cast<const ServerException *>(this)) return FailureKind::serverError;
    return FailureKind::unknown;
}

void AppException::describe(FailureKind kind, std::optional<QString> words) {
    m_kind = kind;
    // Trimmed before the emptiness test, so "  " leaves no words.
    if (words) *words = words->trimmed();
    m_words = words && !words->isEmpty() ? std::move(words) : std::nullopt;
}

} // namespace qev
