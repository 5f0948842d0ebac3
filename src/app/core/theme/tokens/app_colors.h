/*
 * Defines the colours of a theme in two macro lists, where each row gives a name, a light value
 * and a dark value. The lists are expanded with different macros to declare the fields here and to
 * write the copy, the blend and the key table in the implementation. A row in the first list can
 * be patched and looked up by key; a row in the second is a field with its two values and takes
 * part in blending only. Palettes are plain values: copyWith and lerp return new ones and leave
 * the original unchanged.
 */
#pragma once

#include "core/theme/tokens/theme_extension.h"

#include <QColor>
#include <QLatin1StringView>

#include <array>
#include <optional>

// The colours a theme can set, with their light and dark defaults (32-bit ARGB). A theme file
// names each by the same name.
#define QEV_APP_COLOR_TOKENS(X)                                                                                        \
    X(primary, 0xFF0055FF, 0xFF4FC3F7)                                                                                 \
    X(onPrimary, 0xFFFFFFFF, 0xFF001B3D)                                                                               \
    X(primaryContainer, 0xFFE3F2FD, 0xFF004881)                                                                        \
    X(onPrimaryContainer, 0xFF001B3D, 0xFFD0E4FF)                                                                      \
    X(secondary, 0xFF625B71, 0xFFCCC2DC)                                                                               \
    X(onSecondary, 0xFFFFFFFF, 0xFF332D41)                                                                             \
    X(secondaryContainer, 0xFFE8DEF8, 0xFF4A4458)                                                                      \
    X(onSecondaryContainer, 0xFF1E192B, 0xFFE8DEF8)                                                                    \
    X(surface, 0xFFFFFBFE, 0xFF1C1B1F)                                                                                 \
    X(onSurface, 0xFF1C1B1F, 0xFFE6E1E5)                                                                               \
    X(surfaceVariant, 0xFFE7E0EC, 0xFF49454F)                                                                          \
    X(onSurfaceVariant, 0xFF49454F, 0xFFCAC4D0)                                                                        \
    X(background, 0xFFFFFBFE, 0xFF1C1B1F)                                                                              \
    X(onBackground, 0xFF1C1B1F, 0xFFE6E1E5)                                                                            \
    X(success, 0xFF2E7D32, 0xFF4CAF50)                                                                                 \
    X(onSuccess, 0xFFFFFFFF, 0xFF000000)                                                                               \
    X(warning, 0xFFED6C02, 0xFFFF9800)                                                                                 \
    X(onWarning, 0xFFFFFFFF, 0xFF000000)                                                                               \
    X(error, 0xFFBA1A1A, 0xFFFFB4AB)                                                                                   \
    X(onError, 0xFFFFFFFF, 0xFF690005)                                                                                 \
    X(info, 0xFF0288D1, 0xFF81D4FA)                                                                                    \
    X(onInfo, 0xFFFFFFFF, 0xFF000000)                                                                                  \
    X(textPrimary, 0xFF1C1B1F, 0xFFE6E1E5)                                                                             \
    X(textSecondary, 0xFF49454F, 0xFFCAC4D0)                                                                           \
    X(textDisabled, 0xFF9E9E9E, 0xFF666666)                                                                            \
    X(border, 0xFF79747E, 0xFF938F99)                                                                                  \
    X(borderVariant, 0xFFCAC4D0, 0xFF49454F)

// Colours that always come from the palette: no theme file and no copy sets them.
#define QEV_APP_COLOR_FIXED(X)                                                                                         \
    X(divider, 0xFFE0E0E0, 0xFF333333)                                                                                 \
    X(scaffoldBackground, 0xFFF4F5F6, 0xFF151521)

namespace qev {

// Replacement colours for AppColors::copyWith; empty fields keep the current colour.
struct AppColorsPatch {
// Each row becomes one optional field and its two values are ignored: the primary row gives
// std::optional<QColor> primary, empty at first. Emptiness alone means no change, so a field that
// holds an invalid QColor would still replace the current colour.
#define QEV_DECLARE_PATCH(name, light, dark) std::optional<QColor> name = std::nullopt;
    // The fixed list is not expanded here, so code that tries to patch divider does not compile.
    QEV_APP_COLOR_TOKENS(QEV_DECLARE_PATCH)
#undef QEV_DECLARE_PATCH
};

// The colour tokens of a theme. Default-constructed it is the light palette.
struct AppColors final : ThemeExtensionOf<AppColors> {
// The light value becomes the field's initialiser: for primary, 0xFF0055FF gives alpha 255, red 0,
// green 85 and blue 255. fromRgba matters because it keeps the alpha byte, which the QColor
// constructor taking a QRgb ignores.
#define QEV_DECLARE_COLOR(name, light, dark) QColor name = QColor::fromRgba(light);
    QEV_APP_COLOR_TOKENS(QEV_DECLARE_COLOR)
    QEV_APP_COLOR_FIXED(QEV_DECLARE_COLOR)
#undef QEV_DECLARE_COLOR

    static AppColors light();
    // Sets every colour, the fixed ones included, from the third column of the lists.
    static AppColors dark();
    static AppColors palette(bool isDark) { return isDark ? dark() : light(); }

    // Keeps `divider` and `scaffoldBackground` whatever the patch says.
    AppColors copyWith(const AppColorsPatch &patch) const;
    // Blends the fixed colours as well, so divider and scaffoldBackground move with the rest
    // between a light and a dark palette.
    AppColors lerp(const AppColors &other, double t) const;

    // The 27 colours a theme file may set, by key, in token order.
    struct Token {
        // Views the characters of a string literal, so the key stays valid for the whole run and
        // needs no copy.
        QLatin1StringView key;
        // A pointer to member belongs to no particular palette, so the one table serves them all:
        // c.*token.member reads or sets that colour in c.
        QColor AppColors::*member;
    };
    // The size has to equal the number of rows in QEV_APP_COLOR_TOKENS. With 28 rows the table no
    // longer compiles; with 26 it does, but its last entry has an empty key and a null member
    // pointer, which must not be dereferenced.
    static const std::array<Token, 27> &tokens();

    bool operator==(const AppColors &) const = default;
};

} // namespace qev
