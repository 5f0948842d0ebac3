#pragma once

#include "core/providers/provider_container.h"
#include "core/utils/console_line.h"
#include "main/push_set_up.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace qev {

class HaveroApp;
class PreferencesStore;
class WindowManager;
class ThemeRegistry;

namespace app {

// What start-up takes from the world. Every member left empty means the application's own: the
// standard output, the bundled ".env" (or QEV_ENV_FILE), the preferences of the app data folder,
// the window manager over the host's window, the API log, the theme files and push
// notifications. Tests replace parts.
struct StartupEnvironment {
    ConsoleLineSink console;
    QString envFilePath;
    std::function<std::shared_ptr<PreferencesStore>()> openPreferences;
    std::shared_ptr<WindowManager> windowManager;
    std::chrono::milliseconds windowReadyLimit = std::chrono::seconds(2);
    std::function<void()> initializeApiLog;
    std::function<void()> clearOldApiLogs;
    std::function<QCoro::Task<void>(ThemeRegistry &)> setUpThemes;
    PushStarter startPushNotifications;
    // Further entries to replace in the instance's provider container (tests).
    std::vector<Override> overrides;
};

// Starts one application instance in `window` (the host calls it once per window; instances
// share only the files). In order: binds the UI toolkit, loads ".env", starts the window set-up
// without waiting for it, opens the preferences store, prepares the API log, registers the
// themes, and places the root (HaveroApp) in the window inside a provider container over the
// opened store. Completes with the root. What the first frame does not need waits for it: once
// the root's first frame is drawn (at once when the window is not shown), old API logs are
// removed and push notifications are set up. Fails only when there is no widget application or
// the preferences store cannot be opened.
QCoro::Task<HaveroApp *> main(QWidget *window, StartupEnvironment environment = {});

// Ends every instance still there once the event loop has returned, while the application object
// is whole: the deletions already asked for run, then each window still open is deleted, and
// with it its instance (root, provider container, router, pages). The host calls it after its
// loop; nothing of an instance is left for the application object's own teardown.
void endInstances();

} // namespace app

} // namespace qev
