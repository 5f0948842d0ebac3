/*
 * Holds the colours of a text input as one value that a theme can carry, blend and compare.
 * Default construction leaves the colours invalid; a usable set comes from fromColors or from
 * blending two filled sets.
 */
#pragma once

#include "core/theme/tokens/theme_extension.h"

#include <QColor>

namespace qev {

struct AppColors;

// Colours of text inputs, derived from a theme's colours.
struct AppInputTheme final : ThemeExtensionOf<AppInputTheme> {
    QColor fillColor;
    QColor hoverFillColor;
    QColor borderColor;
    QColor focusedBorderColor;
    QColor errorBorderColor;
    QColor labelColor;
    QColor focusedLabelColor;
    QColor errorLabelColor;
    QColor hintColor;
    QColor helperColor;
    QColor errorTextColor;
    QColor cursorColor;
    QColor selectionColor;

    static AppInputTheme fromColors(const AppColors &colors);
    AppInputTheme lerp(const AppInputTheme &other, double t) const;

    // The base class compares as equal, so the colours alone decide.
    bool operator==(const AppInputTheme &) const = default;
};

} // namespace qev
