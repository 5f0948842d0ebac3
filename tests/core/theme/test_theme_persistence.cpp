/*
 * Checks that a chosen theme outlives the application through the preferences file, and what
 * happens when that file is missing, outdated or not writable. Each test works in a temporary
 * directory of its own. Most build a Run, which opens a store there, fills the registry and starts
 * the controller; loading is asynchronous, so they wait for loaded() and then compare the
 * controller with the JSON on disk or with a widget tree. The write-failure test wires the
 * controller by hand to catch its messages, and the legacy mode test uses a bare container.
 */
#include "core/storage/preferences_store.h"
#include "core/storage/storage_providers.h"
#include "core/theme/qt/theme_binding.h"
#include "core/theme/qt/theme_controller_provider.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_data.h"
#include "core/theme/theme_local_data_source_impl.h"
#include "core/theme/theme_providers.h"
#include "core/theme/theme_repository.h"
#include "core/theme/theme_service.h"
#include "core/theme/tokens/app_colors.h"
#include "run_task.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

namespace {
// A file that is absent or holds no JSON object gives an empty object, so a check that a key is
// missing also passes when nothing was ever written.
QJsonObject fileContent(const QTemporaryDir &dir) {
    QFile file(dir.filePath(PreferencesStore::fileName()));
    if (!file.open(QIODevice::ReadOnly)) return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Callers use this before they open a store on `dir`, so the values look like the leftovers of an
// earlier run. The file is closed, and so flushed, when the helper returns.
void writePreferences(const QTemporaryDir &dir, const QJsonObject &values) {
    QFile file(dir.filePath(PreferencesStore::fileName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(values).toJson());
}

// One run of the application over the preferences in `dir`: its container with the registry
// filled as at start, and its theme controller once loaded.
struct Run {
    // Declared first and so destroyed last: the subscription goes first, then this run's share of
    // the controller, then the container.
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<ThemeController> controller;
    ProviderSubscription keep;

    // The registry is filled before the controller provider is first listened to, so the
    // controller starts with the themes already registered.
    explicit Run(const QTemporaryDir &dir) {
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{sharedPreferencesProvider.overrideWithValue(PreferencesStore::open(dir.path()))});
        testsupport::runTask(setUpThemes(*container->read(themeRegistryProvider)));
        keep = container->listen(appThemeControllerProvider, [] {});
        controller = container->read(appThemeControllerProvider);
    }
    // Asks for both a config and the end of loading, so a test neither dereferences an empty
    // currentConfig() nor compares ids in the middle of a load.
    bool loaded() const { return controller->currentConfig().has_value() && !controller->isLoading(); }
};
} // namespace

class ThemePersistenceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choiceSurvivesARestart() {
        QTemporaryDir dir;
        {
            // The block ends the first run before the second opens the directory, so the choice
            // can pass between them only through the file.
            Run first(dir);
            QTRY_VERIFY_WITH_TIMEOUT(first.loaded(), 5000);
            QCOMPARE(first.controller->currentThemeId(), QStringLiteral("light"));
            QVERIFY(!fileContent(dir).contains("selected_theme")); // the initial load writes nothing
            // The file is read straight after this task, so the choice has to be on disk by the
            // time changeTheme() completes, not at some later flush.
            testsupport::runTask(first.controller->changeTheme("cosmic_purple"));
            QCOMPARE(fileContent(dir).value("selected_theme").toString(), QStringLiteral("cosmic_purple"));
        }
        {
            Run second(dir);
            QTRY_VERIFY_WITH_TIMEOUT(second.loaded(), 5000);
            QCOMPARE(second.controller->currentThemeId(), QStringLiteral("cosmic_purple"));
            QCOMPARE(second.controller->currentConfig()->displayName, QStringLiteral("Cosmic Purple"));
            // Resetting removes the key instead of storing "light", so the third run starts from
            // an absent value, as the first did.
            testsupport::runTask(second.controller->resetToDefault());
            QVERIFY(!fileContent(dir).contains("selected_theme"));
        }
        Run third(dir);
        QTRY_VERIFY_WITH_TIMEOUT(third.loaded(), 5000);
        QCOMPARE(third.controller->currentThemeId(), QStringLiteral("light"));
    }

    // A stored theme that no longer exists starts in light and stays stored until the user
    // chooses again.
    void storedThemeGone() {
        QTemporaryDir dir;
        writePreferences(dir, QJsonObject{{"selected_theme", "deleted_file_theme"}});
        Run run(dir);
        QTRY_VERIFY_WITH_TIMEOUT(run.loaded(), 5000);
        QCOMPARE(run.controller->currentThemeId(), QStringLiteral("light"));
        // Compared only after loading has ended, so a fallback written back during the load would
        // show up here.
        QCOMPARE(fileContent(dir).value("selected_theme").toString(), QStringLiteral("deleted_file_theme"));
    }

    // A store that cannot be written: the failure is reported and the theme is applied anyway.
    void failingWritesAreReported() {
        QTemporaryDir dir;
        // Opened before a directory takes the file's name, so opening meets an empty folder and
        // the trouble starts with the later writes.
        auto store = PreferencesStore::open(dir.path());
        QVERIFY(QDir(dir.path()).mkdir(PreferencesStore::fileName())); // the file cannot be replaced now
        QStringList console;
        auto registry = std::make_shared<ThemeRegistry>();
        registry->initialize();
        // The lambda holds `console` by reference. The data source ends up owned by the controller
        // through the repository and the service, and `console` is declared before the controller,
        // so it outlives them all.
        auto dataSource = std::make_unique<ThemeLocalDataSourceImpl>(
            store, [&console](const QString &l) { console.append(l); });
        ThemeController controller(std::make_unique<ThemeService>(
            std::make_unique<ThemeRepositoryImpl>(std::move(dataSource), registry), registry));
        controller.initialize();

        testsupport::runTask(controller.changeTheme("dark"));
        QCOMPARE(controller.currentThemeId(), QStringLiteral("dark"));
        // The list has been filling since construction, so a size of 1 also shows that
        // initialize() reported nothing.
        QCOMPARE(console.size(), 1);
        QVERIFY2(console[0].startsWith("Failed to save theme preference: "), qPrintable(console[0]));

        testsupport::runTask(controller.resetToDefault());
        QCOMPARE(controller.currentThemeId(), QStringLiteral("light"));
        QCOMPARE(console.size(), 2);
        QVERIFY2(console[1].startsWith("Failed to clear theme preference: "), qPrintable(console[1]));
    }

    void legacyThemeMode_data() {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<ThemeMode>("expected");
        QTest::addColumn<bool>("fails");
        // A null value stands for no stored key. It gives light just as the two bad values do, so
        // only the `fails` column tells a normal first start from a rejected value.
        QTest::newRow("absent") << QJsonValue() << ThemeMode::light << false;
        QTest::newRow("0 system") << QJsonValue(0) << ThemeMode::system << false;
        QTest::newRow("2 dark") << QJsonValue(2) << ThemeMode::dark << false;
        QTest::newRow("5 fails, light") << QJsonValue(5) << ThemeMode::light << true;
        QTest::newRow("text fails, light") << QJsonValue("dark") << ThemeMode::light << true;
    }
    void legacyThemeMode() {
        QFETCH(QJsonValue, stored);
        QFETCH(ThemeMode, expected);
        QFETCH(bool, fails);
        QTemporaryDir dir;
        // The null row writes no file at all, rather than a key holding a JSON null.
        if (!stored.isNull()) writePreferences(dir, QJsonObject{{"app_theme_mode", stored}});
        ProviderContainer container({sharedPreferencesProvider.overrideWithValue(PreferencesStore::open(dir.path()))});
        auto keep = container.listen(themeProvider, [] {});
        QTRY_VERIFY_WITH_TIMEOUT(!container.read(themeNotifierProvider)->state().isLoading(), 5000);
        QCOMPARE(container.read(themeProvider)->themeMode(), expected);
        QCOMPARE(container.read(themeNotifierProvider)->state().hasError(), fails);
    }

    // The theme chosen through the controller reaches the screen of the instance at once.
    void screenFollowsTheController() {
        QTemporaryDir dir;
        Run run(dir);
        QWidget root;
        auto *label = new QLabel(QStringLiteral("Bàn 1"), &root);
        ThemeScope *scope = ThemeScope::install(&root);
        // Bound before the load is waited for, so even the first theme reaches the scope through
        // the binding; the test never sets it directly.
        followActiveTheme(scope, *run.container);
        QTRY_VERIFY_WITH_TIMEOUT(run.loaded(), 5000);
        const auto registry = run.container->read(themeRegistryProvider);
        QTRY_COMPARE_WITH_TIMEOUT(scope->themeData(), registry->getThemeByStringId("light")->themeData, 5000);
        // The lookup starts from a child label, though only the scope on the root was bound.
        QCOMPARE(ThemeControllerProvider::of(label), run.controller.get());

        // Created once the light theme has arrived, so it counts the switch to dark alone.
        QSignalSpy changes(scope, &ThemeScope::themeChanged);
        testsupport::runTask(run.controller->changeTheme("dark"));
        QCOMPARE(scope->themeData(), registry->getThemeByStringId("dark")->themeData);
        QCOMPARE(changes.size(), 1); // once, though the controller reported loading on and off too
        QCOMPARE(label->palette().color(QPalette::WindowText), AppColors::dark().textPrimary);
    }
};

QEV_TEST_CLASS(ThemePersistenceTest)
#include "test_theme_persistence.moc"
