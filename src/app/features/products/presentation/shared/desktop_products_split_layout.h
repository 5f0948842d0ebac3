#pragma once

#include "common_widgets/section_split_layout.h"

namespace qev {

// The entry the desktop menu panel shows as selected.
enum class DesktopProductsSection { all, toppings, discounts };

// The catalog's lists, for its menu panel and its hub, with `section` selected.
SectionSplitLayout::Settings productsSection(DesktopProductsSection section);

// The catalog on desktop: the menu panel ("All products", "Topping", "Discount") beside the
// selected list, on the catalog's light grey.
class DesktopProductsSplitLayout : public SectionSplitLayout {
    Q_OBJECT
public:
    // Takes ownership of `child`.
    DesktopProductsSplitLayout(DesktopProductsSection section, QWidget *child, QWidget *parent = nullptr);

    DesktopProductsSection section() const { return m_section; }

private:
    DesktopProductsSection m_section;
};

} // namespace qev
