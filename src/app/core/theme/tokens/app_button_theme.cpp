/*
 * Derives the colours of the button variants from a palette with two recipes, filled and unfilled,
 * and blends two such sets by a factor t. The blend walks the variant table, so the struct's
 * fields, fromColors and the table have to stay in step.
 */
#include "core/theme/tokens/app_button_theme.h"

#include "core/theme/tokens/app_colors.h"
#include "core/theme/tokens/theme_lerp.h"

namespace qev {

using themelerp::withOpacity;

namespace {
// Alpha 0, for the parts a variant does not paint.
const QColor clear = QColor::fromRgba(0x00000000);

// A filled variant: the colour itself, tinted overlays of it.
AppButtonVariantTheme filled(const QColor &color, const QColor &onColor, const QColor &onSurface) {
    // The values fill AppButtonVariantTheme by position: background, foreground, border, disabled
    // background, disabled foreground, then the hover, focus and pressed overlays. All are QColor,
    // so reordering the struct's fields would still compile and swap colours. The border repeats
    // the fill, so it does not stand out.
    return {color,
            onColor,
            color,
            withOpacity(color, 0.12),
            withOpacity(onSurface, 0.38),
            withOpacity(color, 0.08),
            withOpacity(color, 0.12),
            withOpacity(color, 0.16)};
}

// A variant without fill: primary text, light primary overlays.
AppButtonVariantTheme unfilled(const AppColors &c, const QColor &border) {
    // Same positions as in filled. The background is clear both when enabled and when disabled, so
    // whatever lies behind the button shows through.
    return {clear,
            c.primary,
            border,
            clear,
            withOpacity(c.onSurface, 0.38),
            withOpacity(c.primary, 0.04),
            withOpacity(c.primary, 0.08),
            withOpacity(c.primary, 0.12)};
}
} // namespace

AppButtonVariantTheme AppButtonVariantTheme::lerp(const AppButtonVariantTheme &o, double t) const {
    using themelerp::lerpColor;
    return {lerpColor(background, o.background, t),
            lerpColor(foreground, o.foreground, t),
            lerpColor(border, o.border, t),
            lerpColor(disabledBackground, o.disabledBackground, t),
            lerpColor(disabledForeground, o.disabledForeground, t),
            lerpColor(hoverOverlay, o.hoverOverlay, t),
            lerpColor(focusOverlay, o.focusOverlay, t),
            lerpColor(pressedOverlay, o.pressedOverlay, t)};
}

AppButtonTheme AppButtonTheme::fromColors(const AppColors &c) {
    AppButtonTheme theme;
    theme.primary = filled(c.primary, c.onPrimary, c.onSurface);
    theme.secondary = filled(c.secondary, c.onSecondary, c.onSurface);
    theme.outline = unfilled(c, c.border);
    // Ghost differs from outline in its border alone, which is clear.
    theme.ghost = unfilled(c, clear);
    theme.success = filled(c.success, c.onSuccess, c.onSurface);
    theme.warning = filled(c.warning, c.onWarning, c.onSurface);
    theme.danger = filled(c.error, c.onError, c.onSurface);
    return theme;
}

AppButtonTheme AppButtonTheme::lerp(const AppButtonTheme &other, double t) const {
    AppButtonTheme out;
    // Each entry holds a pointer to member, so this one line blends primary with primary, then
    // secondary with secondary, and so on. A variant missing from the table would keep the invalid
    // colours of a default-constructed QColor in `out`.
    for (const Variant &v : variants()) out.*v.member = (this->*v.member).lerp(other.*v.member, t);
    return out;
}

const std::array<AppButtonTheme::Variant, 7> &AppButtonTheme::variants() {
    static const std::array<Variant, 7> list{{
        {QLatin1StringView("primary"), &AppButtonTheme::primary},
        {QLatin1StringView("secondary"), &AppButtonTheme::secondary},
        {QLatin1StringView("outline"), &AppButtonTheme::outline},
        {QLatin1StringView("ghost"), &AppButtonTheme::ghost},
        {QLatin1StringView("success"), &AppButtonTheme::success},
        {QLatin1StringView("warning"), &AppButtonTheme::warning},
        {QLatin1StringView("danger"), &AppButtonTheme::danger},
    }};
    return list;
}

} // namespace qev
