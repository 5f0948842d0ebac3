/*
 * Holds the wording of the app's outer frame as compile-time constants, each giving a Vietnamese
 * string first and its English counterpart second. No logic runs here; the choice between the two
 * is made by the code that shows the text. The constants are inline, so source files that include
 * the header share one object for each name. Words such as kBack and kSettings have their own
 * copies in other texts namespaces, so a change here does not reach those.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The main layout: its app bar, its drawer and the window buttons.
namespace texts::layout {
inline constexpr LocalizedText kMenu{"Trình đơn", "Menu"};
inline constexpr LocalizedText kBack{"Quay lại", "Back"};
inline constexpr LocalizedText kFilterPeriod{"Lọc kỳ", "Filter period"};
inline constexpr LocalizedText kSettings{"Cài đặt", "Settings"};
inline constexpr LocalizedText kOverview{"Tổng quan", "Overview"};
inline constexpr LocalizedText kSales{"Bán hàng", "Sales"};
inline constexpr LocalizedText kReports{"Báo cáo", "Reports"};
inline constexpr LocalizedText kProducts{"Sản phẩm", "Products"};
inline constexpr LocalizedText kAllProducts{"Tất cả sản phẩm", "All products"};
inline constexpr LocalizedText kCustomers{"Khách hàng", "Customers"};
inline constexpr LocalizedText kAllCustomers{"Tất cả khách hàng", "All customers"};
inline constexpr LocalizedText kCustomerGroups{"Nhóm khách hàng", "Customer groups"};
inline constexpr LocalizedText kUnpaidOrders{"Đơn hàng chưa thanh toán", "Unpaid orders"};
inline constexpr LocalizedText kSwitchTheme{"Đổi giao diện", "Switch theme"};
inline constexpr LocalizedText kLoading{"Đang tải...", "Loading..."};
inline constexpr LocalizedText kRetry{"Thử lại", "Retry"};
inline constexpr LocalizedText kClearSearch{"Xóa tìm kiếm", "Clear search"};
inline constexpr LocalizedText kWindowClose{"Đóng", "Close"};
// The Vietnamese of this and kWindowMaximize also serves the zoom buttons in texts::menuimport,
// where the English is "Zoom out" and "Zoom in", so the constants cannot be merged by their
// Vietnamese text.
inline constexpr LocalizedText kWindowMinimize{"Thu nhỏ", "Minimise"};
inline constexpr LocalizedText kWindowMaximize{"Phóng to", "Maximise"};
// A list that could not be loaded, before the reason: the list's name, else no name.
inline constexpr LocalizedText kNamedListLoadFailed{"Không tải được %1", "Could not load the %1"};
// Has no %1, so it reads whole when there is no name to give.
inline constexpr LocalizedText kListLoadFailed{"Không tải được danh sách", "Could not load the list"};
} // namespace texts::layout

} // namespace qev
