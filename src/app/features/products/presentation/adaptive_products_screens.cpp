/*
 * Gives each catalog route the form that fits the window's width class. The constructors only set
 * the object name; the choice is made in the buildForm overrides, where the desktop class gets the
 * desktop form and every other class falls through to the tablet one. The forms are created
 * without a parent, so whoever calls buildForm has to take ownership of the widget.
 */
#include "features/products/presentation/adaptive_products_screens.h"

#include "features/products/presentation/desktop/desktop_products_screens.h"
#include "features/products/presentation/screens/discount_list_screen.h"
#include "features/products/presentation/screens/topping_list_screen.h"
#include "features/products/presentation/tablet/tablet_products_screens.h"

namespace qev {

AdaptiveProductsMenuScreen::AdaptiveProductsMenuScreen(QWidget *parent) : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("AdaptiveProductsMenuScreen"));
}

// Only desktop is tested, so a width class added later would get the tablet form without any
// change here.
QWidget *AdaptiveProductsMenuScreen::buildForm(WidthClass widthClass) {
    if (widthClass == WidthClass::desktop) return new DesktopProductsMenuScreen;
    return new TabletProductsMenuScreen;
}

AdaptiveProductListScreen::AdaptiveProductListScreen(QWidget *parent) : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("AdaptiveProductListScreen"));
}

QWidget *AdaptiveProductListScreen::buildForm(WidthClass widthClass) {
    if (widthClass == WidthClass::desktop) return new DesktopProductListScreen;
    return new TabletProductListScreen;
}

AdaptiveToppingListScreen::AdaptiveToppingListScreen(QWidget *parent) : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("AdaptiveToppingListScreen"));
}

QWidget *AdaptiveToppingListScreen::buildForm(WidthClass widthClass) {
    if (widthClass == WidthClass::desktop) return new DesktopToppingListScreen;
    // Toppings and discounts use the general list screen as their narrow form, with its
    // constructor flag on, instead of a Tablet class.
    return new ToppingListScreen(true);
}

AdaptiveDiscountListScreen::AdaptiveDiscountListScreen(QWidget *parent) : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("AdaptiveDiscountListScreen"));
}

QWidget *AdaptiveDiscountListScreen::buildForm(WidthClass widthClass) {
    if (widthClass == WidthClass::desktop) return new DesktopDiscountListScreen;
    return new DiscountListScreen(true);
}

} // namespace qev
