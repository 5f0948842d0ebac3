/*
 * Wires the theme objects together. The controller's repository and service share one registry, so
 * a saved id is checked against the very themes on offer. A second, separate chain turns the
 * stored mode into an AppTheme without using the registry.
 */
#include "core/theme/theme_providers.h"

#include "core/storage/storage_providers.h"
#include "core/theme/theme_local_data_source_impl.h"
#include "core/theme/theme_manager.h"
#include "core/theme/theme_repository.h"
#include "core/theme/theme_service.h"
#include "core/utils/async.h"

namespace qev {

const Provider<ThemeRegistry> themeRegistryProvider{"themeRegistryProvider",
                                                    [](Ref &) { return std::make_shared<ThemeRegistry>(); }};

const Provider<ThemeController> appThemeControllerProvider{
    "appThemeControllerProvider",
    [](Ref &ref) {
        std::shared_ptr<const ThemeRegistry> registry = ref.watch(themeRegistryProvider);
        auto dataSource = std::make_unique<ThemeLocalDataSourceImpl>(ref.watch(sharedPreferencesProvider));
        // The registry pointer is copied here, not moved, because the service built next takes the
        // same one.
        auto repository = std::make_unique<ThemeRepositoryImpl>(std::move(dataSource), registry);
        auto controller = std::make_shared<ThemeController>(
            std::make_unique<ThemeService>(std::move(repository), registry));
        // Called inside the factory, so whoever watches the provider gets a controller that has
        // already been initialized.
        controller->initialize();
        return controller;
    },
    AutoDispose};

const Provider<ThemeNotifier> themeNotifierProvider{
    "themeNotifierProvider",
    [](Ref &ref) { return std::make_shared<ThemeNotifier>(ref.watch(sharedPreferencesProvider)); }, AutoDispose};

const Provider<AppTheme> currentThemeProvider{
    "currentThemeProvider",
    [](Ref &ref) {
        const AsyncValue<AppTheme> &state = ref.watch(themeNotifierProvider)->state();
        // A stored mode of 7, for instance, leaves the notifier with a failure and no data, so
        // value() is not called and light is used.
        return state.hasData() ? state.value() : AppTheme(ThemeMode::light);
    },
    AutoDispose};

const Provider<AppTheme> themeProvider{"themeProvider", [](Ref &ref) { return *ref.watch(currentThemeProvider); }};

QCoro::Task<void> setUpThemes(ThemeRegistry &registry, AssetBundle bundle) {
    try {
        // The built-in themes go first: a failure while loading files still leaves them
        // registered, and a file that reuses a built-in id takes that theme's place.
        registry.initialize();
        auto manager = createThemeManager(registry, std::move(bundle));
        co_await manager->initialize();
    } catch (...) {
        // Whatever was registered stays; the start goes on.
    }
}

} // namespace qev
