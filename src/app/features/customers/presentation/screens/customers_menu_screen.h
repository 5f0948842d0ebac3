#pragma once

#include "common_widgets/section_menu_screen.h"

namespace qev {

// The customers hub of tablet and mobile: "Tất cả khách hàng" and "Nhóm khách hàng" under the
// title "Khách hàng" (the app bar's on mobile).
class CustomersMenuScreen : public SectionMenuScreen {
    Q_OBJECT
public:
    explicit CustomersMenuScreen(QWidget *parent = nullptr);
};

} // namespace qev
