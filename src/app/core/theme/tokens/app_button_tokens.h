/*
 * Holds the default button sizes as plain values and offers two ways to get another set from them:
 * a patch that overrides sizes, or a blend with a second set.
 */
#pragma once

#include "core/theme/tokens/app_text_style.h"
#include "core/theme/tokens/component_size_patch.h"
#include "core/theme/tokens/theme_extension.h"
#include "core/theme/tokens/theme_lerp.h"

#include <QMarginsF>

namespace qev {

// Sizes of buttons. Text styles carry no family; the theme's family applies.
struct AppButtonTokens final : ThemeExtensionOf<AppButtonTokens> {
    double smallHeight = 32;
    double mediumHeight = 40;
    double largeHeight = 48;
    QMarginsF smallPadding = themelerp::symmetricInsets(12, 6);
    QMarginsF mediumPadding = themelerp::symmetricInsets(16, 8);
    QMarginsF largePadding = themelerp::symmetricInsets(20, 12);
    double borderRadius = 8;
    // iconSize and mediumIconSize are separate fields that merely start out equal at 20; assigning
    // one leaves the other as it is.
    double iconSize = 20;
    double smallIconSize = 16;
    double mediumIconSize = 20;
    double largeIconSize = 24;
    // The values are given by position, so their order has to follow the fields of AppTextStyle;
    // std::nullopt leaves an entry unset.
    AppTextStyle smallTextStyle{std::nullopt, 12, 500, std::nullopt, 1.33, std::nullopt};
    AppTextStyle mediumTextStyle{std::nullopt, 14, 500, std::nullopt, 1.43, std::nullopt};
    AppTextStyle largeTextStyle{std::nullopt, 16, 500, std::nullopt, 1.5, std::nullopt};
    double minWidth = 64;
    double iconButtonSize = 40;

    AppButtonTokens copyWith(const ComponentSizePatch &patch) const { return applySizePatch(*this, patch); }
    AppButtonTokens lerp(const AppButtonTokens &other, double t) const;

    // Covers a newly added field without a change here, whereas lerp names its fields by hand.
    bool operator==(const AppButtonTokens &) const = default;
};

} // namespace qev
