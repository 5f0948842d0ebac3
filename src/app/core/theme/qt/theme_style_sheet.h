#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

class QColor;
class QFont;

namespace qev {

class ThemeData;

// Dynamic properties by which a widget asks for a themed look; the generated style sheet knows
// them, so a screen only tags its widgets:
//   QPushButton  "variant": "primary", "secondary", "outline" (the default), "ghost", "success",
//                           "warning", "danger";  "size": "small", "medium" (default), "large"
//   QLabel       "textStyle": a typography role ("titleLarge", "bodySmall", ...) or "body",
//                           "caption", "title", "label" (role and colour of AppThemeData's styles)
//   QFrame       "card": true, a surface with the card border and corners
//   inputs       "error": true, the error border
namespace ThemeProperty {
inline constexpr QLatin1StringView variant{"variant"};
inline constexpr QLatin1StringView size{"size"};
inline constexpr QLatin1StringView textStyle{"textStyle"};
inline constexpr QLatin1StringView card{"card"};
inline constexpr QLatin1StringView error{"error"};
} // namespace ThemeProperty

// The application style sheet of a theme, generated from its tokens (the light defaults where it
// has none).
QString buildThemeStyleSheet(const ThemeData &data);

// The font the theme's sheet gives a label with the textStyle `textStyle` under a parent whose font
// is `parentFont` (the sheet sets only size and weight); `parentFont` for a name it does not know.
// A label given it when built is measured once, not again when the sheet reaches it.
QFont themedLabelFont(const ThemeData &data, QStringView textStyle, const QFont &parentFont);

// A colour as style sheets write it.
QString cssColor(const QColor &color);

} // namespace qev
