#pragma once

#include <QString>
#include <QStringList>

namespace qev {

class ThemeData;

// Process-wide preparation every themed window relies on, done once however many instances start:
// the bundled fonts are registered and made the base font (all themes share the typography), the
// widget style becomes ThemeStyle, which honours palettes and style sheets the same way on every
// platform, and widgets of a themed tree get its palette when they appear.
void prepareThemeApplication();

// Registers the bundled Inter font files (":/assets/fonts/Inter-*.otf") and gives the families
// that became available. Safe to call again.
QStringList registerBundledFonts();

// The family text falls back to under `data`: its own family, else the typography's.
QString themeFontFamily(const ThemeData &data);

} // namespace qev
