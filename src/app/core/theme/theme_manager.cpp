/*
 * Finds theme files in the asset bundle, loads them through the loader and registers the results.
 * Paths come from the bundle's manifest, or from a fixed list when that gives none. Failures are
 * contained at each level, so initialize completes even if nothing loads.
 */
#include "core/theme/theme_manager.h"

#include "core/theme/theme_json_loader_impl.h"
#include "core/theme/theme_registry.h"

#include <algorithm>

namespace qev {

ThemeManager::ThemeManager(ThemeRegistry &registry, std::unique_ptr<ThemeJsonLoader> loader, AssetBundle bundle)
    : m_registry(registry), m_loader(std::move(loader)), m_bundle(std::move(bundle)) {}

QCoro::Task<void> ThemeManager::initialize() {
    try {
        co_await loadAllThemes();
    } catch (...) {
        // Built-in themes stay whatever the files hold.
    }
}

QCoro::Task<void> ThemeManager::loadAllThemes() {
    QStringList paths;
    try {
        paths = discoverThemePaths(m_bundle.manifest(QStringLiteral("assets/themes")));
    } catch (...) {
        // A manifest that cannot be read is treated like one without themes: the empty list
        // selects the fallback paths.
        paths.clear();
    }
    co_await loadThemesFromAssets(paths.isEmpty() ? fallbackThemePaths() : paths);
}

// Owns its list, as the loop is suspended at each load. Files are loaded one after another, so
// registration follows the order of the paths.
QCoro::Task<void> ThemeManager::loadThemesFromAssets(QStringList paths) {
    for (const QString &path : paths) {
        try {
            if (auto config = co_await m_loader->loadThemeFromAsset(path)) m_registry.registerTheme(*config);
        } catch (...) {
            // One bad file never keeps the others out.
        }
    }
}

// Keeps "assets/themes/a.json" but drops "assets/themes/previews/a.json" and files of other types.
QStringList ThemeManager::discoverThemePaths(const QStringList &manifest) {
    QStringList paths;
    for (const QString &path : manifest)
        if (path.startsWith(QLatin1String("assets/themes/")) && path.endsWith(QLatin1String(".json")) &&
            !path.contains(QLatin1String("/previews/")))
            paths.append(path);
    // Code-unit order, so the same files always load in the same order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

const QStringList &ThemeManager::fallbackThemePaths() {
    static const QStringList paths{
        QStringLiteral("assets/themes/aurora_modern_theme.json"),
        QStringLiteral("assets/themes/aurora_modern_dark_theme.json"),
        QStringLiteral("assets/themes/cosmic_purple_theme.json"),
        QStringLiteral("assets/themes/cosmic_purple_dark_theme.json"),
    };
    return paths;
}

std::unique_ptr<ThemeManager> createThemeManager(ThemeRegistry &registry, AssetBundle bundle, ConsoleLineSink console) {
    // The loader gets a copy of the bundle, and only afterwards is the original moved into the
    // manager. Moving it first would hand the loader an emptied one.
    auto loader = std::make_unique<ThemeJsonLoaderImpl>(bundle, std::move(console));
    return std::make_unique<ThemeManager>(registry, std::move(loader), std::move(bundle));
}

} // namespace qev
