#pragma once

#include <QString>

namespace qev::testsupport {

// Screens not yet mended for the stricter contrast and accessibility passes. Each entry is one
// problem as the passes word it, with the measured ratio and colours left out and every quoted
// text written "…" (one entry covers both languages, every theme and every size). A listed
// problem is not reported; one not listed is. Mending a screen means taking its lines out:
// the list only ever shrinks.
bool isKnownContrastGap(const QString &problem);
bool isKnownAccessibilityGap(const QString &problem);

// The form the list keeps a problem in.
QString screenGapKey(QString problem);

} // namespace qev::testsupport
