#pragma once

#include "../app/app_fixture.h"
#include "app/havero_app.h"
#include "core/platform/window_manager.h"
#include "core/theme/theme_registry.h"
#include "main/app_main.h"

#include <QCoreApplication>
#include <QFile>
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qev {

namespace testsupport {

// A window manager that writes what it is asked into a trace, and can fail or never get ready.
class ScriptedWindowManager final : public WindowManager {
    Q_OBJECT
public:
    enum class Mode { Ready, NeverReady, FailInitialize, FailConfigure };

    ScriptedWindowManager(QStringList &trace, Mode mode) : m_trace(trace), m_mode(mode) {}

    QCoro::Task<void> ensureInitialized() override {
        m_trace << QStringLiteral("window: initialize");
        if (m_mode == Mode::FailInitialize) throw std::runtime_error("no display");
        co_return;
    }
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions o) override {
        m_trace << QStringLiteral("window: ready to show %1x%2%3, minimum %4x%5%6%7%8")
                       .arg(o.size.width())
                       .arg(o.size.height())
                       .arg(o.center ? QStringLiteral(", centred") : QString())
                       .arg(o.minimumSize.width())
                       .arg(o.minimumSize.height())
                       .arg(o.transparentBackground ? QStringLiteral(", transparent") : QString())
                       .arg(o.skipTaskbar ? QStringLiteral(", no task bar") : QString())
                       .arg(o.titleBarHidden ? QStringLiteral(", title bar hidden") : QString());
        if (m_mode == Mode::FailConfigure) throw std::runtime_error("bad options");
        if (m_mode == Mode::NeverReady) co_await qCoro(this, &ScriptedWindowManager::ready);
    }
    void show() override { m_trace << QStringLiteral("window: show"); }
    void focus() override { m_trace << QStringLiteral("window: focus"); }
    void maximize() override { m_trace << QStringLiteral("window: maximize"); }
    void unmaximize() override { m_trace << QStringLiteral("window: unmaximize"); }
    QCoro::Task<bool> isMaximized() override { co_return false; }
    void minimize() override { m_trace << QStringLiteral("window: minimize"); }
    void setTitleBarHidden(bool hidden, bool buttonsVisible) override {
        m_trace << QStringLiteral("window: title bar %1%2")
                       .arg(hidden ? QStringLiteral("hidden") : QStringLiteral("shown"),
                            buttonsVisible ? QStringLiteral(", buttons visible") : QString());
    }
    void startDragging() override {}
    void setPreventClose(bool) override {}
    bool isPreventClose() const override { return false; }
    void close() override {}
    void destroy() override {}

Q_SIGNALS:
    // Makes the window of a NeverReady manager ready (late); nothing else emits it.
    void ready();

private:
    QStringList &m_trace;
    Mode m_mode;
};

// One start of the application in a window, with every step writing into `trace`.
struct StartupRun {
    // The stores the run opened over the fixture's folder. Declared first, so it goes last: the
    // window is gone by then, and what it released for a later turn is released now, so a store's
    // last write comes before the fixture removes the folder. A store still held after that keeps
    // the folder until the test program ends.
    struct OpenedStores {
        AppFixture &files;
        std::vector<std::weak_ptr<PreferencesStore>> stores;
        ~OpenedStores() {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (std::any_of(stores.begin(), stores.end(), [](const auto &s) { return !s.expired(); }))
                files.keepFolderUntilProgramEnds();
        }
    } opened;
    AppFixture &files;
    QStringList trace;
    QWidget window;
    std::shared_ptr<ScriptedWindowManager> windowManager;
    app::StartupEnvironment env;

    explicit StartupRun(AppFixture &f, ScriptedWindowManager::Mode mode = ScriptedWindowManager::Mode::Ready,
                        const QByteArray &envText = "API_URL_PRODUCTION=https://pos.example.com\nPUSHER_KEY=k1\n")
        : opened{f, {}}, files(f), windowManager(std::make_shared<ScriptedWindowManager>(trace, mode)) {
        env.console = [this](const QString &line) { trace << QStringLiteral("console: ") + line; };
        env.envFilePath = f.dir.filePath(QStringLiteral("app.env"));
        if (!envText.isNull()) {
            QFile file(env.envFilePath);
            if (file.open(QIODevice::WriteOnly)) file.write(envText);
        }
        env.openPreferences = [this] {
            trace << QStringLiteral("preferences");
            auto store = PreferencesStore::open(files.dir.path());
            opened.stores.push_back(store);
            return store;
        };
        env.windowManager = windowManager;
        env.windowReadyLimit = std::chrono::milliseconds(50);
        env.initializeApiLog = [this] { trace << QStringLiteral("api log: initialize"); };
        env.clearOldApiLogs = [this] { trace << QStringLiteral("api log: clear old"); };
        env.setUpThemes = [this](ThemeRegistry &registry) -> QCoro::Task<void> {
            trace << QStringLiteral("themes");
            registry.initialize();
            co_return;
        };
        env.startPushNotifications = [this](PushTarget target, const ApiConstants &) -> QCoro::Task<void> {
            trace << QStringLiteral("push: %1 %2").arg(target.domain.value_or("-"), target.accountId.value_or("-"));
            co_return;
        };
        env.overrides.push_back(secureStorageProvider.overrideWithValue(f.secure));
        env.overrides.push_back(offlineSyncStarterProvider.overrideWithValue(std::make_shared<ClosedOfflineSync>()));
    }

    HaveroApp *start() { return runTask(app::main(&window, std::move(env))); }
    QStringList consoleLines() const { return trace.filter(QRegularExpression(QStringLiteral("^console: "))); }
};

} // namespace testsupport

} // namespace qev
