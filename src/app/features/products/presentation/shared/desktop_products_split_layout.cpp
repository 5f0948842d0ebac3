/*
 * Describes the catalog's three lists as menu settings, each entry pairing its menu and hub object
 * names with a text and a route. The desktop layout builds these settings from its section and
 * passes them to the base class together with the page to show.
 */
#include "features/products/presentation/shared/desktop_products_split_layout.h"

#include "features/products/presentation/shared/catalog_routes.h"
#include "localization/texts/products_texts.h"

namespace qev {

SectionSplitLayout::Settings productsSection(DesktopProductsSection section) {
    SectionSplitLayout::Settings settings;
    settings.prefix = QStringLiteral("products");
    settings.heading = texts::products::kProducts;
    settings.entries = {
        {QStringLiteral("productsMenuAll"), QStringLiteral("productsHubAll"), texts::products::kAllProducts,
         catalogroutes::all},
        {QStringLiteral("productsMenuToppings"), QStringLiteral("productsHubToppings"), texts::products::kToppings,
         catalogroutes::toppings},
        {QStringLiteral("productsMenuDiscounts"), QStringLiteral("productsHubDiscounts"), texts::products::kDiscounts,
         catalogroutes::discounts},
    };
    // The enum value serves as the position in `entries`, so both must keep the same order:
    // `discounts` is 2 and selects the third entry.
    settings.selected = qsizetype(section);
    return settings;
}

DesktopProductsSplitLayout::DesktopProductsSplitLayout(DesktopProductsSection section, QWidget *child, QWidget *parent)
    : SectionSplitLayout(productsSection(section), child, parent), m_section(section) {
    setObjectName(QStringLiteral("desktopProductsSplitLayout"));
}

} // namespace qev
