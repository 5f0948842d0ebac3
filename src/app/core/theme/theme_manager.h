#pragma once

#include "core/theme/asset_bundle.h"
#include "core/theme/theme_json_loader.h"
#include "core/utils/console_line.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <memory>

namespace qev {

class ThemeRegistry;

// Finds the theme files among the assets and registers every theme that loads.
class ThemeManager {
public:
    ThemeManager(ThemeRegistry &registry, std::unique_ptr<ThemeJsonLoader> loader, AssetBundle bundle = AssetBundle());

    // Loads all theme files; never fails.
    QCoro::Task<void> initialize();
    // The discovered theme files, else the fallback list.
    QCoro::Task<void> loadAllThemes();
    // Loads each path in order and registers each theme that loads; a later file with an id
    // registered before replaces that theme in its place.
    QCoro::Task<void> loadThemesFromAssets(QStringList paths);

    // Theme files among the manifest's paths: under "assets/themes/", ending in ".json", not in a
    // "previews" folder; sorted.
    static QStringList discoverThemePaths(const QStringList &manifest);
    // The files loaded when discovery finds none.
    static const QStringList &fallbackThemePaths();

private:
    ThemeRegistry &m_registry;
    std::unique_ptr<ThemeJsonLoader> m_loader;
    AssetBundle m_bundle;
};

// A manager over the application's own assets.
std::unique_ptr<ThemeManager> createThemeManager(ThemeRegistry &registry, AssetBundle bundle = AssetBundle(),
                                                 ConsoleLineSink console = consoleLine);

} // namespace qev
