/*
 * Turns theme data into the values widgets draw with, in layers: static readers take one token
 * group out of given data, the member getters apply them to the data of the scope nearest the
 * widget, and the styles, gaps, paddings and card box are put together from those getters. Nothing
 * is cached, so a result is a plain copy that does not follow a later theme change.
 */
#include "core/theme/qt/app_theme_data.h"

#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_data.h"
#include "core/theme/tokens/theme_lerp.h"

namespace qev {

AppColors AppThemeData::colorsOf(const ThemeData &data) { return extensionOr<AppColors>(data); }
AppTypography AppThemeData::typoOf(const ThemeData &data) { return extensionOr<AppTypography>(data); }
AppSpacing AppThemeData::spacingOf(const ThemeData &data) { return extensionOr<AppSpacing>(data); }
AppRadius AppThemeData::radiusOf(const ThemeData &data) { return extensionOr<AppRadius>(data); }
AppElevation AppThemeData::elevationOf(const ThemeData &data) { return extensionOr<AppElevation>(data); }

// The dereference holds for a widget outside any scope too: themeOf then gives a theme without
// tokens, and the reader falls back to the defaults.
AppColors AppThemeData::colors() const { return colorsOf(*ThemeScope::themeOf(m_context)); }
AppTypography AppThemeData::typo() const { return typoOf(*ThemeScope::themeOf(m_context)); }
AppSpacing AppThemeData::spacing() const { return spacingOf(*ThemeScope::themeOf(m_context)); }
AppRadius AppThemeData::radius() const { return radiusOf(*ThemeScope::themeOf(m_context)); }
AppElevation AppThemeData::elevation() const { return elevationOf(*ThemeScope::themeOf(m_context)); }

AppTextStyle AppThemeData::bodyStyle() const { return typo().bodyMedium.withColor(colors().textPrimary); }
AppTextStyle AppThemeData::captionStyle() const { return typo().bodySmall.withColor(colors().textSecondary); }
AppTextStyle AppThemeData::titleStyle() const { return typo().titleLarge.withColor(colors().textPrimary); }
AppTextStyle AppThemeData::labelStyle() const { return typo().labelLarge.withColor(colors().textPrimary); }

QSizeF AppThemeData::smallGap() const { return QSizeF(spacing().sm, spacing().sm); }
QSizeF AppThemeData::mediumGap() const { return QSizeF(spacing().md, spacing().md); }
QSizeF AppThemeData::largeGap() const { return QSizeF(spacing().lg, spacing().lg); }

QMarginsF AppThemeData::mediumPadding() const { return themelerp::allInsets(spacing().md); }
QMarginsF AppThemeData::largePadding() const { return themelerp::allInsets(spacing().lg); }

// Sets no border colour and leaves the width at 0, so paintBoxDecoration draws only the shadows
// and the fill.
AppBoxDecoration AppThemeData::cardDecoration() const {
    AppBoxDecoration box;
    box.color = colors().surface;
    box.borderRadius = radius().mdRadius();
    box.boxShadow = elevation().level2Shadow();
    return box;
}

} // namespace qev
