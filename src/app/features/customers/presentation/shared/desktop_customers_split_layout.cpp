/*
 * Describes the customers section in one place, as a heading and two entries with their locations,
 * and hands that description to the split layout together with the page to show beside the
 * sidebar.
 */
#include "features/customers/presentation/shared/desktop_customers_split_layout.h"

#include "features/customers/presentation/shared/customer_routes.h"
#include "localization/texts/customer_texts.h"

namespace qev {

SectionSplitLayout::Settings customersSection(DesktopCustomersSection section) {
    SectionSplitLayout::Settings settings;
    settings.prefix = QStringLiteral("customers");
    settings.heading = texts::customers::kCustomers;
    settings.entries = {
        {QStringLiteral("customersMenuAll"), QStringLiteral("customersHubAll"), texts::customers::kAllCustomers,
         customerroutes::all},
        {QStringLiteral("customersMenuGroups"), QStringLiteral("customersHubGroups"), texts::customers::kCustomerGroups,
         customerroutes::groups},
    };
    // The enum value serves as an index into `entries`, so both must keep the same order: `all` is
    // 0 and `groups` is 1.
    settings.selected = qsizetype(section);
    return settings;
}

DesktopCustomersSplitLayout::DesktopCustomersSplitLayout(DesktopCustomersSection section, QWidget *child,
                                                         QWidget *parent)
    : SectionSplitLayout(customersSection(section), child, parent), m_section(section) {}

} // namespace qev
