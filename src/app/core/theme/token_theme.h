#pragma once

#include "core/theme/theme_data.h"
#include "core/theme/tokens/app_button_tokens.h"
#include "core/theme/tokens/app_colors.h"
#include "core/theme/tokens/app_elevation.h"
#include "core/theme/tokens/app_input_tokens.h"
#include "core/theme/tokens/app_radius.h"
#include "core/theme/tokens/app_spacing.h"

namespace qev {

// The token values a registered theme is made from; groups left alone keep their defaults.
struct ThemeTokens {
    bool isDark = false;
    AppColors colors;
    AppSpacing spacing;
    AppRadius radius;
    AppElevation elevation;
    AppButtonTokens buttonTokens;
    AppInputTokens inputTokens;
};

// Theme data carrying the ten token groups in their fixed order: colours, typography, spacing,
// radius, elevation, button tokens, input tokens, then the button, card and input themes derived
// from them. Brightness and colour scheme follow `isDark` and the primary colour.
ThemeData buildTokenThemeData(const ThemeTokens &tokens);

} // namespace qev
