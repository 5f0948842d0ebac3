#pragma once

#include <QString>

namespace qev::testsupport {

// Texts and icons not yet mended for the contrast pass in every built-in theme. Each entry is one
// problem as the pass words it, with the measured ratio and colours left out and every quoted
// text written "…" (one entry covers both languages, every theme and every size). A listed
// problem is not reported; one not listed is. Mending a screen means taking its lines out:
// the list only ever shrinks. With QEV_SHOW_SCREEN_GAPS set, nothing counts as known.
bool isKnownContrastGap(const QString &problem);

// The form the list keeps a problem in.
QString screenGapKey(QString problem);

} // namespace qev::testsupport
