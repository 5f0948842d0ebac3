#pragma once

#include <QColor>
#include <QPalette>

namespace qev {

class ThemeData;

// The Qt palette of a theme, from its colour tokens (the light defaults where it has none).
QPalette buildThemePalette(const ThemeData &data);

// `top` laid over an opaque `base`: the opaque colour the eye sees.
QColor compositeColor(const QColor &base, const QColor &top);

} // namespace qev
