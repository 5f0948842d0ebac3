/*
 * Derives the colours of text inputs from a theme's palette and blends two such sets. fromColors
 * takes some colours as they are and gives others a new opacity; lerp then works on the finished
 * sets without going back to the palette.
 */
#include "core/theme/tokens/app_input_theme.h"

#include "core/theme/tokens/app_colors.h"
#include "core/theme/tokens/theme_lerp.h"

namespace qev {

AppInputTheme AppInputTheme::fromColors(const AppColors &c) {
    using themelerp::withOpacity;
    AppInputTheme theme;
    // withOpacity replaces the alpha, so transparency in the source colour is lost: 0.04 gives
    // round(10.2) = 10 of 255, and 0.08 for hover gives 20.
    theme.fillColor = withOpacity(c.surfaceVariant, 0.04);
    theme.hoverFillColor = withOpacity(c.surfaceVariant, 0.08);
    theme.borderColor = c.border;
    theme.focusedBorderColor = c.primary;
    theme.errorBorderColor = c.error;
    theme.labelColor = c.onSurfaceVariant;
    theme.focusedLabelColor = c.primary;
    theme.errorLabelColor = c.error;
    theme.hintColor = withOpacity(c.onSurfaceVariant, 0.6);
    theme.helperColor = withOpacity(c.onSurfaceVariant, 0.6);
    theme.errorTextColor = c.error;
    theme.cursorColor = c.primary;
    theme.selectionColor = withOpacity(c.primary, 0.4);
    return theme;
}

AppInputTheme AppInputTheme::lerp(const AppInputTheme &o, double t) const {
    AppInputTheme out;
    // out starts with invalid colours, so a member missing from this list would stay invalid in a
    // blend.
    for (QColor AppInputTheme::*color :
         {&AppInputTheme::fillColor, &AppInputTheme::hoverFillColor, &AppInputTheme::borderColor,
          &AppInputTheme::focusedBorderColor, &AppInputTheme::errorBorderColor, &AppInputTheme::labelColor,
          &AppInputTheme::focusedLabelColor, &AppInputTheme::errorLabelColor, &AppInputTheme::hintColor,
          &AppInputTheme::helperColor, &AppInputTheme::errorTextColor, &AppInputTheme::cursorColor,
          &AppInputTheme::selectionColor})
        out.*color = themelerp::lerpColor(this->*color, o.*color, t);
    return out;
}

} // namespace qev
