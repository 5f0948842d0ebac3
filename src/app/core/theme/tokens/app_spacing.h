/*
 * Holds the six spacing steps as one value a theme can carry, with defaults from 4 to 48 that are
 * all multiples of 4, and blends two sets step by step.
 */
#pragma once

#include "core/theme/tokens/named_lengths.h"
#include "core/theme/tokens/theme_extension.h"

namespace qev {

// The spacing scale, in logical pixels.
struct AppSpacing final : ThemeExtensionOf<AppSpacing> {
    double xs = 4;
    double sm = 8;
    double md = 16;
    double lg = 24;
    double xl = 32;
    double xxl = 48;

    AppSpacing lerp(const AppSpacing &other, double t) const { return lerpLengths(*this, other, t, fields()); }
    static const std::array<NamedLength<AppSpacing>, 6> &fields();

    bool operator==(const AppSpacing &) const = default;
};

} // namespace qev
