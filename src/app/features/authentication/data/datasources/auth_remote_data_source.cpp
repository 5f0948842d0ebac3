#include "features/authentication/data/datasources/auth_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/back_office_failure.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/utils/json_readers.h"

namespace qev {

namespace {

// A web page, broken JSON or a value where the reply's object should be.
[[noreturn]] void invalidFormat(const QJsonValue &value) {
    throwUnreadableReply(QStringLiteral("Invalid response format: expected Map, got ") + json::kindName(value));
}

// A 2xx reply that says no is a refusal in the back office's words, never a reply to read.
void refuseOnFalse(const ApiResponse &response, const QString &detail) {
    if (response.data.isObject() && isRefusal(response.data.toObject()))
        throwRefusedReply(response.data.toObject(), detail, response.statusCode);
}

bool hasUserId(const QJsonObject &object) {
    const QJsonValue id = object.value(QStringLiteral("user_id"));
    return !id.isUndefined() && !id.isNull();
}

} // namespace

AuthRemoteDataSource::AuthRemoteDataSource(std::shared_ptr<HaveroApi> api) : m_api(std::move(api)) {}

QCoro::Task<AuthResponseDto> AuthRemoteDataSource::login(LoginRequestDto request) const {
    const auto api = m_api;
    try {
        const ApiResponse response = co_await api->post(QStringLiteral("/api/auth/login"), request.toJson());
        refuseOnFalse(response, QStringLiteral("login_failed"));
        QJsonValue payload = response.data;
        if (payload.isObject() && payload.toObject().contains(QStringLiteral("data")))
            payload = payload.toObject().value(QStringLiteral("data"));
        if (!payload.isObject()) invalidFormat(payload);
        co_return AuthResponseDto::fromJson(payload.toObject());
    } catch (...) {
        rethrowBackOfficeFailure(std::current_exception(),
                                 {QStringLiteral("Unexpected error: "), /*signInStatuses=*/true});
    }
}

QCoro::Task<UserDto> AuthRemoteDataSource::getMe(QString token) const {
    const auto api = m_api;
    try {
        RequestOptions options;
        options.headers.set("Authorization", QByteArrayLiteral("Bearer ") + token.toUtf8());
        const ApiResponse response = co_await api->get(QStringLiteral("/api/auth/me"), {}, options);
        refuseOnFalse(response, QStringLiteral("get_me_failed"));
        co_return UserDto::fromJson(normalizeMeResponse(response.data));
    } catch (...) {
        rethrowBackOfficeFailure(std::current_exception(), {QStringLiteral("Failed to get user info: ")});
    }
}

QJsonObject normalizeMeResponse(const QJsonValue &body) {
    if (!body.isObject()) invalidFormat(body);
    QJsonObject object = body.toObject();
    for (int level = 0; level < 2; ++level) {
        const QJsonValue data = object.value(QStringLiteral("data"));
        if (!data.isObject()) break;
        if (!object.contains(QStringLiteral("success")) && hasUserId(object)) break;
        object = data.toObject();
    }
    return object;
}

} // namespace qev
