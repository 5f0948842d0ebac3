#pragma once

#include "core/theme/theme_data.h"

namespace qev {

enum class ThemeMode { system, light, dark };

// The older fixed light and dark looks, used until the theme controller has a theme in force.
// Their data carries no token groups, so token readers get the light defaults under them.
class AppTheme {
public:
    explicit AppTheme(ThemeMode mode = ThemeMode::light) : m_themeMode(mode) {}

    ThemeMode themeMode() const { return m_themeMode; }
    ThemeData lightTheme() const { return build(Brightness::light); }
    ThemeData darkTheme() const { return build(Brightness::dark); }

    bool operator==(const AppTheme &) const = default;

private:
    static ThemeData build(Brightness brightness);

    ThemeMode m_themeMode;
};

} // namespace qev
