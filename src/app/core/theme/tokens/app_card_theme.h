/*
 * Declares the look of a card as a plain value, either derived from other token groups or blended
 * from two cards.
 */
#pragma once

#include "core/theme/tokens/app_shadow.h"
#include "core/theme/tokens/theme_extension.h"

#include <QColor>
#include <QList>
#include <QMarginsF>

namespace qev {

// Forward declarations are enough because these types appear here only as references; code that
// calls fromTokens needs their full definitions.
struct AppColors;
struct AppElevation;
struct AppSpacing;
struct AppRadius;

// How cards look, derived from the other token groups.
struct AppCardTheme final : ThemeExtensionOf<AppCardTheme> {
    // A default-constructed card has invalid colours, no shadows and zero padding; fromTokens sets
    // every field.
    QColor backgroundColor;
    QColor borderColor;
    double borderWidth = 1;
    double borderRadius = 8;
    QList<AppShadow> shadows;
    QMarginsF padding;
    QMarginsF compactPadding;

    static AppCardTheme fromTokens(const AppColors &colors, const AppElevation &elevation, const AppSpacing &spacing,
                                   const AppRadius &radius);
    AppCardTheme lerp(const AppCardTheme &other, double t) const;

    bool operator==(const AppCardTheme &) const = default;
};

} // namespace qev
