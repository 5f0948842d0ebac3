/*
 * Sends the sign-in and "me" requests and turns their replies into records. Both calls follow one
 * path: await the request, unwrap the reply's envelope, then build the record from the object
 * inside. All of it sits in one try block, so transport errors, refusals and unreadable records
 * alike leave through rethrowBackOfficeFailure.
 */
#include "features/authentication/data/datasources/auth_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/back_office_failure.h"
#include "core/network/havero_api.h"
#include "core/network/reply_reader.h"
#include "core/utils/json_readers.h"

namespace qev {

namespace {

bool hasUserId(const QJsonObject &object) {
    const QJsonValue id = object.value(QStringLiteral("user_id"));
    return !id.isUndefined() && !id.isNull();
}

// The token of a sign-in reply: in "data", or the body itself (the back office sends either).
QJsonObject tokenOf(const ApiResponse &response) {
    const QString detail = QStringLiteral("Sign-in reply");
    const QJsonObject body = reply::accepted(response, reply::Data::anything, detail);
    if (!body.contains(QLatin1String("data"))) return body;
    return reply::dataObject(body, detail);
}

} // namespace

AuthRemoteDataSource::AuthRemoteDataSource(std::shared_ptr<HaveroApi> api) : m_api(std::move(api)) {}

QCoro::Task<AuthResponseDto> AuthRemoteDataSource::login(LoginRequestDto request) const {
    // Copied into the coroutine's frame before it suspends, so the client outlives this data
    // source if that is destroyed during the request.
    const auto api = m_api;
    try {
        const ApiResponse response = co_await api->post(QStringLiteral("/api/auth/login"), request.toJson());
        co_return AuthResponseDto::fromJson(tokenOf(response));
    } catch (...) {
        rethrowBackOfficeFailure(std::current_exception(),
                                 {QStringLiteral("Unexpected error: "), /*signInStatuses=*/true});
    }
}

QCoro::Task<UserDto> AuthRemoteDataSource::getMe(QString token) const {
    // Held for the same reason as in login.
    const auto api = m_api;
    try {
        RequestOptions options;
        options.headers.set("Authorization", QByteArrayLiteral("Bearer ") + token.toUtf8());
        const ApiResponse response = co_await api->get(QStringLiteral("/api/auth/me"), {}, options);
        co_return UserDto::fromJson(normalizeMeResponse(response.data));
    } catch (...) {
        rethrowBackOfficeFailure(std::current_exception(), {QStringLiteral("Failed to get user info: ")});
    }
}

QJsonObject normalizeMeResponse(const QJsonValue &body) {
    const QString detail = QStringLiteral("Signed-in user reply");
    // Each level opened is read as a reply of its own: a refusal inside is a refusal too.
    QJsonObject object = reply::accepted(body, reply::Data::anything, detail);
    // For {"success": true, "data": {"data": {"user_id": 7}}} the first pass opens the envelope,
    // the second the inner "data", leaving {"user_id": 7}.
    for (int level = 0; level < 2; ++level) {
        const QJsonValue data = object.value(QStringLiteral("data"));
        if (!data.isObject()) break;
        // A user record may have a "data" object of its own: once "user_id" is there and no
        // "success" marks an envelope, opening further would lose the user.
        if (!object.contains(QStringLiteral("success")) && hasUserId(object)) break;
        object = reply::accepted(data, reply::Data::anything, detail);
    }
    return object;
}

} // namespace qev
