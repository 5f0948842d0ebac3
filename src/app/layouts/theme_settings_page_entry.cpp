/*
 * Creates a ThemeSettingsPage without a parent, leaving its placement to the caller.
 */
#include "layouts/theme_settings_page_entry.h"

#include "features/settings/presentation/pages/theme_settings_page.h"

namespace qev {

QWidget *createThemeSettingsPage() { return new ThemeSettingsPage; }

} // namespace qev
