/*
 * Blends two typographies role by role through a static table generated from the same macro as the
 * members, so names and members stay in step.
 */
#include "core/theme/tokens/app_typography.h"

namespace qev {

AppTypography AppTypography::lerp(const AppTypography &other, double t) const {
    AppTypography out;
    for (const Role &role : roles()) out.*role.member = AppTextStyle::lerp(this->*role.member, other.*role.member, t);
    return out;
}

const std::array<AppTypography::Role, 15> &AppTypography::roles() {
#define QEV_ROLE_ENTRY(name, size, weight, spacing, lineHeight) Role{QLatin1StringView(#name), &AppTypography::name},
    // A role removed from the macro without lowering 15 would leave a null member pointer at the
    // end, which lerp would then use.
    static const std::array<Role, 15> list{{QEV_APP_TYPOGRAPHY_ROLES(QEV_ROLE_ENTRY)}};
#undef QEV_ROLE_ENTRY
    return list;
}

} // namespace qev
