/*
 * Pairs each desktop catalog section with its list screen inside the split layout. The lists are
 * created without a parent because the layout is not constructed yet at that point; its
 * constructor adds them to a holder widget, which then owns them.
 */
#include "features/products/presentation/desktop/desktop_products_screens.h"

#include "features/products/presentation/screens/discount_list_screen.h"
#include "features/products/presentation/screens/product_list_screen.h"
#include "features/products/presentation/screens/topping_list_screen.h"

namespace qev {

DesktopProductsMenuScreen::DesktopProductsMenuScreen(QWidget *parent)
    : DesktopProductsSplitLayout(DesktopProductsSection::all, new ProductListScreen(false), parent) {}

DesktopToppingListScreen::DesktopToppingListScreen(QWidget *parent)
    : DesktopProductsSplitLayout(DesktopProductsSection::toppings, new ToppingListScreen(false), parent) {}

DesktopDiscountListScreen::DesktopDiscountListScreen(QWidget *parent)
    : DesktopProductsSplitLayout(DesktopProductsSection::discounts, new DiscountListScreen(false), parent) {}

} // namespace qev
