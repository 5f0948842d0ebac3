#include "core/network/api_client_registry.h"

#include "core/account/session_manager.h"
#include "core/exceptions/state_error.h"
#include "core/network/havero_api.h"

namespace qev {

ApiClientRegistry::ApiClientRegistry(std::shared_ptr<SessionManager> sessionManager, SessionExpiredCallback onExpired,
                                     HaveroApiSettings settings)
    : m_sessionManager(std::move(sessionManager)), m_onExpired(std::move(onExpired)), m_settings(std::move(settings)) {}

ApiClientRegistry::~ApiClientRegistry() = default;

std::shared_ptr<HaveroApi> ApiClientRegistry::clientFor(const QString &accountKey) {
    const std::optional<AccountSession> session = m_sessionManager->getSession(accountKey);
    if (!session) {
        throw StateError(QStringLiteral("No active session for account ") + accountKey);
    }
    const auto cached = m_clients.constFind(accountKey);
    if (cached != m_clients.constEnd() && (*cached)->session()->sameSignIn(*session)) {
        return *cached;
    }
    // The client asks the manager for the account's session at each request, so a token
    // update along the same sign-in reaches it. A dropped manager leaves it the session it was
    // made with.
    HaveroBaseApi::SessionLookup lookup = [manager = std::weak_ptr<SessionManager>(m_sessionManager),
                                           accountKey]() -> std::optional<AccountSession> {
        if (const auto m = manager.lock()) return m->getSession(accountKey);
        return std::nullopt;
    };
    auto client = std::make_shared<HaveroApi>(session, QStringLiteral("production"), m_onExpired, m_settings,
                                              std::move(lookup));
    m_clients.insert(accountKey, client);
    return client;
}

void ApiClientRegistry::remove(const QString &accountKey) { m_clients.remove(accountKey); }

} // namespace qev
