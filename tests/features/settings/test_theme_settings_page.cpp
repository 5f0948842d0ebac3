/*
 * Runs the theme settings page inside the whole app and checks the theme controller, the stored
 * choice and the visible widgets against each other. Tests of the page build a ThemePageApp and
 * call start() first: it puts in a brightness source and a controller that the test can steer,
 * waits for the login route, then pushes the page. From there press() acts through the page and
 * waits for its actionEnded, while changeTheme() goes straight to the controller. Results are read
 * from the controller's current id, from the ids recorded in applied, and from widgets looked up
 * by object name.
 */
#include "../initialization/sign_in_fixture.h"
#include "accessibility_check.h"
#include "core/theme/platform_brightness.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/theme_local_data_source_impl.h"
#include "core/theme/theme_repository.h"
#include "core/theme/theme_service.h"
#include "features/settings/presentation/pages/theme_settings_page.h"
#include "layout_check.h"
#include "test_registry.h"
#include "text_contrast.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace qev;
using namespace qev::testsupport;

namespace {

// The desktop's preference as a test sets it.
class FakeBrightness final : public PlatformBrightness {
public:
    // Set directly, this changes the next answer of isDark() and tells nobody; change() also sends
    // the signal.
    bool dark = false;
    // Counts the calls of isDark(), so a test can tell one look at the preference from repeated
    // asking.
    int reads = 0;

    QCoro::Task<bool> isDark() override {
        ++reads;
        co_return dark;
    }
    // The value is stored before the signal goes out, so a listener that calls isDark() from its
    // slot gets the new answer.
    void change(bool isDark) {
        dark = isDark;
        Q_EMIT darkChanged(isDark);
    }
};

// The app at its sign-in page with the theme page pushed over it; the theme controller tells the
// time by a clock of the test.
struct ThemePageApp {
    SignInApp s;
    // 10:00 lies in the hours for which the light theme is recommended; a test that needs another
    // hour sets the clock after start().
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(
        QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime));
    std::shared_ptr<FakeBrightness> brightness = std::make_shared<FakeBrightness>();
    // The theme ids the controller put in force, in order.
    QStringList applied;

    // Must run before the other helpers, which reach into the started app. It returns once the
    // page is visible and shows the "light" option.
    void start(int width = 1280, int height = 800) {
        // The override captures this copy of the shared pointer instead of the struct, so the
        // controller's clock does not depend on the struct's lifetime.
        const auto time = clock;
        s.start(width, height,
                {platformBrightnessProvider.overrideWithValue(brightness),
                 appThemeControllerProvider.overrideWith([time](Ref &ref) {
                     std::shared_ptr<const ThemeRegistry> registry = ref.watch(themeRegistryProvider);
                     auto repository = std::make_unique<ThemeRepositoryImpl>(
                         std::make_unique<ThemeLocalDataSourceImpl>(ref.watch(sharedPreferencesProvider)), registry);
                     auto controller = std::make_shared<ThemeController>(
                         std::make_unique<ThemeService>(std::move(repository), registry, time));
                     // Initialisation may still be under way when the controller is handed out,
                     // which is why start() waits for currentConfig() to hold a value.
                     controller->initialize();
                     return controller;
                 })});
        QTRY_COMPARE_WITH_TIMEOUT(s.location(), QStringLiteral("/login"), 20000);
        QTRY_VERIFY(controller()->currentConfig().has_value());
        // Connected only after the first theme has loaded. The signal may come more than once for
        // one theme, so an id equal to the last entry is skipped: light, dark, dark is recorded as
        // light, dark. A return to an earlier theme still counts as a new entry.
        QObject::connect(controller().get(), &ThemeController::stateChanged, s.app.get(), [this] {
            if (applied.isEmpty() || applied.last() != controller()->currentThemeId())
                applied << controller()->currentThemeId();
        });
        // The theme in force at the start is entered by hand, so the expected lists begin with
        // "light".
        applied << controller()->currentThemeId();
        // The push is not awaited here; the checks below wait for its effect. The router is passed
        // as an argument because the coroutine keeps its own copy of a parameter, whereas a
        // capture would die with the temporary lambda.
        startDetached(
            [](QPointer<Router> router) -> QCoro::Task<void> {
                if (router) co_await router->pushPage(new ThemeSettingsPage);
            }(s.app->router()),
            QStringLiteral("theme page"));
        QTRY_VERIFY(page() && page()->isVisible());
        QTRY_VERIFY(option(QStringLiteral("light")));
    }

    std::shared_ptr<ThemeController> controller() const { return s.f.container->read(appThemeControllerProvider); }
    ThemeSettingsPage *page() const { return s.app->findChild<ThemeSettingsPage *>(); }
    // Hidden widgets of the same name are passed over. Null means that no such option is visible
    // now, so waiting checks test the pointer before using it.
    QAbstractButton *option(const QString &id) const {
        for (auto *b : s.app->findChildren<QAbstractButton *>(QStringLiteral("themeOption_") + id))
            if (b->isVisible()) return b;
        return nullptr;
    }
    template<typename T = QWidget>
    T *shown(const QString &name) const {
        for (T *w : s.app->findChildren<T *>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // Presses a control of the page and waits for its action to end.
    void press(QAbstractButton *button) {
        // The spy must exist before the click, or an action that ends within it would go unseen.
        QSignalSpy ended(page(), &ThemeSettingsPage::actionEnded);
        QTest::mouseClick(button, Qt::LeftButton);
        // An action with nothing to wait for ends inside the click.
        QVERIFY(!ended.isEmpty() || ended.wait(10000));
    }
    // Sets up a theme without pressing anything on the page. It returns only when no cross-fade is
    // left and the option is marked, so the next step meets a settled page; the id must therefore
    // be one the page lists.
    void changeTheme(const QString &id) {
        runTask(controller()->changeTheme(id));
        QTRY_VERIFY(!s.app->findChild<ThemeCrossFade *>());
        QTRY_VERIFY(option(id) && option(id)->isChecked());
    }
    // The shown options, top to bottom, by name; "|" where the dark list begins.
    QStringList optionNames() const {
        // Order is taken from the positions on screen, not from the widget tree, so the test sees
        // what a user sees. Mapping to the window gives widgets with different parents a common
        // scale.
        QList<QWidget *> shownWidgets;
        for (QWidget *w : page()->findChildren<QWidget *>())
            if (w->isVisible() &&
                (w->objectName().startsWith(QLatin1String("themeOption_")) || w->objectName() == "darkThemesHeading"))
                shownWidgets << w;
        std::sort(shownWidgets.begin(), shownWidgets.end(), [](QWidget *a, QWidget *b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        QStringList names;
        for (QWidget *w : shownWidgets)
            names << (w->objectName() == "darkThemesHeading" ? QStringLiteral("|") : w->accessibleName());
        return names;
    }
};

} // namespace

// Apart from colorHex, each test function starts an app of its own for every data row, so a theme
// chosen in one row is not in force in the next.
class ThemeSettingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The alpha byte, the first in 0xAARRGGBB, is left out of the text: 0x0AFF0000 gives #FF0000,
    // and the fully transparent black still gives #000000.
    void colorHex_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("hex");
        QTest::newRow("red, alpha 0x0A") << QColor::fromRgba(0x0AFF0000) << "#FF0000";
        QTest::newRow("opaque") << QColor::fromRgba(0xFF0055FF) << "#0055FF";
        QTest::newRow("black, transparent") << QColor::fromRgba(0x00000000) << "#000000";
    }
    void colorHex() {
        QFETCH(QColor, color);
        QFETCH(QString, hex);
        QCOMPARE(ThemeSettingsPage::colorHex(color), hex);
    }

    // The built-in themes, then those of the app's theme files, light ones first, each list in
    // registration order; choosing one puts it
    // in force and marks it.
    void listsAndChoice() {
        ThemePageApp app;
        app.start();
        QCOMPARE(app.optionNames(),
                 (QStringList{"Light", "Blue Ocean", "High Contrast", "Brand A", "Brand B", "Aurora Modern", "Cosmic Purple",
                              "|", "Dark", "Aurora Modern Dark", "Cosmic Purple Dark"}));
        QVERIFY(app.option("light")->isChecked());
        app.press(app.option("blue"));
        QCOMPARE(app.controller()->currentThemeId(), QStringLiteral("blue"));
        QTRY_VERIFY(app.option("blue") && app.option("blue")->isChecked());
        QVERIFY(!app.option("light")->isChecked());
        // The expected text comes from the page's present colours, so this checks that the swatch
        // followed the change to "blue" without fixing a palette here.
        QCOMPARE(app.shown<QLabel>("swatchHex_Primary")->text(),
                 ThemeSettingsPage::colorHex(AppThemeData(app.page()).colors().primary));

        // A screen reader meets the choices as radio buttons, the one in force checked, and
        // presses another from the tree.
        QAccessibleInterface *dark = testsupport::findAccessible(app.page(), QAccessible::RadioButton, "Dark");
        QAccessibleInterface *blue = testsupport::findAccessible(app.page(), QAccessible::RadioButton, "Blue Ocean");
        QVERIFY(dark && blue && dark->actionInterface());
        QVERIFY(blue->state().checked && !dark->state().checked);
        // press() clicks with the mouse, so the accessible action needs its own spy, again made
        // before the action.
        QSignalSpy ended(app.page(), &ThemeSettingsPage::actionEnded);
        dark->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!ended.isEmpty() || ended.wait(10000));
        QCOMPARE(app.controller()->currentThemeId(), QStringLiteral("dark"));
        QTRY_VERIFY(app.option("dark") && app.option("dark")->isChecked());
    }

    // Both edges of the day are tried from each side: light holds from 07:00 up to, but not
    // including, 18:00, and dark holds otherwise.
    void recommendation_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("06:59") << QTime(6, 59) << "dark"
                               << "Dark";
        QTest::newRow("07:00") << QTime(7, 0) << "light"
                               << "Light";
        QTest::newRow("17:59") << QTime(17, 59) << "light"
                               << "Light";
        QTest::newRow("18:00") << QTime(18, 0) << "dark"
                               << "Dark";
    }
    void recommendation() {
        QFETCH(QTime, time);
        QFETCH(QString, id);
        QFETCH(QString, name);
        ThemePageApp app;
        app.start();
        // Starting from "blue" makes either recommendation a real change; from "light", a button
        // that did nothing would pass the two daytime rows.
        app.changeTheme(QStringLiteral("blue"));
        app.clock->set(QDateTime(QDate(2026, 12, 15), time, Qt::LocalTime));
        app.press(app.shown<QAbstractButton>("recommendThemeAction"));
        QCOMPARE(app.controller()->currentThemeId(), id);
        QTRY_COMPARE(app.s.snackBarText(), QStringLiteral("Applied recommended theme: ") + name);
    }

    // Following the desktop applies its choice once when turned on, ignores presses on the
    // options meanwhile, and follows the desktop's changes until turned off.
    void followingTheDesktop() {
        ThemePageApp app;
        app.start();
        // Set without a signal, so the dark theme can only come from the page asking when the
        // switch is turned on.
        app.brightness->dark = true;
        app.press(app.shown<QAbstractButton>("followSystemSwitch"));
        QTRY_COMPARE(app.controller()->currentThemeId(), QStringLiteral("dark"));
        QTRY_VERIFY(app.option("dark") && app.option("dark")->isChecked());
        QCOMPARE(app.applied, (QStringList{"light", "dark"}));
        QCOMPARE(app.brightness->reads, 1);
        QVERIFY(app.page()->followsSystem());

        // A bare click, since press() would insist on an actionEnded. That it was ignored shows
        // below, where no "blue" stands between "dark" and "light".
        QTest::mouseClick(app.option("blue"), Qt::LeftButton);
        app.brightness->change(false);
        QTRY_COMPARE(app.controller()->currentThemeId(), QStringLiteral("light"));
        QCOMPARE(app.applied, (QStringList{"light", "dark", "light"}));

        QTRY_VERIFY(app.shown<QAbstractButton>("followSystemSwitch"));
        app.press(app.shown<QAbstractButton>("followSystemSwitch"));
        QVERIFY(!app.page()->followsSystem());
        // With following turned off this change must leave no trace: the list goes from "light"
        // straight to "blue", with no second "dark".
        app.brightness->change(true);
        app.press(app.option("blue"));
        QCOMPARE(app.applied, (QStringList{"light", "dark", "light", "blue"}));
    }

    // "Reset to Default" asks first: only "Reset" forgets the choice.
    void reset_data() {
        QTest::addColumn<QString>("answer"); // a button's name, or "escape"
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancel") << "confirmCancel"
                                << "blue"
                                << "";
        QTest::newRow("dismiss") << "escape"
                                 << "blue"
                                 << "";
        QTest::newRow("reset") << "confirmAccept"
                               << "light"
                               << "Theme reset to default";
    }
    void reset() {
        QFETCH(QString, answer);
        QFETCH(QString, theme);
        QFETCH(QString, message);
        ThemePageApp app;
        app.start();
        app.changeTheme(QStringLiteral("blue"));
        // press() does not fit here: the action ends only after the dialog is answered, so the spy
        // is set up first and waited on after the answer.
        QSignalSpy ended(app.page(), &ThemeSettingsPage::actionEnded);
        QTest::mouseClick(app.shown<QAbstractButton>("resetThemeAction"), Qt::LeftButton);
        QTRY_VERIFY(app.shown<QPushButton>("confirmCancel"));
        QCOMPARE(app.shown<QLabel>("confirmTitle")->text(), QStringLiteral("Reset Theme"));
        if (answer == QLatin1String("escape"))
            QTest::keyClick(app.shown<QWidget>(QStringLiteral("confirmDialog")), Qt::Key_Escape);
        else QTest::mouseClick(app.shown<QPushButton>(answer), Qt::LeftButton);
        QVERIFY(ended.wait(10000));
        QCOMPARE(app.controller()->currentThemeId(), theme);
        // A reset removes the stored key instead of writing "light", so the preference reads as
        // absent; cancelling or dismissing leaves "blue" stored.
        QCOMPARE(app.s.f.prefs->getString(QStringLiteral("selected_theme")),
                 theme == "light" ? std::nullopt : std::optional<QString>(theme));
        QCOMPARE(app.s.snackBarText(), message);
    }

    // The page in every built-in theme at every checked size: nothing clipped or overlapping,
    // readable texts, every control named and reachable.
    void layoutInEveryTheme_data() {
        QTest::addColumn<QString>("theme");
        for (const char *theme : {"light", "dark", "blue", "high_contrast", "brand_a", "brand_b"})
            QTest::newRow(theme) << QString::fromLatin1(theme);
    }
    void layoutInEveryTheme() {
        QFETCH(QString, theme);
        ThemePageApp app;
        app.start();
        if (theme != QLatin1String("light")) app.changeTheme(theme);
        QStringList contrast;
        // The callback runs at each size while the app is laid out for it, so the contrast must be
        // measured there. Findings are gathered with their width and checked after the loop, so
        // one failure reports every size.
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            app.s.screenshot(QStringLiteral("theme_settings_%1_%2x%3").arg(theme).arg(size.width()).arg(size.height()));
            for (const QString &text : lowContrastTexts(app.s.app.get(), app.page()))
                contrast << QStringLiteral("%1: %2").arg(size.width()).arg(text);
        });
        QVERIFY2(contrast.isEmpty(), qPrintable(contrast.join('\n')));
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(ThemeSettingsPageTest)
#include "test_theme_settings_page.moc"
