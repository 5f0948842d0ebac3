#pragma once

#include <memory>

namespace qev {

class AppTheme;
class ThemeController;
class ThemeData;

// The theme data an application instance shows: the controller's theme once it has one in
// force, else the older fixed theme of the legacy mode (light or dark; "system" follows
// `systemIsDark`). The same theme gives the same data object, so callers can tell a change.
std::shared_ptr<const ThemeData> activeThemeData(const ThemeController *controller, const AppTheme &legacy,
                                                 bool systemIsDark = false);

} // namespace qev
