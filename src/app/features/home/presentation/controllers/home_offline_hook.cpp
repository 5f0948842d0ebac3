/*
 * Opens the offline store of the signed-in account and starts its sync for the home screen. The
 * hook checks its own flag, the current session and the starter in turn, and only then awaits the
 * start; the starter is reached through a provider and hands the work to the offline module and
 * the sync facade. A failure ends as a console line and does not reach the caller.
 */
#include "features/home/presentation/controllers/home_offline_hook.h"

#include "core/account/account_providers.h"
#include "core/offline/offline_module_provider.h"
#include "core/sync/sync_providers.h"
#include "core/utils/async.h"
#include "core/utils/console_line.h"

namespace qev {

namespace {

class ModuleHomeOfflineStarter final : public HomeOfflineStarter {
public:
    explicit ModuleHomeOfflineStarter(Ref ref) : m_ref(std::move(ref)) {}

    bool isOpenFor(const QString &accountKey) const override {
        return m_ref.read(offlineModuleProvider)->isOpenFor(accountKey);
    }
    QCoro::Task<void> start(QString accountKey) override {
        // Opens the store, then starts the scheduler; the sync adapter names the account on each
        // call, so it needs no binding of its own.
        return startOfflineForAccount(m_ref.container(), std::move(accountKey));
    }

private:
    Ref m_ref;
};

} // namespace

const Provider<HomeOfflineStarter> homeOfflineStarterProvider{
    "homeOfflineStarterProvider", [](Ref &ref) { return std::make_shared<ModuleHomeOfflineStarter>(ref); }};

QCoro::Task<void> HomeOfflineHook::ensureOpen(ProviderContainer &container) {
    // No co_await stands between this check and setting the flag, so a second call on the same
    // thread cannot slip in between.
    if (*m_opening) co_return;
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    if (!session) co_return;
    const QString accountKey = session->config().accountKey;
    const std::shared_ptr<HomeOfflineStarter> starter = container.read(homeOfflineStarterProvider);
    if (starter->isOpenFor(accountKey)) co_return;
    // The run holds its own reference to the flag, so clearing it after the wait writes to live
    // memory even if the hook has been destroyed meanwhile.
    const std::shared_ptr<bool> opening = m_opening;
    *opening = true;
    // Catching everything here also makes sure the flag is cleared below; left set, it would make
    // later runs return at once.
    try {
        co_await starter->start(accountKey);
    } catch (...) {
        consoleLine(QStringLiteral("Failed to initialize offline module: ") +
                    describeException(std::current_exception()));
    }
    *opening = false;
}

} // namespace qev
