#pragma once

#include "features/authentication/data/models/auth_response_dto.h"
#include "features/authentication/data/models/login_request_dto.h"
#include "features/authentication/data/models/user_dto.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>

#include <memory>

namespace qev {

class HaveroApi;

// The back office's sign-in and user-information API, over an environment's anonymous client.
// Replies are read through reply:: (reply_reader.h): a refusal or a body that is not the JSON
// object the read expects fails, described. Failures are AppException kinds (see
// back_office_failure.h; sign-in statuses for `login`).
class AuthRemoteDataSource {
public:
    explicit AuthRemoteDataSource(std::shared_ptr<HaveroApi> api);

    // POST "/api/auth/login"; the token is read from the body or from its "data" (which must then
    // be an object).
    QCoro::Task<AuthResponseDto> login(LoginRequestDto request) const;
    // GET "/api/auth/me" with the token as bearer.
    QCoro::Task<UserDto> getMe(QString token) const;

private:
    std::shared_ptr<HaveroApi> m_api;
};

// The user object of a "me" reply: the body must be an accepted reply object (else a described
// failure: unreadable, or refused); at most two levels of "data" are opened, each only while the
// object has a "success" key or no non-null "user_id", and a level that refuses is a refusal.
QJsonObject normalizeMeResponse(const QJsonValue &body);

} // namespace qev
