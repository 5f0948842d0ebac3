#pragma once

class QWidget;

namespace qev {

// PLACEHOLDER: the topping and discount lists are not built yet. These stand in for
// ToppingListScreen and DiscountListScreen (with their back-control setting) inside the catalog's
// frames; the issues that build the lists replace them.
QWidget *toppingListScreen(bool showBackButton);
QWidget *discountListScreen(bool showBackButton);

} // namespace qev
