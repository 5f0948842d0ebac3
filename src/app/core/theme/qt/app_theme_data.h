#pragma once

#include "core/theme/tokens/app_colors.h"
#include "core/theme/tokens/app_elevation.h"
#include "core/theme/tokens/app_radius.h"
#include "core/theme/tokens/app_shadow.h"
#include "core/theme/tokens/app_spacing.h"
#include "core/theme/tokens/app_text_style.h"
#include "core/theme/tokens/app_typography.h"

#include <QList>
#include <QMarginsF>
#include <QSizeF>

#include <optional>

class QWidget;

namespace qev {

class ThemeData;

// A filled, rounded box with shadows, as painted by widgets that draw their own background.
struct AppBoxDecoration {
    QColor color;
    AppBorderRadius borderRadius;
    QList<AppShadow> boxShadow;
    std::optional<QColor> borderColor;
    double borderWidth = 0;

    bool operator==(const AppBoxDecoration &) const = default;
};

// The tokens of the theme in force where a widget sits. Made for one use: every getter looks up
// the nearest theme of the widget anew, and a group that theme does not carry gives its built-in
// light default, so a reader always gets a value.
class AppThemeData {
public:
    explicit AppThemeData(const QWidget *context) : m_context(context) {}

    AppColors colors() const;
    AppTypography typo() const;
    AppSpacing spacing() const;
    AppRadius radius() const;
    AppElevation elevation() const;

    AppTextStyle bodyStyle() const;
    AppTextStyle captionStyle() const;
    AppTextStyle titleStyle() const;
    AppTextStyle labelStyle() const;

    // Empty boxes to put between widgets.
    QSizeF smallGap() const;
    QSizeF mediumGap() const;
    QSizeF largeGap() const;

    QMarginsF mediumPadding() const;
    QMarginsF largePadding() const;

    AppBoxDecoration cardDecoration() const;

    // The same readings for given theme data rather than a widget's.
    static AppColors colorsOf(const ThemeData &data);
    static AppTypography typoOf(const ThemeData &data);
    static AppSpacing spacingOf(const ThemeData &data);
    static AppRadius radiusOf(const ThemeData &data);
    static AppElevation elevationOf(const ThemeData &data);

private:
    const QWidget *m_context;
};

// The tokens for a widget: `ThemeGroupedX::theme(this).colors().primary`.
struct ThemeGroupedX {
    static AppThemeData theme(const QWidget *context) { return AppThemeData(context); }
};

} // namespace qev
