#pragma once

// A window of the application started as the host starts one (app::main places the root, which
// owns the instance's container and router, in a window that deletes itself when closed), over a
// SignInFixture's fake back office and files. Tests close it in the middle of a flow.

#include "core/account/app_close_logout_guard.h"
#include "main/app_main.h"
#include "run_task.h"
#include "sign_in_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace qev {

namespace testsupport {

struct ClosingWindow {
    SignInFixture f;
    QPointer<QWidget> window;
    QPointer<HaveroApp> root;

    ~ClosingWindow() {
        delete window.data();
        // What the window let go of on its way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts the instance and waits until closing the window goes through its sign-out guard.
    void open() {
        const QString envFile = f.dir.filePath(QStringLiteral("window.env"));
        QFile env(envFile);
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(QStringLiteral("API_URL_TEST=%1\nAPI_URL_PRODUCTION=%1\n").arg(f.fake.baseUrl().toString()).toUtf8());
        env.close();

        app::StartupEnvironment environment;
        environment.console = [](const QString &) {};
        environment.envFilePath = envFile;
        environment.openPreferences = [prefs = f.prefs] { return prefs; };
        environment.initializeApiLog = [] {};
        environment.clearOldApiLogs = [] {};
        environment.startPushNotifications = [](PushTarget, const ApiConstants &) -> QCoro::Task<void> { co_return; };
        NetworkImageCacheOptions images;
        images.folder = f.dir.filePath(QStringLiteral("images"));
        images.clock = f.clock;
        environment.overrides = f.overrides(
            {networkImageCacheProvider.overrideWithValue(std::make_shared<NetworkImageCache>(images))});

        window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(1280, 800);
        root = runTask(app::main(window, std::move(environment)));
        QVERIFY(root);
        QTRY_VERIFY(window && window->isVisible());
        auto *guard = root->findChild<AppCloseLogoutGuard *>();
        QVERIFY(guard);
        QTRY_VERIFY(guard->isGuardingWindow());
    }

    ProviderContainer &container() const { return root->container(); }
    QString location() const { return root && root->router() ? root->router()->location() : QString(); }

    template<typename T = QWidget>
    T *find(const QString &name) const {
        return root ? root->findChild<T *>(name) : nullptr;
    }

    // How many replies to `path` the client has received (the API log records each one as it
    // comes, before whoever asked resumes).
    int repliesLogged(const QString &path) const {
        QFile file(f.log->jsonFilePath());
        if (!file.open(QIODevice::ReadOnly)) return 0;
        QByteArray json = file.readAll().trimmed();
        if (json.endsWith(',')) json.chop(1);
        int count = 0;
        const QJsonArray records = QJsonDocument::fromJson(json + "]").array();
        for (const QJsonValue &record : records) {
            const QString type = record[QStringLiteral("type")].toString();
            if ((type == QLatin1String("response") || type == QLatin1String("error")) &&
                QUrl(record[QStringLiteral("url")].toString()).path() == path)
                ++count;
        }
        return count;
    }

    // Closes the window as its user does and waits until it, and the whole instance, is gone.
    // With `signOut` false the window goes without signing its accounts out first, as it does
    // when the close guard could not be installed: what the flows wait for then still succeeds.
    void close(bool signOut = true) {
        QVERIFY(window);
        if (signOut) window->close();
        else window->deleteLater();
        QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
        QVERIFY(!root);
    }
};

// Runs a coroutine the test did not start to its end without waiting for it here; `done` tells
// when it has ended (however it ended).
struct Finished {
    bool done = false;
};

inline QCoro::Task<void> watch(QCoro::Task<void> task, std::shared_ptr<Finished> finished) {
    try {
        co_await task;
    } catch (...) {}
    finished->done = true;
}

} // namespace testsupport

} // namespace qev
