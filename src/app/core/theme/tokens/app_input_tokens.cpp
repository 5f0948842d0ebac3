/*
 * Blends two sets of text input sizes by walking three lists of member pointers, one per value
 * type, because each type has its own interpolation function.
 */
#include "core/theme/tokens/app_input_tokens.h"

namespace qev {

AppInputTokens AppInputTokens::lerp(const AppInputTokens &o, double t) const {
    using namespace themelerp;
    using T = AppInputTokens;
    // out starts from the defaults, so a member left out of the lists would snap to its default
    // during a blend, whatever the two sides hold.
    AppInputTokens out;
    for (double T::*length :
         {&T::smallHeight, &T::mediumHeight, &T::largeHeight, &T::borderWidth, &T::focusedBorderWidth, &T::borderRadius,
          &T::iconSize, &T::prefixIconSize, &T::suffixIconSize, &T::labelGap, &T::helperGap})
        out.*length = lerpDouble(this->*length, o.*length, t);
    for (QMarginsF T::*insets : {&T::smallPadding, &T::mediumPadding, &T::largePadding})
        out.*insets = lerpInsets(this->*insets, o.*insets, t);
    for (AppTextStyle T::*style : {&T::smallTextStyle, &T::mediumTextStyle, &T::largeTextStyle, &T::labelTextStyle,
                                   &T::hintTextStyle, &T::helperTextStyle, &T::errorTextStyle})
        out.*style = AppTextStyle::lerp(this->*style, o.*style, t);
    return out;
}

} // namespace qev
