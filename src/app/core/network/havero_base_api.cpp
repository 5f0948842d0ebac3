/*
 * Builds the HTTP client once, in the constructor. The session interceptor is added before the
 * logger and interceptors run in that order, so the logger's turn comes when the Authorization
 * header is already set.
 */
#include "core/network/havero_base_api.h"

#include "core/network/api_logger.h"
#include "core/network/havero_session_interceptor.h"
#include "core/network/http_client.h"

namespace qev {

HaveroBaseApi::HaveroBaseApi(std::optional<AccountSession> session, QString environment,
                             SessionExpiredCallback onExpired, HaveroApiSettings settings, SessionLookup currentSession)
    : m_session(std::move(session)), m_environment(std::move(environment)) {
    HttpClientOptions options;
    options.baseUrl = settings.constants.getBaseUrl(m_session ? m_session->config().env : m_environment);
    options.connectTimeout = settings.connectTimeout;
    options.receiveTimeout = settings.receiveTimeout;
    options.headers = HttpHeaders{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    m_client = HttpClient::create(std::move(options));

    // Both stay empty without a session. The interceptor checks the key before it calls the token
    // source, so the empty function is never called.
    std::optional<QString> accountKey;
    HaveroSessionInterceptor::TokenSource token;
    if (m_session) {
        accountKey = m_session->config().accountKey;
        // Captures no `this`: a request in flight can keep the client and its interceptors alive
        // after this object is gone.
        token = [madeWith = m_session->token(), lookup = std::move(currentSession)] {
            if (lookup) {
                if (const auto current = lookup()) return current->token();
            }
            return madeWith;
        };
    }
    m_client->addInterceptor(
        std::make_shared<HaveroSessionInterceptor>(std::move(accountKey), std::move(token), std::move(onExpired)));
    m_client->addInterceptor(std::make_shared<ApiLogger>(settings.log));
}

HaveroBaseApi::~HaveroBaseApi() = default;

} // namespace qev
