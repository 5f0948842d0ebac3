#pragma once

#include <QColor>

namespace qev {

// `color` made darker (on a light background) or lighter (on a dark one) until it stands out from
// `background` by at least `ratio` (WCAG 2): the orange of the sign-out action stays the theme's
// warning hue while staying readable as text in every theme.
QColor readableOn(const QColor &color, const QColor &background, double ratio = 4.5);

} // namespace qev
