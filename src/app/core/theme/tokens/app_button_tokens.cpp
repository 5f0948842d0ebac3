/*
 * Blends two sets of button sizes field by field, through pointers to members grouped by type, so
 * that each type goes to its own blend function.
 */
#include "core/theme/tokens/app_button_tokens.h"

namespace qev {

AppButtonTokens AppButtonTokens::lerp(const AppButtonTokens &o, double t) const {
    using namespace themelerp;
    using T = AppButtonTokens;
    AppButtonTokens out;
    // A new length has to be added to this list: `out` starts with the defaults, so a field left
    // out would keep its default whatever the two sides hold.
    for (double T::*length :
         {&T::smallHeight, &T::mediumHeight, &T::largeHeight, &T::borderRadius, &T::iconSize, &T::smallIconSize,
          &T::mediumIconSize, &T::largeIconSize, &T::minWidth, &T::iconButtonSize})
        out.*length = lerpDouble(this->*length, o.*length, t);
    for (QMarginsF T::*insets : {&T::smallPadding, &T::mediumPadding, &T::largePadding})
        out.*insets = lerpInsets(this->*insets, o.*insets, t);
    for (AppTextStyle T::*style : {&T::smallTextStyle, &T::mediumTextStyle, &T::largeTextStyle})
        out.*style = AppTextStyle::lerp(this->*style, o.*style, t);
    return out;
}

} // namespace qev
