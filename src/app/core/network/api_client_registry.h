#pragma once

#include "core/network/havero_base_api.h"
#include "core/network/session_expired_callback.h"

#include <QHash>
#include <QString>

#include <memory>

namespace qev {

class HaveroApi;
class SessionManager;

// One authenticated REST client per signed-in account. An account's client is kept while its
// session descends from the same sign-in: store, configuration and token changes keep it, a new
// sign-in or a rebuild of the sessions from storage gives a new one.
class ApiClientRegistry {
public:
    // `onExpired` is given to every client as its expiry callback.
    ApiClientRegistry(std::shared_ptr<SessionManager> sessionManager, SessionExpiredCallback onExpired = {},
                      HaveroApiSettings settings = {});
    ~ApiClientRegistry();

    // The account's client. Fails with StateError "No active session for account <key>" when
    // the account has no session in memory.
    std::shared_ptr<HaveroApi> clientFor(const QString &accountKey);
    // Drops the account's cached client (requests in flight finish on their own).
    void remove(const QString &accountKey);

    const std::shared_ptr<SessionManager> &sessionManager() const { return m_sessionManager; }

private:
    std::shared_ptr<SessionManager> m_sessionManager;
    SessionExpiredCallback m_onExpired;
    HaveroApiSettings m_settings;
    QHash<QString, std::shared_ptr<HaveroApi>> m_clients;
};

} // namespace qev
