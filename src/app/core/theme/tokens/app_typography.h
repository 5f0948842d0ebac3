/*
 * Defines the text roles once, in a macro, and expands it into the members here and into the
 * lookup table behind roles(). A default-constructed object is already complete, as the macro rows
 * supply the initial styles. lerp walks the table, so a new role takes one row in the macro plus a
 * higher array size wherever roles() states it.
 */
#pragma once

#include "core/theme/tokens/app_text_style.h"
#include "core/theme/tokens/theme_extension.h"

#include <QLatin1StringView>

#include <array>

// The 15 text roles: size, weight, letter spacing (nothing when none), line height.
#define QEV_APP_TYPOGRAPHY_ROLES(X)                                                                                    \
    X(displayLarge, 57, 400, -0.25, 1.12)                                                                              \
    X(displayMedium, 45, 400, std::nullopt, 1.16)                                                                      \
    X(displaySmall, 36, 400, std::nullopt, 1.22)                                                                       \
    X(headlineLarge, 32, 400, std::nullopt, 1.25)                                                                      \
    X(headlineMedium, 28, 400, std::nullopt, 1.29)                                                                     \
    X(headlineSmall, 24, 400, std::nullopt, 1.33)                                                                      \
    X(titleLarge, 22, 400, std::nullopt, 1.27)                                                                         \
    X(titleMedium, 16, 500, 0.15, 1.5)                                                                                 \
    X(titleSmall, 14, 500, 0.1, 1.43)                                                                                  \
    X(bodyLarge, 16, 400, 0.15, 1.5)                                                                                   \
    X(bodyMedium, 14, 400, 0.25, 1.43)                                                                                 \
    X(bodySmall, 12, 400, 0.4, 1.33)                                                                                   \
    X(labelLarge, 14, 500, 0.1, 1.43)                                                                                  \
    X(labelMedium, 12, 500, 0.5, 1.33)                                                                                 \
    X(labelSmall, 11, 500, 0.5, 1.45)

namespace qev {

// The typography of every theme: 15 styles in the "Inter" family, without colour.
struct AppTypography final : ThemeExtensionOf<AppTypography> {
    // Members turn this view into a QString of their own, because AppTextStyle stores its family
    // as an optional QString.
    static constexpr QLatin1StringView fontFamily{"Inter"};

// A row becomes a member named after the role, with its values in the field order of AppTextStyle.
// displayLarge gets size 57, weight 400, spacing -0.25 and height 1.12, which makes a line of
// about 64 pixels.
#define QEV_DECLARE_ROLE(name, size, weight, spacing, lineHeight)                                                      \
    AppTextStyle name{QString(fontFamily), size, weight, spacing, lineHeight, std::nullopt};
    // The helper macro is dropped right after this expansion, but the role list must stay defined
    // because roles() expands it again.
    QEV_APP_TYPOGRAPHY_ROLES(QEV_DECLARE_ROLE)
#undef QEV_DECLARE_ROLE

    AppTypography lerp(const AppTypography &other, double t) const;

    // Pairs a role's name with its member, so code can loop over the styles or find one by its
    // text.
    struct Role {
        // roles() fills this from string literals, so the view stays valid for the whole run.
        QLatin1StringView name;
        // It refers to no particular object: lerp applies the same pointer to both sources and to
        // the result.
        AppTextStyle AppTypography::*member;
    };
    // The roles by name, in role order.
    static const std::array<Role, 15> &roles();

    // The static fontFamily takes no part, but the family stored in each style does.
    bool operator==(const AppTypography &) const = default;
};

} // namespace qev
