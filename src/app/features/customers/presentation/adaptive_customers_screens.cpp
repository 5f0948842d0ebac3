/*
 * Picks the form of each customers page by width class: desktop gets a list inside the split
 * layout with its section named, and the other classes get a page of their own. The flag given to
 * the lists follows that choice, false beside the sidebar and true for a separate page.
 */
#include "features/customers/presentation/adaptive_customers_screens.h"

#include "features/customers/presentation/screens/customer_groups_screen.h"
#include "features/customers/presentation/screens/customer_list_screen.h"
#include "features/customers/presentation/screens/customers_menu_screen.h"
#include "features/customers/presentation/shared/desktop_customers_split_layout.h"

namespace qev {

AdaptiveCustomersMenuScreen::AdaptiveCustomersMenuScreen(QWidget *parent) : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("AdaptiveCustomersMenuScreen"));
}

QWidget *AdaptiveCustomersMenuScreen::buildForm(WidthClass widthClass) {
    // The desktop form is the same as that of AdaptiveCustomerListScreen, so both routes show the
    // directory there; only the narrower classes get the menu.
    if (widthClass == WidthClass::desktop)
        return new DesktopCustomersSplitLayout(DesktopCustomersSection::all, new CustomerListScreen(false));
    return new CustomersMenuScreen;
}

AdaptiveCustomerListScreen::AdaptiveCustomerListScreen(QWidget *parent) : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("AdaptiveCustomerListScreen"));
}

QWidget *AdaptiveCustomerListScreen::buildForm(WidthClass widthClass) {
    if (widthClass == WidthClass::desktop)
        return new DesktopCustomersSplitLayout(DesktopCustomersSection::all, new CustomerListScreen(false));
    return new CustomerListScreen(true);
}

AdaptiveCustomerGroupsScreen::AdaptiveCustomerGroupsScreen(QWidget *parent) : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("AdaptiveCustomerGroupsScreen"));
}

QWidget *AdaptiveCustomerGroupsScreen::buildForm(WidthClass widthClass) {
    if (widthClass == WidthClass::desktop)
        return new DesktopCustomersSplitLayout(DesktopCustomersSection::groups, new CustomerGroupsScreen(false));
    return new CustomerGroupsScreen(true);
}

} // namespace qev
