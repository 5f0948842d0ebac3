/*
 * Runs the application's start against a scripted environment and checks what it did through one
 * shared record, the trace. A fixture owns the stored preferences, and a run built over it
 * supplies the window, the window manager and replaceable steps. Each test stores its values and
 * swaps steps first, then calls start, and then compares trace lines, console notes or the state
 * in the returned root's container. Steps that finish later are awaited with the QTRY macros,
 * which keep the event loop turning.
 */
#include "core/constants/api_constants_provider.h"
#include "core/exceptions/app_exception.h"
#include "core/navigation/router.h"
#include "core/theme/theme_providers.h"
#include "localization/localization_notifier.h"
#include "localization/localization_scope.h"
#include "routing/app_router.h"
#include "startup_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using testsupport::AppFixture;
using testsupport::runTask;
using testsupport::ScriptedWindowManager;
using testsupport::StartupRun;

namespace {
// The complete window sequence in the order it must appear. A window manager that never gets ready
// yields only the first two entries, so the time-out test compares against mid(0, 2) and later,
// after the ready signal, against the whole list.
const QStringList kWindowReady{
    "window: initialize", "window: ready to show 1200x800, centred, minimum 800x600, transparent, title bar hidden",
    "window: show",       "window: title bar hidden, buttons visible",
    "window: maximize",   "window: focus",
};
// Compared for equality, unlike the detail line that follows it on the console, whose wording is
// checked only by prefix and length.
const QString kEnvMissing = QStringLiteral("console: Warning: .env file not found, using default values");
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Compares the whole trace, so an extra, missing or swapped step fails here even when the
    // tests that filter the trace by prefix still pass.
    void runsTheStepsInOrder() {
        AppFixture f;
        // Both values have to be stored before start runs, because the push step reads them. The
        // id is part of the second key: u1 gives account_u1_domain, and the last trace line then
        // shows the domain followed by the id.
        f.putString(QStringLiteral("active_account_id"), QStringLiteral("u1"));
        f.putString(QStringLiteral("account_u1_domain"), QStringLiteral("shop.example"));
        StartupRun run(f);
        HaveroApp *root = run.start();

        QStringList expected{"console: ✅ .env file loaded successfully"};
        expected << kWindowReady;
        // The window is never shown in this test, so the clean-up and push lines are already in
        // the trace when start returns. With a shown window they come later, as the next test
        // checks.
        expected << "preferences"
                 << "api log: initialize"
                 << "themes"
                 << "api log: clear old"
                 << "push: shop.example u1";
        QCOMPARE(run.trace, expected);

        // The root runs in the window over the opened store and the loaded settings.
        QVERIFY(root && root->parentWidget() == &run.window);
        QCOMPARE(run.window.windowTitle(), QStringLiteral("Qev"));
        ProviderContainer &container = root->container();
        QCOMPARE(container.read(sharedPreferencesProvider)->filePath(), f.prefs->filePath());
        QCOMPARE(container.read(apiConstantsProvider)->getBaseUrl(QStringLiteral("pro")),
                 QStringLiteral("https://pos.example.com"));
        QCOMPARE(container.read(themeRegistryProvider)->getAllThemes().size(), 6);
        QCOMPARE(root->router()->location(), QStringLiteral("/login"));
    }

    // In a shown window the steps the first page does not need wait until it is drawn.
    void cleanUpAndPushWaitForTheFirstFrame() {
        AppFixture f;
        f.putString(QStringLiteral("active_account_id"), QStringLiteral("u1"));
        StartupRun run(f);
        // The window must be visible before start is called; that is what makes the last two steps
        // wait for a paint.
        run.window.resize(1000, 700);
        run.window.show();
        HaveroApp *root = run.start();
        QVERIFY(run.trace.contains("themes"));
        // Looked at directly after start returns: the themes are done, while the two deferred
        // steps have left no line yet.
        QVERIFY(!run.trace.contains("api log: clear old"));
        QVERIFY(run.trace.filter("push:").isEmpty());
        // The macro processes events until the push line turns up, which gives the window its
        // chance to paint. Only the id was stored, so the domain prints as a dash.
        QTRY_COMPARE(run.trace.filter("push:"), QStringList({"push: - u1"}));
        QVERIFY(root->hasPaintedFirstFrame());
        // Pins the order of the deferred steps as well: clean-up first, push second, with nothing
        // recorded after them.
        QCOMPARE(run.trace.mid(run.trace.size() - 2), QStringList({"api log: clear old", "push: - u1"}));
    }

    void aMissingEnvironmentFileKeepsTheDefaults_data() {
        QTest::addColumn<QByteArray>("envText");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
    }
    void aMissingEnvironmentFileKeepsTheDefaults() {
        QFETCH(QByteArray, envText);
        AppFixture f;
        StartupRun run(f, ScriptedWindowManager::Mode::Ready, envText);
        HaveroApp *root = run.start();
        const QStringList lines = run.consoleLines();
        // Exactly two console lines, the warning and its details; the success line of a normal
        // start must not be among them.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], kEnvMissing);
        // The prefix has 24 characters, so a size above 30 asks for at least 7 characters of
        // actual reason without fixing its wording. The second argument prints the line when the
        // check fails.
        QVERIFY2(lines[1].startsWith(QStringLiteral("console: Error details: ")) && lines[1].size() > 30,
                 qPrintable(lines[1]));
        const auto constants = root->container().read(apiConstantsProvider);
        // The start goes on without the file: the constants exist in the container but report that
        // nothing was loaded, and the base URL falls back to the built-in default.
        QVERIFY(!constants->isLoaded());
        QCOMPARE(constants->pusherKey(), QString());
        QCOMPARE(constants->getBaseUrl(QStringLiteral("production")), ApiConstants::defaultBaseUrl());
        QCOMPARE(run.trace.filter("push:"), QStringList({"push: - -"}));
    }

    // The rest of the start does not wait for the window; the time-out line comes later.
    void aSlowWindowManagerOnlyPrintsTheTimeOut() {
        AppFixture f;
        StartupRun run(f, ScriptedWindowManager::Mode::NeverReady);
        HaveroApp *root = run.start();
        QVERIFY(root);
        // The push step is the last one of the start, so finding its line proves that the start
        // did not stop at the window.
        QVERIFY(run.trace.contains("push: - -"));
        const QString timedOut = QStringLiteral("console: Window manager initialization timed out, continuing anyway: "
                                                "Window manager initialization timed out");
        // The time-out must not have been reported when start returns. If this line were already
        // there, the start would have waited for the window after all.
        QVERIFY(!run.trace.contains(timedOut));
        QTRY_VERIFY(run.trace.contains(timedOut));
        QCOMPARE(run.trace.filter("window: "), kWindowReady.mid(0, 2));
        // One line for the environment file and one for the time-out, so the time-out is reported
        // once.
        QCOMPARE(run.consoleLines().size(), 2);
        // Ready at last: the window is still shown, and the wait for it ends.
        Q_EMIT run.windowManager->ready();
        QTRY_COMPARE(run.trace.filter("window: "), kWindowReady);
    }

    void aFailingWindowManagerPrintsOneNote_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("line");
        // The mode travels through the data table as an int and is cast back to the enum in the
        // test, which spares the enum a meta-type of its own.
        QTest::newRow("not available") << int(ScriptedWindowManager::Mode::FailInitialize)
                                       << "console: Window manager initialization note: no display";
        QTest::newRow("configuration") << int(ScriptedWindowManager::Mode::FailConfigure)
                                       << "console: Window manager configuration note: bad options";
    }
    void aFailingWindowManagerPrintsOneNote() {
        QFETCH(int, mode);
        QFETCH(QString, line);
        AppFixture f;
        StartupRun run(f, ScriptedWindowManager::Mode(mode));
        QVERIFY(run.start());
        // The full console is compared, so a failure gives its single note and no time-out line on
        // top of it.
        QCOMPARE(run.consoleLines(), QStringList({"console: ✅ .env file loaded successfully", line}));
        QVERIFY(!run.trace.contains("window: show"));
    }

    void aFailingThemeStepIsIgnored() {
        AppFixture f;
        StartupRun run(f);
        // The step is replaced before start is called. The co_return after the throw is never
        // reached, but it makes the lambda a coroutine, so the exception travels in the task and
        // surfaces where that is awaited instead of at the call itself.
        run.env.setUpThemes = [](ThemeRegistry &registry) -> QCoro::Task<void> {
            // Filling the registry before the throw is what lets the test still find 6 themes
            // afterwards.
            registry.initialize();
            throw std::runtime_error("theme files unreadable");
            co_return;
        };
        HaveroApp *root = run.start();
        QVERIFY(root);
        QCOMPARE(root->container().read(themeRegistryProvider)->getAllThemes().size(), 6);
        // Only the environment line is printed: unlike a push failure, a theme failure leaves no
        // note.
        QCOMPARE(run.consoleLines(), QStringList({"console: ✅ .env file loaded successfully"}));
    }

    void aFailingPushStepPrintsItsNote_data() {
        QTest::addColumn<bool>("storedIdIsNumber");
        QTest::addColumn<QString>("expected");
        // The two rows fail at different points. In the first the push function itself throws; in
        // the second, reading the stored id fails beforehand, so the note carries the preference
        // error although the replaced function would throw its own.
        QTest::newRow("push fails") << false << "console: Notification init note: socket refused";
        QTest::newRow("stored id unreadable")
            << true
            << "console: Notification init note: AppException: Preference \"active_account_id\" holds number, not text "
               "(Code: CACHE_ERROR)";
    }
    void aFailingPushStepPrintsItsNote() {
        QFETCH(bool, storedIdIsNumber);
        QFETCH(QString, expected);
        AppFixture f;
        // Puts a number under a key that the start reads as text. It has to be written before the
        // start reads it.
        if (storedIdIsNumber) runTask(f.prefs->setInt(QStringLiteral("active_account_id"), 5));
        StartupRun run(f);
        run.env.startPushNotifications = [](PushTarget, const ApiConstants &) -> QCoro::Task<void> {
            throw std::runtime_error("socket refused");
            co_return;
        };
        QVERIFY(run.start());
        QCOMPARE(run.consoleLines().last(), expected);
    }

    void pushFollowsTheStoredActiveAccount_data() {
        QTest::addColumn<QString>("activeId");  // "-" for none
        QTest::addColumn<QString>("domainKey"); // "-" for none
        QTest::addColumn<QString>("expected");
        QTest::newRow("nobody active") << "-"
                                       << "-"
                                       << "push: - -";
        QTest::newRow("active without domain") << "u1"
                                               << "-"
                                               << "push: - u1";
        QTest::newRow("empty active id") << ""
                                         << "account__domain"
                                         << "push: - ";
        QTest::newRow("active with domain") << "u1"
                                            << "account_u1_domain"
                                            << "push: shop.example u1";
        // The slash becomes an underscore in the storage key only; the push target still carries
        // the id as a/b.
        QTest::newRow("key made safe") << "a/b"
                                       << "account_a_b_domain"
                                       << "push: shop.example a/b";
        // A domain stored for u2 must not be used while u1 is active, so the domain stays a dash.
        QTest::newRow("another account's domain") << "u1"
                                                  << "account_u2_domain"
                                                  << "push: - u1";
    }
    void pushFollowsTheStoredActiveAccount() {
        QFETCH(QString, activeId);
        QFETCH(QString, domainKey);
        QFETCH(QString, expected);
        AppFixture f;
        if (activeId != "-") f.putString(QStringLiteral("active_account_id"), activeId);
        if (domainKey != "-") f.putString(domainKey, QStringLiteral("shop.example"));
        StartupRun run(f);
        QVERIFY(run.start());
        QCOMPARE(run.trace.filter("push:"), QStringList({expected}));
    }

    void preferencesThatCannotBeOpenedStopTheStart() {
        AppFixture f;
        // Overwrites the file behind the already opened fixture store. The start opens the same
        // path again and meets text that does not parse.
        QFile damaged(f.prefs->filePath());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{ not json");
        // Closing flushes the text to disk; without it the start could still read the old content.
        damaged.close();
        StartupRun run(f);
        // Unlike the failing steps above, this one is not turned into a note: the exception leaves
        // start, the theme step never runs and no root widget is put into the window.
        QVERIFY_THROWS_EXCEPTION(CacheException, run.start());
        QVERIFY(!run.trace.contains("themes"));
        QVERIFY(!run.window.findChild<HaveroApp *>());
    }

    // Two windows of one process: each its own container, router, language and accounts in
    // memory, over the same files.
    void instancesShareOnlyTheFiles() {
        AppFixture f;
        StartupRun first(f);
        StartupRun second(f);
        HaveroApp *a = first.start();
        HaveroApp *b = second.start();
        QVERIFY(&a->container() != &b->container());
        QVERIFY(a->router() != b->router());
        QVERIFY(a->container().read(sessionManagerProvider) != b->container().read(sessionManagerProvider));
        // Both account entries must finish loading first. A router also shows the sign-in page
        // while its account loads, so without this wait the later check on the second window would
        // prove little.
        QTRY_VERIFY(a->container().read(activeAccountProvider).hasData() &&
                    b->container().read(activeAccountProvider).hasData());

        // Signing in in the first window moves only the first window.
        auto manager = a->container().read(sessionManagerProvider);
        AppFixture::signIn(*manager, QStringLiteral("owner"), 3);
        // Signing in changes what the manager holds; invalidating the provider makes this
        // container load the account anew and its router react. The second container is not
        // invalidated and stays on the sign-in page.
        a->container().invalidate(sessionManagerProvider);
        QTRY_COMPARE(a->router()->location(), QStringLiteral("/home"));
        QCOMPARE(b->router()->location(), QStringLiteral("/login"));

        // A language chosen in one window leaves the other as it is.
        runTask(a->container().read(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        QTRY_COMPARE(LocalizationScope::of(a)->locale(), AppLocales::english());
        QCOMPARE(LocalizationScope::of(b)->locale(), AppLocales::vietnamese());

        // A window opened later reads what the first one stored.
        StartupRun third(f);
        HaveroApp *c = third.start();
        QTRY_COMPARE(LocalizationScope::of(c)->locale(), AppLocales::english());
        QTRY_COMPARE(c->router()->location(), QStringLiteral("/home"));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated meta-object code has to be
// included below it.
QEV_TEST_CLASS(StartupTest)
#include "test_startup.moc"
