#pragma once

#include "common_widgets/adaptive_screen.h"

namespace qev {

// The route wrappers of the catalog section: each shows the desktop form of its route from 1200
// logical pixels wide, else the tablet form (which mobile shares), and switches at once when the
// window is resized across 768 or 1200; the list is then built anew in its other form.

// "/products": the split layout with All products on desktop, the hub otherwise.
class AdaptiveProductsMenuScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    explicit AdaptiveProductsMenuScreen(QWidget *parent = nullptr);

protected:
    QWidget *buildForm(WidthClass widthClass) override;
};

// "/products/all": the split layout with All products on desktop, the list with a back control
// otherwise.
class AdaptiveProductListScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    explicit AdaptiveProductListScreen(QWidget *parent = nullptr);

protected:
    QWidget *buildForm(WidthClass widthClass) override;
};

// "/products/toppings".
class AdaptiveToppingListScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    explicit AdaptiveToppingListScreen(QWidget *parent = nullptr);

protected:
    QWidget *buildForm(WidthClass widthClass) override;
};

// "/products/discounts".
class AdaptiveDiscountListScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    explicit AdaptiveDiscountListScreen(QWidget *parent = nullptr);

protected:
    QWidget *buildForm(WidthClass widthClass) override;
};

} // namespace qev
