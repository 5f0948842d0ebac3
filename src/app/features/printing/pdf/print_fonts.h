#pragma once

#include <QFont>

namespace qev {

// The faces printed documents embed: the bundled regular and bold faces
// (":/assets/fonts/Inter-Regular.ttf", "Inter-Bold.ttf", which hold Noto Sans so every
// Vietnamese letter shows) and an italic one for label notes.
//
// The fonts are added to the application font database on first use; a face that cannot be
// loaded fails with PrintError.
QFont printFont(qreal points, bool bold = false, bool italic = false);

} // namespace qev
