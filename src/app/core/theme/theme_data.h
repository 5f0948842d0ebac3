#pragma once

#include "core/theme/color_scheme.h"
#include "core/theme/tokens/app_text_style.h"
#include "core/theme/tokens/app_typography.h"
#include "core/theme/tokens/theme_extension.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

// App bar settings a theme may give; empty fields leave the bar's own defaults.
struct AppBarThemeData {
    std::optional<QColor> backgroundColor;
    std::optional<QColor> foregroundColor;
    std::optional<QColor> iconColor;
    std::optional<QColor> actionsIconColor;
    std::optional<double> toolbarHeight;
    std::optional<double> elevation;
    std::optional<AppTextStyle> titleTextStyle;
    std::optional<bool> centerTitle;
};

// Card settings of the older fixed themes.
struct CardThemeData {
    std::optional<QColor> color;
    std::optional<double> elevation;
    std::optional<double> borderRadius;
};

// Text field settings of the older fixed themes.
struct InputDecorationThemeData {
    bool outlined = false;
    std::optional<double> borderRadius;
    std::optional<QMarginsF> contentPadding;
};

// Everything one theme says about the look: the base settings the toolkit layer uses for what it
// paints itself, and the token groups that screens read. Immutable once built.
class ThemeData {
public:
    Brightness brightness = Brightness::light;
    ColorScheme colorScheme = ColorScheme::fromSeed(QColor::fromRgba(0xFF6750A4), Brightness::light);
    std::optional<QColor> primaryColor;
    std::optional<QColor> scaffoldBackgroundColor;
    std::optional<QString> fontFamily;
    std::optional<QColor> iconColor;
    // The 15 text roles when the theme fixes them outside its tokens.
    std::optional<AppTypography> textTheme;
    AppBarThemeData appBarTheme;
    CardThemeData cardTheme;
    InputDecorationThemeData inputDecorationTheme;
    // Token groups, at most one of each kind, in the order the theme lists them.
    QList<std::shared_ptr<const ThemeExtension>> extensions;

    bool isDark() const { return brightness == Brightness::dark; }

    // The group of kind T, or nothing when the theme does not carry one.
    template<typename T>
    const T *extension() const {
        for (const auto &e : extensions)
            if (const auto *found = dynamic_cast<const T *>(e.get())) return found;
        return nullptr;
    }
};

// The group of kind T that `data` carries, else `fallback`.
template<typename T>
T extensionOr(const ThemeData &data, const T &fallback = T{}) {
    if (const T *group = data.extension<T>()) return *group;
    return fallback;
}

} // namespace qev
