/*
 * Turns a set of theme tokens into theme data. Plain groups are copied in, while the button, card
 * and input themes are computed here from the same tokens, so they match the colours they are
 * carried with.
 */
#include "core/theme/token_theme.h"

#include "core/theme/tokens/app_button_theme.h"
#include "core/theme/tokens/app_card_theme.h"
#include "core/theme/tokens/app_input_theme.h"
#include "core/theme/tokens/app_typography.h"

namespace qev {

ThemeData buildTokenThemeData(const ThemeTokens &t) {
    ThemeData data;
    data.brightness = t.isDark ? Brightness::dark : Brightness::light;
    // The brightness has to be set before this line, since the scheme is made from it as well as
    // from the primary colour.
    data.colorScheme = ColorScheme::fromSeed(t.colors.primary, data.brightness);
    // Each group is a new object, so later changes to `t` do not reach it. Typography has no field
    // in the tokens and takes its defaults.
    data.extensions = {
        std::make_shared<AppColors>(t.colors),
        std::make_shared<AppTypography>(),
        std::make_shared<AppSpacing>(t.spacing),
        std::make_shared<AppRadius>(t.radius),
        std::make_shared<AppElevation>(t.elevation),
        std::make_shared<AppButtonTokens>(t.buttonTokens),
        std::make_shared<AppInputTokens>(t.inputTokens),
        std::make_shared<AppButtonTheme>(AppButtonTheme::fromColors(t.colors)),
        std::make_shared<AppCardTheme>(AppCardTheme::fromTokens(t.colors, t.elevation, t.spacing, t.radius)),
        std::make_shared<AppInputTheme>(AppInputTheme::fromColors(t.colors)),
    };
    return data;
}

} // namespace qev
