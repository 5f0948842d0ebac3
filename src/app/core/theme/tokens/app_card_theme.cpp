/*
 * Builds the look of a card from the colour, elevation, spacing and radius tokens, and blends two
 * such looks. The result holds its own values, so it has to be built again when the tokens change.
 */
#include "core/theme/tokens/app_card_theme.h"

#include "core/theme/tokens/app_colors.h"
#include "core/theme/tokens/app_elevation.h"
#include "core/theme/tokens/app_radius.h"
#include "core/theme/tokens/app_spacing.h"
#include "core/theme/tokens/theme_lerp.h"

namespace qev {

AppCardTheme AppCardTheme::fromTokens(const AppColors &colors, const AppElevation &elevation, const AppSpacing &spacing,
                                      const AppRadius &radius) {
    AppCardTheme card;
    card.backgroundColor = colors.surface;
    card.borderColor = colors.borderVariant;
    // The width comes from no token: it is 1 whatever the theme, while the radius below follows
    // the theme.
    card.borderWidth = 1;
    card.borderRadius = radius.md;
    card.shadows = elevation.level1Shadow();
    card.padding = themelerp::allInsets(spacing.md);
    card.compactPadding = themelerp::allInsets(spacing.sm);
    return card;
}

AppCardTheme AppCardTheme::lerp(const AppCardTheme &o, double t) const {
    using namespace themelerp;
    // Starts from the defaults, so a field added to the struct needs its own line below or the
    // blend would lose its value.
    AppCardTheme out;
    out.backgroundColor = lerpColor(backgroundColor, o.backgroundColor, t);
    out.borderColor = lerpColor(borderColor, o.borderColor, t);
    out.borderWidth = lerpDouble(borderWidth, o.borderWidth, t);
    out.borderRadius = lerpDouble(borderRadius, o.borderRadius, t);
    // The shadows are lists, which may differ in length between the two cards, so they are blended
    // as a whole by AppShadow.
    out.shadows = AppShadow::lerpList(shadows, o.shadows, t);
    out.padding = lerpInsets(padding, o.padding, t);
    out.compactPadding = lerpInsets(compactPadding, o.compactPadding, t);
    return out;
}

} // namespace qev
