/*
 * Builds the hub from the same section settings as the desktop sidebar, with the first entry
 * selected.
 */
#include "features/customers/presentation/screens/customers_menu_screen.h"

#include "features/customers/presentation/shared/desktop_customers_split_layout.h"

namespace qev {

CustomersMenuScreen::CustomersMenuScreen(QWidget *parent)
    : SectionMenuScreen(customersSection(DesktopCustomersSection::all), parent) {}

} // namespace qev
