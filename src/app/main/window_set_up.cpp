#include "main/window_set_up.h"

#include "core/platform/window_manager.h"
#include "core/utils/async.h"

namespace qev {

namespace {
const QString kTimedOut = QStringLiteral("Window manager initialization timed out");

// The ready callback: started without waiting once the window is ready.
QCoro::Task<void> whenReady(std::shared_ptr<WindowManager> manager) {
    manager->show();
    manager->setTitleBarHidden(true, true);
    manager->maximize();
    manager->focus();
    co_return;
}

// The window manager's ready-to-show operation: applies the options, then starts the callback.
// It goes on after a time-out, so a late window still opens.
QCoro::Task<void> readyToShow(std::shared_ptr<WindowManager> manager) {
    // Built outside the co_await expression: GCC 12 mishandles aggregate temporaries there.
    const WindowOptions options = startupWindowOptions();
    co_await manager->waitUntilReadyToShow(options);
    startDetached(whenReady(manager), QStringLiteral("Window ready callback"));
}
} // namespace

WindowOptions startupWindowOptions() {
    WindowOptions options;
    options.size = QSize(1200, 800);
    options.center = true;
    options.minimumSize = QSize(800, 600);
    options.transparentBackground = true;
    options.skipTaskbar = false;
    options.titleBarHidden = true;
    return options;
}

QCoro::Task<void> setUpWindow(std::shared_ptr<WindowManager> manager, ConsoleLineSink console,
                              std::chrono::milliseconds readyLimit) {
    try {
        co_await manager->ensureInitialized();
    } catch (...) {
        console(QStringLiteral("Window manager initialization note: ") + describeException(std::current_exception()));
        co_return;
    }
    try {
        co_await withTimeLimit(readyToShow(manager), readyLimit, kTimedOut);
    } catch (const TimeLimitExceeded &e) {
        console(QStringLiteral("Window manager initialization timed out, continuing anyway: ") + e.message());
    } catch (...) {
        console(QStringLiteral("Window manager configuration note: ") + describeException(std::current_exception()));
    }
}

} // namespace qev
