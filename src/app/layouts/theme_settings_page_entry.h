#pragma once

class QWidget;

namespace qev {

// Builds the theme settings page that the app bar's theme menu opens on top of everything.
QWidget *createThemeSettingsPage();

} // namespace qev
