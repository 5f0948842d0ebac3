/*
 * Checks when AppCloseLogoutGuard runs the sign-out steps and when it lets the window go, driven
 * by close requests and lifecycle reports. Script stands in for the steps: it logs their start and
 * end, and its gates and flags make a step finish, hang or throw. Rig wires a Script, a fake
 * window manager, a lifecycle and a host widget to one guard. A case sets gates and flags first,
 * waits for the guard to be installed, then triggers it and polls the log and the destroy count.
 * The last two cases use the real session manager instead of Script.
 */
#include "../../app/app_fixture.h"
#include "core/account/app_close_logout_guard.h"
#include "core/platform/app_lifecycle.h"
#include "core/storage/in_memory_secure_storage.h"
#include "fake_window_manager.h"
#include "gate.h"
#include "test_registry.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

using namespace qev;

using namespace std::chrono_literals;
using testsupport::FakeWindowManager;

namespace {
// Sign-out steps that log, wait at their gates and fail on demand.
struct Script {
    // A step adds its "done" entry only after passing its gate, so a step that hangs or throws
    // shows up as a start without an end.
    QStringList calls;
    Gate clearGate{true};
    Gate logoutGate{true};
    bool clearFails = false;
    bool logoutFails = false;
    // Destroy count seen by the latest refresh. It stays -1 until a refresh runs with a window
    // set, so 0 proves that the refresh came before the window was destroyed.
    int destroyedAtRefresh = -1;
    // Not owned. Cases that build a Script without a Rig leave it null, and the refresh then only
    // logs.
    FakeWindowManager *window = nullptr;

    QCoro::Task<void> clearAll() {
        calls << QStringLiteral("clearAll");
        // Thrown after the start is logged and before the gate, so a failing step never waits,
        // whatever the state of its gate.
        if (clearFails) throw std::runtime_error("keychain locked");
        QCoro::Task<void> passed = clearGate.pass();
        co_await std::move(passed);
        calls << QStringLiteral("clearAll done");
    }
    QCoro::Task<void> logout() {
        calls << QStringLiteral("logout");
        if (logoutFails) throw std::runtime_error("still locked");
        QCoro::Task<void> passed = logoutGate.pass();
        co_await std::move(passed);
        calls << QStringLiteral("logout done");
    }
    AppCloseLogoutGuard::SignOutSteps steps() {
        // The callbacks capture this Script by address, so it must stay in place and outlive every
        // step that may still run, including one resumed late by its gate.
        AppCloseLogoutGuard::SignOutSteps s;
        s.clearAllAccounts = [this] { return clearAll(); };
        s.logout = [this] { return logout(); };
        s.refreshSessionEntries = [this] {
            calls << QStringLiteral("refresh");
            if (window) destroyedAtRefresh = window->destroyCount;
        };
        return s;
    }
};

// Far longer than any QTRY wait: a window destroyed within a QTRY was destroyed because the
// sign-out finished, not because the wait ran out.
constexpr auto kLongWait = 60s;

// The order of the arguments matters: timing(400ms, 200ms, 20ms) gives clearing 400 ms, the
// fallback logout 200 ms, and lets the window wait only 20 ms for both.
AppCloseLogoutTiming timing(std::chrono::milliseconds clearAll, std::chrono::milliseconds logout,
                            std::chrono::milliseconds closeWait) {
    return AppCloseLogoutTiming{clearAll, logout, closeWait};
}

// A secure store whose deletes wait at a gate: a keychain that answers late.
class SlowSecureStorage final : public SecureStorage {
public:
    // Reads and writes go straight here and never wait. Tests also look here directly to see
    // whether a delete has really happened.
    InMemorySecureStorage inner;
    Gate removals{true};
    QCoro::Task<std::optional<QString>> read(const QString &key) override { return inner.read(key); }
    QCoro::Task<void> write(const QString &key, const QString &value) override { return inner.write(key, value); }
    // The entry stays readable until the gate opens. The key is held by reference across that
    // wait, so the caller's string must live until the task ends.
    QCoro::Task<void> remove(const QString &key) override {
        QCoro::Task<void> passed = removals.pass();
        co_await std::move(passed);
        QCoro::Task<void> removed = inner.remove(key);
        co_await std::move(removed);
    }
};
} // namespace

// The class has no fields: each case builds its own fakes and guard, so nothing carries over from
// one case to the next.
class AppCloseLogoutGuardTest : public QObject {
    Q_OBJECT

    struct Rig {
        // Members are destroyed in reverse order: the host widget goes first, while the window,
        // the lifecycle and the script whose addresses the guard received still exist.
        Script script;
        FakeWindowManager window;
        AppLifecycle lifecycle;
        QWidget host;
        // Becomes null by itself when the guard is destroyed; Rig never deletes it.
        QPointer<AppCloseLogoutGuard> guard;

        explicit Rig(AppCloseLogoutTiming t) {
            script.window = &window;
            guard = new AppCloseLogoutGuard(script.steps(), &host, &window, &lifecycle, t);
            host.show();
        }
    };

private Q_SLOTS:
    void guardsTheCloseOnceShown() {
        Script script;
        FakeWindowManager window;
        AppLifecycle lifecycle;
        QWidget host;
        auto *guard = new AppCloseLogoutGuard(script.steps(), &host, &window, &lifecycle);
        // Creating the guard is not enough to hold the window: closing is prevented only once the
        // host has been shown.
        QVERIFY(!window.isPreventClose());
        host.show();
        QTRY_VERIFY(guard->isGuardingWindow());
        QVERIFY(window.isPreventClose());

        // Without its guard the window must close by itself again.
        delete guard;
        QVERIFY(!window.isPreventClose());
    }

    // The window waits for a quick sign-out and closes as soon as it is done.
    void closesWhenTheSignOutIsDone() {
        Rig rig(timing(kLongWait, kLongWait, kLongWait));
        QTRY_VERIFY(rig.guard->isGuardingWindow());
        rig.window.requestClose();
        QTRY_COMPARE(rig.window.destroyCount, 1);
        QCOMPARE(rig.script.calls,
                 (QStringList{QStringLiteral("clearAll"), QStringLiteral("clearAll done"), QStringLiteral("refresh")}));
        // Zero rather than the initial -1: the refresh ran, and the window was still there when it
        // did.
        QCOMPARE(rig.script.destroyedAtRefresh, 0);
    }

    // Clearing hangs: the window goes after the close wait; the active account is signed out
    // once clearing passes its limit, and the entries are refreshed once that passes its own.
    void slowSignOutDoesNotHoldTheWindow() {
        // Expected course after the close request: the window goes at about 20 ms, clearing is
        // given up at about 400 ms and logout starts, and logout is given up about 200 ms later,
        // which brings the refresh.
        Rig rig(timing(400ms, 200ms, 20ms));
        // The gates must be shut before the close request, because a step looks at its gate only
        // once, when it gets there.
        rig.script.clearGate.close();
        rig.script.logoutGate.close();
        QTRY_VERIFY(rig.guard->isGuardingWindow());
        rig.window.requestClose();
        QTRY_COMPARE(rig.window.destroyCount, 1);
        // This exact match relies on the gap between 20 ms and 400 ms: the poll has to notice the
        // destroyed window before clearing reaches its limit and "logout" joins the log.
        QCOMPARE(rig.script.calls, QStringList{QStringLiteral("clearAll")});

        QTRY_COMPARE(rig.script.calls,
                     (QStringList{QStringLiteral("clearAll"), QStringLiteral("logout"), QStringLiteral("refresh")}));
        // The late steps still finish in the background, and nothing runs twice.
        rig.script.clearGate.open();
        rig.script.logoutGate.open();
        // The three entries above plus "clearAll done" and "logout done". Only the number is
        // checked, not the order of the two late ones.
        QTRY_COMPARE(rig.script.calls.size(), 5);
        QCOMPARE(rig.script.calls.count(QStringLiteral("refresh")), 1);
        QCOMPARE(rig.window.destroyCount, 1);
    }

    void failingSignOutFallsBackToTheActiveAccount_data() {
        QTest::addColumn<bool>("logoutFails");
        QTest::addColumn<QStringList>("calls");
        // Clearing throws in both rows, so neither has "clearAll done". A logout that throws as
        // well loses only its own "logout done"; the refresh still follows.
        QTest::newRow("logout works") << false << QStringList{"clearAll", "logout", "logout done", "refresh"};
        QTest::newRow("logout fails too") << true << QStringList{"clearAll", "logout", "refresh"};
    }
    void failingSignOutFallsBackToTheActiveAccount() {
        QFETCH(bool, logoutFails);
        QFETCH(QStringList, calls);
        Rig rig(timing(kLongWait, kLongWait, kLongWait));
        rig.script.clearFails = true;
        rig.script.logoutFails = logoutFails;
        QTRY_VERIFY(rig.guard->isGuardingWindow());
        rig.window.requestClose();
        QTRY_COMPARE(rig.window.destroyCount, 1);
        QCOMPARE(rig.script.calls, calls);
    }

    void signOutRunsOnceForCloseAndQuit() {
        Rig rig(timing(kLongWait, kLongWait, kLongWait));
        QTRY_VERIFY(rig.guard->isGuardingWindow());
        rig.window.requestClose();
        // The quit report and the second close request follow at once, with no waiting for the
        // first sign-out in between.
        rig.lifecycle.report(AppLifecycleState::detached);
        rig.window.requestClose();
        // Both close requests end in a destroy and the quit report adds none, yet clearing has
        // started only once.
        QTRY_COMPARE(rig.window.destroyCount, 2);
        QCOMPARE(rig.script.calls.count(QStringLiteral("clearAll")), 1);
    }

    void quittingSignsOutWithoutClosing() {
        Rig rig(timing(kLongWait, kLongWait, kLongWait));
        // Being paused or hidden is not quitting, so neither may start a sign-out; only the
        // detached report below does.
        rig.lifecycle.report(AppLifecycleState::paused);
        rig.lifecycle.report(AppLifecycleState::hidden);
        QVERIFY(rig.script.calls.isEmpty());
        rig.lifecycle.report(AppLifecycleState::detached);
        QTRY_COMPARE(rig.script.calls.count(QStringLiteral("refresh")), 1);
        QCOMPARE(rig.window.destroyCount, 0);
    }

    // A window manager that cannot be set up leaves the close unguarded; quitting still signs out.
    void unusableWindowManagerLeavesTheCloseUnguarded() {
        Script script;
        FakeWindowManager window;
        // Has to be set before the host is shown, since the guard tries to set up the window
        // manager then.
        window.failInitialize = true;
        AppLifecycle lifecycle;
        QWidget host;
        auto *guard = new AppCloseLogoutGuard(script.steps(), &host, &window, &lifecycle);
        // Registered before the host is shown. Qt Test also fails the case if the message never
        // comes, so this doubles as a check that the guard reports the problem.
        QTest::ignoreMessage(QtInfoMsg, "Close guard not installed: no window");
        host.show();
        QVERIFY(!guard->isGuardingWindow());
        window.requestClose();
        // The request went straight through, and the empty log below shows that no sign-out was
        // started for it.
        QVERIFY(window.closed);
        QVERIFY(script.calls.isEmpty());
        lifecycle.report(AppLifecycleState::detached);
        QTRY_COMPARE(script.calls.count(QStringLiteral("refresh")), 1);
    }

    // The app's own sign-out: both accounts, their tokens and the active id go; configurations and
    // the remembered sign-in stay; the session entries are rebuilt.
    void closingSignsEveryAccountOutOverTheSessionManager() {
        testsupport::AppFixture f;
        auto container = f.container();
        const auto manager = container->read(sessionManagerProvider);
        testsupport::AppFixture::signIn(*manager, QStringLiteral("1"), 10);
        testsupport::AppFixture::signIn(*manager, QStringLiteral("2"), 20);
        testsupport::runTask(f.secure->write(AccountStorage::rememberedUsernameEntry(), QStringLiteral("an")));

        FakeWindowManager window;
        AppLifecycle lifecycle;
        QWidget host;
        auto *guard = new AppCloseLogoutGuard(*container, &host, &window, &lifecycle,
                                              timing(kLongWait, kLongWait, kLongWait));
        host.show();
        QTRY_VERIFY(guard->isGuardingWindow());
        window.requestClose();
        QTRY_COMPARE(window.destroyCount, 1);

        // A different manager object shows that the refresh rebuilt the session entries instead of
        // keeping the old ones.
        QVERIFY(container->read(sessionManagerProvider) != manager);
        QVERIFY(!testsupport::runTask(container->future(activeAccountProvider)));
        QVERIFY(testsupport::runTask(container->future(allAccountsProvider)).isEmpty());
        // From here on the checks look at what was stored, not at the state held by the container.
        f.restart();
        const QJsonObject stored = f.fileJson();
        QVERIFY(!stored.contains(AccountStorage::activeAccountIdKey()));
        QVERIFY(stored.contains(AccountStorage::configKey(QStringLiteral("1"))));
        QVERIFY(stored.contains(AccountStorage::configKey(QStringLiteral("2"))));
        QVERIFY(!f.secure->entries().contains(AccountStorage::tokenEntry(QStringLiteral("1"))));
        QVERIFY(!f.secure->entries().contains(AccountStorage::tokenEntry(QStringLiteral("2"))));
        QVERIFY(f.secure->entries().contains(AccountStorage::rememberedUsernameEntry()));
        QVERIFY(!testsupport::runTask(f.manager()->getActiveAccount()));
    }

    // A keychain that answers late: the window still goes after the close wait, and the entries
    // are refreshed once both limits have passed, while the late deletes are still pending.
    void lateKeychainDoesNotHoldTheWindow() {
        testsupport::AppFixture f;
        auto slow = std::make_shared<SlowSecureStorage>();
        ProviderContainer container(
            {sharedPreferencesProvider.overrideWithValue(f.prefs),
             secureStorageProvider.overrideWithValue(std::static_pointer_cast<SecureStorage>(slow)),
             apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>())});
        const auto manager = container.read(sessionManagerProvider);
        testsupport::AppFixture::signIn(*manager, QStringLiteral("1"), 10);
        // Shut only after the sign-in, so that just the deletes of the sign-out are held back.
        slow->removals.close();

        FakeWindowManager window;
        AppLifecycle lifecycle;
        QWidget host;
        auto *guard = new AppCloseLogoutGuard(container, &host, &window, &lifecycle, timing(400ms, 200ms, 20ms));
        host.show();
        QTRY_VERIFY(guard->isGuardingWindow());
        window.requestClose();
        QTRY_COMPARE(window.destroyCount, 1);
        // Still the old manager: the window went after 20 ms, long before the limits of 400 ms and
        // 200 ms have passed. The next line waits for them.
        QCOMPARE(container.read(sessionManagerProvider), manager);
        QTRY_VERIFY(container.read(sessionManagerProvider) != manager);
        // Nothing has opened the gate, so the refresh cannot have waited for the deletes.
        QVERIFY(!slow->removals.isOpen());

        // The delete given up on was not cancelled: once released, it still takes the token out of
        // the store.
        slow->removals.open();
        QTRY_VERIFY(!slow->inner.entries().contains(AccountStorage::tokenEntry(QStringLiteral("1"))));
    }
};

QEV_TEST_CLASS(AppCloseLogoutGuardTest)
#include "test_app_close_logout_guard.moc"
