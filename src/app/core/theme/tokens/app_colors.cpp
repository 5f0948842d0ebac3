/*
 * Produces and combines palettes by expanding the header's colour lists once for each operation,
 * so a colour added there reaches the copy, the blend and the dark palette without an edit to
 * them.
 */
#include "core/theme/tokens/app_colors.h"

#include "core/theme/tokens/theme_lerp.h"

namespace qev {

AppColors AppColors::light() { return AppColors(); }

AppColors AppColors::dark() {
    AppColors c;
#define QEV_SET_DARK(name, light, dark) c.name = QColor::fromRgba(dark);
    // `c` starts as the light palette, so both lists have to be expanded; without the second, a
    // dark theme would keep the light divider and scaffold background.
    QEV_APP_COLOR_TOKENS(QEV_SET_DARK)
    QEV_APP_COLOR_FIXED(QEV_SET_DARK)
#undef QEV_SET_DARK
    return c;
}

AppColors AppColors::copyWith(const AppColorsPatch &patch) const {
    AppColors c = *this;
#define QEV_APPLY_PATCH(name, light, dark)                                                                             \
    if (patch.name) c.name = *patch.name;
    // The fixed list is left out, so those two colours keep the values copied from this palette.
    QEV_APP_COLOR_TOKENS(QEV_APPLY_PATCH)
#undef QEV_APPLY_PATCH
    return c;
}

AppColors AppColors::lerp(const AppColors &other, double t) const {
    AppColors c;
#define QEV_LERP_COLOR(name, light, dark) c.name = themelerp::lerpColor(name, other.name, t);
    QEV_APP_COLOR_TOKENS(QEV_LERP_COLOR)
    QEV_APP_COLOR_FIXED(QEV_LERP_COLOR)
#undef QEV_LERP_COLOR
    return c;
}

const std::array<AppColors::Token, 27> &AppColors::tokens() {
// #name makes the key from the field's name: the primary row gives "primary" and
// &AppColors::primary. Renaming a colour therefore also changes its key.
#define QEV_TOKEN_ENTRY(name, light, dark) Token{QLatin1StringView(#name), &AppColors::name},
    static const std::array<Token, 27> list{{QEV_APP_COLOR_TOKENS(QEV_TOKEN_ENTRY)}};
#undef QEV_TOKEN_ENTRY
    return list;
}

} // namespace qev
