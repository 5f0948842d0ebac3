#pragma once

#include "features/products/presentation/screens/product_list_screen.h"
#include "features/products/presentation/screens/products_menu_screen.h"

namespace qev {

// The tablet forms of the catalog routes, which mobile shares: "/products" is the hub, and each
// list is a page of its own with a back control that returns to it.

class TabletProductsMenuScreen : public ProductsMenuScreen {
    Q_OBJECT
public:
    explicit TabletProductsMenuScreen(QWidget *parent = nullptr) : ProductsMenuScreen(parent) {}
};
using MobileProductsMenuScreen = TabletProductsMenuScreen;

class TabletProductListScreen : public ProductListScreen {
    Q_OBJECT
public:
    explicit TabletProductListScreen(QWidget *parent = nullptr) : ProductListScreen(true, parent) {}
};
using MobileProductListScreen = TabletProductListScreen;

} // namespace qev
