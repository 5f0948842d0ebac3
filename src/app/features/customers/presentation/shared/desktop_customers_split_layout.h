#pragma once

#include "common_widgets/section_split_layout.h"

namespace qev {

// The sidebar entry shown as selected.
enum class DesktopCustomersSection { all, groups };

// The customers section's lists, for its sidebar and its hub, with `section` selected.
SectionSplitLayout::Settings customersSection(DesktopCustomersSection section);

// The customers section on desktop: the sidebar ("Khách hàng": "Tất cả khách hàng", "Nhóm khách
// hàng"), which goes to "/customers/all" or "/customers/groups" without a history entry, beside
// the selected list.
class DesktopCustomersSplitLayout : public SectionSplitLayout {
    Q_OBJECT
public:
    // Takes ownership of `child`.
    DesktopCustomersSplitLayout(DesktopCustomersSection section, QWidget *child, QWidget *parent = nullptr);

    DesktopCustomersSection section() const { return m_section; }

private:
    DesktopCustomersSection m_section;
};

} // namespace qev
