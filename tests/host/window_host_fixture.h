/*
 * Runs a real WindowHost over a temporary installation, with its console, exit and startup steps
 * replaced by functions that record or do nothing. The constructor fills the environment and then
 * makes the host; open() asks it for a window and waits for the application object in it, after
 * which root() and sessions() reach into that instance. The lists grow over the fixture's whole
 * life, so a test compares against what earlier steps left in them.
 */
#pragma once

#include "../app/app_fixture.h"
#include "app/havero_app.h"
#include "core/account/account_providers.h"
#include "core/platform/method_channel.h"
#include "core/theme/theme_registry.h"
#include "window_host.h"

#include <QTest>
#include <QWidget>

namespace qev::hosttest {

using testsupport::AppFixture;

// The host over one installation in a temporary folder, with its lines, its exits and the
// window activations it caused written down.
struct Host : QObject {
    AppFixture files;
    QStringList lines;
    QList<int> exits;
    QList<QWidget *> activated;
    std::unique_ptr<WindowHost> host;

    // `setUpChannels`, when given, sets up each new window's channels.
    explicit Host(std::function<void(QWidget *, const std::shared_ptr<PlatformMessenger> &)> setUpChannels = {}) {
        WindowHost::Environment env;
        env.setUpChannels = std::move(setUpChannels);
        // These functions keep `this`, so the host must not outlive the fixture. An exit is only
        // noted down, and the test process runs on.
        env.console = [this](const QString &line) { lines << line; };
        env.exit = [this](int code) { exits << code; };
        env.startupEnvironment = [this] {
            app::StartupEnvironment startup;
            // Lines of the startup itself are dropped here; `lines` takes what comes through
            // env.console.
            startup.console = [](const QString &) {};
            startup.envFilePath = files.dir.filePath(QStringLiteral("missing.env"));
            startup.openPreferences = [this] { return files.prefs; };
            startup.initializeApiLog = [] {};
            startup.clearOldApiLogs = [] {};
            startup.setUpThemes = [](ThemeRegistry &registry) -> QCoro::Task<void> {
                registry.initialize();
                co_return;
            };
            startup.startPushNotifications = [](PushTarget, const ApiConstants &) -> QCoro::Task<void> { co_return; };
            startup.overrides.push_back(secureStorageProvider.overrideWithValue(files.secure));
            startup.overrides.push_back(
                offlineSyncStarterProvider.overrideWithValue(std::make_shared<testsupport::ClosedOfflineSync>()));
            return startup;
        };
        host = std::make_unique<WindowHost>(std::move(env));
    }

    ~Host() override {
        // The host goes first, while `files` and the lists its functions write to still exist.
        host.reset();
        app::endInstances();
    }

    // A new window, once its instance shows it.
    QWidget *open() {
        QWidget *window = host->createNewWindow();
        // Set after the window is made, so an activation inside createNewWindow() is not recorded.
        window->installEventFilter(this);
        if (!QTest::qWaitFor([window] { return root(window) && window->isVisible(); }, 10000))
            qFatal("the window's instance did not start");
        return window;
    }

    static HaveroApp *root(QWidget *window) { return window->findChild<HaveroApp *>(); }
    // Needs a started instance, as open() returns it: root() is null before that and is
    // dereferenced here.
    static std::shared_ptr<SessionManager> sessions(QWidget *window) {
        return root(window)->container().read(sessionManagerProvider);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        // The cast holds because open() sets this filter on widgets only. Returning false lets the
        // event go on to the window.
        if (event->type() == QEvent::WindowActivate) activated << static_cast<QWidget *>(watched);
        return false;
    }
};

} // namespace qev::hosttest
