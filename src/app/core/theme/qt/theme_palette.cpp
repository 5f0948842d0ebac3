/*
 * Maps a theme's colour tokens to Qt palette roles and holds the colour arithmetic this needs.
 * Translucent tokens are flattened onto the surface they sit on before they enter the palette, and
 * a separate helper shifts a colour until its contrast with a background is high enough.
 */
#include "core/theme/qt/theme_palette.h"

#include "core/theme/qt/app_theme_data.h"
#include "core/theme/theme_data.h"
#include "core/theme/tokens/app_input_theme.h"
#include "core/theme/tokens/theme_lerp.h"

#include <algorithm>
#include <cmath>

namespace qev {

namespace {
// Undoes the sRGB transfer curve, since luminance is a weighted sum of linear light.
double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor &c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

QColor readableOn(const QColor &color, const QColor &background, double ratio) {
    QColor result = color.toRgb();
    // Luminance ignores alpha, so the contrast found below is only true of an opaque colour.
    result.setAlpha(255);
    // Around 0.18 black and white contrast about equally: 0.23 / 0.05 = 4.6 for black, 1.05 / 0.23
    // = 4.57 for white. So the end chosen here always reaches the default ratio of 4.5; a higher
    // ratio may stay out of reach.
    const bool darken = luminance(background) > 0.18;
    // Each step changes the HSV value by a factor of 1.06, about tenfold over 40 steps. Black has
    // a value of 0 and cannot be lightened this way, so it reaches the fallback below.
    for (int step = 0; step < 40 && contrast(result, background) < ratio; ++step)
        result = darken ? result.darker(106) : result.lighter(106);
    // A mid-tone background may need the very end of the scale.
    if (contrast(result, background) < ratio) result = darken ? QColor(Qt::black) : QColor(Qt::white);
    return result;
}

// The alpha of `base` is ignored. Black at alpha 0.2 over white gives 255 * 0.8 = 204 in each
// channel.
QColor compositeColor(const QColor &base, const QColor &top) {
    const double a = top.alphaF();
    auto mix = [a](int b, int t) { return static_cast<int>(std::lround(b * (1 - a) + t * a)); };
    return QColor(mix(base.red(), top.red()), mix(base.green(), top.green()), mix(base.blue(), top.blue()));
}

QPalette buildThemePalette(const ThemeData &data) {
    using themelerp::withOpacity;
    const AppColors c = AppThemeData::colorsOf(data);
    // A theme without an input group gets one derived from its own colours, so hints still match
    // it.
    const AppInputTheme input = extensionOr<AppInputTheme>(data, AppInputTheme::fromColors(c));

    QPalette p;
    // Active and Inactive get the same colours, so a window keeps its look when it loses focus.
    // Disabled is filled here as well and must be adjusted after this loop, which would otherwise
    // overwrite it.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, c.scaffoldBackground);
        p.setColor(group, QPalette::WindowText, c.textPrimary);
        p.setColor(group, QPalette::Base, c.surface);
        p.setColor(group, QPalette::AlternateBase, compositeColor(c.surface, withOpacity(c.surfaceVariant, 0.3)));
        p.setColor(group, QPalette::ToolTipBase, c.onSurface);
        p.setColor(group, QPalette::ToolTipText, c.surface);
        p.setColor(group, QPalette::PlaceholderText, compositeColor(c.surface, input.hintColor));
        p.setColor(group, QPalette::Text, c.textPrimary);
        p.setColor(group, QPalette::Button, c.surface);
        p.setColor(group, QPalette::ButtonText, c.textPrimary);
        p.setColor(group, QPalette::BrightText, c.error);
        p.setColor(group, QPalette::Light, compositeColor(c.surface, withOpacity(c.onSurface, 0.02)));
        p.setColor(group, QPalette::Midlight, c.borderVariant);
        p.setColor(group, QPalette::Mid, c.border);
        p.setColor(group, QPalette::Dark, compositeColor(c.border, withOpacity(c.onSurface, 0.3)));
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
        p.setColor(group, QPalette::Highlight, c.primary);
        p.setColor(group, QPalette::HighlightedText, c.onPrimary);
        p.setColor(group, QPalette::Link, c.primary);
        p.setColor(group, QPalette::LinkVisited, c.secondary);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.textDisabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.textDisabled);
    p.setColor(QPalette::Disabled, QPalette::Base, compositeColor(c.surface, withOpacity(c.onSurface, 0.04)));
    return p;
}

} // namespace qev
