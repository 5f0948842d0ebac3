#pragma once

#include "core/theme/tokens/theme_extension.h"

#include <QColor>
#include <QLatin1StringView>

#include <array>

namespace qev {

struct AppColors;

// Colours of one button variant. A plain value, carried by AppButtonTheme.
struct AppButtonVariantTheme {
    QColor background;
    QColor foreground;
    QColor border;
    QColor disabledBackground;
    QColor disabledForeground;
    QColor hoverOverlay;
    QColor focusOverlay;
    QColor pressedOverlay;

    AppButtonVariantTheme lerp(const AppButtonVariantTheme &other, double t) const;
    bool operator==(const AppButtonVariantTheme &) const = default;
};

// The seven button variants, derived from a theme's colours.
struct AppButtonTheme final : ThemeExtensionOf<AppButtonTheme> {
    AppButtonVariantTheme primary;
    AppButtonVariantTheme secondary;
    AppButtonVariantTheme outline;
    AppButtonVariantTheme ghost;
    AppButtonVariantTheme success;
    AppButtonVariantTheme warning;
    AppButtonVariantTheme danger;

    static AppButtonTheme fromColors(const AppColors &colors);
    AppButtonTheme lerp(const AppButtonTheme &other, double t) const;

    struct Variant {
        QLatin1StringView name;
        AppButtonVariantTheme AppButtonTheme::*member;
    };
    // The variants by name, in order.
    static const std::array<Variant, 7> &variants();

    bool operator==(const AppButtonTheme &) const = default;
};

} // namespace qev
