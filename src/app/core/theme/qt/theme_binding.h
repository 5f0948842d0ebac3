#pragma once

namespace qev {

class ProviderContainer;
class ThemeScope;

// Keeps `scope` showing the app instance's active theme (the theme controller's once it has one,
// else the older fixed theme) and places the controller at the scope's root for the widgets that
// list or change themes. Follows every change for as long as the scope lives; a change while the
// window is on screen cross-fades over 200 ms.
void followActiveTheme(ThemeScope *scope, ProviderContainer &container);

} // namespace qev
