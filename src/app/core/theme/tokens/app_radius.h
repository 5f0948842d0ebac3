/*
 * Defines the corner radii of a box and the scale of named radii that a theme carries. The scale's
 * helpers turn one step into four equal corners, and its lerp blends the steps through the fields
 * table.
 */
#pragma once

#include "core/theme/tokens/named_lengths.h"
#include "core/theme/tokens/theme_extension.h"

namespace qev {

// Corner radii of a box, one per corner, in logical pixels.
struct AppBorderRadius {
    // Brace initialisation follows this order, clockwise from the top left.
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    static AppBorderRadius circular(double radius) { return {radius, radius, radius, radius}; }
    bool operator==(const AppBorderRadius &) const = default;
};

// The corner radius scale, in logical pixels.
struct AppRadius final : ThemeExtensionOf<AppRadius> {
    double none = 0;
    double sm = 4;
    double md = 8;
    double lg = 12;
    double xl = 16;
    // A finite number keeps blending possible: with infinity on both sides, b - a in lerpDouble
    // would be NaN.
    double full = 9999;

    AppBorderRadius smRadius() const { return AppBorderRadius::circular(sm); }
    AppBorderRadius mdRadius() const { return AppBorderRadius::circular(md); }
    AppBorderRadius lgRadius() const { return AppBorderRadius::circular(lg); }

    AppRadius lerp(const AppRadius &other, double t) const { return lerpLengths(*this, other, t, fields()); }
    static const std::array<NamedLength<AppRadius>, 6> &fields();

    bool operator==(const AppRadius &) const = default;
};

} // namespace qev
