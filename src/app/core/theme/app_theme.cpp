/*
 * Builds the legacy light and dark ThemeData from one seed colour and a set of fixed colours and
 * sizes. Both looks share a single path, where the brightness picks each differing value. The
 * colour scheme is made first because the text styles take their colour from it, and the app bar
 * title then starts from the finished text styles.
 */
#include "core/theme/app_theme.h"

#include <array>

namespace qev {

namespace {
const QColor seed = QColor::fromRgba(0xFF3699FF);

// Letter spacing of the 15 text roles, in role order; these themes set no line heights.
constexpr std::array<double, 15> letterSpacings{-0.25, 0, 0, 0, 0, 0, 0, 0.15, 0.1, 0.5, 0.25, 0.4, 0.1, 0.5, 0.5};
} // namespace

ThemeData AppTheme::build(Brightness brightness) {
    const bool light = brightness == Brightness::light;
    const QColor black = QColor::fromRgba(0xFF000000);
    const QColor white = QColor::fromRgba(0xFFFFFFFF);
    const QString inter = QString(AppTypography::fontFamily);

    ThemeData data;
    data.brightness = brightness;
    data.primaryColor = seed;
    data.scaffoldBackgroundColor = QColor::fromRgba(light ? 0xFFF5F8FA : 0xFF151521);
    data.colorScheme = ColorScheme::fromSeed(seed, brightness);
    data.fontFamily = inter;

    AppTypography text;
    const auto &roles = AppTypography::roles();
    // letterSpacings is matched to the roles by position, so a reordered role list needs the same
    // change there, and a list longer than 15 would read past the array.
    for (std::size_t i = 0; i < roles.size(); ++i) {
        AppTextStyle &style = text.*roles[i].member;
        style.letterSpacing = letterSpacings[i];
        style.height.reset();
        style.color = data.colorScheme.onSurface;
    }
    data.textTheme = text;

    data.appBarTheme.backgroundColor = light ? white : QColor::fromRgba(0xFF1E1E1E);
    data.appBarTheme.foregroundColor = light ? black : white;
    data.appBarTheme.elevation = 0;
    data.appBarTheme.centerTitle = false;
    data.appBarTheme.titleTextStyle = text.titleLarge.withColor(light ? black : white);

    data.cardTheme.elevation = 2;
    data.cardTheme.borderRadius = 12;
    // The light theme leaves the card colour at its default.
    if (!light) data.cardTheme.color = QColor::fromRgba(0xFF2C2C2C);

    data.inputDecorationTheme.outlined = true;
    data.inputDecorationTheme.borderRadius = 8;
    data.inputDecorationTheme.contentPadding = QMarginsF(16, 12, 16, 12);
    return data;
}

} // namespace qev
