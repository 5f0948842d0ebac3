#pragma once

#include <QLatin1StringView>
#include <QString>

class QColor;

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

// A colour as style sheets write it.
QString cssColor(const QColor &color);

} // namespace qev
