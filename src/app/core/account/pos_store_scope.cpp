/*
 * Derives the account and store identity from the current session and publishes it as notifier
 * state. A change reaches the state through refreshScope, called when the active-account entry
 * changes or from sync. Loads that failed can leave a retry, which sync runs only while the scope
 * is unchanged.
 */
#include "core/account/pos_store_scope.h"

#include "core/account/account_providers.h"
#include "core/account/account_session.h"
#include "core/account/session_manager.h"

namespace qev {

PosStoreScope PosStoreScope::of(const std::optional<AccountSession> &session) {
    PosStoreScope scope;
    if (!session) return scope;
    const AccountConfig &config = session->config();
    scope.hasSession = true;
    scope.accountKey = config.accountKey;
    scope.accountId = config.accountId;
    scope.locationId = config.locationId;
    scope.env = config.env.trimmed();
    return scope;
}

// With accountId 42 this is the number 42; without one it is the account key as text, so the JSON
// type varies.
QJsonValue PosStoreScope::accountIdValue() const { return accountId ? QJsonValue(*accountId) : QJsonValue(accountKey); }

QString PosStoreScope::accountIdText() const { return accountId ? QString::number(*accountId) : accountKey; }

QJsonValue PosStoreScope::locationIdValue() const {
    return locationId ? QJsonValue(*locationId) : QJsonValue(QJsonValue::Null);
}

QString PosStoreScope::locationIdText() const { return locationId ? QString::number(*locationId) : QString(); }

PosStoreScopeNotifier::PosStoreScopeNotifier(std::shared_ptr<SessionManager> sessions)
    : Notifier<PosStoreScope>(PosStoreScope::of(sessions->currentSession())), m_sessions(std::move(sessions)) {}

bool PosStoreScopeNotifier::refreshScope() {
    const PosStoreScope current = PosStoreScope::of(m_sessions->currentSession());
    if (current == state()) return false;
    // Retries belong to the old scope. They are dropped before the state changes, so one noted by
    // a listener during setState is kept.
    m_retries.clear();
    setState(current);
    return true;
}

bool PosStoreScopeNotifier::sync() {
    if (refreshScope()) return true;
    // The list is swapped out first, so a retry that fails again at once can note itself for the
    // next sync without altering the list being walked. Two noted retries both run and give true;
    // a following sync with none gives false.
    const QList<std::function<void()>> retries = std::exchange(m_retries, {});
    for (const auto &retry : retries) retry();
    return !retries.isEmpty();
}

void PosStoreScopeNotifier::noteFailedLoad(std::function<void()> retry) { m_retries.append(std::move(retry)); }

const NotifierProvider<PosStoreScopeNotifier> posStoreScopeProvider{
    "posStoreScopeProvider", [](Ref &ref) {
        auto notifier = std::make_shared<PosStoreScopeNotifier>(ref.watch(sessionManagerProvider));
        // Those who switch accounts rebuild the active-account entry afterwards.
        std::weak_ptr<PosStoreScopeNotifier> weak = notifier;
        auto subscription = std::make_shared<ProviderSubscription>(
            ref.container().listen(activeAccountProvider, [weak] {
                if (const auto n = weak.lock()) n->refreshScope();
            }));
        // Closes the listener along with this entry, so a rebuild does not leave the old one
        // behind.
        ref.onDispose([subscription] { subscription->close(); });
        return notifier;
    }};

bool syncPosStoreScope(ProviderContainer &container) { return container.read(posStoreScopeProvider)->sync(); }

} // namespace qev
