#pragma once

#include <QColor>
#include <QPalette>

namespace qev {

class ThemeData;

// The Qt palette of a theme, from its colour tokens (the light defaults where it has none).
QPalette buildThemePalette(const ThemeData &data);

// `top` laid over an opaque `base`: the opaque colour the eye sees.
QColor compositeColor(const QColor &base, const QColor &top);

// `color` made darker (on a light background) or lighter (on a dark one) until it stands out from
// an opaque `background` by at least `ratio` (WCAG 2), so a hue of the theme (an accent, a state
// colour) can be text on any of its surfaces and keep its hue where it already reads.
QColor readableOn(const QColor &color, const QColor &background, double ratio = 4.5);

} // namespace qev
