#pragma once

#include "core/providers/provider_container.h"
#include "core/theme/app_theme.h"
#include "core/theme/asset_bundle.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_registry.h"

namespace qev {

// The themes of this app instance. Start-up fills it (setUpThemes) before the root is built; it
// does not change afterwards.
extern const Provider<ThemeRegistry> themeRegistryProvider;
// The one theme controller of the instance, over the preferences store and the registry. Its
// initial load starts when it is built; watchers are told after it and after every change.
extern const Provider<ThemeController> appThemeControllerProvider;

// The older fixed theme, by the stored "app_theme_mode".
extern const Provider<ThemeNotifier> themeNotifierProvider;
// The loaded older theme; light while it loads or when the load failed.
extern const Provider<AppTheme> currentThemeProvider;
extern const Provider<AppTheme> themeProvider;

// Registers the built-in themes, then loads the theme files among `bundle`'s assets. Never fails:
// start-up goes on with whatever was registered.
QCoro::Task<void> setUpThemes(ThemeRegistry &registry, AssetBundle bundle = AssetBundle());

} // namespace qev
