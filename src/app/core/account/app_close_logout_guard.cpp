/*
 * Signs accounts out when the window is asked to close or the lifecycle reports detached. Both
 * paths end in performLogoutOnAppClose, where m_done lets only the first caller do the work. The
 * host's first show starts setUpWindow, which makes the window manager hold back the close and
 * report it instead. onWindowClose then waits briefly for the sign-out and destroys the window
 * itself. The steps hold the provider container weakly, so they do nothing once it is gone.
 */
#include "core/account/app_close_logout_guard.h"

#include "core/account/account_providers.h"
#include "core/platform/app_lifecycle.h"
#include "core/platform/qt_window_manager.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"

#include <QDebug>
#include <QEvent>
#include <QWidget>

namespace qev {

namespace {

QCoro::Task<void> clearAllAccountsOf(QPointer<ProviderContainer> container) {
    if (!container) co_return;
    // The manager keeps itself alive while its operation runs, even when its entry is rebuilt.
    const std::shared_ptr<SessionManager> manager = container->read(sessionManagerProvider);
    QCoro::Task<void> cleared = manager->clearAllAccounts();
    co_await std::move(cleared);
}

QCoro::Task<void> logoutOf(QPointer<ProviderContainer> container) {
    if (!container) co_return;
    const std::shared_ptr<SessionManager> manager = container->read(sessionManagerProvider);
    QCoro::Task<void> loggedOut = manager->logout();
    co_await std::move(loggedOut);
}

} // namespace

AppCloseLogoutGuard::SignOutSteps AppCloseLogoutGuard::SignOutSteps::over(ProviderContainer &container) {
    QPointer<ProviderContainer> c(&container);
    SignOutSteps steps;
    // The lambda is no coroutine itself: it passes its pointer by value to one, which keeps a copy
    // in its own frame. The sign-out can thus outlast the function object it was started from.
    steps.clearAllAccounts = [c] { return clearAllAccountsOf(c); };
    steps.logout = [c] { return logoutOf(c); };
    steps.refreshSessionEntries = [c] {
        if (!c) return;
        c->invalidate(sessionManagerProvider);
        c->invalidate(allAccountsProvider);
        c->invalidate(activeAccountProvider);
    };
    return steps;
}

AppCloseLogoutGuard::AppCloseLogoutGuard(SignOutSteps steps, QWidget *host, WindowManager *windowManager,
                                         AppLifecycle *lifecycle, AppCloseLogoutTiming timing)
    : QObject(host), m_steps(std::move(steps)), m_host(host), m_windowManager(windowManager), m_timing(timing) {
    if (!lifecycle) lifecycle = AppLifecycle::followingApplication(this);
    connect(lifecycle, &AppLifecycle::stateChanged, this, &AppCloseLogoutGuard::onLifecycleStateChanged);
    // The window is known for sure only once the app is on screen, so the window is set up on
    // the host's first show.
    if (m_host) {
        m_host->installEventFilter(this);
        // A host that is already visible may send no further show event, so set-up starts here
        // instead of in the event filter.
        if (m_host->isVisible()) startDetached(setUpWindow(), QStringLiteral("Close guard set-up"));
    }
}

AppCloseLogoutGuard::AppCloseLogoutGuard(ProviderContainer &container, QWidget *host, WindowManager *windowManager,
                                         AppLifecycle *lifecycle, AppCloseLogoutTiming timing)
    : AppCloseLogoutGuard(SignOutSteps::over(container), host, windowManager, lifecycle, timing) {}

// m_guardingWindow is set only after the window was taken over, so a window whose set-up failed or
// never ran is left alone.
AppCloseLogoutGuard::~AppCloseLogoutGuard() {
    // Without the guard nobody would answer a close request: the window must close by itself again.
    if (m_guardingWindow && m_windowManager) {
        m_windowManager->disconnect(this);
        m_windowManager->setPreventClose(false);
    }
}

bool AppCloseLogoutGuard::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_host && event->type() == QEvent::Show && !m_setUpStarted)
        startDetached(setUpWindow(), QStringLiteral("Close guard set-up"));
    return QObject::eventFilter(watched, event);
}

QCoro::Task<void> AppCloseLogoutGuard::setUpWindow() {
    if (m_setUpStarted || !m_host) co_return;
    // Set before the first suspension, so a second show during the wait cannot start another
    // set-up. It stays set after a failure, so set-up is not tried again.
    m_setUpStarted = true;
    if (!m_windowManager) m_windowManager = new QtWindowManager(m_host->window(), this);
    const LifetimeGuard alive(this);
    QPointer<WindowManager> manager = m_windowManager;
    try {
        QCoro::Task<void> ready = manager->ensureInitialized();
        co_await std::move(ready);
    } catch (const std::exception &e) {
        // The window then closes as usual, without signing out first; quitting still signs out.
        qInfo().noquote() << QStringLiteral("Close guard not installed: %1").arg(QString::fromUtf8(e.what()));
        co_return;
    }
    // The guard or the window manager may have been destroyed during the wait, so both are checked
    // before any member is touched. Nothing suspends from here on, so holding back the close and
    // connecting its handler happen together.
    if (!alive || !manager) co_return;
    manager->setPreventClose(true);
    connect(manager, &WindowManager::closeRequested, this,
            [this] { startDetached(onWindowClose(), QStringLiteral("Closing the window")); });
    m_guardingWindow = true;
}

QCoro::Task<void> AppCloseLogoutGuard::performLogoutOnAppClose() {
    if (m_done) co_return;
    // Set before anything is awaited: a close followed by a quit signs out once, and the second
    // call returns without waiting for the first.
    m_done = true;
    // Copies: the guard may be gone before the sign-out ends.
    const SignOutSteps steps = m_steps;
    const AppCloseLogoutTiming timing = m_timing;
    bool cleared = false;
    try {
        // With the default limits, clearing gets 800 ms and the fallback logout another 500 ms, so
        // the two waits come to about 1300 ms at worst.
        QCoro::Task<void> clearAll = withTimeLimit(steps.clearAllAccounts(), timing.clearAllLimit,
                                                   QStringLiteral("Signing every account out took too long"));
        co_await std::move(clearAll);
        cleared = true;
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("Signing every account out failed (%1); signing the active one out")
                                 .arg(QString::fromUtf8(e.what()));
    }
    if (!cleared) {
        try {
            QCoro::Task<void> logout = withTimeLimit(steps.logout(), timing.logoutLimit);
            co_await std::move(logout);
        } catch (...) {
            // Closing goes on regardless; the other accounts stay signed in.
        }
    }
    // Runs after a failed sign-out as well, so the session entries are rebuilt from whatever state
    // was reached.
    if (steps.refreshSessionEntries) steps.refreshSessionEntries();
}

QCoro::Task<void> AppCloseLogoutGuard::onWindowClose() {
    QPointer<WindowManager> manager = m_windowManager;
    try {
        // With the defaults the window waits 150 ms, far less than the steps may take. A repeated
        // close request finds m_done set and goes straight on to destroying the window.
        QCoro::Task<void> signOut = withTimeLimit(performLogoutOnAppClose(), m_timing.closeWait);
        co_await std::move(signOut);
    } catch (...) {
        // Not finished in time: the rest goes on without the window.
    }
    // Uses only the local pointer, because the guard may have gone during the wait. The window is
    // destroyed rather than closed, since closing is being held back.
    if (manager) manager->destroy();
}

void AppCloseLogoutGuard::onLifecycleStateChanged(AppLifecycleState state) {
    if (state == AppLifecycleState::detached)
        startDetached(performLogoutOnAppClose(), QStringLiteral("Signing out on quit"));
}

} // namespace qev
