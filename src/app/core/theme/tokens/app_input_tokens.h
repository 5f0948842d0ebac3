/*
 * Holds the default sizes of text inputs in three variants, with their text styles and gaps, as
 * one value a theme can carry. copyWith returns a copy with other heights or radius, and lerp
 * blends two sets.
 */
#pragma once

#include "core/theme/tokens/app_text_style.h"
#include "core/theme/tokens/component_size_patch.h"
#include "core/theme/tokens/theme_extension.h"
#include "core/theme/tokens/theme_lerp.h"

#include <QMarginsF>

namespace qev {

// Sizes of text inputs. Text styles carry no family; the theme's family applies.
struct AppInputTokens final : ThemeExtensionOf<AppInputTokens> {
    double smallHeight = 32;
    double mediumHeight = 40;
    double largeHeight = 48;
    // The horizontal amount comes first: 12 left and right, 6 above and below.
    QMarginsF smallPadding = themelerp::symmetricInsets(12, 6);
    QMarginsF mediumPadding = themelerp::symmetricInsets(12, 8);
    QMarginsF largePadding = themelerp::symmetricInsets(16, 12);
    double borderWidth = 1;
    double focusedBorderWidth = 2;
    double borderRadius = 8;
    double iconSize = 20;
    double prefixIconSize = 20;
    double suffixIconSize = 20;
    // The order is family, size, weight, letter spacing, line height multiple, colour. Line,
    // padding and height belong together: 12 × 1.33 is about 16, plus 6 + 6 makes 28 of 32, while
    // the large variant's 24 + 24 fills its 48 exactly.
    AppTextStyle smallTextStyle{std::nullopt, 12, 400, std::nullopt, 1.33, std::nullopt};
    AppTextStyle mediumTextStyle{std::nullopt, 14, 400, std::nullopt, 1.43, std::nullopt};
    AppTextStyle largeTextStyle{std::nullopt, 16, 400, std::nullopt, 1.5, std::nullopt};
    AppTextStyle labelTextStyle{std::nullopt, 14, 500, std::nullopt, 1.43, std::nullopt};
    AppTextStyle hintTextStyle{std::nullopt, 14, 400, std::nullopt, 1.43, std::nullopt};
    AppTextStyle helperTextStyle{std::nullopt, 12, 400, std::nullopt, 1.33, std::nullopt};
    AppTextStyle errorTextStyle{std::nullopt, 12, 400, std::nullopt, 1.33, std::nullopt};
    double labelGap = 4;
    double helperGap = 4;

    // Paddings and text styles do not follow a patched height, so a much smaller height can leave
    // too little room for the line.
    AppInputTokens copyWith(const ComponentSizePatch &patch) const { return applySizePatch(*this, patch); }
    AppInputTokens lerp(const AppInputTokens &other, double t) const;

    bool operator==(const AppInputTokens &) const = default;
};

} // namespace qev
