/*
 * Keeps a list of account sessions in step with the records in storage. Operations that change a
 * record first let initialize fill the list, then write storage, and touch the matching session
 * last, so a failed write throws before the session changes. There are two active ids, m_activeId
 * in memory and one in storage, and they can differ: initialize and currentSession may pick the
 * first session without writing that choice. Sessions are found by account key and replaced in
 * place, so the list order stays the order of adding, which decides who becomes active when the
 * active session goes.
 */
#include "core/account/session_manager.h"

#include "core/exceptions/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"

#include <QStringList>

namespace qev {

namespace {

// Index of the stored record with that id; AccountNotFoundException when there is none.
qsizetype requireRecord(const QList<UserAccount> &accounts, const QString &accountKey) {
    // The index is valid for this list alone; callers use it before reading the records again.
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (accounts.at(i).id == accountKey) return i;
    }
    // Callers run this before they write, so an unknown key fails with storage untouched.
    throw AccountNotFoundException(QStringLiteral("Account not found: ") + accountKey);
}

// The tenant domain of a rebuilt session. Without a stored one ("default"), a mail such as
// "user@shop.example.com" gives "shop".
QString domainFor(const std::optional<QString> &storedDomain, const std::optional<QString> &mail) {
    QString domain = storedDomain.value_or(QStringLiteral("default"));
    // A stored domain other than "default" wins over the mail, as does "default" itself when there
    // is no mail to derive from.
    if (domain != QLatin1String("default") || !mail || mail->isEmpty()) return domain;
    const QStringList parts = mail->split(QLatin1Char('@'));
    // A mail without "@", or with nothing after it, keeps "default".
    if (parts.size() < 2 || parts.at(1).isEmpty()) return domain;
    domain = parts.at(1);
    if (domain.contains(QLatin1Char('.'))) {
        const QStringList pieces = domain.split(QLatin1Char('.'));
        // "user@localhost" has no dot and gives "localhost"; "user@.example.com" has an empty
        // first piece and keeps ".example.com" whole.
        if (pieces.size() >= 2 && !pieces.at(0).isEmpty()) domain = pieces.at(0);
    }
    return domain;
}

// A free function that takes its own share of the storage and a copy of the key, so a detached
// write does not depend on the manager still existing. No key means the stored id is cleared.
QCoro::Task<void> storeActiveId(std::shared_ptr<AccountStorage> storage, std::optional<QString> accountKey) {
    if (accountKey) co_await storage->setActiveAccountId(*accountKey);
    else co_await storage->clearActiveAccountId();
}

} // namespace

// A null clock is replaced by the system clock, so m_clock can be used without a check.
SessionManager::SessionManager(std::shared_ptr<AccountStorage> storage, ApiConstants apiConstants,
                               std::shared_ptr<const Clock> clock)
    : m_storage(std::move(storage)), m_apiConstants(std::move(apiConstants)),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {}

// Linear search by account key; -1 when the account has no session.
int SessionManager::indexOf(const QString &accountKey) const {
    for (int i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions.at(i).config().accountKey == accountKey) return i;
    }
    return -1;
}

QStringList SessionManager::sessionKeys() const {
    QStringList keys;
    for (const AccountSession &session : m_sessions) keys.append(session.config().accountKey);
    return keys;
}

// Returns a copy, so later changes to the table do not reach it; callers that edit a session put
// it back with replaceSession.
std::optional<AccountSession> SessionManager::getSession(const QString &accountKey) const {
    const int i = indexOf(accountKey);
    if (i < 0) return std::nullopt;
    return m_sessions.at(i);
}

// Not const: an active id that is unset or has no session is replaced by the first session's key.
// Storage is not written here.
std::optional<AccountSession> SessionManager::currentSession() {
    if (m_activeId) {
        if (const int i = indexOf(*m_activeId); i >= 0) return m_sessions.at(i);
    }
    if (m_sessions.isEmpty()) return std::nullopt;
    m_activeId = m_sessions.first().config().accountKey;
    return m_sessions.first();
}

// Keeps one session per account key: a known key is overwritten at its old position, a new one
// goes to the end. The active id is left alone, which is what separates this from putSession.
void SessionManager::replaceSession(const AccountSession &session) {
    const int i = indexOf(session.config().accountKey);
    if (i >= 0) m_sessions[i] = session;
    else m_sessions.append(session);
}

void SessionManager::putSession(const AccountSession &session) {
    replaceSession(session);
    m_activeId = session.config().accountKey;
}

void SessionManager::storeActiveIdInBackground(const std::optional<QString> &accountKey) {
    // The preferences take the value into memory at once, so later reads already see it.
    startDetached(storeActiveId(m_storage, accountKey), QStringLiteral("Storing the active account"));
}

void SessionManager::setSession(const AccountSession &session) {
    putSession(session);
    storeActiveIdInBackground(m_activeId);
}

// The table and m_activeId change before the first co_await, so a failing write leaves the session
// set in memory.
QCoro::Task<void> SessionManager::setSessionAsync(AccountSession session) {
    const auto self = shared_from_this();
    putSession(session);
    co_await m_storage->setActiveAccountId(session.config().accountKey);
}

void SessionManager::setActiveAccountId(const QString &accountKey) {
    // Without this check an id with no session could become active and be stored.
    if (indexOf(accountKey) < 0) return;
    m_activeId = accountKey;
    storeActiveIdInBackground(m_activeId);
}

void SessionManager::removeSession(const QString &accountKey) {
    const int i = indexOf(accountKey);
    // The session goes before a successor is chosen, so first() below cannot be the removed one.
    // With sessions A, B, C and B active, removing B makes A active; removing C leaves B active.
    if (i >= 0) m_sessions.removeAt(i);
    // An unset active id also differs from the key, so nothing is written in that case.
    if (m_activeId != accountKey) return;
    m_activeId.reset();
    if (!m_sessions.isEmpty()) m_activeId = m_sessions.first().config().accountKey;
    storeActiveIdInBackground(m_activeId);
}

// Combines the record (name, mail, tokens) with the values stored under the same key. It changes
// neither the table nor storage, so initialize can build several sessions before adding them.
AccountSession SessionManager::buildSessionFromStorage(const UserAccount &account) const {
    const QString key = account.id;
    const std::optional<QString> domain = m_storage->getAccountDomain(key);
    const std::optional<QString> env = m_storage->getAccountEnv(key);

    AccountConfig config;
    config.accountKey = key;
    // Takes the record's own mail, not the fallback below, so an account key standing in for a
    // missing mail is never parsed for a domain.
    config.domain = domainFor(domain, account.mail);
    config.mail = account.mail.value_or(key);
    config.name = account.name;
    config.orderFullname = account.name;
    config.env = env.value_or(QStringLiteral("production"));
    // Derived from the env set just above, so the two lines must keep this order.
    config.baseUrl = m_apiConstants.getBaseUrl(config.env);
    config.accountId = m_storage->getAccountIdValue(key);
    config.accountNo = m_storage->getAccountNo(key);
    config.locationId = m_storage->getLocationId(key);
    config.locationName = m_storage->getLocationName(key);
    const QList<Location> locations = m_storage->getAccountLocations(key);
    // An empty list is not copied, so the optional field keeps its initial value instead of
    // holding an empty list.
    if (!locations.isEmpty()) config.locations = locations;
    config.systemParameters = m_storage->getSystemParameters(key);
    config.userType = m_storage->getUserType(key);
    return AccountSession(std::move(config), account.token, account.refreshToken);
}

QCoro::Task<void> SessionManager::initialize() {
    const auto self = shared_from_this();
    const QList<UserAccount> accounts = co_await m_storage->getAllAccounts();
    // Everything is built before the table changes, so a failing read leaves it as it was.
    QList<AccountSession> built;
    for (const UserAccount &account : accounts) {
        // Existing sessions are skipped, so repeated calls do not overwrite newer tokens or
        // configuration with stored ones.
        if (indexOf(account.id) >= 0) continue;
        built.append(buildSessionFromStorage(account));
    }
    const std::optional<QString> storedActiveId = m_storage->getActiveAccountId();

    // Another call may have added some of them while this one was reading.
    for (const AccountSession &session : built) {
        // Checking again also keeps the table to one session per key when two records share an id.
        if (indexOf(session.config().accountKey) < 0) m_sessions.append(session);
    }
    // An active id without a session is dropped first, so that the stored one gets its turn. With
    // sessions A and B, a stored B gives B, while a stored C gives A.
    if (m_activeId && indexOf(*m_activeId) < 0) m_activeId.reset();
    if (!m_activeId) {
        if (storedActiveId && indexOf(*storedActiveId) >= 0) m_activeId = storedActiveId;
        else if (!m_sessions.isEmpty()) m_activeId = m_sessions.first().config().accountKey;
    }
}

void SessionManager::ensureSessionForAccount(const UserAccount &account) {
    if (const auto existing = getSession(account.id)) {
        // Uses replaceSession rather than setSession, so refreshing tokens does not change which
        // account is active.
        replaceSession(existing->withTokens(account.token, account.refreshToken));
        return;
    }
    setSession(buildSessionFromStorage(account));
}

// Goes by the stored id, not m_activeId: when initialize fell back to the first session and no id
// is stored, the result is still empty.
QCoro::Task<std::optional<UserAccount>> SessionManager::getActiveAccount() {
    const auto self = shared_from_this();
    co_await initialize();
    const std::optional<QString> storedId = m_storage->getActiveAccountId();
    if (!storedId) co_return std::nullopt;
    const QList<UserAccount> accounts = co_await m_storage->getAllAccounts();
    for (const UserAccount &account : accounts) {
        if (account.id == *storedId) co_return account;
    }
    co_await m_storage->clearActiveAccountId();
    co_return std::nullopt;
}

QCoro::Task<QList<UserAccount>> SessionManager::getAccounts() {
    const auto self = shared_from_this();
    co_await initialize();
    co_return co_await m_storage->getAllAccounts();
}

QCoro::Task<bool> SessionManager::accountExists(QString accountKey) {
    const auto self = shared_from_this();
    co_await initialize();
    co_return co_await m_storage->accountExists(accountKey);
}

QCoro::Task<void> SessionManager::addAccount(UserAccount account) {
    const auto self = shared_from_this();
    co_await initialize();
    account.lastActive = m_clock->now().toLocalTime();
    // Only this record is written: the stored ones a read leaves out (tokens missing or out of
    // reach) stay as they are. The task is named before the co_await: GCC 12 rejects a braced
    // list inside a co_await expression.
    QCoro::Task<void> saving = m_storage->saveAccounts(QList<UserAccount>{account});
    co_await std::move(saving);
    // Runs after the save. A new account gets a session and becomes active; one that already has a
    // session takes the new tokens and the active id stays.
    ensureSessionForAccount(account);
}

QCoro::Task<void> SessionManager::updateAccountInfo(UserAccount account) {
    const auto self = shared_from_this();
    co_await initialize();
    const QList<UserAccount> accounts = co_await m_storage->getAllAccounts();
    requireRecord(accounts, account.id);
    QCoro::Task<void> saving = m_storage->saveAccounts(QList<UserAccount>{account});
    co_await std::move(saving);
    // Without this check ensureSessionForAccount would build a session for an account that has
    // none and make it active, which a mere edit of the record must not do.
    if (indexOf(account.id) >= 0) ensureSessionForAccount(account);
}

QCoro::Task<void> SessionManager::updateAccountTokens(QString accountKey, QString token, QString refreshToken) {
    const auto self = shared_from_this();
    co_await initialize();
    const QList<UserAccount> accounts = co_await m_storage->getAllAccounts();
    // A copy of the stored record, so the fields other than the two tokens are written back as
    // they were read.
    UserAccount record = accounts.at(requireRecord(accounts, accountKey));
    record.token = token;
    record.refreshToken = refreshToken;
    QCoro::Task<void> saving = m_storage->saveAccounts(QList<UserAccount>{record});
    co_await std::move(saving);
    // The session is looked up after the save, so configuration changes made while waiting are
    // kept.
    if (const auto session = getSession(accountKey)) replaceSession(session->withTokens(token, refreshToken));
}

QCoro::Task<void> SessionManager::setActiveAccount(QString accountKey) {
    const auto self = shared_from_this();
    co_await initialize();
    QList<UserAccount> accounts = co_await m_storage->getAllAccounts();
    const qsizetype chosen = requireRecord(accounts, accountKey);
    const QDateTime now = m_clock->now().toLocalTime();
    // The flag is set on every listed record, so exactly one is active afterwards: with three
    // records and the second chosen, false, true, false. The others keep their lastActive.
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        accounts[i].isActive = i == chosen;
        if (i == chosen) accounts[i].lastActive = now;
    }
    co_await m_storage->saveAccounts(accounts);
    co_await m_storage->setActiveAccountId(accountKey);
    // The id is stored already; only the in-memory choice is left to make.
    if (indexOf(accountKey) >= 0) m_activeId = accountKey;
    // Gives an existing session the stored tokens, or builds one if it was removed while the
    // writes were pending.
    ensureSessionForAccount(accounts.at(chosen));
}

QCoro::Task<void> SessionManager::removeAccount(QString accountKey) {
    const auto self = shared_from_this();
    co_await initialize();
    const QList<UserAccount> accounts = co_await m_storage->getAllAccounts();
    requireRecord(accounts, accountKey);
    co_await m_storage->removeAccount(accountKey);
    // When this account was active in memory, this also picks a successor and starts storing its
    // id.
    removeSession(accountKey);
    // The stored id can still be the removed key when another account was active in memory, as
    // removeSession then writes nothing.
    if (m_storage->getActiveAccountId() == accountKey) co_await m_storage->clearActiveAccountId();
    co_await m_storage->removeAccountDomainEnv(accountKey);
    co_await m_storage->removeAccountIdAndLocationId(accountKey);
}

QCoro::Task<void> SessionManager::logout() {
    const auto self = shared_from_this();
    co_await initialize();
    // Read from storage, so the account signed out is the stored active one. Other accounts keep
    // their sessions, and removeAccount settles which of them is active next.
    const std::optional<UserAccount> active = co_await getActiveAccount();
    if (!active) co_await m_storage->clearActiveAccountId();
    else co_await removeAccount(active->id);
}

QCoro::Task<void> SessionManager::clearAllAccounts() {
    const auto self = shared_from_this();
    co_await initialize();
    co_await m_storage->clearAll();
    // Memory is cleared after storage, so a failure there leaves the sessions usable.
    m_sessions.clear();
    m_activeId.reset();
}

QCoro::Task<void> SessionManager::saveAccountConfig(QString accountKey, AccountConfigChanges changes) {
    const auto self = shared_from_this();
    co_await initialize();
    co_await m_storage->saveAccountConfig(accountKey, changes);
    const auto session = getSession(accountKey);
    // Without a session the stored values are enough: buildSessionFromStorage reads them when one
    // is built.
    if (!session) co_return;
    AccountConfig config = session->config();
    // An unset field means "leave as it is", so this cannot empty a field;
    // clearAccountLocationData does that for the location fields.
    if (changes.accountIdValue) config.accountId = changes.accountIdValue;
    if (changes.accountNo) config.accountNo = changes.accountNo;
    if (changes.locationId) config.locationId = changes.locationId;
    if (changes.locationName) config.locationName = changes.locationName;
    if (changes.locations) config.locations = changes.locations;
    if (changes.systemParameters) config.systemParameters = changes.systemParameters;
    if (changes.userType) config.userType = changes.userType;
    replaceSession(session->withConfig(std::move(config)));
}

// Writes storage only; the values are read when a session is next built for this key.
QCoro::Task<void> SessionManager::saveAccountDomainEnv(QString accountKey, QString domain, QString env) {
    const auto self = shared_from_this();
    co_await initialize();
    co_await m_storage->saveAccountDomainEnv(accountKey, domain, env);
}

QCoro::Task<void> SessionManager::saveAccountIdAndLocationId(QString accountKey, qint64 accountId) {
    const auto self = shared_from_this();
    co_await initialize();
    co_await m_storage->saveAccountIdAndLocationId(accountKey, accountId);
}

QCoro::Task<void> SessionManager::clearAccountLocationData(QString accountKey) {
    const auto self = shared_from_this();
    co_await initialize();
    co_await m_storage->clearAccountLocationData(accountKey);
    const auto session = getSession(accountKey);
    if (!session) co_return;
    AccountConfig config = session->config();
    // The same three fields are emptied in memory; accountId and accountNo stay.
    config.locationId.reset();
    config.locationName.reset();
    config.locations.reset();
    replaceSession(session->withConfig(std::move(config)));
}

bool SessionManager::getUseOfflineData() const { return m_storage->getUseOfflineData(); }

// Hands on the storage's task directly; the manager is not used after the call, so no self is
// held.
QCoro::Task<void> SessionManager::setUseOfflineData(bool value) { return m_storage->setUseOfflineData(value); }

} // namespace qev
