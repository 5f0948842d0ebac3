/*
 * Defines the built-in themes as colour sets and turns each into full theme data through
 * buildTokenThemeData. Apart from the dark one, they all start from the light colours and name
 * just the ones that differ. Each call of builtInThemes builds new data objects, while
 * lightThemeData keeps one for the life of the process.
 */
#include "core/theme/built_in_themes.h"

#include "core/theme/token_theme.h"

namespace qev {

namespace {
// The isDark flag goes into both the tokens and the configuration, so the two can't disagree.
AppThemeConfig make(AppThemeId id, const char *name, const char *description, const AppColors &colors,
                    bool isDark = false) {
    ThemeTokens tokens;
    tokens.isDark = isDark;
    tokens.colors = colors;
    return AppThemeConfig::fromEnumId(id, QString::fromUtf8(name), QString::fromUtf8(description),
                                      std::make_shared<const ThemeData>(buildTokenThemeData(tokens)), isDark);
}

QColor argb(QRgb value) { return QColor::fromRgba(value); }
} // namespace

QList<AppThemeConfig> builtInThemes() {
    const AppColors light = AppColors::light();
    const QColor black = argb(0xFF000000);
    const QColor white = argb(0xFFFFFFFF);
    // Light must stay first, because lightThemeData takes the first entry.
    return {
        make(AppThemeId::light, "Light", "Clean and bright theme", light),
        make(AppThemeId::dark, "Dark", "Easy on the eyes dark theme", AppColors::dark(), true),
        make(AppThemeId::blue, "Blue Ocean", "Professional blue theme",
             light.copyWith({.primary = argb(0xFF1565C0), .primaryContainer = argb(0xFFBBDEFB)})),
        make(AppThemeId::highContrast, "High Contrast", "Maximum contrast for accessibility",
             light.copyWith({.primary = black,
                             .onPrimary = white,
                             .surface = white,
                             .onSurface = black,
                             .textPrimary = black,
                             .border = black})),
        // The brand colours are the deeper shades of their hues: white text on them, and they as
        // text on white or on their container, stay readable (at least 4.5:1).
        make(AppThemeId::brandA, "Brand A", "Energetic pink brand theme",
             light.copyWith({.primary = argb(0xFFC2185B), .primaryContainer = argb(0xFFFCE4EC)})),
        make(AppThemeId::brandB, "Brand B", "Fresh green nature theme",
             light.copyWith({.primary = argb(0xFF1B5E20), .primaryContainer = argb(0xFFE8F5E9)})),
    };
}

std::shared_ptr<const ThemeData> lightThemeData() {
    // The temporary list is gone after this line, but the shared pointer keeps its data alive.
    // Later calls return the same object, so callers can compare pointers.
    static const std::shared_ptr<const ThemeData> light = builtInThemes().first().themeData;
    return light;
}

} // namespace qev
