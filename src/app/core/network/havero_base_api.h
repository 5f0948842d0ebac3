#pragma once

#include "core/account/account_session.h"
#include "core/constants/api_constants.h"
#include "core/network/session_expired_callback.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qev {

class ApiLogFiles;
class HttpClient;

// What every client of an application instance shares: the environment settings, the API log
// and the time-outs (tests shorten them).
struct HaveroApiSettings {
    ApiConstants constants;
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds receiveTimeout{30000};
    std::shared_ptr<ApiLogFiles> log; // null: the process-wide API log
};

// A REST client of the back office. With a session it authenticates as that account and reports
// an expired session; without one it is anonymous (the sign-in).
class HaveroBaseApi {
public:
    // Gives the account's session as it is now, when it still has one.
    using SessionLookup = std::function<std::optional<AccountSession>()>;

    // The base URL is that of the session's environment, else of `environment`. `currentSession`,
    // when given, supplies the token at each request, so a token change needs no new client;
    // otherwise the token of `session` is sent.
    HaveroBaseApi(std::optional<AccountSession> session, QString environment, SessionExpiredCallback onExpired = {},
                  HaveroApiSettings settings = {}, SessionLookup currentSession = {});
    virtual ~HaveroBaseApi();

    HaveroBaseApi(const HaveroBaseApi &) = delete;
    HaveroBaseApi &operator=(const HaveroBaseApi &) = delete;

    // The session this client was made for.
    const std::optional<AccountSession> &session() const { return m_session; }
    const QString &environment() const { return m_environment; }
    // The configured HTTP client (base URL, headers, time-outs, interceptors), for requests the
    // four operations do not cover, such as multipart uploads.
    HttpClient &client() const { return *m_client; }

protected:
    std::shared_ptr<HttpClient> m_client;

private:
    std::optional<AccountSession> m_session;
    QString m_environment;
};

} // namespace qev
