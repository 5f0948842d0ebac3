#pragma once

#include "features/products/presentation/shared/desktop_products_split_layout.h"

namespace qev {

// The desktop forms of the catalog routes: the split layout with the section's list, which has
// no back control there.

// "/products" and "/products/all": All products selected, the product list.
class DesktopProductsMenuScreen : public DesktopProductsSplitLayout {
    Q_OBJECT
public:
    explicit DesktopProductsMenuScreen(QWidget *parent = nullptr);
};
using DesktopProductListScreen = DesktopProductsMenuScreen;

// "/products/toppings".
class DesktopToppingListScreen : public DesktopProductsSplitLayout {
    Q_OBJECT
public:
    explicit DesktopToppingListScreen(QWidget *parent = nullptr);
};

// "/products/discounts".
class DesktopDiscountListScreen : public DesktopProductsSplitLayout {
    Q_OBJECT
public:
    explicit DesktopDiscountListScreen(QWidget *parent = nullptr);
};

} // namespace qev
