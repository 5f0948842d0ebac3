#pragma once

#include <QString>
#include <QStringList>

class ThemeData;

// Process-wide preparation every themed window relies on, done once however many instances start:
// the bundled fonts are registered and the widget style is one that honours palettes and style
// sheets the same way on every platform.
void prepareThemeApplication();

// Registers the bundled Inter font files (":/assets/fonts/Inter-*.otf") and gives the families
// that became available. Safe to call again.
QStringList registerBundledFonts();

// The family text falls back to under `data`: its own family, else the typography's.
QString themeFontFamily(const ThemeData &data);
