#pragma once

class QWidget;

namespace qev {

// PLACEHOLDER: the topping list is not built yet. This stands in for ToppingListScreen (with its
// back-control setting) inside the catalog's frames; the issue that builds the list replaces it.
QWidget *toppingListScreen(bool showBackButton);

} // namespace qev
