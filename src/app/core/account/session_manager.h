#pragma once

#include "core/account/account_session.h"
#include "core/account/account_storage.h"
#include "core/account/user_account.h"
#include "core/constants/api_constants.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class Clock;

// The one owner of the signed-in accounts. It keeps each account's session (configuration and
// tokens) in memory, in the order the sessions were added, persists records, the active account
// and configurations through AccountStorage, and rebuilds missing sessions from storage, so a
// restarted application finds its accounts signed in.
//
// Operations that complete later run `initialize` first (except setSessionAsync and
// setUseOfflineData); the immediate ones (plain functions) never do. Storage
// failures (CacheException) pass through unchanged. Create it with make_shared: an operation keeps
// the manager alive until it ends, even when its provider entry is rebuilt meanwhile.
class SessionManager : public std::enable_shared_from_this<SessionManager> {
public:
    explicit SessionManager(std::shared_ptr<AccountStorage> storage, ApiConstants apiConstants = ApiConstants(),
                            std::shared_ptr<const Clock> clock = nullptr);

    // Adds a session, rebuilt from storage, for every stored account that has none (existing
    // sessions are kept as they are) and settles the active id: the stored one when it has a
    // session, else the first session's. The choice is made in memory only.
    QCoro::Task<void> initialize();

    // The active account's session; without an active id the first session, whose key then
    // becomes the active id (in memory); nothing when there is no session.
    std::optional<AccountSession> currentSession();
    std::optional<AccountSession> getSession(const QString &accountKey) const;
    // Stores the session under its account key and makes that account active; the active id is
    // written without waiting.
    void setSession(const AccountSession &session);
    // setSession, completing once the active id is written.
    QCoro::Task<void> setSessionAsync(AccountSession session);
    // An existing session takes the record's tokens (same sign-in); otherwise a session is built
    // from storage and set (the account becomes active).
    void ensureSessionForAccount(const UserAccount &account);

    // The stored record of the stored active id; a stored id without a record is removed.
    QCoro::Task<std::optional<UserAccount>> getActiveAccount();
    QCoro::Task<QList<UserAccount>> getAccounts();
    QCoro::Task<bool> accountExists(QString accountKey);
    // Stores the record (replacing the one with its id in place, else appended) with lastActive
    // set to now, then ensures its session.
    QCoro::Task<void> addAccount(UserAccount account);
    // The four below fail with AccountNotFoundException for a key whose record getAccounts does
    // not list. Saves write only the records they change; only removeAccount drops a record.
    QCoro::Task<void> updateAccountInfo(UserAccount account);
    QCoro::Task<void> updateAccountTokens(QString accountKey, QString token, QString refreshToken);
    QCoro::Task<void> setActiveAccount(QString accountKey);
    QCoro::Task<void> removeAccount(QString accountKey);

    // Makes an account with a session the active one (stored without waiting); else nothing.
    void setActiveAccountId(const QString &accountKey);
    // Drops the session; when it was the active one, the oldest remaining session becomes active
    // (stored without waiting), or none.
    void removeSession(const QString &accountKey);

    // Removes the account of the stored active id; without one, only clears that id.
    QCoro::Task<void> logout();
    // Removes every record, its tokens and the active id; configurations, the remembered sign-in
    // and the offline-data switch stay.
    QCoro::Task<void> clearAllAccounts();

    // Stores the given fields; an account with a session gets them in its configuration too.
    QCoro::Task<void> saveAccountConfig(QString accountKey, AccountConfigChanges changes);
    QCoro::Task<void> saveAccountDomainEnv(QString accountKey, QString domain, QString env);
    QCoro::Task<void> saveAccountIdAndLocationId(QString accountKey, qint64 accountId);
    QCoro::Task<void> clearAccountLocationData(QString accountKey);

    bool getUseOfflineData() const;
    QCoro::Task<void> setUseOfflineData(bool value);

    // The in-memory active id and the session table's keys in order.
    std::optional<QString> activeAccountId() const { return m_activeId; }
    QStringList sessionKeys() const;
    const std::shared_ptr<AccountStorage> &storage() const { return m_storage; }

private:
    int indexOf(const QString &accountKey) const;
    void putSession(const AccountSession &session);
    void replaceSession(const AccountSession &session);
    void storeActiveIdInBackground(const std::optional<QString> &accountKey);
    AccountSession buildSessionFromStorage(const UserAccount &account) const;

    std::shared_ptr<AccountStorage> m_storage;
    ApiConstants m_apiConstants;
    std::shared_ptr<const Clock> m_clock;
    QList<AccountSession> m_sessions;
    std::optional<QString> m_activeId;
};

} // namespace qev
