#include "app/havero_app.h"
#include "app_fixture.h"
#include "common_widgets/placeholder_screen.h"
#include "common_widgets/ui_refresh.h"
#include "core/navigation/router.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_providers.h"
#include "localization/localization_notifier.h"
#include "localization/localization_scope.h"
#include "test_registry.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace qev;

using testsupport::AppFixture;
using testsupport::runQueuedWork;
using testsupport::runTask;

namespace {

// Counts how often the window asked it to re-read the theme.
class ThemedProbe : public Refreshable<QWidget> {
public:
    using Refreshable<QWidget>::Refreshable;
    int themeRefreshes = 0;

protected:
    void applyTheme() override { ++themeRefreshes; }
};

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    int count = 0;
};

// One app instance: its container (with the built-in themes registered) and its root.
struct Instance {
    AppFixture &f;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<HaveroApp> root;

    explicit Instance(AppFixture &fixture) : f(fixture) {
        auto themes = std::make_shared<ThemeRegistry>();
        themes->initialize();
        std::vector<Override> overrides = f.overrides();
        overrides.push_back(themeRegistryProvider.overrideWithValue(themes));
        container = std::make_unique<ProviderContainer>(std::move(overrides));
        root = std::make_unique<HaveroApp>(*container);
        root->resize(1280, 800);
    }
    ~Instance() {
        root.reset();
        container.reset();
        // A load the instance started in its last turn (the stored language waits one turn)
        // resumes and ends now, into a container that is gone, rather than wait past the test.
        QCoreApplication::processEvents();
    }

    QString location() const { return root->router()->location(); }
    bool accountsLoaded() const { return container->read(activeAccountProvider).hasData(); }
};

} // namespace

class HaveroAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void routedPagesSitInsideTheLayersOutermostGuardFirst() {
        AppFixture f;
        Instance app(f);
        QStringList chain;
        for (QWidget *w = app.root->routedContent(); w && w != app.root.get(); w = w->parentWidget())
            if (!w->objectName().isEmpty()) chain.prepend(w->objectName());
        QCOMPARE(chain, QStringList({"appCloseLogoutGuard", "desktopWindowChromeSync", "desktopWindowCaptionOverlay",
                                     "routerView"}));
        QCOMPARE(app.root->routedContent(), app.root->router()->view());
        QCOMPARE(HaveroApp::title(), QStringLiteral("Qev"));
    }

    // The window keeps one router; signing out makes it run its guard again from "/".
    void theRouterFollowsTheActiveAccount() {
        AppFixture f;
        AppFixture::signIn(*f.manager(), QStringLiteral("owner"), 4);
        Instance app(f);
        QTRY_COMPARE(app.location(), QStringLiteral("/home"));
        app.root->router()->go(QStringLiteral("/customers/all"));
        Router *before = app.root->router();
        runTask(app.container->read(sessionManagerProvider)->clearAllAccounts());
        app.container->invalidate(activeAccountProvider);
        QTRY_VERIFY(app.accountsLoaded());
        QCOMPARE(app.root->router(), before);
        QCOMPARE(app.root->routedContent(), before->view());
        QTRY_COMPARE(before->stackLocations(), QStringList({"/login"}));
    }

    void theLanguageFollowsTheCurrentLocale() {
        AppFixture f;
        f.putString(QStringLiteral("app_locale"), QStringLiteral("en"));
        Instance app(f);
        app.root->show();
        auto *scope = LocalizationScope::of(app.root.get());
        QCOMPARE(scope->locale(), AppLocales::vietnamese());
        QTRY_COMPARE(scope->locale(), AppLocales::english());
        // The sign-in page's password label is one of its texts that differ by language.
        QLabel *label = nullptr;
        QTRY_VERIFY([&] {
            for (auto *l : app.root->findChildren<QLabel *>())
                if (l->text() == QStringLiteral("Password")) label = l;
            return label != nullptr;
        }());
        // A page is built before it joins the window, and shows the window's language once there.
        auto *later = new PlaceholderScreen(QStringLiteral("LaterScreen"), RouteState(QStringLiteral("/later")));
        auto pushed = app.root->router()->pushPage(later);
        QCOMPARE(later->findChild<QLabel *>(QStringLiteral("placeholderNote"))->text(),
                 QStringLiteral("This screen is still being built."));

        runTask(app.container->read(localizationNotifierProvider)->changeLocale(AppLocales::vietnamese()));
        QCOMPARE(scope->locale(), AppLocales::vietnamese());
        QCOMPARE(label->text(), QStringLiteral("Mật khẩu"));
    }

    // Another theme re-themes the whole window; choosing the theme in force changes nothing.
    void theThemeFollowsTheController() {
        AppFixture f;
        Instance app(f);
        auto *probe = new ThemedProbe(app.root->routedContent());
        probe->ensurePolished(); // it takes the window's theme on joining; counted from here
        auto controller = app.container->read(appThemeControllerProvider);
        QTRY_VERIFY(controller->currentConfig().has_value());
        ThemeScope *scope = ThemeScope::nearest(app.root.get());
        QCOMPARE(scope->themeData(), controller->currentConfig()->themeData);
        QSignalSpy changed(scope, &ThemeScope::themeChanged);
        const int refreshesBefore = probe->themeRefreshes;

        runTask(controller->changeTheme(QStringLiteral("dark")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(scope->themeData(), controller->currentConfig()->themeData);
        QCOMPARE(probe->themeRefreshes, refreshesBefore + 1);

        runTask(controller->changeTheme(QStringLiteral("dark")));
        QCOMPARE(changed.count(), 1);
    }

    void theFirstFrameIsReportedOnce() {
        AppFixture f;
        Instance app(f);
        QSignalSpy painted(app.root.get(), &HaveroApp::firstFramePainted);
        QVERIFY(!app.root->hasPaintedFirstFrame());
        app.root->show();
        QTRY_COMPARE(painted.count(), 1);
        // The next frame is painted, and what it queued has run, without a second report.
        PaintCounter paints(app.root.get());
        app.root->update();
        QTRY_VERIFY(paints.count > 0);
        runQueuedWork();
        QCOMPARE(painted.count(), 1);
    }

    // Pictures for a human look: the guarded start (signed out, so the sign-in page) at the
    // three widths.
    void screenshots_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("desktop") << 1280 << "desktop";
        QTest::newRow("tablet") << 900 << "tablet";
        QTest::newRow("mobile") << 400 << "mobile";
    }
    void screenshots() {
        QFETCH(int, width);
        QFETCH(QString, name);
        AppFixture f;
        Instance app(f);
        app.root->resize(width, 800);
        app.root->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.root.get()));
        QTRY_VERIFY(app.accountsLoaded() && app.root->hasPaintedFirstFrame());
        QCOMPARE(app.location(), QStringLiteral("/login"));
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        QVERIFY(app.root->grab().save(dir + QStringLiteral("/startup_sign_in_%1.png").arg(name)));
    }

    // (The whole expiry flow, from a failing request to the page, is tested with the coordinator.)
    void aFailedRemovalStillRefreshesAndNavigates() {
        AppFixture f;
        AppFixture::signIn(*f.manager(), QStringLiteral("owner"), 1);
        Instance app(f);
        QTRY_COMPARE(app.location(), QStringLiteral("/home"));
        app.root->router()->go(QStringLiteral("/reports"));
        Router *before = app.root->router();

        runTask(app.root->handleSessionExpired(QStringLiteral("not-stored")));
        app.root->navigateAfterSessionExpiry();
        QCOMPARE(app.root->router(), before);
        QTRY_VERIFY(app.accountsLoaded());
        QCOMPARE(app.location(), QStringLiteral("/home"));
    }
};

QEV_TEST_CLASS(HaveroAppTest)
#include "test_havero_app.moc"
