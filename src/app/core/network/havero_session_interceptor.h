#pragma once

#include "core/network/api_interceptor.h"
#include "core/network/session_expired_callback.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

namespace qev {

// The first interceptor of an account's client: adds the account's bearer token to each request
// and watches every reply for signs that the back office no longer accepts the session.
//
// The token is read when each request starts, so a token update reaches a client that is already
// cached.
class HaveroSessionInterceptor : public ApiInterceptor {
public:
    using TokenSource = std::function<QString()>;

    // Without an account key the client has no session: it adds no Authorization header and
    // never reports an expired session.
    HaveroSessionInterceptor(std::optional<QString> accountKey, TokenSource token, SessionExpiredCallback onExpired);

    void onRequest(ApiRequest &request) override;
    std::optional<ApiFailure> onResponse(ApiResponse &response) override;
    void onError(const ApiFailure &failure) override;

    // Sign-in, registration and password recovery answer "unauthorized" for wrong credentials;
    // that is no expired session.
    static bool shouldHandleUnauthorizedPath(const QString &path);
    // Whether an answer's body says the session is no longer valid.
    static bool responseIndicatesInvalidSession(const QJsonValue &body);
    // The body's "message" as text, when the body is an object that has one.
    static std::optional<QString> messageFromResponseData(const QJsonValue &body);

private:
    void reportExpired() const;

    std::optional<QString> m_accountKey;
    TokenSource m_token;
    SessionExpiredCallback m_onExpired;
};

} // namespace qev
