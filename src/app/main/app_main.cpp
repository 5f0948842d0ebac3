#include "main/app_main.h"

#include "app/havero_app.h"
#include "core/constants/api_constants_provider.h"
#include "core/network/api_logger.h"
#include "core/platform/qt_window_manager.h"
#include "core/storage/storage_providers.h"
#include "core/theme/qt/theme_application.h"
#include "core/theme/theme_providers.h"
#include "core/utils/async.h"
#include "core/utils/startup_trace.h"
#include "main/window_set_up.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace qev {

namespace app {

namespace {

void completeWithDefaults(StartupEnvironment &env, QWidget *window) {
    if (!env.console) env.console = consoleLine;
    if (env.envFilePath.isEmpty()) env.envFilePath = EnvFile::defaultPath();
    if (!env.openPreferences) env.openPreferences = [] { return PreferencesStore::open(); };
    if (!env.windowManager) env.windowManager = std::make_shared<QtWindowManager>(window);
    if (!env.initializeApiLog) env.initializeApiLog = [] { ApiLogger::initialize(); };
    if (!env.clearOldApiLogs) env.clearOldApiLogs = [] { ApiLogger::clearOldLogs(); };
    if (!env.setUpThemes) env.setUpThemes = [](ThemeRegistry &registry) { return qev::setUpThemes(registry); };
    if (!env.startPushNotifications) env.startPushNotifications = startPushNotifications;
}

void bindUiToolkit() {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::logic_error("The application needs a running QApplication");
    prepareThemeApplication();
}

ApiConstants loadEnvironment(const StartupEnvironment &env) {
    try {
        EnvFile file = EnvFile::load(env.envFilePath);
        env.console(QStringLiteral("✅ .env file loaded successfully"));
        return ApiConstants(std::move(file));
    } catch (...) {
        env.console(QStringLiteral("Warning: .env file not found, using default values"));
        env.console(QStringLiteral("Error details: ") + describeException(std::current_exception()));
        return ApiConstants();
    }
}

// The log reports its own failures; whatever escapes is noted and start-up goes on.
void runLogStep(const std::function<void()> &step, const ConsoleLineSink &console) {
    try {
        step();
    } catch (...) {
        console(QStringLiteral("❌ API log: ") + describeException(std::current_exception()));
    }
}

HaveroApp *placeRoot(QWidget *window, std::vector<Override> overrides) {
    auto *container = new ProviderContainer(std::move(overrides));
    auto *root = new HaveroApp(*container, window);
    // The container lives exactly as long as the root it serves.
    container->setParent(root);
    window->setWindowTitle(HaveroApp::title());
    QLayout *layout = window->layout();
    if (!layout) {
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(root);
    return root;
}

} // namespace

namespace {
// What the first frame does not need: removing old API logs and connecting push notifications
// (which may wait on the desktop session bus) run once the window shows the first page.
QCoro::Task<void> runDeferredSteps(std::shared_ptr<StartupEnvironment> environment, StartPushTarget pushTarget,
                                   ApiConstants constants) {
    const StartupEnvironment &env = *environment;
    runLogStep(env.clearOldApiLogs, env.console);
    co_await setUpPushNotifications(std::move(pushTarget), std::move(constants), env.startPushNotifications,
                                    env.console);
}

// Runs `step` in the turn of the event loop after the root's first frame was drawn, so that frame
// reaches the screen first; at once when the window is not shown (no frame to wait for). A window
// closed before its first frame runs nothing.
void whenFirstFrameDrawn(HaveroApp *root, QWidget *window, std::function<void()> step) {
    if (!window->isVisible()) {
        step();
        return;
    }
    QObject::connect(
        root, &HaveroApp::firstFramePainted, root, [root, step] { QTimer::singleShot(0, root, step); },
        Qt::SingleShotConnection);
}

QCoro::Task<HaveroApp *> run(QWidget *window, std::shared_ptr<StartupEnvironment> environment) {
    StartupEnvironment &env = *environment;
    QPointer<QWidget> host(window);
    completeWithDefaults(env, window);

    bindUiToolkit();
    const ApiConstants constants = loadEnvironment(env);
    startDetached(setUpWindow(env.windowManager, env.console, env.windowReadyLimit), QStringLiteral("Window set-up"));

    const std::shared_ptr<PreferencesStore> preferences = env.openPreferences();

    runLogStep(env.initializeApiLog, env.console);

    auto themes = std::make_shared<ThemeRegistry>();
    try {
        co_await env.setUpThemes(*themes);
    } catch (...) {
        // Start-up goes on with whatever was registered.
    }

    startupMark("preferences opened, themes registered");
    // Notifications follow the account active at start, whatever the first page changes.
    StartPushTarget pushTarget = readStartPushTarget(*preferences);
    if (!host) throw std::runtime_error("The window closed during start-up");
    std::vector<Override> overrides{sharedPreferencesProvider.overrideWithValue(preferences),
                                    apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>(constants)),
                                    themeRegistryProvider.overrideWithValue(themes)};
    for (Override &extra : env.overrides) overrides.push_back(std::move(extra));
    HaveroApp *root = placeRoot(host, std::move(overrides));
    startupMark("root placed");
    whenFirstFrameDrawn(root, host, [environment, pushTarget, constants] {
        startDetached(runDeferredSteps(environment, pushTarget, constants),
                      QStringLiteral("Start-up after the first frame"));
    });
    co_return root;
}
} // namespace

QCoro::Task<HaveroApp *> main(QWidget *window, StartupEnvironment environment) {
    // The environment goes to the coroutine behind a pointer: GCC 12 can release an aggregate
    // passed by value to a coroutine twice.
    return run(window, std::make_shared<StartupEnvironment>(std::move(environment)));
}

void endInstances() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->parentWidget()) windows << widget;
    }
    for (const QPointer<QWidget> &window : std::as_const(windows)) delete window.data();
    // What the instances let go of on their way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace app

} // namespace qev
