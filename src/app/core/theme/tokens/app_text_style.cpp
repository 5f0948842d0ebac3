/*
 * Turns text styles into Qt fonts and blends two styles. The font built here carries neither
 * colour nor line height, so code that draws the text must take those from the style.
 */
#include "core/theme/tokens/app_text_style.h"

#include "core/theme/tokens/theme_lerp.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace qev {

AppTextStyle AppTextStyle::withColor(const QColor &value) const {
    AppTextStyle copy = *this;
    copy.color = value;
    return copy;
}

QFont AppTextStyle::toFont(const QString &fallbackFamily) const {
    QFont font;
    const QString family = fontFamily.value_or(fallbackFamily);
    // With an empty name the font keeps the application's default family.
    if (!family.isEmpty()) font.setFamilies({family});
    // Qt needs a whole, positive pixel size: 14.5 becomes 15 and 0.3 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(fontWeight, 100, 900)));
    if (letterSpacing) font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    return font;
}

AppTextStyle AppTextStyle::lerp(const AppTextStyle &a, const AppTextStyle &b, double t) {
    // This copy settles the family; the other fields are overwritten below.
    AppTextStyle out = t < 0.5 ? a : b;
    out.fontSize = themelerp::lerpDouble(a.fontSize, b.fontSize, t);
    // Weights move in steps of 100, as fonts only come in those.
    const double weight = themelerp::lerpDouble(a.fontWeight / 100.0, b.fontWeight / 100.0, t);
    // From 400 to 500 at t = 0.5 this gives lround(4.5) × 100 = 500.
    out.fontWeight = std::clamp(static_cast<int>(std::lround(weight)) * 100, 100, 900);
    // Spacing set on one side only holds for the whole blend, while a colour set on one side only
    // fades.
    out.letterSpacing = themelerp::lerpOptional(a.letterSpacing, b.letterSpacing, t);
    out.height = themelerp::lerpOptional(a.height, b.height, t);
    out.color = themelerp::lerpOptionalColor(a.color, b.color, t);
    return out;
}

} // namespace qev
