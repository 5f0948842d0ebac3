/*
 * Checks how a theme is chosen, kept and restored, from the registry's built-in list up to the
 * controller's signals. Each controller test stacks a ThemeController on a service, a repository
 * and an in-memory data source, so a saved choice lands in a StoredChoice that the test can fill
 * and inspect. Filling that record before initialize() plays the part of an earlier run. One
 * initialized registry serves most test functions, and those that need other themes build their
 * own.
 */
#include "core/theme/app_theme_id.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_data.h"
#include "core/theme/theme_registry.h"
#include "core/theme/theme_service.h"
#include "core/theme/tokens/app_colors.h"
#include "core/utils/clock.h"
#include "run_task.h"
#include "test_registry.h"
#include "theme_test_support.h"

#include <QSignalSpy>
#include <QTest>

using namespace qev;

namespace {
// The stored choice, shared between "runs" of the controller.
struct StoredChoice {
    // Empty means that nothing is stored, which is a different state from holding the default
    // theme's id.
    std::optional<QString> value;
    // Counts saves and clears alike, so a test can tell "left alone" from "written again with the
    // same value".
    int writes = 0;
};

class MemoryThemeDataSource final : public ThemeLocalDataSource {
public:
    explicit MemoryThemeDataSource(std::shared_ptr<StoredChoice> store) : m_store(std::move(store)) {}
    std::optional<QString> getSavedThemeString() const override { return m_store->value; }
    // The coroutine has no suspension point, so value and count change together. The id is taken
    // by value, which gives the coroutine its own copy.
    QCoro::Task<void> saveThemeString(QString id) override {
        m_store->value = id;
        m_store->writes += 1;
        co_return;
    }
    // Clearing empties the value instead of saving a default id, and it counts as a write too.
    QCoro::Task<void> clearTheme() override {
        m_store->value.reset();
        m_store->writes += 1;
        co_return;
    }

private:
    std::shared_ptr<StoredChoice> m_store;
};

// The registry is handed to both the repository and the service, so it is copied for the first and
// both look themes up in the same instance. Tests that do not depend on the time leave the clock
// at its default.
std::unique_ptr<ThemeService> serviceOver(std::shared_ptr<const ThemeRegistry> registry,
                                          std::shared_ptr<StoredChoice> store,
                                          std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>()) {
    auto repository = std::make_unique<ThemeRepositoryImpl>(std::make_unique<MemoryThemeDataSource>(store), registry);
    return std::make_unique<ThemeService>(std::move(repository), registry, std::move(clock));
}
} // namespace

class ThemeSelectionTest : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<ThemeRegistry> m_registry = std::make_shared<ThemeRegistry>();

private Q_SLOTS:
    // Qt Test runs this once before the other test functions. They share the filled registry, so
    // none of them may register into it.
    void initTestCase() { m_registry->initialize(); }

    void builtInThemes() {
        // The order is checked as well as the ids. The extra parentheses keep the commas inside
        // the braces from splitting the macro's arguments.
        QCOMPARE(ids(m_registry->getAllThemes()),
                 (QStringList{"light", "dark", "blue", "high_contrast", "brand_a", "brand_b"}));
        const auto blue = *m_registry->getThemeByStringId("blue");
        QCOMPARE(blue.displayName, QStringLiteral("Blue Ocean"));
        QCOMPARE(blue.description, QStringLiteral("Professional blue theme"));
        const AppColors blueColors = *blue.themeData->extension<AppColors>();
        QCOMPARE(blueColors.primary, QColor::fromRgba(0xFF1565C0));
        QCOMPARE(blueColors.primaryContainer, QColor::fromRgba(0xFFBBDEFB));
        // Blue brings its own primary colours, but its secondary stays the light palette's.
        QCOMPARE(blueColors.secondary, AppColors::light().secondary);
        const auto contrast = *m_registry->getThemeByStringId("high_contrast");
        QCOMPARE(contrast.themeData->extension<AppColors>()->border, QColor(0, 0, 0));
        QCOMPARE(contrast.themeData->extension<AppColors>()->surface, QColor(255, 255, 255));
        const auto dark = *m_registry->getThemeByStringId("dark");
        QVERIFY(dark.isDark && dark.themeData->isDark());
        QCOMPARE(*dark.themeData->extension<AppColors>(), AppColors::dark());
        QVERIFY(m_registry->hasTheme(AppThemeId::brandB));
        // The lookup wants the exact id, "brand_b"; a differently spelled name finds nothing.
        QVERIFY(!m_registry->hasThemeByStringId("Brand B"));

        // A theme file with a built-in id takes its place.
        ThemeRegistry registry;
        registry.initialize();
        registry.registerTheme(AppThemeConfig{"blue", "File Blue", "", std::make_shared<ThemeData>(), false});
        // Index 2 is where "blue" stood in the list above. The count stays at six because the
        // entry is replaced in place, not appended as a seventh.
        QCOMPARE(registry.getAllThemes()[2].displayName, QStringLiteral("File Blue"));
        QCOMPARE(registry.getAllThemes().size(), 6);
    }

    void themeIdFromString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<AppThemeId>("expected");
        QTest::newRow("high_contrast") << "high_contrast" << AppThemeId::highContrast;
        QTest::newRow("brand_a") << "brand_a" << AppThemeId::brandA;
        // Text that is no built-in id gives light instead of an error, so the result alone cannot
        // tell "light" from an unknown id.
        QTest::newRow("display name") << "High Contrast" << AppThemeId::light;
        QTest::newRow("file theme id") << "aurora_modern" << AppThemeId::light;
    }
    void themeIdFromString() {
        QFETCH(QString, text);
        QFETCH(AppThemeId, expected);
        QCOMPARE(appThemeIdFromString(text), expected);
    }

    void initialTheme_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing stored") << std::optional<QString>() << "light";
        QTest::newRow("brand_b stored") << std::optional<QString>("brand_b") << "brand_b";
        // The stored id is no longer registered, so light is shown. The stored text itself stays,
        // as the comparison at the end of initialTheme() demands.
        QTest::newRow("theme gone") << std::optional<QString>("removed_file_theme") << "light";
    }
    void initialTheme() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, expected);
        auto store = std::make_shared<StoredChoice>(StoredChoice{stored, 0});
        ThemeController controller(serviceOver(m_registry, store));
        QVERIFY(!controller.currentConfig());
        // Attached before initialize() so that the single signal of the first load is counted.
        QSignalSpy changes(&controller, &ThemeController::stateChanged);
        controller.initialize();
        QCOMPARE(controller.currentThemeId(), expected);
        QCOMPARE(controller.currentConfig()->id, expected);
        QVERIFY(!controller.isLoading());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(store->value, stored); // the initial load never writes
        QCOMPARE(store->writes, 0);
    }

    void changeTheme() {
        auto store = std::make_shared<StoredChoice>();
        ThemeController controller(serviceOver(m_registry, store));
        controller.initialize();
        QSignalSpy changes(&controller, &ThemeController::stateChanged);
        QList<bool> loadingSeen;
        // Samples isLoading() at the moment of each signal, since the final state alone would not
        // show the steps in between.
        connect(&controller, &ThemeController::stateChanged, this, [&] { loadingSeen.append(controller.isLoading()); });

        testsupport::runTask(controller.changeTheme("dark"));
        QCOMPARE(controller.currentThemeId(), QStringLiteral("dark"));
        QCOMPARE(controller.currentConfig()->displayName, QStringLiteral("Dark"));
        QCOMPARE(store->value, std::optional<QString>("dark"));
        // Three signals for one change: the first two arrive while loading is on, and the last one
        // reports it off.
        QCOMPARE(loadingSeen, (QList<bool>{true, true, false}));

        // The theme in force: nobody is told, nothing is written.
        changes.clear();
        testsupport::runTask(controller.changeTheme("dark"));
        QCOMPARE(changes.size(), 0);
        QCOMPARE(store->writes, 1);

        // Not registered: loading on and off, nothing else.
        testsupport::runTask(controller.changeTheme("nope"));
        // The spy was cleared before the repeated "dark", which added no signal, so both of these
        // come from "nope".
        QCOMPARE(changes.size(), 2);
        QCOMPARE(controller.currentThemeId(), QStringLiteral("dark"));
        QCOMPARE(store->value, std::optional<QString>("dark"));
        QCOMPARE(store->writes, 1);

        // The flag says whether the system is dark: false selects "light", true selects "dark".
        testsupport::runTask(controller.applySystemTheme(false));
        QCOMPARE(controller.currentThemeId(), QStringLiteral("light"));
        testsupport::runTask(controller.applySystemTheme(true));
        QCOMPARE(controller.currentThemeId(), QStringLiteral("dark"));
    }

    void resetRemovesTheStoredChoice() {
        auto store = std::make_shared<StoredChoice>(StoredChoice{QStringLiteral("light"), 0});
        ThemeController controller(serviceOver(m_registry, store));
        controller.initialize();
        QSignalSpy changes(&controller, &ThemeController::stateChanged);
        testsupport::runTask(controller.resetToDefault());
        // The theme is light before and after, yet three signals arrive: a reset does not take the
        // early exit that changeTheme() takes for the theme in force, so the stored choice still
        // gets removed.
        QCOMPARE(changes.size(), 3);
        QCOMPARE(store->value, std::optional<QString>());
        QCOMPARE(controller.currentThemeId(), QStringLiteral("light"));
    }

    void lists() {
        ThemeController controller(serviceOver(m_registry, std::make_shared<StoredChoice>()));
        QCOMPARE(ids(controller.getDarkThemes()), QStringList{"dark"});
        // Five light themes and one dark make up the six, so the high contrast theme counts as
        // light.
        QCOMPARE(controller.getLightThemes().size(), 5);
        QCOMPARE(controller.availableThemes().size(), 6);
    }

    void recommendedTheme_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("darkRegistered");
        QTest::addColumn<QString>("expected");
        // The rows sit on both sides of each limit: light begins at 07:00 exactly and ends just
        // before 18:00, where dark takes over.
        QTest::newRow("06:59") << QTime(6, 59) << true << "dark";
        QTest::newRow("07:00") << QTime(7, 0) << true << "light";
        QTest::newRow("17:59") << QTime(17, 59) << true << "light";
        QTest::newRow("18:00") << QTime(18, 0) << true << "dark";
        // Midnight calls for dark, but only light is registered here, so the recommendation falls
        // back to it.
        QTest::newRow("midnight without dark") << QTime(0, 0) << false << "light";
    }
    void recommendedTheme() {
        QFETCH(QTime, time);
        QFETCH(bool, darkRegistered);
        QFETCH(QString, expected);
        auto registry = std::make_shared<ThemeRegistry>();
        if (darkRegistered) registry->initialize();
        else registry->registerTheme(AppThemeConfig{"light", "Light", "", std::make_shared<ThemeData>(), false});
        auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 2), time));
        // No repository is needed: the recommendation comes from the clock and the registry, not
        // from a stored choice.
        ThemeService service(nullptr, registry, clock);
        QCOMPARE(service.getRecommendedTheme(), expected);
    }
};

QEV_TEST_CLASS(ThemeSelectionTest)
#include "test_theme_selection.moc"
