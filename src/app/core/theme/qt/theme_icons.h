#pragma once

#include <QString>

class QColor;

namespace qev {

// Style sheets take pictures only from files, so the small chevrons drawn on drop-downs and
// number fields are written once per colour as SVG files into the application's cache folder.
// Gives the file's path, or an empty text when it cannot be written (the arrow is then missing,
// nothing else).
QString themeChevronIcon(bool up, const QColor &color);

} // namespace qev
