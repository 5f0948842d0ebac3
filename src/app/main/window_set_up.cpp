#include "main/window_set_up.h"

#include "core/utils/async.h"
#include "main/startup_window_manager.h"

namespace {
const QString kTimedOut = QStringLiteral("Window manager initialization timed out");

QCoro::Task<void> whenReady(std::shared_ptr<StartupWindowManager> manager) {
    co_await manager->show();
    co_await manager->setTitleBarHidden(true);
    co_await manager->maximize(false);
    co_await manager->focus();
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

QCoro::Task<void> setUpWindow(std::shared_ptr<StartupWindowManager> manager, ConsoleLineSink console,
                              std::chrono::milliseconds readyLimit) {
    try {
        co_await manager->ensureInitialized();
    } catch (...) {
        console(QStringLiteral("Window manager initialization note: ") + describeException(std::current_exception()));
        co_return;
    }
    try {
        // Built outside the co_await expression: GCC 12 mishandles aggregate temporaries there.
        const WindowOptions options = startupWindowOptions();
        QCoro::Task<void> ready = manager->waitUntilReadyToShow(options, [manager] { return whenReady(manager); });
        co_await withTimeLimit(std::move(ready), readyLimit, kTimedOut);
    } catch (const TimeLimitExceeded &e) {
        console(QStringLiteral("Window manager initialization timed out, continuing anyway: ") + e.message());
    } catch (...) {
        console(QStringLiteral("Window manager configuration note: ") + describeException(std::current_exception()));
    }
}
