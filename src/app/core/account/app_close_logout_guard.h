#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class QWidget;

namespace qev {

class AppLifecycle;
class ProviderContainer;
class WindowManager;
enum class AppLifecycleState;

// How long closing waits for each step of the sign-out.
struct AppCloseLogoutTiming {
    std::chrono::milliseconds clearAllLimit{800};
    std::chrono::milliseconds logoutLimit{500};
    std::chrono::milliseconds closeWait{150};
};

// Signs every account out when the window closes or the application goes away, so a closed app
// leaves no account signed in. It sits on the layer that wraps the whole app (`host`) and lives
// as long as that layer. The window is kept open while the sign-out runs, but at most for
// `closeWait`; remembered sign-in credentials and the accounts' configurations are not touched.
class AppCloseLogoutGuard : public QObject {
    Q_OBJECT
public:
    // What signing out means; `over` gives the app's: the session manager's clear-all and logout
    // and a rebuild of the session entries.
    struct SignOutSteps {
        std::function<QCoro::Task<void>()> clearAllAccounts;
        std::function<QCoro::Task<void>()> logout;
        std::function<void()> refreshSessionEntries;

        static SignOutSteps over(ProviderContainer &container);
    };

    // The window manager and lifecycle default to the Qt ones of `host`'s window and of the
    // running application; tests pass their own (not owned).
    AppCloseLogoutGuard(SignOutSteps steps, QWidget *host, WindowManager *windowManager = nullptr,
                        AppLifecycle *lifecycle = nullptr, AppCloseLogoutTiming timing = {});
    AppCloseLogoutGuard(ProviderContainer &container, QWidget *host, WindowManager *windowManager = nullptr,
                        AppLifecycle *lifecycle = nullptr, AppCloseLogoutTiming timing = {});
    ~AppCloseLogoutGuard() override;

    // Signs every account out, once in the guard's life; later calls return at once.
    QCoro::Task<void> performLogoutOnAppClose();
    bool isDone() const { return m_done; }
    // Whether the window's close is being guarded (the window manager was set up).
    bool isGuardingWindow() const { return m_guardingWindow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> setUpWindow();
    QCoro::Task<void> onWindowClose();
    void onLifecycleStateChanged(AppLifecycleState state);

    SignOutSteps m_steps;
    QPointer<QWidget> m_host;
    QPointer<WindowManager> m_windowManager;
    AppCloseLogoutTiming m_timing;
    bool m_done = false;
    bool m_setUpStarted = false;
    bool m_guardingWindow = false;
};

} // namespace qev
