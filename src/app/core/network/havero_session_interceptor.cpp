/*
 * Puts the account's token on outgoing requests and turns the loss of a session into a callback
 * with the account key. The loss shows in two ways: a 2xx answer whose body says so, which
 * onResponse turns into a failure, and a 401, which reaches onError. HttpClient throws a refusal
 * from onResponse without calling onError, so one reply is reported once at most.
 */
#include "core/network/havero_session_interceptor.h"

#include "core/exceptions/app_exception.h"
#include "core/utils/json_writer.h"

#include <QJsonObject>

namespace qev {

namespace {
// A JSON value as the text a reader of the body would see: texts as they are, other scalars in
// their JSON form, null as nothing.
QString asText(const QJsonValue &value) {
    if (value.isString()) return value.toString();
    if (value.isNull() || value.isUndefined()) return QString();
    return QString::fromUtf8(JsonWriter::compact(value));
}
} // namespace

HaveroSessionInterceptor::HaveroSessionInterceptor(std::optional<QString> accountKey, TokenSource token,
                                                   SessionExpiredCallback onExpired)
    : m_accountKey(std::move(accountKey)), m_token(std::move(token)), m_onExpired(std::move(onExpired)) {}

bool HaveroSessionInterceptor::shouldHandleUnauthorizedPath(const QString &path) {
    static const QLatin1String exempt[] = {QLatin1String("/api/auth/login"), QLatin1String("/api/auth/register"),
                                           QLatin1String("/api/auth/forgot-password")};
    for (const auto &prefix : exempt) {
        // Matches anywhere in the path, so "/v1/api/auth/login" is exempt too.
        if (path.contains(prefix)) return false;
    }
    return true;
}

bool HaveroSessionInterceptor::responseIndicatesInvalidSession(const QJsonValue &body) {
    if (!body.isObject()) return false;
    const QJsonObject object = body.toObject();
    // Only the JSON boolean ends the check here; a missing field or the text "true" goes on to the
    // code and message.
    if (object.value(QLatin1String("success")) == QJsonValue(true)) return false;
    if (asText(object.value(QLatin1String("code"))).toUpper() == QLatin1String("UNAUTHORIZED")) {
        return true;
    }
    // "Unauthorized: token expired" counts, while "Unauthorized" or "Token expired" alone does
    // not.
    const QString message = asText(object.value(QLatin1String("message"))).toLower();
    return message.contains(QLatin1String("invalid token")) ||
           (message.contains(QLatin1String("unauthorized")) && message.contains(QLatin1String("token")));
}

std::optional<QString> HaveroSessionInterceptor::messageFromResponseData(const QJsonValue &body) {
    if (!body.isObject()) return std::nullopt;
    const QJsonValue message = body.toObject().value(QLatin1String("message"));
    // A null message counts as none, so onResponse uses its default text; an empty text is kept.
    if (message.isNull() || message.isUndefined()) return std::nullopt;
    return asText(message);
}

void HaveroSessionInterceptor::onRequest(ApiRequest &request) {
    if (!m_accountKey) return;
    // Runs after the headers are merged, so it replaces an Authorization field set by the caller.
    request.headers.set("Authorization", "Bearer " + m_token().toUtf8());
}

std::optional<ApiFailure> HaveroSessionInterceptor::onResponse(ApiResponse &response) {
    if (!m_accountKey) return std::nullopt;
    if (!shouldHandleUnauthorizedPath(response.request.path) || !responseIndicatesInvalidSession(response.data)) {
        return std::nullopt;
    }
    reportExpired();
    const QString message = messageFromResponseData(response.data).value_or(QStringLiteral("Unauthorized access"));
    return ApiFailure(ApiFailureType::BadResponse, response.request, message, response,
                      std::make_exception_ptr(UnauthorizedException(message)));
}

void HaveroSessionInterceptor::onError(const ApiFailure &failure) {
    if (!m_accountKey || !m_onExpired) return;
    // Time-outs and connection errors carry no response and so leave the session alone, as does a
    // 403.
    if (failure.response() && failure.response()->statusCode == 401 &&
        shouldHandleUnauthorizedPath(failure.request().path)) {
        reportExpired();
    }
}

void HaveroSessionInterceptor::reportExpired() const {
    // onResponse does not check the callback itself: without one, the answer is still refused.
    if (m_onExpired && m_accountKey) m_onExpired(*m_accountKey);
}

} // namespace qev
