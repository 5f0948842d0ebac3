/*
 * Supplies the hub as a SectionMenuScreen filled from productsSection for the `all` section,
 * adding only an object name.
 */
#include "features/products/presentation/screens/products_menu_screen.h"

#include "features/products/presentation/shared/desktop_products_split_layout.h"

namespace qev {

ProductsMenuScreen::ProductsMenuScreen(QWidget *parent)
    : SectionMenuScreen(productsSection(DesktopProductsSection::all), parent) {
    setObjectName(QStringLiteral("productsMenuScreen"));
}

} // namespace qev
