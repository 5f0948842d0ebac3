#pragma once

#include "common_widgets/section_menu_screen.h"

namespace qev {

// The catalog hub of tablet and mobile: "All products", "Topping" and "Discount" under the title
// "Products", on the catalog's light grey.
class ProductsMenuScreen : public SectionMenuScreen {
    Q_OBJECT
public:
    explicit ProductsMenuScreen(QWidget *parent = nullptr);
};

} // namespace qev
