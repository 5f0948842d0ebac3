#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qev {

class AccountSession;
class SessionManager;

// The account and store whose records the sale screen shows, as read from the current session.
struct PosStoreScope {
    bool hasSession = false;
    QString accountKey;
    std::optional<qint64> accountId;
    std::optional<qint64> locationId;
    QString env; // trimmed

    static PosStoreScope of(const std::optional<AccountSession> &session);

    // Without a session, account key or store nothing is asked of the back office.
    bool canLoad() const { return hasSession && !accountKey.isEmpty() && locationId.has_value(); }
    // "accountId" as most endpoints take it: the account id as a number, else the account key.
    QJsonValue accountIdValue() const;
    // The same as text (the till catalog takes both ids as text).
    QString accountIdText() const;
    QJsonValue locationIdValue() const;
    QString locationIdText() const;

    bool operator==(const PosStoreScope &) const = default;
};

// Holds the scope the store's records were loaded for. Every record entry of the sale screen
// watches it, so a change of account or store rebuilds them all.
//
// A new sign-in (a new session manager) builds a new scope, and a change of the active account
// (announced by rebuilding activeAccountProvider) is picked up at once. The session manager does
// not announce a change of store, so the scope is also checked with sync(): the sale screen does
// so when it opens, and so does the hand-over of an unpaid order. A load that failed on the way
// to the back office gives an empty list for now and is tried again at the next sync(), rather
// than leaving an empty catalog in place for the rest of the run.
class PosStoreScopeNotifier : public Notifier<PosStoreScope> {
    Q_OBJECT
public:
    explicit PosStoreScopeNotifier(std::shared_ptr<SessionManager> sessions);

    // Reads the current session again. A different account or store replaces the scope (every
    // record entry rebuilds); the same one reloads the entries whose last load failed. True when
    // anything was reloaded.
    bool sync();
    // Only the first half of sync(): replaces the scope when the account or store changed.
    bool refreshScope();

    // Called by an entry whose load failed on the way to the back office; `retry` drops that
    // build so it loads again when next read.
    void noteFailedLoad(std::function<void()> retry);
    int failedLoadCount() const { return int(m_retries.size()); }

private:
    std::shared_ptr<SessionManager> m_sessions;
    QList<std::function<void()>> m_retries;
};

extern const NotifierProvider<PosStoreScopeNotifier> posStoreScopeProvider;

// posStoreScopeProvider's sync() for code that holds the container.
bool syncPosStoreScope(ProviderContainer &container);

} // namespace qev
